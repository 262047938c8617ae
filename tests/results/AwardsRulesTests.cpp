// The individual and team award rules as the awards window reads them:
// titles, division groups, screen sections, team levels and team pages.

#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "results/AwardsTypes.h"
#include "results/IndividualAwards.h"
#include "results/TeamAwards.h"

namespace corvexa::testing {
namespace {

// Checks the award rules on a host alone, without opening a window. The fixture makes a new host
// for each of its tests; a test fills it, mostly through MeetBuilder, whose entries must be
// applied before the rules read them. The grouping functions then return ordered divisions, which
// titles() and names() reduce to string lists, so one comparison covers both content and order.
// Rules that need no meet, such as comparing modes, building titles and splitting pages, are
// tested without the fixture.
class AwardsRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before makeHost(), so the new host starts in the reset environment and
        // not in what an earlier test left.
        resetHostEnvironment();
        host = makeHost();
    }
    std::unique_ptr<HostController> host;
};

QStringList titles(const QList<AwardGroup>& groups)
{
    QStringList out;
    for (const AwardGroup& g : groups)
        out.push_back(g.title);
    return out;
}

// First names are enough to tell the rows apart, as the athletes within each test have different
// ones.
QStringList names(const QList<RankedAthlete>& rows)
{
    QStringList out;
    for (const RankedAthlete& r : rows)
        out.push_back(r.athlete().firstName);
    return out;
}

TEST(AwardsTypes, ModesAndScopesCompareByCaseAndValue)
{
    EXPECT_EQ(AwardsMode::allAround(), AwardsMode::allAround());
    EXPECT_EQ(AwardsMode::forEvent(EventType::beam), AwardsMode::forEvent(EventType::beam));
    EXPECT_FALSE(AwardsMode::forEvent(EventType::beam) == AwardsMode::forEvent(EventType::vault));
    // An event mode that carries the all-around event is still the event case, so it must not
    // equal the all-around case. Comparing only the event would mix the two up.
    EXPECT_FALSE(AwardsMode::forEvent(EventType::allAround) == AwardsMode::allAround());
    // Values that compare equal must hash alike, or lookups in a hash keyed by them would miss.
    EXPECT_EQ(qHash(AwardsMode::forEvent(EventType::beam)), qHash(AwardsMode::forEvent(EventType::beam)));

    const QUuid id = QUuid::fromString(QStringLiteral("6e1c4c1b-9b0e-4c55-a0f5-2b2d8a0c1001"));
    EXPECT_EQ(AwardsScope::fullMeet().identity(), QStringLiteral("fullMeet"));
    // The id is written in upper case and without braces, whatever the case of the text it was
    // read from.
    EXPECT_EQ(AwardsScope::session(id).identity(), QStringLiteral("session-6E1C4C1B-9B0E-4C55-A0F5-2B2D8A0C1001"));
    EXPECT_EQ(AwardsScope::session(id), AwardsScope::session(id));
    EXPECT_FALSE(AwardsScope::session(id) == AwardsScope::fullMeet());
    EXPECT_EQ(qHash(AwardsScope::session(id)), qHash(AwardsScope::session(id)));
}

TEST(AwardsTitle, ModeThenSession)
{
    MeetSession session;
    session.name = QStringLiteral("Session 1");
    EXPECT_EQ(awardsTitle(AwardsMode::allAround(), std::nullopt), QStringLiteral("All-Around Awards"));
    EXPECT_EQ(awardsTitle(AwardsMode::forEvent(EventType::parallelBars), std::nullopt),
              QStringLiteral("Parallel Bars Awards"));
    EXPECT_EQ(awardsTitle(AwardsMode::forEvent(EventType::vault), session), QStringLiteral("Vault Awards – Session 1"));
    // The bare level "4" gains the word Level in the title.
    EXPECT_EQ(divisionTitle(AwardDivision{QStringLiteral("Junior"), QStringLiteral("4")}),
              QStringLiteral("Junior – Level 4"));
}

// One age category with levels 3 and 4: a section per division, each
// numbered on its own; athletes without a category have a section of their
// own, on screen as on paper.
TEST_F(AwardsRules, SectionsPerDivisionNumberedApart)
{
    MeetBuilder b(*host);
    const Athlete a3 = b.add(athlete(QStringLiteral("Ann"), QStringLiteral("A"), QStringLiteral("X"),
                                     QStringLiteral("Level 3"), QStringLiteral("Junior")));
    const Athlete b3 = b.add(athlete(QStringLiteral("Bea"), QStringLiteral("B"), QStringLiteral("X"),
                                     QStringLiteral("Level 3"), QStringLiteral("Junior")));
    const Athlete c4 = b.add(athlete(QStringLiteral("Cat"), QStringLiteral("C"), QStringLiteral("X"),
                                     QStringLiteral("Level 4"), QStringLiteral("Junior")));
    // Written "4" here and "Level 4" for Cat, yet both must end up in the same division.
    const Athlete d4 = b.add(athlete(QStringLiteral("Dee"), QStringLiteral("D"), QStringLiteral("X"),
                                     QStringLiteral("4"), QStringLiteral("Junior")));
    const Athlete u = b.add(athlete(QStringLiteral("Uma"), QStringLiteral("U"), QStringLiteral("X"),
                                    QStringLiteral("Level 4"), std::nullopt));
    b.score(a3, EventType::beam, 9.1);
    b.score(b3, EventType::beam, 9.6);
    b.score(c4, EventType::beam, 9.2);
    b.score(d4, EventType::beam, 9.2); // tie with Cat: consecutive places, roster order
    b.score(u, EventType::beam, 9.9);
    b.apply();

    // Groups are ordered by category and level, not by score: Uma's 9.9 is the highest of all, but
    // the group without a category still comes last.
    const QList<AwardGroup> groups = awardGroups(*host, AwardsMode::forEvent(EventType::beam), std::nullopt);
    EXPECT_EQ(titles(groups), (QStringList{QStringLiteral("Junior – Level 3"), QStringLiteral("Junior – Level 4"),
                                           QStringLiteral("Unassigned – Level 4")}));
    EXPECT_EQ(names(groups.at(0).rows), (QStringList{QStringLiteral("Bea"), QStringLiteral("Ann")}));
    EXPECT_EQ(names(groups.at(1).rows), (QStringList{QStringLiteral("Cat"), QStringLiteral("Dee")}));
    EXPECT_EQ(names(groups.at(2).rows), QStringList{QStringLiteral("Uma")});
    EXPECT_EQ(awardRowCount(groups), 5);

    const AwardDivisions printed = groupedResults(*host, AwardsMode::forEvent(EventType::beam), std::nullopt);
    // The complete key list is compared, so paper must show the same divisions as the screen and
    // in the same order.
    EXPECT_EQ(printed.keys(), titles(groups));
    EXPECT_EQ(names(printed.value(QStringLiteral("Unassigned – Level 4"))), QStringList{QStringLiteral("Uma")});
}

TEST_F(AwardsRules, SessionLimitsTheRankingAndAllAroundNeedsEveryEvent)
{
    MeetBuilder b(*host);
    // This athlete gets 9.0 on all four events, while the other has a single vault score of 9.5.
    // That makes the second one first on vault but absent from the all-around.
    const Athlete in = b.add(athlete(QStringLiteral("In"), QStringLiteral("A"), QStringLiteral("X"),
                                     QStringLiteral("5"), QStringLiteral("Senior")));
    const Athlete out = b.add(athlete(QStringLiteral("Out"), QStringLiteral("B"), QStringLiteral("X"),
                                      QStringLiteral("5"), QStringLiteral("Senior")));
    for (EventType e : {EventType::vault, EventType::bars, EventType::beam, EventType::floor})
        b.score(in, e, 9.0);
    b.score(out, EventType::vault, 9.5);
    // The session holds one of the two athletes, so a ranking limited to it must drop the higher
    // vault score.
    const MeetSession session = b.session(QStringLiteral("S"), {in});
    b.apply();

    const auto vaultAll = groupedResults(*host, AwardsMode::forEvent(EventType::vault), std::nullopt);
    EXPECT_EQ(names(vaultAll.value(QStringLiteral("Senior – Level 5"))),
              (QStringList{QStringLiteral("Out"), QStringLiteral("In")}));
    const auto vaultSession = groupedResults(*host, AwardsMode::forEvent(EventType::vault), session);
    EXPECT_EQ(names(vaultSession.value(QStringLiteral("Senior – Level 5"))), QStringList{QStringLiteral("In")});
    const auto allAround = groupedResults(*host, AwardsMode::allAround(), std::nullopt);
    // A missing event leaves an athlete out instead of counting as zero, so one division with one
    // row remains.
    ASSERT_EQ(allAround.size(), 1);
    // Four times 9.0 is exactly 36.0 in floating point, so no tolerance is needed.
    EXPECT_EQ(allAround.first().first().score, 36.0);
    EXPECT_EQ(names(allAround.first()), QStringList{QStringLiteral("In")});
}

TEST_F(AwardsRules, DemoModeFallsBackToDemoResultsByAgeCategory)
{
    Athlete junior = athlete(QStringLiteral("J"), QStringLiteral("One"), QStringLiteral("X"), QStringLiteral("4"),
                             QStringLiteral("Junior"));
    Athlete none = athlete(QStringLiteral("N"), QStringLiteral("Two"), QStringLiteral("X"), QStringLiteral("4"),
                           std::nullopt);
    host->setAthletes({junior, none});
    // Checked before demo mode starts, to show that a roster without scores gives no groups by
    // itself.
    EXPECT_TRUE(awardGroups(*host, AwardsMode::allAround(), std::nullopt).isEmpty());
    startDemoOver(*host);
    const QList<AwardGroup> groups = awardGroups(*host, AwardsMode::allAround(), std::nullopt);
    // Demo groups go by age category alone: both athletes are level 4, but no level appears in the
    // titles.
    EXPECT_EQ(titles(groups), (QStringList{QStringLiteral("Junior"), QStringLiteral("Unassigned")}));
    // The range is 9.40 to 9.70; the 1e-9 at either end allows for rounding in the sums.
    for (const AwardGroup& g : groups)
        for (const RankedAthlete& r : g.rows) // floor's base 9.55 ± 0.15
            EXPECT_TRUE(r.score >= 9.4 - 1e-9 && r.score <= 9.7 + 1e-9) << r.score;
}

TEST_F(AwardsRules, DemoMeetShowsSampleScoresWhereNothingIsScored)
{
    // The demo meet's judge entries come one judge per athlete and event, which scores nothing: the ranking
    // then holds every athlete at 0, and the sample scores must stand in rather than medals for 0.00.
    host->startDemoMode();
    ASSERT_TRUE(host->isDemoMode());
    for (const AwardsMode& mode : {AwardsMode::forEvent(EventType::vault), AwardsMode::allAround()}) {
        const QList<AwardGroup> groups = awardGroups(*host, mode, std::nullopt);
        // Without this the loops below would pass on an empty list without checking a single
        // score.
        ASSERT_FALSE(groups.isEmpty());
        for (const AwardGroup& g : groups)
            for (const RankedAthlete& r : g.rows)
                EXPECT_GT(r.score, 9.0) << r.athlete().firstName.toStdString();
    }
}

TEST_F(AwardsRules, TeamLevelsAndTheLevelShown)
{
    // Building the SmallMeet fills the host, so the awards can be read right after it.
    SmallMeet meet(*host);
    const TeamAwardsByLevel awards = host->results().teamAwards(std::nullopt);
    // Level 10 comes before 9, and a level with a name comes after both.
    EXPECT_EQ(teamLevels(awards), (QStringList{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("Bronze")}));
    EXPECT_EQ(effectiveTeamLevel(*host, std::nullopt, {}), QStringLiteral("10"));
    // A level that is asked for by name is returned as it stands, even though no team has it. The
    // first level is chosen only when the request is empty.
    EXPECT_EQ(effectiveTeamLevel(*host, std::nullopt, QStringLiteral("Gone")), QStringLiteral("Gone"));
    EXPECT_EQ(effectiveTeamLevel(*host, meet.session2, {}), QStringLiteral("10"));
    EXPECT_TRUE(hasTeamAwards(*host, meet.session1));

    // No scored athlete: the roster's own levels, in plain order.
    restoreKeepingRoster(*host, [](MeetSnapshot& s) {
        // Both the score logs and the final results are emptied, so no score remains to rank from
        // while the athletes stay.
        s.scoreLogs.clear();
        s.finalResults.clear();
    });
    // Confirms that the restore really removed the results; otherwise the fallback to the roster
    // would not be what is tested.
    ASSERT_TRUE(host->finals().list().isEmpty());
    EXPECT_TRUE(host->results().teamAwards(std::nullopt).isEmpty());
    EXPECT_EQ(effectiveTeamLevel(*host, std::nullopt, {}), QStringLiteral("10"));
    EXPECT_FALSE(hasTeamAwards(*host, std::nullopt));
    // With neither scores nor athletes there is no level to fall back on, and the answer is an
    // empty string.
    host->setAthletes({});
    EXPECT_EQ(effectiveTeamLevel(*host, std::nullopt, {}), QString());
}

TEST(TeamPrintPages, FourFullTeamsToAPage)
{
    // Builds a team of the given size. The athletes are blank and score alike, because the page
    // split depends on how many there are and not on who they are.
    const auto team = [](int athletes) {
        TeamAwardEntry e;
        e.id = QUuid::createUuid();
        for (int i = 0; i < athletes; ++i)
            e.athletes.push_back(RankedAthlete(Athlete{}, 9.0));
        return e;
    };
    // Reduces the pages to the number of teams on each, so a split of five teams reads as 4, 1.
    const auto sizes = [](const QList<QList<TeamAwardEntry>>& pages) {
        QList<qsizetype> out;
        for (const auto& p : pages)
            out.push_back(p.size());
        return out;
    };
    // No teams means no pages at all, not one blank page.
    EXPECT_TRUE(teamPrintPages({}).isEmpty());
    EXPECT_EQ(sizes(teamPrintPages({team(3), team(3), team(3), team(3), team(3)})), (QList<qsizetype>{4, 1}));
    // Nine teams take two full pages of four and leave one for a third.
    EXPECT_EQ(sizes(teamPrintPages(QList<TeamAwardEntry>(9, team(3)))), (QList<qsizetype>{4, 4, 1}));
    // Only three athletes count towards a team's height.
    EXPECT_EQ(sizes(teamPrintPages(QList<TeamAwardEntry>(5, team(5)))), (QList<qsizetype>{4, 1}));
}

} // namespace
} // namespace corvexa::testing
