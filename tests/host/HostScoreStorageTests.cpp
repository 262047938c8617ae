// Score storage and group rotation as the restore replays held scores.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// These tests drive one host controller directly and check what it does with each score it is
// handed: store it, call it a duplicate, ignore it, or hold it until its athlete is loaded. The
// fixture builds a new host with two active athletes and one scratched one, and a helper makes
// entries to feed to it. The tests then read back the score book, the log and the group plan. The
// last test also joins a judge end to the host's port, to see that a rotation caused by stored
// scores reaches a judge.
class HostScoreStorage : public ::testing::Test {
protected:
    // Also called by hand inside a table test, so it must leave a complete new starting state each
    // time it runs.
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
        // Set before the list below is built, because the list takes a copy of the athlete.
        scratched.isScratched = true;
        host->setAthletes({ada, bea, scratched});
    }

    // Each call makes a new id, so two calls never give the same entry; a duplicate needs the same
    // object stored twice. The slot is A whichever judge is passed, so judges differ here by their
    // id.
    static ScoreLog entry(const Athlete& athlete, const QUuid& judge, double value,
                          ScoreEntryKind kind = ScoreEntryKind::normal, EventType event = EventType::vault)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = judge;
        s.apparatus = event;
        s.value = value;
        s.kind = kind;
        s.judgeSlot = JudgeSlot::A;
        return s;
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
    Athlete scratched = testAthlete(u"Dee"_s, u"Orr"_s, {EventType::vault});
    const QUuid judgeA = QUuid::createUuid();
    const QUuid judgeB = QUuid::createUuid();
    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostScoreStorage, OutcomesOfStorage)
{
    const ScoreLog first = entry(ada, judgeA, 9.1);
    EXPECT_EQ(host->storeScore(first), ScoreOutcome::stored);
    // The entry came without a name, so this one is derived from its slot A.
    EXPECT_EQ(host->scoreBook().logs().at(0).judgeName, u"Judge A"_s);
    EXPECT_EQ(host->currentState().currentAthleteID, ada.id);
    EXPECT_EQ(host->lastScoredApparatus(), EventType::vault);
    EXPECT_EQ(host->storeScore(first), ScoreOutcome::duplicate);
    // A new score of the same judge replaces the earlier one; a deduction does not.
    EXPECT_EQ(host->storeScore(entry(ada, judgeA, 9.3)), ScoreOutcome::stored);
    EXPECT_EQ(host->storeScore(entry(ada, judgeA, 0.1, ScoreEntryKind::neutralDeduction)), ScoreOutcome::stored);
    // Three entries were stored but two remain: 9.3 took the place of 9.1, and the 0.1 deduction
    // stands beside it.
    ASSERT_EQ(host->scoreBook().logs().size(), 2);
    EXPECT_EQ(host->scoreBook().logs().at(0).value, 9.3);
    EXPECT_EQ(host->scoreBook().logs().at(1).kind, ScoreEntryKind::neutralDeduction);
    // This athlete is on the roster, so the answer is ignored and not deferred.
    EXPECT_EQ(host->storeScore(entry(scratched, judgeA, 9.0)), ScoreOutcome::ignored);
    Meet done = host->meet();
    done.phase = MeetPhase::completed;
    host->setMeet(done);
    // Bea is loaded and not scratched, so the completed phase is what turns this entry away.
    EXPECT_EQ(host->storeScore(entry(bea, judgeA, 9.0)), ScoreOutcome::ignored);
}

// A stored entry carries the running session, and a name for its judge:
// the judge's own, else the label the director gave its device, else its slot.
TEST_F(HostScoreStorage, AStoredEntryTakesTheSessionAndANameForItsJudge)
{
    // Each row takes away one more source of a name. Text of blanks counts as missing, both in the
    // entry's name and in the label.
    const struct {
        const char* what;
        std::optional<QString> given;
        QString label;
        std::optional<JudgeSlot> slot;
        std::optional<QString> stored;
    } cases[] = {
        {"the judge's own name", u"Mia"_s, u"Vault 1"_s, JudgeSlot::A, u"Mia"_s},
        {"the device's label", u"  "_s, u"Vault 1"_s, JudgeSlot::A, u"Vault 1"_s},
        {"the slot", std::nullopt, QString(), JudgeSlot::B, u"Judge B"_s},
        {"nothing to go by", std::nullopt, u" "_s, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each row its own host, so that first() below is that row's entry.
        SetUp();
        MeetSession running;
        running.id = QUuid::createUuid();
        running.name = u"Morning"_s;
        running.status = SessionStatus::active;
        running.athleteIDs = {ada.id, bea.id};
        host->setSessions({running});
        host->activateSession(running.id);
        restoreJudgeDevices(*host, {savedJudgeDevice(u"7F3A"_s, {}, c.label)});
        ScoreLog e = entry(ada, judgeA, 9.0);
        e.deviceID = u"7F3A"_s;
        e.judgeName = c.given;
        e.judgeSlot = c.slot;
        // A random session that is not the running one, so the check below shows that the host
        // overwrites it.
        e.sessionID = QUuid::createUuid();
        ASSERT_EQ(host->storeScore(e), ScoreOutcome::stored);
        EXPECT_EQ(host->scoreBook().logs().first().judgeName, c.stored);
        EXPECT_EQ(host->scoreBook().logs().first().sessionID, running.id);
    }
}

TEST_F(HostScoreStorage, EntryForAnAthleteNotLoadedYetIsRetriedThenGivenUp)
{
    const Athlete late = testAthlete(u"Eve"_s, u"Park"_s);
    host->setDurations(shortDurations());
    const QString retryLine = QStringLiteral("⚠️ Athlete not loaded yet, retrying score in 0.5s");
    LogCapture log;
    EXPECT_EQ(host->storeScore(entry(late, judgeA, 9.0)), ScoreOutcome::deferred);
    EXPECT_EQ(host->scoresWaitingForAthletes(), 1);
    QList<Athlete> athletes = host->roster().athletes();
    athletes.push_back(late);
    host->setAthletes(athletes);
    // The entry is not sent again; the host's own retry has to store it.
    ASSERT_TRUE(waitUntil([&] { return host->scoreBook().logs().size() == 1; }));

    EXPECT_EQ(log.count(retryLine), 1); // one line per entry, not per retry
    EXPECT_EQ(host->scoresWaitingForAthletes(), 0);

    // An athlete that never comes: twenty retries, then one line.
    const Athlete never = testAthlete(u"No"_s, u"Body"_s);
    host->storeScore(entry(never, judgeA, 9.0));
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"❌ Score dropped — athlete never loaded:"_s); }));
    // One line from each of the two athletes' entries, since the same capture covers both.
    EXPECT_EQ(log.count(retryLine), 2);
    EXPECT_EQ(host->scoresWaitingForAthletes(), 0);
    EXPECT_EQ(host->scoreBook().logs().size(), 1);
}

TEST_F(HostScoreStorage, GroupRotatesWhenEveryMemberHasTwoJudges)
{
    // The device was given bars before; it gets its record with that event when it connects.
    RememberedAssignments::write({{QStringLiteral("B1"), EventType::bars}});
    auto barsJudge = std::make_unique<JudgeEnd>(QStringLiteral("B1"), portOf(*host));
    ASSERT_TRUE(barsJudge->waitJoined());
    ASSERT_TRUE(waitUntil([&] { return host->connectedJudges().size() == 1; }));
    ASSERT_EQ(host->connectedJudges().at(0).assignedEvents, QSet<EventType>{EventType::bars});
    // It greets and is told it judges bars.
    barsJudge->hello();
    ASSERT_TRUE(barsJudge->waitFor(MessageType::syncState));
    // Drops what came with the greeting, so that the wait at the end needs a list sent after this
    // point.
    barsJudge->received.clear();

    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = QStringLiteral("Group 1");
    group.athleteIDs = {ada.id, bea.id};
    group.currentEvent = EventType::vault;
    host->setPersistentGroups({group});

    LogCapture log;
    host->storeScore(entry(ada, judgeA, 9.0));
    host->storeScore(entry(ada, judgeB, 9.2));
    host->storeScore(entry(bea, judgeA, 8.9));
    // Three of the four scores are in and Bea still lacks a second judge, so the group stays on
    // vault.
    EXPECT_EQ(host->sessionPlan().groups().at(0).currentEvent, EventType::vault);
    host->storeScore(entry(bea, judgeB, 9.1));
    EXPECT_EQ(host->sessionPlan().groups().at(0).currentEvent, EventType::bars);
    EXPECT_TRUE(log.contains(u"🔄 Group rotated to: bars"_s));
    // The log line checked next is about a finished save, so pending writes are completed first.
    ASSERT_TRUE(host->finishSnapshotWrites());
    EXPECT_TRUE(log.contains(u"💾 Meet snapshot saved after isolated rotation"_s));
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::bars), (QSet<QUuid>{ada.id, bea.id}));
    // Ada started with vault alone; the rotation added bars to her events.
    EXPECT_TRUE(host->roster().athletes().at(0).events.contains(EventType::bars));
    // The judge of bars receives the released list.
    ASSERT_TRUE(barsJudge->waitFor(MessageType::eventAthletesList));
    EXPECT_EQ(barsJudge->payloads<message::EventAthletesList>().at(0).event, EventType::bars);
}
