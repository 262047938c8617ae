// Result rows with their session names and order, the score logs of a
// session, event rankings with ties, and team awards per level and per group.

#include <gtest/gtest.h>

#include <algorithm>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

// One judge's normal entry; every entry has a judge of its own.
ScoreLog entry(const Athlete& athlete, EventType event, double value, Date at = 0, const QUuid& session = {})
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = athlete.id;
    // A new judge each time matters: two entries by the same judge give no event score, as the
    // ranking test shows with Dee.
    log.judgeID = QUuid::createUuid();
    log.apparatus = event;
    log.value = value;
    log.submittedAt = at;
    // By default this is the null id, an entry that carries no session stamp.
    log.sessionID = session;
    return log;
}

// Two judges agreeing on the score, so the event-score rule gives it exactly.
QList<ScoreLog> scored(const Athlete& athlete, EventType event, double score, const QUuid& session = {})
{
    // With equal values the result does not depend on how the rule combines the judges: 9.1 and
    // 9.1 give 9.1. A single entry would give no score outside a demo meet.
    return {entry(athlete, event, score, 0, session), entry(athlete, event, score, 0, session)};
}

// A confirmed score for one athlete on one event. The team award tests work from these and add no
// score logs.
struct Final {
    QUuid athleteID;
    EventType event;
    double score;
};

Final finalResult(const Athlete& athlete, EventType event, double score)
{
    return {athlete.id, event, score};
}

// The finals as the director's confirmation records them.
void finalize(HostController& host, const QList<Final>& finals)
{
    for (const Final& f : finals)
        host.applyFinalResult(f.athleteID, f.event, QUuid(), f.score, 0);
}

// Lists the athletes by id in the order given and leaves their own sessionID alone. The session
// counts for the host only once it is passed to setSessions.
MeetSession session(const QString& name, const QList<Athlete>& athletes)
{
    MeetSession s;
    s.id = QUuid::createUuid();
    s.name = name;
    for (const Athlete& a : athletes)
        s.athleteIDs.push_back(a.id);
    return s;
}

// The last name is made from the first, so "N1" becomes "N1 LN1" and the names stay distinct. Club
// and level are taken as given, blanks and case included, because the awards group by the exact
// text.
Athlete member(const QString& first, const QString& club, const QString& level, QSet<EventType> events = {})
{
    Athlete a = testAthlete(first, u"L"_s + first, std::move(events));
    a.club = club;
    a.level = level;
    return a;
}

// Keeps the order of the ranking, so comparing the result checks the places as well as the names.
QStringList firstNames(const QList<RankedAthlete>& pairs)
{
    QStringList out;
    for (const RankedAthlete& p : pairs)
        out.push_back(p.athlete().firstName);
    return out;
}

// Writes the total with two decimals, as in "South 27.90". That hides small differences, so a test
// that cares about the unrounded sum must look at total itself.
QStringList clubsAndTotals(const QList<TeamAwardEntry>& entries)
{
    QStringList out;
    for (const TeamAwardEntry& e : entries)
        out.push_back(e.club + u' ' + QString::number(e.total, 'f', 2));
    return out;
}

// The environment is reset before the host is made, so the host cannot pick up what an earlier
// test left behind.
class HostResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
    }
    // Changes a copy of the current meet and hands it back, so the rest of the meet stays as it
    // was.
    void setMeetName(const QString& name)
    {
        Meet meet = host->meet();
        meet.name = name;
        host->setMeet(meet);
    }
    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostResults, MeetRenamedOnlyWithANameOfItsOwn)
{
    // Blanks around the name are ignored and a blank name counts as none, but case matters: "  New
    // Meet \n" is still the default name, while "new meet" is one of the meet's own.
    struct Case {
        QString name;
        bool renamed;
    } cases[] = {
        {u"New Meet"_s, false}, {u"  New Meet \n"_s, false}, {u""_s, false},
        {u" \t\n"_s, false},    {u"new meet"_s, true},       {u"Spring Open"_s, true},
    };
    for (const Case& c : cases) {
        setMeetName(c.name);
        EXPECT_EQ(host->isMeetRenamed(), c.renamed) << c.name.toStdString();
    }
}

// The name is looked for in steps: the first session that lists the athlete, then the session
// named by the athlete's record, then the name of the meet. If the meet still has its default
// name, "Full Meet" stands in for it.
TEST_F(HostResults, RowsCarryTheirAthletesSessionName)
{
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s);
    Athlete dee = testAthlete(u"Dee"_s, u"Ott"_s);
    Athlete eve = testAthlete(u"Eve"_s, u"Pry"_s);
    const MeetSession morning = session(u"Morning"_s, {ada, bea});
    const MeetSession evening = session(u"Evening"_s, {bea, cy});
    dee.sessionID = evening.id;       // named by its record only
    eve.sessionID = QUuid::createUuid(); // a session the meet does not hold
    Athlete deeAgain = dee; // a second record with her id: the first one counts
    deeAgain.sessionID = morning.id;
    // Dee is in the roster twice under one id, first with the evening and then with the morning.
    // Taking the last record instead of the first would give "Morning".
    host->setAthletes({ada, bea, cy, dee, eve, deeAgain});
    host->setSessions({morning, evening});

    EXPECT_EQ(host->results().sessionNameForAthlete(ada.id), u"Morning"_s);
    EXPECT_EQ(host->results().sessionNameForAthlete(bea.id), u"Morning"_s); // the first session listing her
    EXPECT_EQ(host->results().sessionNameForAthlete(cy.id), u"Evening"_s);
    EXPECT_EQ(host->results().sessionNameForAthlete(dee.id), u"Evening"_s);
    EXPECT_EQ(host->results().sessionNameForAthlete(eve.id), u"Spring Open"_s);
    // An id that is not in the roster falls through to the meet's name as well, rather than to an
    // empty text.
    EXPECT_EQ(host->results().sessionNameForAthlete(QUuid::createUuid()), u"Spring Open"_s);

    // The entries are on one event with five different scores and are given out of order. The rows
    // must therefore come out by score alone: 9.3, 9.2, 9.1, 9.05, 9.0.
    restoreScoreLogs(*host, scored(ada, EventType::vault, 9.1) + scored(cy, EventType::vault, 9.3)
                                + scored(eve, EventType::vault, 9.2) + scored(bea, EventType::vault, 9.05)
                                + scored(dee, EventType::vault, 9.0));
    QStringList names;
    for (const ResultRow& row : host->results().fullMeetResultRows()) {
        names.push_back(row.athleteName + u'@' + row.sessionName + u'@' + row.level);
        EXPECT_EQ(row.sessionName, host->results().sessionNameForAthlete(row.athleteID)); // the rows follow the rule
    }
    EXPECT_EQ(names, (QStringList{u"Cy Nord@Evening@4"_s, u"Eve Pry@Spring Open@4"_s, u"Ada Lind@Morning@4"_s,
                                  u"Bea Moss@Morning@4"_s, u"Dee Ott@Evening@4"_s}));

    // The leading blank does not make this a name of its own, so Eve's fallback changes from the
    // meet's name to the general one.
    setMeetName(u" New Meet"_s);
    EXPECT_EQ(host->results().sessionNameForAthlete(eve.id), u"Full Meet"_s);
}

TEST_F(HostResults, SessionLogsAndRows)
{
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s);
    const MeetSession first = session(u"First"_s, {bea, ada}); // roster order wins over list order
    const MeetSession second = session(u"Second"_s, {cy});
    host->setAthletes({ada, bea, cy});
    host->setSessions({first, second});

    const QList<ScoreLog> stamped = scored(ada, EventType::beam, 9.0, first.id);
    // These do carry an id, but one that names no session of the meet, and such a stamp counts as
    // none.
    const QList<ScoreLog> unstamped = scored(bea, EventType::beam, 9.4, QUuid::createUuid());
    const QList<ScoreLog> otherSession = scored(ada, EventType::vault, 9.9, second.id);
    const QList<ScoreLog> secondOwn = scored(cy, EventType::beam, 8.0, second.id);
    restoreScoreLogs(*host, stamped + unstamped + otherSession + secondOwn);

    auto ids = [](const QList<ScoreLog>& logs) {
        QList<QUuid> out;
        for (const ScoreLog& l : logs)
            out.push_back(l.id);
        return out;
    };
    // Logs stamped with the session win; the unstamped ones of its athletes
    // count only when there are none.
    EXPECT_EQ(ids(host->results().scoreLogsForSession(first)), ids(stamped));
    // Replaces the logs, now without the stamped ones. Ada's vault entries still stay out of the
    // first session's logs though she is a member, because their stamp names another session the
    // meet holds.
    restoreScoreLogs(*host, unstamped + otherSession + secondOwn);
    EXPECT_EQ(ids(host->results().scoreLogsForSession(first)), ids(unstamped));

    // The session's results are its athletes' finals, as the awards of the
    // session place them: Ada's vault counts though its entries carry the
    // other session's stamp.
    const QList<ResultRow> rows = host->results().sessionResultRows(first);
    // Ada's beam entries went with the stamped logs, so two finals are left: her vault 9.9 and
    // Bea's beam 9.4. Cy belongs to the second session only.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].athleteName, u"Ada Lind"_s);
    EXPECT_EQ(rows[0].event, EventType::vault);
    EXPECT_DOUBLE_EQ(rows[0].finalScore, 9.9);
    EXPECT_EQ(rows[1].athleteName, u"Bea Moss"_s);
    EXPECT_EQ(rows[1].sessionName, u"First"_s);
    EXPECT_DOUBLE_EQ(rows[1].finalScore, 9.4);
    // An empty session gives no rows; it must not be taken as a request for the whole meet.
    EXPECT_TRUE(host->results().sessionResultRows(session(u"Empty"_s, {})).isEmpty());
}

// The keys are event, division, level and then score, highest first. A later key decides only when
// those before it are equal.
TEST_F(HostResults, ResultRowOrder)
{
    // The defaults make two rows equal in the keys a case does not name, so each case tests the
    // one key it sets.
    auto row = [](std::optional<EventType> event, const QString& division = u"A"_s, const QString& level = u"4"_s,
                  double score = 9.0) {
        ResultRow r;
        r.event = event;
        r.division = division;
        r.level = level;
        r.finalScore = score;
        return r;
    };
    // Holds the expected answer for both directions. Plain character order puts "B" before "a", as
    // capitals come first, and "10" before "9", as only the first characters are compared there.
    struct Case {
        const char* name;
        ResultRow a, b;
        bool aFirst, bFirst;
    } cases[] = {
        {"an event before none", row(EventType::floor), row(std::nullopt), true, false},
        {"scoring-event order", row(EventType::vault), row(EventType::beam), true, false},
        {"an unlisted event after a listed one", row(EventType::floor), row(EventType::pommelHorse), true, false},
        {"two unlisted events go on to the division", row(EventType::rings, u"A"_s), row(EventType::pommelHorse, u"B"_s),
         true, false},
        {"division in plain character order", row(EventType::beam, u"B"_s), row(EventType::beam, u"a"_s), true, false},
        {"level in plain character order", row(EventType::beam, u"A"_s, u"10"_s), row(EventType::beam, u"A"_s, u"9"_s),
         true, false},
        {"higher score first", row(EventType::beam, u"A"_s, u"4"_s, 9.5), row(EventType::beam, u"A"_s, u"4"_s, 9.0),
         true, false},
        {"equal rows", row(EventType::beam), row(EventType::beam), false, false},
    };
    // Both directions are asked because sorting needs a strict order: two equal rows must each
    // answer false, and no pair may answer true both ways.
    for (const Case& c : cases) {
        EXPECT_EQ(host->results().compareResultRows(c.a, c.b), c.aFirst) << c.name;
        EXPECT_EQ(host->results().compareResultRows(c.b, c.a), c.bFirst) << c.name;
    }
}

// The list is in the order the host took the entries (the logs' own),
// whatever the tablets' stamps say.
TEST_F(HostResults, ScoreReviewListInTheOrderTheHostTookThemInTheActiveSession)
{
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    const MeetSession only = session(u"S"_s, {ada});
    host->setAthletes({ada, bea});
    host->setSessions({only});
    // The stamps run 30, 10, 10, 20. Sorting by them would give 9.1, 9.2, 9.3, 9.0, while the
    // order in which the host took them gives 9.0, 9.1, 9.2, 9.3.
    const ScoreLog late = entry(ada, EventType::beam, 9.0, 30);
    const ScoreLog tieA = entry(bea, EventType::beam, 9.1, 10);
    const ScoreLog tieB = entry(ada, EventType::beam, 9.2, 10);
    // Stamped with a session the meet does not hold. It stays in the list of the active session
    // because Ada is a member.
    const ScoreLog middle = entry(ada, EventType::vault, 9.3, 20, QUuid::createUuid());
    restoreScoreLogs(*host, {late, tieA, tieB, middle});

    auto values = [](const QList<ScoreLog>& logs) {
        QList<double> out;
        for (const ScoreLog& l : logs)
            out.push_back(l.value);
        return out;
    };
    EXPECT_EQ(values(host->results().sessionScoreLogs()), (QList<double>{9.0, 9.1, 9.2, 9.3}));
    // Only Bea's 9.1 drops out, as she is not in this session. The others keep their relative
    // order.
    restoreActiveSession(*host, only.id); // by athlete, whatever the log's own session
    EXPECT_EQ(values(host->results().sessionScoreLogs()), (QList<double>{9.0, 9.2, 9.3}));
    // An active id that names no session does not filter, so the four entries are back.
    restoreActiveSession(*host, QUuid::createUuid());
    EXPECT_EQ(values(host->results().sessionScoreLogs()).size(), 4);

    // Without a session, the list is the logs themselves, not a copy.
    restoreScoreLogs(*host, {tieA, middle, late});
    restoreActiveSession(*host, QUuid::createUuid());
    // Qt lists share their data until one of them is changed, so equal data pointers show that no
    // filtered or sorted list was built.
    EXPECT_EQ(host->results().sessionScoreLogs().constData(), host->scoreBook().logs().constData());
    EXPECT_EQ(values(host->results().sessionScoreLogs()), (QList<double>{9.1, 9.3, 9.0}));
}

TEST_F(HostResults, EventRankingsWithTies)
{
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::beam});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault}); // not entered on beam
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {EventType::beam});
    cy.isScratched = true;
    Athlete dee = testAthlete(u"Dee"_s, u"Ott"_s, {EventType::beam});
    Athlete eve = testAthlete(u"Eve"_s, u"Pry"_s, {EventType::beam});
    host->setAthletes({ada, bea, cy, dee, eve});
    // Dee has two entries by one judge and Eve has a single entry. Neither gets a score by the
    // rule, which is what the demo part below depends on.
    const ScoreLog deeSame1 = entry(dee, EventType::beam, 9.2);
    ScoreLog deeSame2 = entry(dee, EventType::beam, 9.6);
    deeSame2.judgeID = deeSame1.judgeID; // one judge twice: the rule gives no score
    restoreScoreLogs(*host, scored(ada, EventType::beam, 9.2) + scored(bea, EventType::beam, 9.5)
                                + scored(cy, EventType::beam, 9.2) + QList<ScoreLog>{deeSame1, deeSame2}
                                + QList<ScoreLog>{entry(eve, EventType::beam, 9.0)});

    // Every athlete of the roster, scratched or not entered; ties in roster order.
    EXPECT_EQ(firstNames(host->results().rankAthletesForEvent(EventType::beam)),
              (QStringList{u"Bea"_s, u"Ada"_s, u"Cy"_s}));
    // Only athletes entered on the event.
    EXPECT_EQ(firstNames(host->results().athleteEventScores(EventType::beam)), (QStringList{u"Ada"_s, u"Cy"_s}));
    // The same athletes in the same order as athleteEventScores: Bea's 9.5 is left out here too,
    // although it leads the full ranking.
    EXPECT_EQ(firstNames(host->results().eventResults(EventType::beam)), (QStringList{u"Ada"_s, u"Cy"_s}));
    EXPECT_TRUE(host->results().eventResults(EventType::floor).isEmpty());

    // A demo meet shows the mean of the judges' values where the rule gives none.
    startDemoOver(*host);
    // Dee comes first with the mean of her two values, (9.2 + 9.6) / 2 = 9.4, and Eve's single 9.0
    // now counts. Ada and Cy keep their 9.2, and Bea is still out because she is not entered on
    // beam.
    const QList<RankedAthlete> demo = host->results().athleteEventScores(EventType::beam);
    EXPECT_EQ(firstNames(demo), (QStringList{u"Dee"_s, u"Ada"_s, u"Cy"_s, u"Eve"_s}));
    EXPECT_DOUBLE_EQ(demo[0].score, 9.4);
    EXPECT_DOUBLE_EQ(demo[3].score, 9.0);
}

// A team is the three best athletes of one club within one level, each with the sum of their
// finals. A club with fewer than three scored athletes there gets no entry.
TEST_F(HostResults, TeamAwardsPerLevel)
{
    const QString four = u"Level 4"_s;
    Athlete n1 = member(u"N1"_s, u"North"_s, four), n2 = member(u"N2"_s, u"North"_s, four),
            n3 = member(u"N3"_s, u"North"_s, four);
    Athlete s1 = member(u"S1"_s, u"South"_s, four), s2 = member(u"S2"_s, u"South"_s, four),
            s3 = member(u"S3"_s, u"South"_s, four), s4 = member(u"S4"_s, u"South"_s, four);
    // Given a 10.0 below. If scratched athletes counted, North would reach 10.0 + 9.3 + 9.2 = 28.5
    // and pass South's 27.9.
    Athlete scratched = member(u"X"_s, u"North"_s, four);
    scratched.isScratched = true;
    Athlete unscored = member(u"U"_s, u"North"_s, four);
    Athlete lower = member(u"L"_s, u"North"_s, u"level 4"_s); // another level by its case
    Athlete e1 = member(u"E1"_s, u"East"_s, u"5"_s), e2 = member(u"E2"_s, u"East"_s, u"5"_s),
            e3 = member(u"E3"_s, u"East "_s, u"5"_s); // another club by its blank
    host->setAthletes({n1, n2, n3, s1, s2, s3, s4, scratched, unscored, lower, e1, e2, e3});
    // S4 has two finals, 4.5 + 4.9 = 9.4, and so ranks second in South by the sum, though each one
    // alone is below S3's 8.0. South's total is 9.5 + 9.4 + 9.0 = 27.9.
    finalize(*host, {finalResult(n1, EventType::vault, 9.1), finalResult(n2, EventType::vault, 9.3),
                     finalResult(n3, EventType::vault, 9.2), finalResult(s1, EventType::vault, 9.0),
                     finalResult(s2, EventType::vault, 9.5), finalResult(s3, EventType::vault, 8.0),
                     finalResult(s4, EventType::vault, 4.5), finalResult(s4, EventType::beam, 4.9),
                     finalResult(scratched, EventType::vault, 10.0), finalResult(lower, EventType::vault, 9.0),
                     finalResult(e1, EventType::vault, 9.0), finalResult(e2, EventType::vault, 9.0),
                     finalResult(e3, EventType::vault, 9.0)});

    const QMap<QString, QList<TeamAwardEntry>> awards = host->results().teamAwards();
    // Levels without a complete team still have a key, with an empty list. The order is by
    // character: digits, then capitals, then small letters.
    EXPECT_EQ(awards.keys(), (QStringList{u"5"_s, four, u"level 4"_s}));
    const QList<TeamAwardEntry> level4 = awards.value(four);
    EXPECT_EQ(clubsAndTotals(level4), (QStringList{u"South 27.90"_s, u"North 27.60"_s}));
    EXPECT_EQ(firstNames(level4[0].athletes), (QStringList{u"S2"_s, u"S4"_s, u"S1"_s})); // the best three
    EXPECT_EQ(firstNames(level4[1].athletes), (QStringList{u"N2"_s, u"N3"_s, u"N1"_s}));
    // Compared exactly, so the order of adding matters: a floating-point sum can differ in its
    // last digits when the terms are added in another order.
    EXPECT_EQ(level4[1].total, 9.3 + 9.2 + 9.1); // summed best first, not rounded
    EXPECT_NE(level4[0].id, level4[1].id);
    // The blank in "East " splits the club into two athletes and one, so neither part makes a team
    // of three.
    EXPECT_TRUE(awards.value(u"5"_s).isEmpty());
    EXPECT_TRUE(awards.value(u"level 4"_s).isEmpty());

    // A session without athletes gives no level keys at all, unlike a level that merely lacks a
    // complete team.
    EXPECT_TRUE(host->results().teamAwards(session(u"Empty"_s, {})).isEmpty());
    // Only the session's members are considered. South has a better total in the meet but nobody
    // in this session, so it does not appear.
    EXPECT_EQ(clubsAndTotals(host->results().teamAwards(session(u"North"_s, {n1, n2, n3})).value(four)),
              QStringList{u"North 27.60"_s});
}

TEST_F(HostResults, DemoTeamScoresAreTheSameInEveryRun)
{
    // The demo score of a first name comes from a hash that has no per-run
    // seed, so these values hold in every run.
    host->setAthletes({member(u"Ava"_s, u"Demo"_s, u"4"_s), member(u"Mia"_s, u"Demo"_s, u"4"_s),
                       member(u"Zoe"_s, u"Demo"_s, u"4"_s), member(u"Lena"_s, u"Demo"_s, u"4"_s),
                       member(u"Ava"_s, u"Demo"_s, u"4"_s)});
    // There are no finals yet, so a meet that is not a demo has no awards; the scores below come
    // from the demo alone.
    EXPECT_TRUE(host->results().teamAwards().isEmpty());
    startDemoOver(*host);
    const QList<TeamAwardEntry> teams = host->results().teamAwards().value(u"4"_s);
    ASSERT_EQ(teams.size(), 1);
    // The two athletes called Ava get the same score because it depends on the first name, yet
    // they are separate athletes and take two of the three places.
    EXPECT_EQ(firstNames(teams[0].athletes), (QStringList{u"Zoe"_s, u"Ava"_s, u"Ava"_s}));
    EXPECT_DOUBLE_EQ(teams[0].athletes[0].score, 9.7);
    EXPECT_DOUBLE_EQ(teams[0].athletes[1].score, 9.6);
    EXPECT_DOUBLE_EQ(teams[0].athletes[2].score, 9.6);
}

// Teams here are formed from the all-around results and across age categories: North's best three
// include N3, the only senior. An athlete without a category is in no all-around group and so
// cannot help a team.
TEST_F(HostResults, TeamAwardsForGroupFromTheAllAround)
{
    const QList<EventType> events = host->scoringEvents();
    QList<Athlete> roster;
    QList<Final> finals;
    // Gives the athlete the same score on each scoring event, so the all-around is that score
    // times the number of events. The finals refer to the athlete by id, which the copy in the
    // roster shares.
    auto add = [&](const QString& first, const QString& club, std::optional<QString> group,
                   std::optional<QString> category, double perEvent) {
        Athlete a = member(first, club, u"4"_s);
        a.group = group;
        a.ageCategory = category;
        roster.push_back(a);
        for (EventType e : events)
            finals.push_back(finalResult(a, e, perEvent));
    };
    const QString junior = u"4 Junior"_s;
    add(u"N1"_s, u"North"_s, u"G1"_s, junior, 9.0);
    add(u"N2"_s, u"North"_s, u"G1"_s, junior, 9.1);
    add(u"N3"_s, u"North"_s, u"G2"_s, u"4 Senior"_s, 9.2);
    add(u"N4"_s, u"North"_s, u"G1"_s, junior, 8.0);
    add(u"W1"_s, u"West"_s, u"G1"_s, junior, 9.5);
    add(u"W2"_s, u"West"_s, u"G1"_s, junior, 9.5);
    add(u"W3"_s, u"West"_s, u"G1"_s, std::nullopt, 9.5); // no category: takes no part
    host->setAthletes(roster);
    finalize(*host, finals);

    const auto groups = host->results().allAroundGroupsByAgeCategory(std::nullopt);
    EXPECT_EQ(groups.keys(), (QStringList{junior, u"4 Senior"_s}));
    // W1 and W2 are level and stay in roster order. W3 has the same score but is missing for want
    // of a category, which leaves West with two athletes and no team.
    EXPECT_EQ(firstNames(groups.value(junior)), (QStringList{u"W1"_s, u"W2"_s, u"N2"_s, u"N1"_s, u"N4"_s}));

    // The best three of North are N3, N2 and N1: (9.2 + 9.1 + 9.0) x 4 events = 109.20. N4 is the
    // fourth and does not count.
    const QStringList all{u"North 109.20"_s};
    EXPECT_EQ(clubsAndTotals(host->results().teamAwardsForGroup(std::nullopt)), all);
    EXPECT_EQ(clubsAndTotals(host->results().teamAwardsForGroup(u"All Groups"_s)), all);
    // Without N3, who is in G2, N4 moves up: (9.1 + 9.0 + 8.0) x 4 = 104.40.
    EXPECT_EQ(clubsAndTotals(host->results().teamAwardsForGroup(u"G1"_s)), QStringList{u"North 104.40"_s});
    // North has only N3 in this group, one athlete instead of three.
    EXPECT_TRUE(host->results().teamAwardsForGroup(u"G2"_s).isEmpty());
    // Group names are matched with their case, so "g1" finds nobody.
    EXPECT_TRUE(host->results().teamAwardsForGroup(u"g1"_s).isEmpty());
}

TEST_F(HostResults, DemoTeamsForGroupWithoutAllAroundResults)
{
    QList<Athlete> roster;
    for (int i = 0; i < 7; ++i)
        roster.push_back(member(u"A%1"_s.arg(i), u"Demo Gym"_s, u"4"_s));
    host->setAthletes(roster);
    // Checked before the demo starts, to show that the team below comes from demo scores and not
    // from the athletes merely being in one club.
    EXPECT_TRUE(host->results().teamAwardsForGroup(std::nullopt).isEmpty());
    startDemoOver(*host);
    const QList<TeamAwardEntry> teams = host->results().teamAwardsForGroup(std::nullopt);
    ASSERT_EQ(teams.size(), 1);
    // A6 is last in the roster and takes second place, so the three are chosen by score and not by
    // their position in the roster.
    EXPECT_EQ(firstNames(teams[0].athletes), (QStringList{u"A0"_s, u"A6"_s, u"A1"_s}));
    EXPECT_DOUBLE_EQ(teams[0].athletes[1].score, 9.7);
}

TEST_F(HostResults, DemoRowsWithoutAnyScoreLog)
{
    QList<Athlete> roster;
    for (int i = 0; i < 6; ++i) {
        // Levels alternate and the category changes after the third athlete, so neither follows
        // the roster in the same way and the row order has to come from the sort keys.
        Athlete a = member(u"D%1"_s.arg(i), u"Demo Gym"_s, i % 2 ? u"Level 4"_s : u"Level 3"_s,
                           {EventType::vault, EventType::beam});
        a.ageCategory = i < 3 ? u"Senior"_s : u"Junior"_s;
        roster.push_back(a);
    }
    host->setAthletes(roster);
    EXPECT_TRUE(host->results().fullMeetResultRows().isEmpty());
    startDemoOver(*host);

    // The whole meet: event by event, each in the order of its demo results.
    const QList<ResultRow> full = host->results().fullMeetResultRows();
    // Six athletes on two events each give 12 rows. This is an assertion that stops the test,
    // since the loop below reads the rows by index.
    ASSERT_EQ(full.size(), 12);
    // The first rows of the whole meet must match this list place by place, so the two views
    // cannot show different demo scores for the same athlete.
    const QList<RankedAthlete> vault = host->results().eventResults(EventType::vault);
    for (qsizetype i = 0; i < vault.size(); ++i) {
        EXPECT_EQ(full[i].event, EventType::vault);
        EXPECT_EQ(full[i].athleteID, vault[i].athlete().id);
        EXPECT_EQ(full[i].finalScore, vault[i].score);
        // These athletes belong to no session, so the rows carry the name of the meet.
        EXPECT_EQ(full[i].sessionName, u"Spring Open"_s);
    }
    EXPECT_TRUE(full[0].level.startsWith(u"Level "_s)); // as entered

    // A session: its members only, in result-row order.
    const MeetSession part = session(u"Part"_s, {roster[0], roster[1], roster[4], roster[5]});
    const QList<ResultRow> rows = host->results().sessionResultRows(part);
    ASSERT_EQ(rows.size(), 8);
    // Checks the order with the host's own comparison, so it holds whatever scores the demo gives.
    EXPECT_TRUE(std::is_sorted(rows.cbegin(), rows.cend(), [&](const ResultRow& a, const ResultRow& b) {
        return host->results().compareResultRows(a, b);
    }));
    EXPECT_EQ(rows.first().event, EventType::vault);
    // The age category is what appears as the division. "Junior" sorts before "Senior", so a
    // junior leads the vault rows although the seniors come first in the roster.
    EXPECT_EQ(rows.first().division, u"Junior"_s);
    EXPECT_EQ(rows.first().sessionName, u"Part"_s);
}
