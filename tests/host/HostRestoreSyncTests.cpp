// Resuming a meet from the restore snapshot with judges on the real loopback
// link: the restored state, the merged judge devices and the serialized sync
// of the waiting devices, one per spacing in ascending code order.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class HostRestoreSync : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }

    MeetSnapshot liveSnapshot()
    {
        MeetSnapshot s;
        s.meet = testMeet(MeetPhase::live);
        s.currentState.phase = MeetPhase::setup; // the board's phase wins
        BroadcastState board;
        board.meetName = s.meet.name;
        board.currentEvent = EventType::vault;
        board.phase = MeetPhase::live;
        s.broadcastState = board;
        s.athletes = {ada, bea};
        s.releasedAthleteQueues = {{QStringLiteral("vault"), {ada.id, bea.id}},
                                   {QStringLiteral("Vault"), {ada.id}}};
        for (const QString& code : {QStringLiteral("C3"), QStringLiteral("A1"), QStringLiteral("B2")}) {
            ConnectedJudgeSnapshot j;
            j.id = QUuid::createUuid();
            j.deviceCode = code;
            j.judgeLabel = QStringLiteral("Panel ") + code;
            j.assignedEvents = {EventType::vault};
            j.isAssigned = true;
            s.judges.push_back(j);
        }
        s.savedAt = 1000;
        return s;
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
};

const ConnectedJudge* recordOf(const HostController& host, const QString& code)
{
    for (const ConnectedJudge& j : host.connectedJudges())
        if (j.deviceCode == code)
            return &j;
    return nullptr;
}

} // namespace

TEST_F(HostRestoreSync, PendingDevicesAreSyncedOneByOneInCodeOrder)
{
    const MeetSnapshot snapshot = liveSnapshot();
    ASSERT_TRUE(MeetSnapshotManager().save(snapshot));
    RememberedAssignments::write({{QStringLiteral("D4"), EventType::vault}});
    LogCapture log;
    HostDurations durations = shortDurations();
    durations.judgeSyncSpacingMs = 100;
    auto host = makeHost(testMeet(), EventType::beam, durations);
    ASSERT_TRUE(log.contains(u"🧠 Host waiting for possible restore"_s));

    // Three devices join while the host waits; none can be synced yet.
    std::map<QString, std::unique_ptr<JudgeEnd>> judges;
    for (const QString& code : {QStringLiteral("C3"), QStringLiteral("A1"), QStringLiteral("B2")}) {
        judges[code] = std::make_unique<JudgeEnd>(code, portOf(*host));
        ASSERT_TRUE(judges[code]->waitJoined());
    }
    ASSERT_TRUE(waitUntil([&] { return host->judgesPendingFullSync().size() == 3; }));
    EXPECT_TRUE(host->isRestorePending());

    host->resumeFromSnapshot();
    EXPECT_TRUE(host->hasRecoveredFromCrashPrompt());
    EXPECT_FALSE(host->isRestoringMeet());
    EXPECT_TRUE(host->isReadyToSync());
    EXPECT_EQ(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), true), false);
    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->currentState().phase, MeetPhase::live);
    EXPECT_EQ(host->athletes().size(), 2);
    EXPECT_EQ(host->releasedAthleteIDsByEvent().keys(), QList<EventType>{EventType::vault});
    EXPECT_TRUE(log.contains(u"🔄 Serialized pending judge sync starting: 4 [A1, B2, C3, D4]"_s));
    EXPECT_TRUE(log.contains(u"📡 Meet resumed broadcast sent to judges"_s));
    EXPECT_TRUE(log.contains(u"♻️ Merged remembered judge into restore: D4"_s));

    // Restored records keep the snapshot's identity and label and take the live peers.
    for (const QString& code : {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}) {
        const ConnectedJudge* rec = recordOf(*host, code);
        ASSERT_NE(rec, nullptr);
        EXPECT_TRUE(rec->isOnline);
        EXPECT_EQ(rec->judgeLabel, QStringLiteral("Panel ") + code);
    }

    for (auto& [code, judge] : judges)
        ASSERT_TRUE(judge->waitFor(MessageType::syncState, 3000)) << code.toStdString();
    const qint64 a = judges[u"A1"_s]->first(MessageType::judgeAssignment)->atMs;
    const qint64 b = judges[u"B2"_s]->first(MessageType::judgeAssignment)->atMs;
    const qint64 c = judges[u"C3"_s]->first(MessageType::judgeAssignment)->atMs;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Spaced by the controller's interval: two intervals from the first to the
    // last, less what a loaded machine may add to one delivery.
    EXPECT_GE(c - a, 100);
    for (auto& [code, judge] : judges) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(judge->kinds(), (QList<MessageType>{MessageType::broadcast, MessageType::judgeAssignment,
                                                      MessageType::allAthletesList, MessageType::eventAthletesList,
                                                      MessageType::syncState}));
        const auto assignment = judge->payloads<m::JudgeAssignment>().at(0).assignment;
        EXPECT_EQ(assignment.judgeID, recordOf(*host, code)->id);
        EXPECT_EQ(assignment.judgeName, QStringLiteral("Panel ") + code);
        EXPECT_EQ(assignment.apparatus, EventType::vault);
    }
    // The remembered device that is not connected stays pending.
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⏳ Serialized flush skipped — transport not ready: D4"_s); }));
    EXPECT_EQ(host->judgesPendingFullSync(), QSet<QString>{QStringLiteral("D4")});
}

TEST_F(HostRestoreSync, DropWhileReadyMakesTheDevicePendingAndItsHelloSyncsItAgain)
{
    ASSERT_TRUE(MeetSnapshotManager().save(liveSnapshot()));
    auto host = makeHost();
    auto judge = std::make_unique<JudgeEnd>(QStringLiteral("A1"), portOf(*host));
    ASSERT_TRUE(judge->waitJoined());
    host->resumeFromSnapshot();
    ASSERT_TRUE(judge->waitFor(MessageType::syncState));
    ASSERT_TRUE(waitUntil([&] { return !host->judgesPendingFullSync().contains(u"A1"_s); }));

    LogCapture log;
    judge.reset();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⚠️ Judge transport dropped: A1"_s); }));
    EXPECT_TRUE(host->judgesPendingFullSync().contains(u"A1"_s));
    EXPECT_FALSE(recordOf(*host, u"A1"_s)->isOnline);

    auto again = std::make_unique<JudgeEnd>(QStringLiteral("A1"), portOf(*host));
    ASSERT_TRUE(again->waitJoined());
    again->hello();
    ASSERT_TRUE(again->waitFor(MessageType::syncState));
    EXPECT_FALSE(host->judgesPendingFullSync().contains(u"A1"_s));
    EXPECT_TRUE(recordOf(*host, u"A1"_s)->isOnline);
}

TEST_F(HostRestoreSync, ResumeIsRefusedTwiceAfterDiscardOrWithoutSnapshot)
{
    auto host = makeHost();
    LogCapture log;
    host->resumeFromSnapshot();
    EXPECT_TRUE(log.contains(u"⚠️ Resume skipped: no snapshot"_s));
    EXPECT_TRUE(host->isReadyToSync());

    ASSERT_TRUE(MeetSnapshotManager().save(liveSnapshot()));
    host->setRestoreBlockedForThisLaunch(true);
    host->resumeFromSnapshot();
    EXPECT_TRUE(log.contains(u"⏭️ Resume skipped: restore blocked"_s));
    EXPECT_TRUE(host->athletes().isEmpty());

    host->setRestoreBlockedForThisLaunch(false);
    host->resumeFromSnapshot();
    EXPECT_EQ(host->athletes().size(), 2);
    EXPECT_TRUE(log.contains(u"⚠️ Restore finished but no judges connected — waiting for reconnect to deliver sync"_s));
    host->setAthletes({});
    host->resumeFromSnapshot();
    EXPECT_TRUE(log.contains(u"⏭️ Resume skipped: already restored"_s));
    EXPECT_TRUE(host->athletes().isEmpty());
}
