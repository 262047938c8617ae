#include <gtest/gtest.h>

#include <QLocale>

#include "model/AwardRankings.h"
#include "model/FinalResults.h"

#include "MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testdata;

namespace {

const QList<EventType> kWag{EventType::vault, EventType::bars, EventType::beam, EventType::floor};

QStringList lastNames(const QList<RankedAthlete>& ranking)
{
    QStringList out;
    for (const auto& entry : ranking)
        out.push_back(entry.athlete().lastName);
    return out;
}

MeetSession session(const QList<Athlete>& members)
{
    MeetSession s;
    s.id = QUuid::createUuid();
    s.name = QStringLiteral("Session");
    for (const auto& a : members)
        s.athleteIDs.push_back(a.id);
    return s;
}

// Every athlete with a final on every wag event with the given per-event scores.
void scoreAll(RankingSources& sources, const Athlete& a, const QList<double>& perEvent)
{
    for (qsizetype i = 0; i < kWag.size(); ++i)
        sources.finalResults += finalResult(a.id, kWag[i], perEvent[i]);
}

} // namespace

// An athlete is ranked on an event by her final there: her first final
// result (model/FinalResults.h). Judges' entries without a final result
// (one judge's, a neutral deduction's, or two judges' not finalized) are no
// final, nor is a result of 0 never finalized: no medal at 0.00 for them.
TEST(EventRanking, OnlyAFinalResultAboveZeroRanks)
{
    RankingSources sources;
    Athlete fin = athlete(u"F"_s, u"Final"_s);       // final result 9.2, entries worth 9.4: the final's
    Athlete twice = athlete(u"T"_s, u"Twice"_s);     // two final results: the first counts
    Athlete single = athlete(u"S"_s, u"Single"_s);   // one judge entry and a result of 0: not listed
    Athlete ded = athlete(u"D"_s, u"Deduction"_s);   // only a neutral deduction: not listed
    Athlete judged = athlete(u"J"_s, u"Judged"_s);   // two judges, no final yet: not listed
    Athlete none = athlete(u"N"_s, u"None"_s);       // nothing on beam: not listed
    Athlete out = athlete(u"X"_s, u"Scratched"_s);   // scratched: never listed
    out.isScratched = true;
    sources.athletes = {fin, twice, single, ded, judged, none, out};
    FinalResult neverFinalized = finalResult(single.id, EventType::beam, 0);
    neverFinalized.isFinalized = false;
    // Two judges' scores made again after a restart, which nobody finalized.
    FinalResult remade = finalResult(judged.id, EventType::beam, 8.7);
    remade.isFinalized = false;
    sources.finalResults = {finalResult(fin.id, EventType::beam, 9.2), finalResult(twice.id, EventType::beam, 8.1),
                            finalResult(twice.id, EventType::beam, 9.9), finalResult(out.id, EventType::beam, 10),
                            finalResult(none.id, EventType::vault, 9.0), neverFinalized, remade};
    sources.scoreLogs += scored(fin.id, EventType::beam, 9.4, 9.4);
    sources.scoreLogs += entry(single.id, EventType::beam, 9.7);
    sources.scoreLogs += deduction(ded.id, EventType::beam, 0.5);
    sources.scoreLogs += scored(judged.id, EventType::beam, 8.5, 8.9);
    sources.scoreLogs += scored(out.id, EventType::beam, 9, 9);

    const auto ranking = rankedAthletes(sources, EventType::beam);
    EXPECT_EQ(lastNames(ranking), (QStringList{u"Final"_s, u"Twice"_s}));
    ASSERT_EQ(ranking.size(), 2);
    EXPECT_DOUBLE_EQ(ranking[0].score, 9.2);
    EXPECT_DOUBLE_EQ(ranking[1].score, 8.1);

    const auto byAthlete = eventScoresByAthlete(sources, EventType::beam);
    EXPECT_EQ(byAthlete.size(), 2);
    EXPECT_FALSE(byAthlete.contains(single.id));
    EXPECT_FALSE(byAthlete.contains(judged.id));
    EXPECT_FALSE(byAthlete.contains(out.id));

    // The same through the holder's own lookup, which keeps the rule.
    FinalResults finals;
    finals.replace(sources.finalResults);
    sources.finalScoreOf = [&](const QUuid& id, EventType e) { return finals.finalOf(id, e); };
    EXPECT_EQ(lastNames(rankedAthletes(sources, EventType::beam)), (QStringList{u"Final"_s, u"Twice"_s}));
}

TEST(EventRanking, EqualScoresKeepRosterOrderAndSessionsLimitTheAthletes)
{
    RankingSources sources;
    Athlete a = athlete(u"A"_s, u"Zed"_s), b = athlete(u"B"_s, u"Young"_s), c = athlete(u"C"_s, u"Xu"_s);
    sources.athletes = {a, b, c};
    for (const auto& x : sources.athletes)
        sources.finalResults.push_back(finalResult(x.id, EventType::vault, 9.0));

    EXPECT_EQ(lastNames(rankedAthletes(sources, EventType::vault)), (QStringList{u"Zed"_s, u"Young"_s, u"Xu"_s}));
    EXPECT_EQ(lastNames(rankedAthletes(sources, EventType::vault, session({c, a}))), (QStringList{u"Zed"_s, u"Xu"_s}));
    EXPECT_TRUE(rankedAthletes(sources, EventType::vault, session({})).isEmpty());
    EXPECT_TRUE(allAroundRanking(sources, session({})).isEmpty());
    EXPECT_TRUE(rankedAthletes(RankingSources{}, EventType::vault).isEmpty());
}

TEST(AllAroundRanking, TotalsOverEveryScoringEventOnly)
{
    RankingSources sources;
    sources.scoringEvents = kWag;
    Athlete full = athlete(u"F"_s, u"Full"_s), three = athlete(u"T"_s, u"Three"_s), best = athlete(u"B"_s, u"Best"_s);
    sources.athletes = {full, three, best};
    scoreAll(sources, full, {9, 9, 9, 9});
    scoreAll(sources, best, {9.5, 9.5, 9.5, 9.0});
    for (qsizetype i = 0; i < 3; ++i) // three of the four events
        sources.finalResults += finalResult(three.id, kWag[i], 10);

    const auto ranking = allAroundRanking(sources);
    EXPECT_EQ(lastNames(ranking), (QStringList{u"Best"_s, u"Full"_s}));
    EXPECT_DOUBLE_EQ(ranking[0].score, 37.5);
    EXPECT_DOUBLE_EQ(ranking[1].score, 36);

    sources.scoringEvents.clear();
    EXPECT_TRUE(allAroundRanking(sources).isEmpty());
}

TEST(CLocaleRun, TheLocaleOfTheRunIsInForce)
{
    if (qgetenv("CORVEXA_TEST_LOCALE") != QByteArray("C"))
        GTEST_SKIP() << "only in the C-locale run";
    EXPECT_EQ(QLocale().language(), QLocale::C);
    EXPECT_EQ(QLocale::system().language(), QLocale::C);
}

TEST(AllAroundRanking, EqualTotalsByLastNameInTheLocaleIgnoringCase)
{
    RankingSources sources;
    sources.scoringEvents = {EventType::vault};
    const QString oberg = QString::fromUtf8("\xC3\x96" "berg"); // Öberg
    for (const QString& name : {u"Beta"_s, u"zeta"_s, u"Oz"_s, oberg, u"alpha"_s})
        sources.athletes.push_back(athlete(name.left(1), name));
    for (const auto& a : sources.athletes)
        sources.finalResults.push_back(finalResult(a.id, EventType::vault, 9.0));

    // Case is ignored everywhere (alpha before Beta, Oz before zeta). German
    // sorts Ö with O, Swedish after Z. The C and POSIX locales, which a
    // service or a bare session runs with, have no order of their own: they
    // take the language-neutral one, never the order of the character codes.
    const QStringList withO{u"alpha"_s, u"Beta"_s, oberg, u"Oz"_s, u"zeta"_s};
    struct Case {
        QLocale locale;
        QStringList expected;
    };
    const QList<Case> cases{
        {QLocale(QLocale::German, QLocale::Germany), withO},
        {QLocale(QLocale::English, QLocale::UnitedStates), withO},
        {QLocale(QLocale::Swedish, QLocale::Sweden), {u"alpha"_s, u"Beta"_s, u"Oz"_s, u"zeta"_s, oberg}},
        {QLocale::c(), withO},
        {QLocale(u"POSIX"_s), withO},
    };
    const QLocale before;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(lastNames(allAroundRanking(sources)).join(u", "), c.expected.join(u", "))
            << c.locale.bcp47Name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(AllAroundRanking, ARosterHoldingAnAthleteTwiceListsItOnce)
{
    RankingSources sources;
    sources.scoringEvents = {EventType::beam};
    Athlete a = athlete(u"A"_s, u"Ames"_s);
    sources.athletes = {a, a};
    sources.finalResults = {finalResult(a.id, EventType::beam, 9)};
    EXPECT_EQ(rankedAthletes(sources, EventType::beam).size(), 2); // the roster as it stands
    EXPECT_EQ(eventScoresByAthlete(sources, EventType::beam).size(), 1);
    EXPECT_EQ(allAroundRanking(sources).size(), 1);
}

TEST(AwardGroups, ByAgeDivisionAndLevelKeepingTheRankingOrder)
{
    RankingSources sources;
    sources.scoringEvents = {EventType::floor};
    Athlete l4 = athlete(u"A"_s, u"Level Four"_s, u"Level 4"_s, std::nullopt);
    Athlete plain4 = athlete(u"B"_s, u"Plain Four"_s, u"4"_s, std::nullopt);
    Athlete junior = athlete(u"C"_s, u"Junior Four"_s, u"Level 4"_s, QStringLiteral("Junior"));
    Athlete empty = athlete(u"D"_s, u"Empty"_s, u"XCEL Silver"_s, QString());
    sources.athletes = {l4, plain4, junior, empty};
    sources.finalResults = {finalResult(l4.id, EventType::floor, 8), finalResult(plain4.id, EventType::floor, 9),
                            finalResult(junior.id, EventType::floor, 7), finalResult(empty.id, EventType::floor, 6)};

    const AwardGroups groups = allAroundAwardGroups(sources);
    EXPECT_EQ(groups.size(), 3);
    EXPECT_EQ(lastNames(groups.value({u"Unassigned"_s, u"4"_s})), (QStringList{u"Plain Four"_s, u"Level Four"_s}));
    EXPECT_EQ(lastNames(groups.value({u"Junior"_s, u"4"_s})), (QStringList{u"Junior Four"_s}));
    // An empty category is none: "Unassigned", as the lineup has it.
    EXPECT_EQ(lastNames(groups.value({u"Unassigned"_s, u"XCEL Silver"_s})), (QStringList{u"Empty"_s}));
    EXPECT_EQ(groupByAwardDivision(rankedAthletes(sources, EventType::floor)).size(), 3);
    EXPECT_TRUE(groupByAwardDivision({}).isEmpty());
}
