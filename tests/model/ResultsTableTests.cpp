/*
 * Checks how score logs turn into the lines of a results list and its CSV export. buildResultRows
 * takes a roster, the logs, a session name and the event order and returns sorted rows;
 * rankResultRows gives rows their places, groupResultRows gathers them by label, and resultsCSV
 * groups and places the rows it is given. Tests get their rows through that path or directly from
 * row(), then compare order, labels or text. Translations and the default locale outlive a test,
 * so the tests that set them put them back.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>

#include "model/ResultsTable.h"
#include "model/Texts.h"

#include "MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testdata;

namespace {

// The event order passed to buildResultRows. It sorts and doesn't filter: an event not listed,
// such as rings, still gets its rows, at the end.
const QList<EventType> kWag{EventType::vault, EventType::bars, EventType::beam, EventType::floor};

// Makes a row without any logs. Each call has a new random athlete id, so two rows with the same
// texts still stand for two athletes. Tests change the session, the club or the all-around flag
// afterwards.
ResultRow row(EventType event, const QString& division, const QString& level, double score,
              const QString& name = QStringLiteral("A B"))
{
    ResultRow r;
    r.sessionName = QStringLiteral("Session 1");
    r.athleteID = QUuid::createUuid();
    r.athleteName = name;
    r.club = QStringLiteral("Club");
    r.division = division;
    r.level = level;
    r.event = event;
    r.finalScore = score;
    return r;
}

QStringList places(const QList<RankedResultRow>& ranked)
{
    QStringList out;
    for (const auto& r : ranked)
        out.push_back(r.place);
    return out;
}

QList<double> scores(const QList<ResultRow>& rows)
{
    QList<double> out;
    for (const auto& r : rows)
        out.push_back(r.finalScore);
    return out;
}

} // namespace

// A row needs an athlete in the roster, an assigned event, two judges and a score above 0. Ana's
// beam meets all four with (9.0 + 9.4) / 2 = 9.2. Cat's mean of 1.0 less 1.5 leaves nothing
// positive.
TEST(ResultRows, OneRowPerAthleteAndEventWithAPositiveTwoJudgeScore)
{
    Athlete ana = athlete(u"Ana"_s, u"Ames"_s);
    Athlete bea = athlete(u"Bea"_s, u"Bond"_s);
    Athlete cat = athlete(u"Cat"_s, u"Cole"_s);
    const Athlete ghost = athlete(u"Gus"_s, u"Ghost"_s); // not in the roster
    QList<ScoreLog> logs;
    logs += scored(ana.id, EventType::beam, 9.0, 9.4);                  // two judges: a row
    logs += entry(bea.id, EventType::beam, 9.1);                        // one judge: no row
    logs += scored(cat.id, EventType::floor, 1.0, 1.0);
    logs += deduction(cat.id, EventType::floor, 1.5);                   // score 0: no row
    logs += scored(ghost.id, EventType::vault, 9.0, 9.0);               // unknown athlete: no row
    logs += entry(ana.id, EventType::unassigned, 9.0, JudgeSlot::A, ScoreEntryKind::scratch);
    logs += scored(ana.id, EventType::unassigned, 9.0, 9.0);            // unassigned apparatus: no row

    const auto rows = buildResultRows({ana, bea, cat}, logs, QStringLiteral("Morning"), kWag);
    ASSERT_EQ(rows.size(), 1);
    const ResultRow& r = rows.first();
    EXPECT_EQ(r.sessionName, u"Morning"_s);
    EXPECT_EQ(r.athleteID, ana.id);
    EXPECT_EQ(r.athleteName, u"Ana Ames"_s);
    EXPECT_EQ(r.club, u"Flip City"_s);
    EXPECT_EQ(r.division, u"Junior"_s);
    EXPECT_EQ(r.level, u"4"_s);
    EXPECT_EQ(r.event, EventType::beam);
    EXPECT_FALSE(r.isAllAround);
    EXPECT_DOUBLE_EQ(r.finalScore, 9.2);
}

// The expected 9.4 needs both steps: without the correction the score is 9.3 - 0.1 = 9.2, without
// the deduction 9.5. The corrected entry must be the 9.0, which scored() puts first; correcting
// the 9.6 would give 9.1.
TEST(ResultRows, ScoreUsesTheWholeEntryListIncludingDeductionsAndCorrections)
{
    Athlete ana = athlete(u"Ana"_s, u"Ames"_s);
    QList<ScoreLog> logs = scored(ana.id, EventType::vault, 9.0, 9.6);
    logs[0].isCorrected = true;
    logs[0].correctedValue = 9.4;
    logs += deduction(ana.id, EventType::vault, 0.1);
    const auto rows = buildResultRows({ana}, logs, {}, kWag);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].finalScore, 9.4); // (9.4 + 9.6) / 2 - 0.1
}

// The word "level" is dropped in any letter case and wherever it stands, if white space follows
// it: "Pre Level 2" becomes "Pre 2", but "Level7" stays. White space at the ends goes as well. A
// missing category and an empty one both give "Unassigned".
TEST(ResultRows, DivisionAndLevelAsResultsShowThem)
{
    struct Case {
        QString level;
        std::optional<QString> category;
        QString division;
        QString shownLevel;
    } cases[] = {
        {u"Level 7"_s, QStringLiteral("Senior"), u"Senior"_s, u"7"_s},
        {u"level 7"_s, std::nullopt, u"Unassigned"_s, u"7"_s},
        {u"XCEL Gold"_s, QString(), u"Unassigned"_s, u"XCEL Gold"_s}, // an empty category is none
        {u"Level7"_s, QStringLiteral("A"), u"A"_s, u"Level7"_s},
        {u"Pre Level 2"_s, QStringLiteral("A"), u"A"_s, u"Pre 2"_s},
        {u" \tLEVEL 3\t "_s, QStringLiteral("A"), u"A"_s, u"3"_s},
        {u"Level Level 5"_s, QStringLiteral("A"), u"A"_s, u"5"_s},
    };
    for (const auto& c : cases) {
        Athlete a = athlete(u"A"_s, u"B"_s, c.level, c.category);
        const auto rows = buildResultRows({a}, scored(a.id, EventType::beam, 9, 9), {}, kWag);
        ASSERT_EQ(rows.size(), 1) << c.level.toStdString();
        EXPECT_EQ(rows[0].division, c.division) << c.level.toStdString();
        EXPECT_EQ(rows[0].level, c.shownLevel) << c.level.toStdString();
    }
}

// A key decides only when the ones before it are equal. In vault, A2 with 7 stands before A4 with
// 9.5 because of its lower level, and A1 with 8 stands after A3 with 6 because its division is B.
// Bars was logged first and still follows vault.
TEST(ResultRows, OrderedByEventOrderThenDivisionLevelAndHigherScore)
{
    Athlete a1 = athlete(u"A1"_s, u"X"_s, u"Level 5"_s, QStringLiteral("B"));
    Athlete a2 = athlete(u"A2"_s, u"X"_s, u"Level 4"_s, QStringLiteral("A"));
    Athlete a3 = athlete(u"A3"_s, u"X"_s, u"Level 5"_s, QStringLiteral("A"));
    Athlete a4 = athlete(u"A4"_s, u"X"_s, u"Level 5"_s, QStringLiteral("A"));
    QList<ScoreLog> logs;
    logs += scored(a1.id, EventType::bars, 9, 9);
    logs += scored(a1.id, EventType::vault, 8, 8);
    logs += scored(a2.id, EventType::vault, 7, 7);
    logs += scored(a3.id, EventType::vault, 6, 6);
    logs += scored(a4.id, EventType::vault, 9.5, 9.5);
    logs += scored(a2.id, EventType::rings, 5, 5); // not in the event order: last
    const auto rows = buildResultRows({a1, a2, a3, a4}, logs, {}, kWag);
    ASSERT_EQ(rows.size(), 6);
    QList<EventType> events;
    for (const auto& r : rows)
        events.push_back(*r.event);
    EXPECT_EQ(events, (QList<EventType>{EventType::vault, EventType::vault, EventType::vault, EventType::vault,
                                        EventType::bars, EventType::rings}));
    // Within vault: division A (level 4, then level 5 higher score first), then B.
    EXPECT_EQ(scores(rows.mid(0, 4)), (QList<double>{7, 9.5, 6, 8}));
}

TEST(ResultRows, EventsOutsideTheOrderComeAfterTheOthers)
{
    // Events outside the order share one place after the others: their rows
    // go on to the division, the level and the score, as every list of
    // result rows is ordered.
    QList<ScoreLog> logs;
    QList<Athlete> roster;
    const EventType outside[] = {EventType::rings, EventType::highBar, EventType::pommelHorse};
    // The division steps through A, C, E, B, D, the event through three values and the score
    // through four, so they don't rise together and a wrong order of keys shows.
    for (int i = 0; i < 40; ++i) {
        Athlete a = athlete(QString::number(i), u"X"_s, u"Level 4"_s, QString(QChar(u'A' + (i * 7) % 5)));
        roster.push_back(a);
        logs += scored(a.id, outside[i % 3], 5 + i % 4, 5 + i % 4);
        logs += scored(a.id, EventType::beam, 9, 9);
    }
    const auto rows = buildResultRows(roster, logs, {}, kWag);
    ASSERT_EQ(rows.size(), 80);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(rows[i].event, EventType::beam);
    for (int i = 40; i < 80; ++i)
        EXPECT_NE(rows[i].event, EventType::beam);
    const auto before = [](const ResultRow& a, const ResultRow& b) { return resultRowBefore(a, b, kWag); };
    EXPECT_TRUE(std::is_sorted(rows.cbegin(), rows.cend(), before));
    // Starts at 41 because row 39 is still beam and the divisions begin again at row 40. If rings,
    // high bar and pommel horse had a block each, the divisions would fall back at the start of a
    // block and this would fail.
    for (int i = 41; i < 80; ++i)
        EXPECT_LE(rows[i - 1].division, rows[i].division);

    // Rings in division B scored first, pommel horse in division A: A goes first.
    const Athlete b = athlete(u"B"_s, u"X"_s, u"Level 4"_s, QStringLiteral("B"));
    const Athlete a = athlete(u"A"_s, u"X"_s, u"Level 4"_s, QStringLiteral("A"));
    // Rings comes first in the roster and the logs and has the higher score, so only the division
    // can put pommel horse first.
    const auto two = buildResultRows({b, a}, scored(b.id, EventType::rings, 9, 9) + scored(a.id, EventType::pommelHorse, 8, 8),
                                     {}, kWag);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].event, EventType::pommelHorse);
    EXPECT_EQ(two[1].event, EventType::rings);
}

TEST(ResultRows, ComeInTheOneOrderOfLinesWithTiesInEntryOrder)
{
    // Many lines over few texts, as a meet has them: divisions and levels
    // beyond ASCII (one written composed and decomposed), letter cases,
    // events outside the order, equal scores. The lines come as a stable
    // sort by the one order of lines puts them, from the order in which
    // each athlete and event was first scored.
    const QStringList divisions{u"Junior"_s, u"junior"_s, u"Niña"_s, u"Nin\u0303a"_s, u"Ärger"_s, u"Zed"_s};
    const QStringList levels{u"4"_s, u"10"_s, u"Gold"_s, u"Ö"_s};
    const EventType events[] = {EventType::vault, EventType::floor, EventType::rings, EventType::beam, EventType::highBar};
    QList<Athlete> roster;
    QList<ScoreLog> logs;
    QList<AthleteEventKey> firstScored;
    // The fixed seed gives the same lines in each run, so a failure can be repeated.
    QRandomGenerator random(6401);
    for (int i = 0; i < 300; ++i) {
        Athlete a = athlete(QString::number(i), u"X"_s, levels.at(random.bounded(int(levels.size()))),
                            divisions.at(random.bounded(int(divisions.size()))));
        // Adds the prefix that the rows drop again, so the shown level is the text from levels.
        a.level = u"Level "_s + a.level;
        roster.push_back(a);
    }
    for (int n = 0; n < 900; ++n) {
        const Athlete& a = roster.at(random.bounded(int(roster.size())));
        const EventType event = events[random.bounded(5)];
        // Only four values, 7 to 8.5, so that many rows tie.
        const double value = 7 + random.bounded(4) * 0.5;
        logs += scored(a.id, event, value, value);
        // A pair drawn again adds entries but keeps its first position, which is the order that
        // ties must follow.
        if (!firstScored.contains(AthleteEventKey{a.id, event}))
            firstScored.push_back({a.id, event});
    }
    const QList<ResultRow> rows = buildResultRows(roster, logs, {}, kWag);
    // The expected list is made from the rows themselves, so this test checks their order and not
    // their scores. Each pair has its own position in firstScored, so a plain sort is enough for
    // this step.
    QList<ResultRow> expected = rows;
    std::sort(expected.begin(), expected.end(), [&](const ResultRow& a, const ResultRow& b) {
        return firstScored.indexOf(AthleteEventKey{a.athleteID, *a.event})
            < firstScored.indexOf(AthleteEventKey{b.athleteID, *b.event});
    });
    // This sort must be stable: it keeps the order of first scoring among rows that compare equal.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const ResultRow& a, const ResultRow& b) { return resultRowBefore(a, b, kWag); });
    ASSERT_EQ(rows.size(), firstScored.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i).athleteID, expected.at(i).athleteID) << i;
        EXPECT_EQ(rows.at(i).event, expected.at(i).event) << i;
    }
}

// The first of a run of equal scores has the plain number, the others a T before it, and the next
// score is placed by its position: 9.5 and three times 9.2 give 1, 2, T2, T2, and 8.9 is then 5.
// The third case is unsorted, since rankResultRows sorts by score itself.
TEST(ResultRows, PlacesMarkTiesWithTheFirstPositionOfTheRun)
{
    struct Case {
        QList<double> scores;
        QStringList places;
    } cases[] = {
        {{9.5, 9.2, 9.2, 9.2, 8.9}, {u"1"_s, u"2"_s, u"T2"_s, u"T2"_s, u"5"_s}},
        {{9.5, 9.5, 9.0}, {u"1"_s, u"T1"_s, u"3"_s}},
        {{8.0, 9.0, 8.0}, {u"1"_s, u"2"_s, u"T2"_s}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        QList<ResultRow> rows;
        for (double s : c.scores)
            rows.push_back(row(EventType::beam, u"A"_s, u"4"_s, s));
        const auto ranked = rankResultRows(rows);
        EXPECT_EQ(places(ranked), c.places);
        for (qsizetype i = 1; i < ranked.size(); ++i)
            EXPECT_GE(ranked[i - 1].row.finalScore, ranked[i].row.finalScore);
    }
    // Equal scores keep their input order.
    QList<ResultRow> tied{row(EventType::beam, u"A"_s, u"4"_s, 9, u"First"_s), row(EventType::beam, u"A"_s, u"4"_s, 9, u"Second"_s)};
    const auto ranked = rankResultRows(tied);
    EXPECT_EQ(ranked[0].row.athleteName, u"First"_s);
    EXPECT_EQ(ranked[1].row.athleteName, u"Second"_s);
}

// Judges' means equal on paper tie, however a double holds them; a scratched
// athlete is still listed, after everyone placed and with no place of her own.
TEST(ResultsCSV, TiesOnPaperShareAPlaceAndAScratchedAthleteStandsLastWithoutOne)
{
    Athlete ana = athlete(u"Ana"_s, u"Ames"_s);
    // Ana has the best mean, 9.9, so first place goes to Bea only if the scratched row is left out
    // of the placing. Her place column then reads DQ.
    ana.isScratched = true;
    const Athlete bea = athlete(u"Bea"_s, u"Bond"_s);
    const Athlete cat = athlete(u"Cat"_s, u"Cole"_s);
    const Athlete dot = athlete(u"Dot"_s, u"Dunn"_s);
    QList<ScoreLog> logs;
    logs += scored(ana.id, EventType::vault, 9.9, 9.9);
    logs += scored(bea.id, EventType::vault, 9.4, 9.8); // 9.600000000000001
    logs += scored(cat.id, EventType::vault, 9.6, 9.6);
    logs += scored(dot.id, EventType::vault, 9.2, 9.2);
    const QString csv = resultsCSV(buildResultRows({ana, bea, cat, dot}, logs, u"Meet"_s, kWag));

    QStringList placed;
    for (const QString& line : csv.mid(1).split(u'\n', Qt::SkipEmptyParts).mid(1)) {
        // Strips the outer quotes and splits between the fields, which works only while no field
        // here holds a quote. Counted from 0, columns 4, 5 and 7 are place, athlete and score.
        const QStringList fields = line.mid(1, line.size() - 2).split(u"\",\""_s);
        placed.push_back(fields.at(4) + u' ' + fields.at(5) + u' ' + fields.at(7));
    }
    EXPECT_EQ(placed, (QStringList{u"1 Bea Bond 9.600"_s, u"T1 Cat Cole 9.600"_s, u"3 Dot Dunn 9.200"_s,
                                   u"DQ Ana Ames 9.900"_s}));
}

// The all-around flag wins over the event, which is beam here; the event allAround without the
// flag gives "AA".
TEST(ResultRows, GroupLabels)
{
    ResultRow allAround = row(EventType::beam, u"A"_s, u"4"_s, 9);
    allAround.isAllAround = true;
    ResultRow noEvent = row(EventType::beam, u"A"_s, u"4"_s, 9);
    noEvent.event.reset();
    EXPECT_EQ(resultsEventLabel(allAround), u"ALL-AROUND"_s);
    EXPECT_EQ(resultsEventLabel(noEvent), u"UNKNOWN"_s);
    EXPECT_EQ(resultsEventLabel(row(EventType::vault, u"A"_s, u"4"_s, 9)), u"VAULT"_s);
    EXPECT_EQ(resultsEventLabel(row(EventType::pommelHorse, u"A"_s, u"4"_s, 9)), u"POMMEL HORSE"_s);
    EXPECT_EQ(resultsEventLabel(row(EventType::allAround, u"A"_s, u"4"_s, 9)), u"AA"_s);

    // The name is translated first and put in upper case afterwards. The table must be cleared
    // again, as the group key below needs the untranslated "VAULT".
    setTranslations({{QStringLiteral("Vault"), QStringLiteral("Sprung")}});
    EXPECT_EQ(resultsEventLabel(row(EventType::vault, u"A"_s, u"4"_s, 9)), u"SPRUNG"_s);
    clearTranslations();

    const auto groups = groupResultRows({row(EventType::vault, u"A"_s, u"4"_s, 9), row(EventType::vault, u"A"_s, u"4"_s, 8),
                                         row(EventType::vault, u"A"_s, u"5"_s, 7), allAround});
    EXPECT_EQ(groups.size(), 3);
    const auto vaultA4 = groups.value({QStringLiteral("Session 1"), QStringLiteral("VAULT"), u"A"_s, u"4"_s});
    EXPECT_EQ(scores(vaultA4), (QList<double>{9, 8}));
}

// The mark U+FEFF is one QChar but three bytes in UTF-8, which is why other tests take mid(1)
// before they split the text. The header has no quotes, unlike the data lines.
TEST(ResultsCSV, EmptyIsTheHeaderAlone)
{
    const QString csv = resultsCSV({});
    EXPECT_EQ(csv, QString(QChar(0xFEFF)) + u"session,division,level,event,place,athlete,club,score\n"_s);
    EXPECT_TRUE(csv.toUtf8().startsWith("\xEF\xBB\xBF"));
}

TEST(ResultsCSV, GroupsInLabelOrderQuotedFieldsAndThreeDecimalsWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // decimal comma
    // A CR LF pair becomes one space, as do a lone LF and a lone CR, so each record stays on one
    // line and can be split at LF below. Quotes are doubled and commas stay.
    ResultRow vault = row(EventType::vault, u"Junior"_s, u"4"_s, 9.4, u"Ana \"Flash\"\r\nAmes"_s);
    vault.club = QStringLiteral("Flip, \"City\"\nGym\rEast");
    ResultRow bars1 = row(EventType::bars, u"Junior"_s, u"4"_s, 10);
    ResultRow bars2 = row(EventType::bars, u"Junior"_s, u"4"_s, 10);
    ResultRow bars3 = row(EventType::bars, u"Junior"_s, u"4"_s, 8.12345);
    const QString csv = resultsCSV({vault, bars1, bars2, bars3});
    // Put back before the checks, since a failed ASSERT leaves the function at once and later
    // tests would run with the German locale.
    QLocale::setDefault(before);

    const QStringList lines = csv.mid(1).split(u'\n');
    ASSERT_EQ(lines.size(), 6); // header, four rows, the empty text after the final LF
    // BARS comes before VAULT, though vault is first in the input and in kWag: groups go by label
    // text and not by event order.
    EXPECT_EQ(lines[1], uR"("Session 1","Junior","4","BARS","1","A B","Club","10.000")"_s);
    EXPECT_EQ(lines[2], uR"("Session 1","Junior","4","BARS","T1","A B","Club","10.000")"_s);
    EXPECT_EQ(lines[3], uR"("Session 1","Junior","4","BARS","3","A B","Club","8.123")"_s);
    EXPECT_EQ(lines[4], uR"("Session 1","Junior","4","VAULT","1","Ana ""Flash"" Ames","Flip, ""City"" Gym East","9.400")"_s);
    EXPECT_EQ(lines[5], u""_s);
}

// Text fields that would run as formulas are written as text; the place and
// the score stay numbers.
TEST(ResultsCSV, NoFieldRunsAsAFormula)
{
    // The five text fields begin with =, +, -, @ and a tab, and each gets an apostrophe in front,
    // inside the quotes.
    ResultRow r = row(EventType::floor, u"+Div"_s, u"-4"_s, 9.4, u"=HYPERLINK(\"http://x\",\"y\")"_s);
    r.sessionName = u"@Session"_s;
    r.club = u"\tClub"_s;
    const QStringList lines = resultsCSV({r}).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    // The raw string needs the delimiter x, since the text itself holds a closing bracket followed
    // by a quote.
    EXPECT_EQ(lines[1], uR"x("'@Session","'+Div","'-4","FLOOR","1","'=HYPERLINK(""http://x"",""y"")","'	Club","9.400")x"_s);
}

// Groups by event label, division and level in plain text order; the
// athletes of one group are placed together whatever their sessions (each
// line names its own), as every other list of the full meet places them.
TEST(ResultsCSV, KeysSortByLabelDivisionAndLevelAndSessionsArePlacedTogether)
{
    // The key of groupResultRows has the session in it, but the CSV places sessions together: in
    // division B, level 5, the 9.5 of Session 2 is 1 and the 9 of Session 1 is 2. Kept apart, both
    // would be first.
    ResultRow late = row(EventType::beam, u"A"_s, u"4"_s, 9);
    late.sessionName = QStringLiteral("Session 2");
    ResultRow b5 = row(EventType::beam, u"B"_s, u"5"_s, 9);
    ResultRow b10 = row(EventType::beam, u"B"_s, u"10"_s, 9);
    ResultRow lower = row(EventType::beam, u"a"_s, u"4"_s, 9);
    ResultRow otherSession = row(EventType::beam, u"B"_s, u"5"_s, 9.5);
    otherSession.sessionName = QStringLiteral("Session 2");
    const QStringList lines = resultsCSV({late, lower, b5, b10, otherSession}).split(u'\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[1].startsWith(uR"("Session 2","A","4","BEAM","1")"_s));
    EXPECT_TRUE(lines[2].startsWith(uR"("Session 1","B","10","BEAM","1")"_s)); // plain text order: u"10"_s < u"5"_s
    EXPECT_TRUE(lines[3].startsWith(uR"("Session 2","B","5","BEAM","1")"_s));
    EXPECT_TRUE(lines[4].startsWith(uR"("Session 1","B","5","BEAM","2")"_s));
    EXPECT_TRUE(lines[5].startsWith(uR"("Session 1","a","4")"_s)); // case-sensitive: u"B"_s < u"a"_s
}

TEST(ResultRowJson, RoundTripAndStrictReading)
{
    ResultRow r = row(EventType::floor, u"Junior"_s, u"4"_s, 9.125, u"Ana Ames"_s);
    const QByteArray text = encodeText(r);
    const ResultRow back = decodeText<ResultRow>(text);
    EXPECT_EQ(encodeText(back), text);
    EXPECT_TRUE(text.startsWith("{\"sessionName\":"));

    r.event.reset();
    Json j = toJson(r);
    EXPECT_FALSE(j.contains("event"));
    EXPECT_FALSE(fromJson<ResultRow>(j).event.has_value());
    // The same object has just been read without its event, so this failure comes from the missing
    // isAllAround alone.
    j.erase("isAllAround");
    EXPECT_THROW(fromJson<ResultRow>(j), DecodeError);
}

// Only the sign of the result counts. No language rules apply: B is U+0042 and comes before a,
// U+0061, and a text comes before a longer one that starts with it. In the last case the first
// UTF-16 unit is D83D, below FF5E, so comparing units would give the opposite sign.
TEST(PlainTextOrder, CodePointsOfComposedTextCaseSensitive)
{
    EXPECT_LT(comparePlainText(u"B"_s, u"a"_s), 0);
    EXPECT_GT(comparePlainText(u"b"_s, u"B"_s), 0);
    EXPECT_LT(comparePlainText(u"Ab"_s, u"Abc"_s), 0);
    // "é" composed and decomposed are the same text.
    EXPECT_EQ(comparePlainText(QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("e\xCC\x81")), 0);
    // A character beyond U+FFFF comes after U+FF5E, unlike UTF-16 unit order.
    EXPECT_GT(comparePlainText(QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xEF\xBD\x9E")), 0);
}
