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

// The snapshot, the remembered assignments and the settings are written apart from the host
// object, so the reset before each test keeps one test's saved meet from being offered to the host
// of the next.
class HostRestoreSync : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }

    // Builds the snapshot but does not save it, so a test can change it first. The tests save it
    // through MeetSnapshotManager, and the host picks it up from there in resumeFromSnapshot().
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
        // The two keys differ only in case and name the same event. After the restore the host
        // must hold one vault entry, not two.
        s.releasedAthleteQueues = {{QStringLiteral("vault"), {ada.id, bea.id}},
                                   {QStringLiteral("Vault"), {ada.id}}};
        // The codes are out of order on purpose: if the host kept the saved order, the sync would
        // start with C3 and the code order checks would fail. A1 stands at index 1, which a later
        // test relies on.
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

    // Members rather than locals, so that the ids in the snapshot's roster, queues and sessions
    // are the same ones the tests compare with afterwards.
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
};

// Gives null for an unknown code. The pointer leads into the list the host hands out, so look the
// record up again after a step that may change the list instead of keeping it.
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
    // D4 is in no snapshot and does not connect in this test. It can reach the pending list only
    // by the merge of remembered devices, and it must still be there at the end.
    RememberedAssignments::write({{QStringLiteral("D4"), EventType::vault}});
    // Captured before the host is made, because the waiting line is expected as soon as makeHost
    // returns.
    LogCapture log;
    HostDurations durations = shortDurations();
    // The time bounds further down are multiples of this value: 100 for B2 and 200 for C3. Change
    // them together.
    durations.judgeSyncSpacingMs = 100;
    auto host = makeHost(testMeet(), EventType::beam, durations);
    ASSERT_TRUE(log.contains(u"🧠 Host waiting for possible restore"_s));

    // Three devices join while the host waits; none can be synced yet.
    std::map<QString, std::unique_ptr<JudgeEnd>> judges;
    // The join order differs from code order too, so neither the saved order nor the order of
    // arrival can produce the expected sequence by chance.
    for (const QString& code : {QStringLiteral("C3"), QStringLiteral("A1"), QStringLiteral("B2")}) {
        judges[code] = std::make_unique<JudgeEnd>(code, portOf(*host));
        ASSERT_TRUE(judges[code]->waitJoined());
    }
    // A judge's end can know it has joined before the host has noted the device, so the host's own
    // set is polled. It holds three codes here, and D4 joins them only with the resume.
    ASSERT_TRUE(waitUntil([&] { return host->judgeSync().judgesPendingFullSync().size() == 3; }));
    EXPECT_TRUE(host->isRestorePending());

    // Taken before the resume, so the time the resume itself needs can only lengthen the measured
    // delays and not break the lower bounds.
    const qint64 resumedAt = testClock().elapsed();
    host->resumeFromSnapshot();
    EXPECT_TRUE(host->hasRecoveredFromCrashPrompt());
    EXPECT_FALSE(host->isRestoringMeet());
    EXPECT_TRUE(host->isReadyToSync());
    // The fallback passed is true, so the check passes only if false was really stored; a missing
    // key would fail it.
    EXPECT_EQ(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), true), false);
    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->currentState().phase, MeetPhase::live);
    EXPECT_EQ(host->roster().athletes().size(), 2);
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().keys(), QList<EventType>{EventType::vault});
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

    // The sync state is the last message of a device's sync. Once it is in, the four messages
    // before it can be compared without further waiting.
    for (auto& [code, judge] : judges)
        ASSERT_TRUE(judge->waitFor(MessageType::syncState)) << code.toStdString();
    // The host starts the syncs in code order, as its log tells. (When each
    // device reads its sync is no measure of it: separate connections, and on
    // a busy machine a later sync can be read first.)
    const QStringList lines = log.lines();
    // Gives the index of the log line that equals this text in full, or -1 if there is none.
    const auto syncStart = [&](const QString& code) {
        return lines.indexOf(u"🔄 Single restore sync starting: "_s + code);
    };
    // This rules out -1 for A1, which would otherwise pass as smaller than B2's index. B2 and C3
    // need no such check, since each must be greater than the one before.
    EXPECT_GE(syncStart(u"A1"_s), 0);
    EXPECT_LT(syncStart(u"A1"_s), syncStart(u"B2"_s));
    EXPECT_LT(syncStart(u"B2"_s), syncStart(u"C3"_s));
    const qint64 b = judges[u"B2"_s]->first(MessageType::judgeAssignment)->atMs;
    const qint64 c = judges[u"C3"_s]->first(MessageType::judgeAssignment)->atMs;
    // The i-th device in code order is synced no earlier than i spacings after
    // the resume (a bound a slow machine only keeps further; gaps between
    // arrivals are not compared: a busy machine delays one timer more than
    // the next).
    EXPECT_GE(b - resumedAt, 100);
    // In code order A1 has index 0, B2 index 1 and C3 index 2, so C3 is due after 2 x 100 ms.
    EXPECT_GE(c - resumedAt, 200);
    for (auto& [code, judge] : judges) {
        SCOPED_TRACE(code.toStdString());
        // The whole list is compared, so a second sync of the same device or a message out of
        // order fails here as well as a missing one. The broadcast of the resume comes before the
        // device's own sync.
        EXPECT_EQ(judge->kinds(), (QList<MessageType>{MessageType::broadcast, MessageType::judgeAssignment,
                                                      MessageType::allAthletesList, MessageType::eventAthletesList,
                                                      MessageType::syncState}));
        const auto assignment = judge->payloads<m::JudgeAssignment>().at(0).assignment;
        // The device must be told the id under which the host keeps its record, or its entries
        // could not be matched with that record.
        EXPECT_EQ(assignment.judgeID, recordOf(*host, code)->id);
        EXPECT_EQ(assignment.judgeName, QStringLiteral("Panel ") + code);
        EXPECT_EQ(assignment.apparatus, EventType::vault);
    }
    // The remembered device that is not connected stays pending.
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⏳ Serialized flush skipped — transport not ready: D4"_s); }));
    EXPECT_EQ(host->judgeSync().judgesPendingFullSync(), QSet<QString>{QStringLiteral("D4")});
}

TEST_F(HostRestoreSync, DropWhileReadyMakesTheDevicePendingAndItsHelloSyncsItAgain)
{
    ASSERT_TRUE(MeetSnapshotManager().save(liveSnapshot()));
    auto host = makeHost();
    auto judge = std::make_unique<JudgeEnd>(QStringLiteral("A1"), portOf(*host));
    ASSERT_TRUE(judge->waitJoined());
    host->resumeFromSnapshot();
    ASSERT_TRUE(judge->waitFor(MessageType::syncState));
    // The device can read its sync state before the host has taken it off the pending set. Without
    // this wait, the later check that the drop made it pending could pass on the first sync's
    // leftover.
    ASSERT_TRUE(waitUntil([&] { return !host->judgeSync().judgesPendingFullSync().contains(u"A1"_s); }));

    LogCapture log;
    // Destroying the judge's end closes its link, which is how the host sees a device go away. The
    // host is told nothing in advance.
    judge.reset();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⚠️ Judge transport dropped: A1"_s); }));
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().contains(u"A1"_s));
    EXPECT_FALSE(recordOf(*host, u"A1"_s)->isOnline);

    // The same code on a new link: the host must find the old record by its code and set it online
    // again.
    auto again = std::make_unique<JudgeEnd>(QStringLiteral("A1"), portOf(*host));
    ASSERT_TRUE(again->waitJoined());
    again->hello();
    ASSERT_TRUE(again->waitFor(MessageType::syncState));
    EXPECT_FALSE(host->judgeSync().judgesPendingFullSync().contains(u"A1"_s));
    EXPECT_TRUE(recordOf(*host, u"A1"_s)->isOnline);
}

// The four calls on one host go through no snapshot, blocked, restored and already restored. The
// roster shows whether a call really restored something, and the log tells which refusal it was.
TEST_F(HostRestoreSync, ResumeIsRefusedTwiceAfterDiscardOrWithoutSnapshot)
{
    auto host = makeHost();
    LogCapture log;
    host->resumeFromSnapshot();
    EXPECT_TRUE(log.contains(u"⚠️ Resume skipped: no snapshot"_s));
    // With nothing to restore the host must not stay in the waiting state, or judges would not get
    // their sync.
    EXPECT_TRUE(host->isReadyToSync());

    ASSERT_TRUE(MeetSnapshotManager().save(liveSnapshot()));
    host->setRestoreBlockedForThisLaunch(true);
    host->resumeFromSnapshot();
    EXPECT_TRUE(log.contains(u"⏭️ Resume skipped: restore blocked"_s));
    EXPECT_TRUE(host->roster().athletes().isEmpty());

    host->setRestoreBlockedForThisLaunch(false);
    host->resumeFromSnapshot();
    EXPECT_EQ(host->roster().athletes().size(), 2);
    EXPECT_TRUE(log.contains(u"⚠️ Restore finished but no judges connected — waiting for reconnect to deliver sync"_s));
    // The roster is emptied so that a second restore would show: it would bring the two athletes
    // back.
    host->setAthletes({});
    host->resumeFromSnapshot();
    EXPECT_TRUE(log.contains(u"⏭️ Resume skipped: already restored"_s));
    EXPECT_TRUE(host->roster().athletes().isEmpty());
}

TEST_F(HostRestoreSync, SnapshotWithoutABoardAndDevicesItDoesNotKnow)
{
    // The snapshot has no board: the phase comes from its current state. Its
    // only judge has no event of its own; R7 is only remembered; L9 is
    // connected but neither saved nor remembered.
    MeetSnapshot snapshot = liveSnapshot();
    snapshot.broadcastState.reset();
    snapshot.currentState.phase = MeetPhase::live;
    snapshot.currentState.currentEvent = EventType::bars;
    // Index 1 is A1, by the order in which liveSnapshot() adds the judges.
    snapshot.judges = {snapshot.judges.at(1)};
    snapshot.judges[0].assignedEvents.clear();
    snapshot.judges[0].judgeLabel.clear();
    MeetSession morning = MeetSession::fromWorkingGroups(u"Morning"_s, std::nullopt, std::nullopt, {});
    morning.athleteIDs = {bea.id};
    morning.status = SessionStatus::active;
    snapshot.sessions = {morning};
    snapshot.activeSessionID = morning.id;
    ASSERT_TRUE(MeetSnapshotManager().save(snapshot));
    // A1 is both saved and remembered. As its saved record has no event, the remembered floor must
    // fill the gap.
    RememberedAssignments::write({{u"A1"_s, EventType::floor}, {u"R7"_s, EventType::beam}});

    Meet fresh = testMeet();
    // An id of its own, so that finding the snapshot's id after the resume proves the meet was
    // replaced.
    fresh.id = QUuid::createUuid();
    fresh.name = u"New Meet"_s;
    auto host = makeHost(fresh);
    const std::optional<BroadcastState> boardBefore = host->broadcastState();
    ASSERT_TRUE(boardBefore);
    auto l9 = joinIdleJudge(*host, u"L9"_s);
    ASSERT_TRUE(l9);
    // A copy and not a pointer, because the resume changes the list of records.
    const ConnectedJudge l9Before = *judgeRecord(*host, u"L9"_s);

    LogCapture log;
    host->resumeFromSnapshot();

    EXPECT_EQ(host->meet().id, snapshot.meet.id);
    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->currentState().phase, MeetPhase::live);
    EXPECT_EQ(host->currentState().currentEvent, EventType::bars);
    ASSERT_TRUE(host->broadcastState());
    // Without a saved board the host keeps the one it had, even though its phase and current event
    // change. Comparing the encoded text covers the whole board at once.
    EXPECT_EQ(encodeText(*host->broadcastState()), encodeText(*boardBefore));

    ASSERT_EQ(host->connectedJudges().size(), 3);
    const ConnectedJudge& a1 = host->connectedJudges().at(0);
    EXPECT_EQ(a1.id, snapshot.judges.at(0).id);
    EXPECT_EQ(a1.deviceCode, u"A1"_s);
    EXPECT_EQ(a1.assignedEvents, QSet<EventType>{EventType::floor});
    EXPECT_FALSE(a1.judgeLabel.has_value());
    EXPECT_FALSE(a1.isOnline);
    EXPECT_EQ(a1.meetID, snapshot.meet.id);
    const ConnectedJudge* r7 = judgeRecord(*host, u"R7"_s);
    ASSERT_NE(r7, nullptr);
    EXPECT_EQ(r7->assignedEvents, QSet<EventType>{EventType::beam});
    // A remembered assignment holds only a code and an event, so the code has to serve as the
    // device name.
    EXPECT_EQ(r7->deviceName, u"R7"_s);
    EXPECT_FALSE(r7->isOnline);
    EXPECT_FALSE(r7->peerID.has_value());
    EXPECT_TRUE(log.contains(u"♻️ Merged remembered judge into restore: R7"_s));
    const ConnectedJudge* l9After = judgeRecord(*host, u"L9"_s);
    ASSERT_NE(l9After, nullptr);
    // A live device that the snapshot does not know keeps its record and its peer; a new id would
    // cut it off from what it was given on joining.
    EXPECT_EQ(l9After->id, l9Before.id);
    EXPECT_EQ(l9After->peerID, l9Before.peerID);
    EXPECT_TRUE(l9After->isOnline);
    EXPECT_TRUE(log.contains(u"♻️ Merged live peer into restore: L9"_s));
    EXPECT_TRUE(log.contains(u"♻️ HOST restored device assignment: A1 [floor]"_s));
    // The connected L9 is pending along with the two offline devices, since what it was sent
    // before the resume belongs to the replaced meet.
    EXPECT_EQ(host->judgeSync().judgesPendingFullSync(), (QSet<QString>{u"A1"_s, u"R7"_s, u"L9"_s}));

    // The athletes of the restored session, in roster order; a session id
    // that names no session gives the whole roster.
    const auto idsOf = [](const QList<Athlete>& athletes) {
        QList<QUuid> ids;
        for (const Athlete& a : athletes)
            ids.push_back(a.id);
        return ids;
    };
    EXPECT_EQ(idsOf(host->athletesForActiveSession()), QList<QUuid>{bea.id});
    restoreActiveSession(*host, QUuid::createUuid());
    EXPECT_EQ(idsOf(host->athletesForActiveSession()), (QList<QUuid>{ada.id, bea.id}));
}
