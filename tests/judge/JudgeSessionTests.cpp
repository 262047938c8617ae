/*
 * Exercises a judge session from four sides: its published properties through Qt's meta-object,
 * its typed setters, its teardown, and its link to a host over loopback. The last test covers the
 * delayed work item that a session can own and replace. A helper builds the sessions, and tests
 * that need one gone reset its pointer midway and look at what is left. Link events and timers
 * need the event loop, so their effects are awaited with waitUntil, while setters and notification
 * posts are checked directly after the call.
 */
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "../link/LinkTestSupport.h"
#include "judge/JudgeSession.h"
#include "judge/JudgeWorkItem.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// The judge ID is random on each call, but the device code is fixed at J7, which later
// expectations compare against. Ownership goes to the caller, so a test can destroy the session at
// a chosen moment with reset().
std::unique_ptr<JudgeSession> makeSession()
{
    return std::make_unique<JudgeSession>(QUuid::createUuid(), corvexa::testing::loopbackJudgeOptions(u"J7"_s));
}

} // namespace

TEST(JudgeSession, EveryPublishedFieldAnnouncesEveryAssignmentEqualValuesToo)
{
    // These strings must match the property names known to the meta-object. A name it lacks gives
    // index -1, and the ASSERT then ends the whole test, so the names after it are not tried; the
    // scoped trace tells which one failed.
    const QStringList published{
        u"showRestoreWaiting"_s, u"playConnectionSounds"_s, u"sentDeductionsValues"_s, u"allowHelloHandshake"_s,
        u"scores"_s, u"pendingScores"_s, u"confirmedScores"_s, u"isAssigned"_s, u"meetID"_s, u"meetPhase"_s,
        u"isHostConnected"_s, u"hostIP"_s, u"hostDisplayName"_s, u"currentAthleteID"_s, u"currentAthleteName"_s,
        u"isRestoring"_s, u"selectedJudgeProfile"_s, u"isHostDisconnected"_s, u"finalResults"_s,
        u"allAthletes"_s, u"eventAthletes"_s, u"broadcastState"_s, u"ignoreNextBroadcastSelection"_s,
        u"assignment"_s, u"restoreCompleted"_s, u"showWaitingForAssignment"_s, u"availableJudgeProfiles"_s,
        u"submittedVotes"_s};
    const auto session = makeSession();
    const QMetaObject* meta = session->metaObject();
    for (const QString& name : published) {
        SCOPED_TRACE(name.toStdString());
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        ASSERT_GE(index, 0);
        const QMetaProperty property = meta->property(index);
        ASSERT_TRUE(property.hasNotifySignal());
        // Built from the property's own notify signal, so no signal has to be named here. It must
        // exist before the writes, since a spy records only what is emitted after its
        // construction.
        QSignalSpy changed(session.get(), property.notifySignal());
        const QVariant value = property.read(session.get());
        // The value written is the one just read, so nothing really changes. A setter that
        // returned early on an equal value would leave the count at 0 instead of 2.
        ASSERT_TRUE(property.write(session.get(), value));
        ASSERT_TRUE(property.write(session.get(), value));
        EXPECT_EQ(changed.size(), 2);
    }
}

TEST(JudgeSession, PublishedFieldsHoldWhatIsAssigned)
{
    const auto session = makeSession();
    // Both spies are attached before the setters run; the expected count of 1 is one assignment
    // each.
    QSignalSpy scoresChanged(session.get(), &JudgeSession::scoresChanged);
    QSignalSpy phaseChanged(session.get(), &JudgeSession::meetPhaseChanged);
    ScoreLog score;
    score.id = QUuid::createUuid();
    score.value = 9.4;
    session->setScores({score});
    session->setMeetPhase(MeetPhase::live);
    session->setSubmittedVotes({u"vault"_s});
    EXPECT_EQ(scoresChanged.size(), 1);
    EXPECT_EQ(phaseChanged.size(), 1);
    ASSERT_EQ(session->scores().size(), 1);
    EXPECT_EQ(session->scores()[0].id, score.id);
    EXPECT_EQ(session->meetPhase(), MeetPhase::live);
    EXPECT_EQ(session->submittedVotes(), QSet<QString>{u"vault"_s});
    EXPECT_EQ(session->deviceID(), u"J7"_s);
    // The code given in the link options reaches the session and its link manager alike.
    EXPECT_EQ(session->mcManager().deviceID(), u"J7"_s);
    // Nothing has set a player, and asking for it must not create one.
    EXPECT_EQ(session->audioPlayer(), nullptr);
}

TEST(JudgeSession, TeardownStopsTheBatteryTimerAndRemovesItsObservers)
{
    auto& center = NotificationCenter::instance();
    const QString batteryLevel = u"judgeTestBatteryLevelDidChange"_s;
    const QString batteryState = u"judgeTestBatteryStateDidChange"_s;
    // The observers' context outlives the session: only the teardown can end them.
    QObject outside;
    // The callbacks capture these by reference, so they are declared before the session and
    // outlive it.
    int batteryCalls = 0;
    int hostCalls = 0;
    bool workRan = false;

    auto session = makeSession();
    auto timer = std::make_unique<QTimer>();
    // A minute is far longer than the test should take: the timer has to be running at teardown,
    // not to fire.
    timer->start(60000);
    // Taken before the move, which leaves the unique_ptr null. A QPointer clears itself when its
    // object is destroyed, so it can prove the deletion later.
    const QPointer<QTimer> batteryTimer = timer.get();
    session->setBatteryTimer(std::move(timer));
    session->addBatteryObserver(center.observe(batteryLevel, &outside, [&](const Notification&) { ++batteryCalls; }));
    session->addBatteryObserver(center.observe(batteryState, &outside, [&](const Notification&) { ++batteryCalls; }));
    session->setHostDisconnectedObserver(
        center.observe(LinkNotification::hostDisconnected, &outside, [&](const Notification&) { ++hostCalls; }));
    // With no delay the work is due at the next turn of the event loop. None is run before the
    // session is reset, so the work is still waiting at that point.
    session->setRestoreTimeoutTask(std::make_unique<JudgeWorkItem>(0, [&] { workRan = true; }));
    const QPointer<JudgeWorkItem> work = session->restoreTimeoutTask();

    // This round shows that the observers are live; without it, unchanged counts after the
    // teardown would prove nothing. The two battery names share one counter, hence 2.
    center.post(batteryLevel);
    center.post(batteryState);
    center.post(LinkNotification::hostDisconnected);
    ASSERT_EQ(batteryCalls, 2);
    ASSERT_EQ(hostCalls, 1);

    session.reset();
    EXPECT_TRUE(batteryTimer.isNull());
    EXPECT_TRUE(work.isNull());
    center.post(batteryLevel);
    center.post(batteryState);
    center.post(LinkNotification::hostDisconnected);
    // Gives work that survived the teardown its chance to run. Without this turn of the event loop
    // workRan would stay false either way.
    QCoreApplication::processEvents();
    EXPECT_EQ(batteryCalls, 2);
    EXPECT_EQ(hostCalls, 1);
    EXPECT_FALSE(workRan);
}

TEST(JudgeSession, ReleasesItsLinkWhileJoinedToAHost)
{
    HostMCManager host(corvexa::testing::loopbackHostOptions());
    auto session = makeSession();
    session->mcManager().joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    // Each end lists the other in its own time, so both are awaited before the session goes.
    ASSERT_TRUE(waitUntil([&] { return host.connectedPeers().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return session->mcManager().connectedPeers().size() == 1; }));

    session.reset();
    EXPECT_TRUE(waitUntil([&] { return host.connectedPeers().isEmpty(); }));
}

// The queue is sent again in the order it was filled, each entry marked as
// made offline; the mark goes on the link only when set, and a peer that
// does not know it reads the entry as before.
TEST(JudgeSession, ItsQueueIsResentInOrderMarkedAsMadeOffline)
{
    auto session = makeSession();
    QList<ScoreLog> pending;
    // The values neither rise nor fall steadily, so a queue sorted by value would not pass for one
    // kept in order.
    for (double value : {9.1, 8.7, 9.4}) {
        ScoreLog entry;
        entry.id = QUuid::createUuid();
        entry.value = value;
        entry.deviceID = u"J7"_s;
        pending.push_back(entry);
    }
    session->setPendingScores(pending);
    const QList<ScoreLog> resent = session->pendingScoresToResend();
    ASSERT_EQ(resent.size(), pending.size());
    for (qsizetype i = 0; i < resent.size(); ++i) {
        EXPECT_EQ(resent.at(i).id, pending.at(i).id);
        EXPECT_TRUE(resent.at(i).madeOffline);
        // The mark belongs to the returned copies; the entries still held in the queue stay
        // unmarked.
        EXPECT_FALSE(session->pendingScores().at(i).madeOffline);
    }
    const Json sent = toJson(resent.first());
    EXPECT_TRUE(sent.contains("madeOffline") && sent["madeOffline"].get<bool>());
    EXPECT_FALSE(toJson(pending.first()).contains("madeOffline"));
    EXPECT_TRUE(fromJson<ScoreLog>(sent).madeOffline);
    Json older = sent;
    // Taking the field out imitates a sender that does not know it. Reading must then fall back to
    // false instead of failing.
    older.erase("madeOffline");
    EXPECT_FALSE(fromJson<ScoreLog>(older).madeOffline);

    // Its greeting says that it marks them, so the host takes its entries
    // without the mark for ones sent live; a greeting without the field (an
    // older judge end's) reads as one that says nothing of it.
    const NetworkMessage hello = session->helloMessage();
    ASSERT_TRUE(hello.get<message::JudgeHello>());
    EXPECT_TRUE(hello.get<message::JudgeHello>()->marksMadeOffline);
    const NetworkMessage read = NetworkMessage::decode(hello.encode());
    EXPECT_TRUE(read.get<message::JudgeHello>()->marksMadeOffline);
    Json plain = parseJson(hello.encode());
    plain.erase("marksMadeOffline");
    // The decoded message is a temporary that lasts until the end of this statement, long enough
    // to read the one flag.
    EXPECT_FALSE(NetworkMessage::decode(QByteArray::fromStdString(plain.dump())).get<message::JudgeHello>()->marksMadeOffline);
}

TEST(JudgeWorkItem, RunsOnceAfterItsDelayUnlessCancelled)
{
    int runs = 0;
    JudgeWorkItem item(1, [&] { ++runs; });
    // The event loop has not run since the item was made, so it cannot have fired yet.
    EXPECT_TRUE(item.isPending());
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    EXPECT_FALSE(item.isPending());
    EXPECT_FALSE(item.isCancelled());

    int cancelledRuns = 0;
    JudgeWorkItem cancelled(0, [&] { ++cancelledRuns; });
    // Cancelled before the event loop turns, so even an item without delay has had no chance to
    // run.
    cancelled.cancel();
    EXPECT_TRUE(cancelled.isCancelled());
    EXPECT_FALSE(cancelled.isPending());

    // Replacing a session's task drops the one it held.
    const auto session = makeSession();
    session->setAutoReconnectTask(std::make_unique<JudgeWorkItem>(0, [&] { ++cancelledRuns; }));
    const QPointer<JudgeWorkItem> first = session->autoReconnectTask();
    // Replaces the first task while that one is still waiting. Its QPointer is null straight
    // afterwards, so the old task is destroyed at once and not at some later turn.
    session->setAutoReconnectTask(std::make_unique<JudgeWorkItem>(0, [&] { ++runs; }));
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
    // The cancelled item and the replaced task both add to this counter, so one zero covers the
    // two. The run that took runs from 1 to 2 came from the replacement.
    EXPECT_EQ(cancelledRuns, 0);
}
