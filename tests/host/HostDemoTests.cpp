// Demo mode on an empty meet, its groups and its generated scores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HostTestSupport.h"
#include "model/Texts.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

// Each test starts from a host built on a reset environment, so the roster, sessions, groups and
// scores it checks come only from its own calls.
class HostDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset must come before makeHost: a host looks at stored state as it is built, and a
        // snapshot left by an earlier test would leave a restore pending.
        resetHostEnvironment();
        host = makeHost();
    }
    QList<Athlete> roster(int count)
    {
        QList<Athlete> out;
        for (int i = 0; i < count; ++i)
            out.push_back(testAthlete(u"A%1"_s.arg(i), u"L"_s));
        return out;
    }
    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostDemo, FillsAnEmptyMeet)
{
    // The capture has to exist before demo mode starts, because the line about the created groups
    // is logged during that call.
    LogCapture log;
    host->startDemoMode();

    EXPECT_TRUE(host->isDemoMode());
    const QList<Athlete> athletes = host->roster().athletes();
    // An assertion rather than an expectation, since the loop below indexes 32 entries and would
    // run past the end of a shorter list.
    ASSERT_EQ(athletes.size(), 32);
    const QSet<EventType> events{EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    for (int i = 0; i < 32; ++i) {
        const Athlete& a = athletes[i];
        EXPECT_EQ(a.bibNumber, 1001 + i);
        EXPECT_EQ(a.club, u"Demo Gym"_s);
        EXPECT_EQ(a.level, u"4"_s);
        ASSERT_TRUE(a.age.has_value());
        EXPECT_GE(*a.age, 7);
        EXPECT_LE(*a.age, 12);
        // The category is the level plus an age class split after 10: a ten-year-old is "4
        // Junior", an eleven-year-old "4 Senior".
        EXPECT_EQ(a.ageCategory, *a.age <= 10 ? u"4 Junior"_s : u"4 Senior"_s);
        EXPECT_EQ(a.events, events);
        // The suffix is the athlete's place within a block of eight, so athletes 0, 8, 16 and 24
        // all end in "-0".
        EXPECT_TRUE(a.lastName.endsWith(u'-' + QString::number(i % 8))) << a.lastName.toStdString();
    }

    const QList<MeetSession> sessions = host->sessionPlan().sessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].name, u"Session 1"_s);
    EXPECT_EQ(sessions[1].name, u"Session 2"_s);
    EXPECT_EQ(sessions[0].athleteIDs.size(), 32);
    // Both sessions list the same athletes in the same order; only the first is active, and the
    // score logs below all belong to it.
    EXPECT_EQ(sessions[1].athleteIDs, sessions[0].athleteIDs);
    EXPECT_EQ(host->sessionPlan().activeID(), sessions[0].id);

    // Each block of eight forms one group, in roster order.
    const QList<PersistentGroup> groups = host->sessionPlan().groups();
    ASSERT_EQ(groups.size(), 4);
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(groups[g].name, u"Group %1"_s.arg(g + 1));
        EXPECT_EQ(groups[g].athleteIDs.size(), 8);
        // Group 3 (g = 2), for example, must begin with athlete 16, whose bib is 1017.
        EXPECT_EQ(groups[g].athleteIDs.first(), athletes[g * 8].id);
    }
    EXPECT_TRUE(log.contains(u"🧪 Demo groups created: 4"_s));

    const QList<ScoreLog> logs = host->scoreBook().logs();
    // One log for each athlete on each of the four events: 32 * 4 = 128.
    ASSERT_EQ(logs.size(), 128);
    QSet<QUuid> judges;
    for (const ScoreLog& l : logs) {
        EXPECT_GE(l.value, 8.8);
        EXPECT_LE(l.value, 9.7);
        EXPECT_EQ(l.judgeSlot, JudgeSlot::A);
        EXPECT_EQ(l.sessionID, sessions[0].id);
        judges.insert(l.judgeID);
    }
    EXPECT_EQ(judges.size(), 128); // a judge per entry, so no real score comes of them
    ASSERT_TRUE(host->systemNotice().has_value());
    EXPECT_EQ(host->systemNotice()->message, localizedText(u"demo_mode_notice"_s));

    // A demo meet's results show the one judge value of each athlete.
    const QList<RankedAthlete> beam = host->results().eventResults(EventType::beam);
    ASSERT_EQ(beam.size(), 32);
    for (const RankedAthlete& p : beam) {
        const auto judged = std::find_if(logs.cbegin(), logs.cend(), [&](const ScoreLog& l) {
            return l.athleteID == p.athlete().id && l.apparatus == EventType::beam;
        });
        ASSERT_NE(judged, logs.cend());
        // Exact equality is intended: the judge's value is passed on as it is, with no averaging
        // or rounding.
        EXPECT_EQ(p.score, judged->value);
    }
    // Scores came from the logs, so the cache of generated results was never filled.
    EXPECT_TRUE(host->demo().cachedByEvent().isEmpty());
    EXPECT_TRUE(host->results().fullMeetResultRows().isEmpty()); // score logs exist, yet none gives a score
}

TEST_F(HostDemo, NeverReplacesARoster)
{
    host->setAthletes(roster(3));
    LogCapture log;
    host->startDemoMode();
    EXPECT_FALSE(host->isDemoMode());
    EXPECT_EQ(host->roster().athletes().size(), 3);
    EXPECT_TRUE(host->sessionPlan().sessions().isEmpty());
    EXPECT_TRUE(host->scoreBook().logs().isEmpty());
}

// The expected sizes fit blocks of count / 4 in whole numbers, with a smaller last group for the
// remainder: 18 / 4 = 4 gives four groups of 4 and one of 2.
TEST_F(HostDemo, GroupSizesFollowTheRoster)
{
    struct Case {
        int athletes;
        QList<qsizetype> sizes;
    } cases[] = {
        {0, {}},
        {18, {4, 4, 4, 4, 2}},
        {20, {5, 5, 5, 5}},
        {32, {8, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        // makeGroups leaves existing groups alone, so the previous case's groups must go first or
        // they would be measured again.
        host->setPersistentGroups({});
        host->setAthletes(roster(c.athletes));
        // A new capture per case keeps the 32-athlete case from passing on the line logged for 20,
        // which also reports 4 groups.
        LogCapture log;
        host->demo().makeGroups();
        QList<qsizetype> sizes;
        for (const PersistentGroup& g : host->sessionPlan().groups())
            sizes.push_back(g.athleteIDs.size());
        EXPECT_EQ(sizes, c.sizes) << c.athletes;
        EXPECT_TRUE(log.contains(u"🧪 Demo groups created: "_s + QString::number(c.sizes.size()))) << c.athletes;
    }
    // Existing groups stay; so do existing sessions.
    host->demo().makeGroups();
    // Groups added a second time would make 8 here.
    EXPECT_EQ(host->sessionPlan().groups().size(), 4);
    MeetSession own;
    own.id = QUuid::createUuid();
    host->setSessions({own});
    host->demo().makeDefaultSession();
    EXPECT_EQ(host->sessionPlan().sessions().size(), 1);
}

TEST_F(HostDemo, GeneratedScores)
{
    // Per category: drawn afresh each call, within 0.15 of the base, three decimals.
    const QMap<QString, QList<RankedAthlete>> first = host->demo().results(EventType::pommelHorse);
    EXPECT_EQ(host->roster().athletes().size(), 32); // an empty roster is filled first
    EXPECT_FALSE(host->isDemoMode());
    for (const QString& category : first.keys())
        EXPECT_TRUE(category == u"4 Junior"_s || category == u"4 Senior"_s) << category.toStdString();
    int pairs = 0;
    for (const QList<RankedAthlete>& category : first) {
        for (qsizetype i = 0; i < category.size(); ++i) {
            const double s = category[i].score;
            // The base is 9.2, so the range is 9.05 to 9.35; the 1e-9 allows for binary rounding
            // at the ends.
            EXPECT_GE(s, 9.05 - 1e-9);
            EXPECT_LE(s, 9.35 + 1e-9);
            EXPECT_NEAR(s * 1000, std::round(s * 1000), 1e-6);
            // Within a category the scores run from high to low, and ties are allowed.
            if (i > 0) {
                EXPECT_GE(category[i - 1].score, s);
            }
            ++pairs;
        }
    }
    EXPECT_EQ(pairs, 32);
    const QMap<QString, QList<RankedAthlete>> second = host->demo().results(EventType::pommelHorse);
    QList<double> a, b;
    for (const auto& c : first)
        for (const auto& p : c)
            a.push_back(p.score);
    for (const auto& c : second)
        for (const auto& p : c)
            b.push_back(p.score);
    EXPECT_NE(a, b);

    // Without judge values the event's scores are drawn once and kept.
    startDemoOver(*host);
    // Emptying the logs while demo mode stays on makes eventResults fall back on generated scores.
    restoreScoreLogs(*host, {});
    ASSERT_TRUE(host->isDemoMode());
    ASSERT_TRUE(host->scoreBook().logs().isEmpty());
    const QList<RankedAthlete> beam = host->results().eventResults(EventType::beam);
    ASSERT_EQ(beam.size(), 32);
    for (const RankedAthlete& p : beam) {
        EXPECT_GE(p.score, 9.3 - 0.7);
        EXPECT_LE(p.score, 9.3);
    }
    EXPECT_GE(beam.first().score, beam.last().score);
    // This reads the draw that eventResults has already caused, so athletes, order and scores must
    // match exactly.
    const QList<RankedAthlete> again = host->demo().cachedResults(EventType::beam);
    ASSERT_EQ(again.size(), beam.size());
    for (qsizetype i = 0; i < beam.size(); ++i) {
        EXPECT_EQ(again[i].athlete().id, beam[i].athlete().id);
        EXPECT_EQ(again[i].score, beam[i].score);
    }

    // An event nobody is entered on is not cached, so a later call looks again.
    EXPECT_TRUE(host->demo().cachedResults(EventType::rings).isEmpty());
    EXPECT_FALSE(host->demo().cachedByEvent().contains(EventType::rings));
    QList<Athlete> athletes = host->roster().athletes();
    // Demo athletes are entered on vault, bars, beam and floor only, so this edit of the copied
    // list, handed back through setAthletes, gives rings exactly one entrant.
    athletes[0].events.insert(EventType::rings);
    host->setAthletes(athletes);
    EXPECT_EQ(host->demo().cachedResults(EventType::rings).size(), 1);
}
