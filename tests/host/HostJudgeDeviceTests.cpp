// Judge devices over the real loopback link: hellos from new, known and
// remembered devices, the full sync and its message order, drops and
// reconnections, the heartbeat's online marks and the director's roster.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "model/MeetDocumentStore.h"
#include "../model/MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class HostJudgeDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
    }

    std::unique_ptr<JudgeEnd> join(const QString& code, const QString& displayName = {})
    {
        auto judge = std::make_unique<JudgeEnd>(code, portOf(*host), displayName);
        EXPECT_TRUE(judge->waitJoined());
        EXPECT_TRUE(waitUntil([&] { return host->mcManager().connectedPeers().size() >= 1; }));
        return judge;
    }

    const ConnectedJudge* record(const QString& code) const
    {
        for (const ConnectedJudge& j : host->connectedJudges())
            if (j.deviceCode == code)
                return &j;
        return nullptr;
    }

    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostJudgeDevices, HelloBeforeTheHostIsReadyLeavesTheDevicePending)
{
    LogCapture log;
    auto judge = join(QStringLiteral("K1"));
    judge->hello();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⏸️ judgeHello pending until host ready: K1"_s); }));
    EXPECT_TRUE(log.contains(u"💾 remembered device: K1"_s));
    EXPECT_TRUE(host->rememberedDeviceCodes().contains(u"K1"_s));
    ASSERT_NE(record(u"K1"_s), nullptr);
    EXPECT_TRUE(record(u"K1"_s)->isOnline);
    EXPECT_EQ(record(u"K1"_s)->deviceName, u"JUDGE-K1-judge"_s);
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().contains(u"K1"_s));
    // No athletes, so nothing was sent to the device.
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_TRUE(judge->received.isEmpty());
}

// A hello held while the host was not ready is answered, with the device's
// assignment and the full state, once the host is ready, whatever made it
// so; until then the device gets no assignment.
TEST_F(HostJudgeDevices, HellosHeldUntilTheHostIsReadyAreAnsweredOnceItIs)
{
    enum class Ready { atOpen, atStart, atResume, atFirstAthletes };
    struct Case {
        const char* what;
        Ready ready;
        bool joinAfterOpen;
    };
    const Case cases[] = {
        {"a saved project without an active session, device joined before the open", Ready::atOpen, false},
        {"a saved project waiting for START MEET, device joined before the open", Ready::atStart, false},
        {"a saved project waiting for START MEET, device joined after the open", Ready::atStart, true},
        {"a resumed meet whose session is live", Ready::atResume, false},
        {"a new meet's first athletes", Ready::atFirstAthletes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHostEnvironment();
        host = makeHost(testMeet(), EventType::beam, shortDurations());

        const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
        const Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
        PersistentGroup group;
        group.id = QUuid::createUuid();
        group.name = u"Group 1"_s;
        group.athleteIDs = {ada.id, bea.id};
        group.currentEvent = EventType::vault;
        MeetDocument doc;
        doc.id = QUuid::createUuid();
        doc.name = u"Regional Finals"_s;
        doc.athletes = {ada, bea};
        doc.rememberedJudgeDevices = {{u"V1"_s, EventType::vault}};
        if (c.ready == Ready::atStart) {
            MeetSession session = MeetSession::fromWorkingGroups(u"Morning"_s, std::nullopt, std::nullopt, {group});
            session.athleteIDs = {ada.id, bea.id};
            session.status = SessionStatus::active;
            doc.groups = {group};
            doc.sessions = {session};
        }
        RememberedAssignments::write({{u"V1"_s, EventType::vault}});

        LogCapture log;
        std::unique_ptr<JudgeEnd> judge;
        const auto joinAndGreet = [&] {
            judge = join(u"V1"_s);
            judge->hello();
            return waitUntil([&] { return log.contains(u"⏸️ judgeHello pending until host ready: V1"_s); });
        };
        if (!c.joinAfterOpen) {
            ASSERT_TRUE(joinAndGreet());
        }
        switch (c.ready) {
        case Ready::atOpen:
        case Ready::atStart: {
            // Opened as File ▸ Projects opens it: the saved file, read back.
            const MeetDocumentStore& store = MeetDocumentStore::shared();
            const QString path = store.projectPath(doc.name);
            ASSERT_EQ(store.save(doc, path), std::nullopt);
            const std::optional<MeetDocument> loaded = store.load(path);
            ASSERT_TRUE(loaded);
            host->loadDocument(*loaded);
            QFile::remove(path);
            break;
        }
        case Ready::atResume: {
            MeetSession session = MeetSession::fromWorkingGroups(u"Morning"_s, std::nullopt, std::nullopt, {group});
            session.athleteIDs = {ada.id, bea.id};
            session.status = SessionStatus::active;
            BroadcastState board;
            board.meetName = host->meet().name;
            board.currentEvent = EventType::vault;
            board.phase = MeetPhase::live;
            restoreWith(*host, [&](MeetSnapshot& s) {
                s.athletes = {ada, bea};
                s.persistentGroups = {group};
                s.sessions = {session};
                s.activeSessionID = session.id;
                s.broadcastState = board;
            });
            break;
        }
        case Ready::atFirstAthletes:
            host->setAthletes({ada, bea});
            break;
        }
        if (c.joinAfterOpen) {
            ASSERT_TRUE(joinAndGreet());
        }
        if (c.ready == Ready::atStart) {
            // Open, but not ready until the meet starts: nothing assigns the device yet.
            ASSERT_TRUE(judge->roundTrip(*host));
            EXPECT_FALSE(host->isHostReady());
            EXPECT_FALSE(judge->first(MessageType::judgeAssignment));
            EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().contains(u"V1"_s));
            host->startMeet();
        }

        ASSERT_TRUE(judge->waitFor(MessageType::syncState));
        ASSERT_TRUE(judge->waitFor(MessageType::judgeAssignment));
        const QList<MessageType> kinds = judge->kinds();
        EXPECT_LT(kinds.lastIndexOf(MessageType::judgeAssignment), kinds.lastIndexOf(MessageType::syncState));
        const ConnectedJudge* rec = record(u"V1"_s);
        ASSERT_NE(rec, nullptr);
        const auto assignment = judge->payloads<m::JudgeAssignment>().last();
        EXPECT_EQ(assignment.meetID, host->meet().id);
        EXPECT_EQ(assignment.assignment.judgeID, rec->id);
        EXPECT_EQ(assignment.assignment.apparatus, EventType::vault);
        const auto state = judge->payloads<m::SyncState>().last();
        ASSERT_TRUE(state.assignment);
        EXPECT_EQ(state.assignment->judgeID, rec->id);
        EXPECT_EQ(state.assignment->apparatus, EventType::vault);
        EXPECT_EQ(state.athletes.size(), 2);
        EXPECT_TRUE(waitUntil([&] { return !host->judgeSync().judgesPendingFullSync().contains(u"V1"_s); }));
        judge.reset();
        host.reset();
    }
}

TEST_F(HostJudgeDevices, FullSyncSendsAssignmentListsAndStateInOrder)
{
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
    Athlete scratched = testAthlete(u"Cy"_s, u"Nord"_s, {EventType::vault});
    scratched.isScratched = true;
    host->setAthletes({ada, bea, scratched});
    RememberedAssignments::write({{QStringLiteral("K1"), EventType::vault}});

    LogCapture log;
    auto judge = join(QStringLiteral("K1"));
    judge->hello();
    ASSERT_TRUE(judge->waitFor(MessageType::syncState));
    EXPECT_EQ(judge->kinds(), (QList<MessageType>{MessageType::judgeAssignment, MessageType::allAthletesList,
                                                  MessageType::eventAthletesList, MessageType::syncState}));
    const ConnectedJudge* rec = record(u"K1"_s);
    ASSERT_NE(rec, nullptr);
    const auto assignment = judge->payloads<m::JudgeAssignment>().at(0);
    EXPECT_EQ(assignment.meetID, host->meet().id);
    EXPECT_EQ(assignment.assignment.judgeID, rec->id);
    EXPECT_EQ(assignment.assignment.judgeName, u"Judge"_s);
    EXPECT_EQ(assignment.assignment.apparatus, EventType::vault);
    EXPECT_EQ(assignment.assignment.meetName, u"Spring Open"_s);
    const auto all = judge->payloads<m::AllAthletesList>().at(0);
    ASSERT_EQ(all.athletes.size(), 2);
    EXPECT_EQ(all.athletes.at(0).id, ada.id);
    const auto onEvent = judge->payloads<m::EventAthletesList>().at(0);
    EXPECT_EQ(onEvent.event, EventType::vault);
    EXPECT_EQ(onEvent.athletes.size(), 2);
    const auto state = judge->payloads<m::SyncState>().at(0);
    ASSERT_TRUE(state.assignment);
    EXPECT_EQ(state.assignment->apparatus, EventType::vault);
    ASSERT_TRUE(state.broadcast);
    EXPECT_EQ(state.broadcast->meetName, u"Spring Open"_s);
    EXPECT_FALSE(state.broadcast->currentAthleteID);
    EXPECT_EQ(state.athletes.size(), 2);
    EXPECT_FALSE(host->judgeSync().judgesPendingFullSync().contains(u"K1"_s));
    EXPECT_TRUE(host->judgeSync().judgesSyncInProgress().isEmpty());
    EXPECT_TRUE(log.contains(u"➕ Judge slot created from hello: K1 [vault]"_s));
    EXPECT_TRUE(log.contains(u"🧭 Reconnect sync event resolution: K1 resolved: vault"_s));
    EXPECT_TRUE(log.contains(u"✅ Full sync messages queued for: K1 | event: vault | host scores: 0 | connected: 1"_s));
}

TEST_F(HostJudgeDevices, DeviceWithoutAnEventGetsNothingAndStaysPending)
{
    host->setAthletes({testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault})});
    LogCapture log;
    auto judge = join(QStringLiteral("K2"));
    judge->hello();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⏳ judgeHello — sync deferred (peer not ready): K2"_s); }));
    EXPECT_TRUE(log.contains(u"⏳ Judge sync skipped — no live event resolved: K2"_s));
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().contains(u"K2"_s));
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_TRUE(judge->received.isEmpty());
}

TEST_F(HostJudgeDevices, KnownDeviceReconnectingUnderANewPeerKeepsItsRecord)
{
    host->setAthletes({testAthlete(u"Ada"_s, u"Lind"_s, {EventType::beam})});
    auto first = join(QStringLiteral("K3"));
    first->hello();
    ASSERT_TRUE(waitUntil([&] { return host->rememberedDeviceCodes().contains(u"K3"_s); }));
    // The director names the device and gives it beam; it has a peer, so it
    // is told at once, with the meet's state its hello could not be given.
    host->assignJudgeToEvent(*record(u"K3"_s), QStringLiteral("Panel 1"), EventType::beam);
    ASSERT_TRUE(first->waitFor(MessageType::syncState));
    EXPECT_EQ(first->kinds(), (QList<MessageType>{MessageType::judgeAssignment, MessageType::allAthletesList,
                                                  MessageType::eventAthletesList, MessageType::syncState}));
    EXPECT_FALSE(host->judgeSync().judgesPendingFullSync().contains(u"K3"_s));
    const QUuid id = record(u"K3"_s)->id;
    const Peer oldPeer = *record(u"K3"_s)->peerID;

    // The device drops.
    LogCapture log;
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⚠️ Judge transport dropped: K3"_s); }));
    EXPECT_FALSE(record(u"K3"_s)->isOnline);
    EXPECT_FALSE(record(u"K3"_s)->peerID);
    EXPECT_EQ(record(u"K3"_s)->judgeLabel, u"Panel 1"_s);

    // It comes back under a new peer and greets again.
    auto second = join(QStringLiteral("K3"));
    second->hello();
    ASSERT_TRUE(second->waitFor(MessageType::syncState));
    EXPECT_EQ(host->connectedJudges().size(), 1);
    EXPECT_EQ(record(u"K3"_s)->id, id);
    EXPECT_TRUE(record(u"K3"_s)->isOnline);
    EXPECT_NE(record(u"K3"_s)->peerID, oldPeer);
    EXPECT_EQ(second->payloads<m::JudgeAssignment>().at(0).assignment.judgeName, u"Panel 1"_s);
    EXPECT_EQ(second->payloads<m::JudgeAssignment>().at(0).assignment.apparatus, EventType::beam);

    // A repeated hello from the same peer logs no update.
    LogCapture again;
    second->hello();
    ASSERT_TRUE(waitUntil([&] { return again.count(u"✅ Full sync messages queued for: K3"_s) == 1; }));
    EXPECT_FALSE(again.contains(u"🔌 Judge peer updated:"_s));
}

TEST_F(HostJudgeDevices, TheLateCloseOfAnEarlierConnectionLeavesTheDeviceOnline)
{
    // The device comes back (say after a Wi-Fi change) before the host has
    // seen its earlier connection close: the link closes the earlier one
    // as the newer one pairs, and tells of it after the newer one's arrival.
    auto first = join(QStringLiteral("K5"));
    first->hello();
    ASSERT_TRUE(waitUntil([&] { return record(u"K5"_s) && record(u"K5"_s)->peerID; }));
    const Peer oldPeer = *record(u"K5"_s)->peerID;
    LogCapture log;
    auto second = join(QStringLiteral("K5"));
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"🔌 Earlier judge connection closed; device online through a newer one: K5"_s); }));
    second->hello();
    ASSERT_TRUE(waitUntil([&] { return record(u"K5"_s)->peerID && *record(u"K5"_s)->peerID != oldPeer; }));
    const Peer newPeer = *record(u"K5"_s)->peerID;
    const bool pendingBefore = host->judgeSync().judgesPendingFullSync().contains(u"K5"_s);
    first.reset();
    EXPECT_FALSE(log.contains(u"⚠️ Judge transport dropped: K5"_s));
    EXPECT_TRUE(record(u"K5"_s)->isOnline);
    EXPECT_EQ(record(u"K5"_s)->peerID, newPeer);
    EXPECT_EQ(host->judgeSync().judgesPendingFullSync().contains(u"K5"_s), pendingBefore);
    ASSERT_TRUE(second->roundTrip(*host));

    // When the newer connection goes, the device is offline as usual.
    second.reset();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⚠️ Judge transport dropped: K5"_s); }));
    EXPECT_FALSE(record(u"K5"_s)->isOnline);
    EXPECT_FALSE(record(u"K5"_s)->peerID);
}

TEST_F(HostJudgeDevices, PeerWithAJudgeNameGetsARecordWithoutAHello)
{
    RememberedAssignments::write({{QStringLiteral("K4"), EventType::floor}});
    LogCapture log;
    auto judge = join(QStringLiteral("K4"));
    ASSERT_TRUE(waitUntil([&] { return record(u"K4"_s) != nullptr; }));
    EXPECT_TRUE(record(u"K4"_s)->isOnline);
    EXPECT_EQ(record(u"K4"_s)->assignedEvents, QSet<EventType>{EventType::floor});
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().contains(u"K4"_s));
    EXPECT_TRUE(log.contains(u"🚀 Judge peer connected — waiting for judgeHello: JUDGE-K4-judge"_s));
    EXPECT_TRUE(log.contains(u"⏸️ Peer connected — pending until host ready: K4"_s));
}

TEST_F(HostJudgeDevices, HeartbeatMarksFollowTheTransport)
{
    // Marks that went stale. A device the restored roster holds twice: when it
    // drops, only its first record hears of it, and the other stays online
    // with the peer that is gone.
    auto twice = join(QStringLiteral("G1"));
    ASSERT_TRUE(waitUntil([&] { return record(u"G1"_s) != nullptr; }));
    restoreWith(*host, [](MeetSnapshot& s) {
        ConnectedJudgeSnapshot copy = s.judges.at(0);
        copy.id = QUuid::createUuid();
        s.judges.push_back(copy);
    });
    ASSERT_EQ(host->connectedJudges().size(), 2);
    const std::optional<Peer> gone = host->connectedJudges().at(1).peerID;
    ASSERT_TRUE(gone);
    {
        LogCapture log;
        twice.reset();
        ASSERT_TRUE(waitUntil([&] { return log.contains(u"⚠️ Judge transport dropped: G1"_s); }));
    }
    ASSERT_FALSE(host->connectedJudges().at(0).isOnline);
    ASSERT_TRUE(host->connectedJudges().at(1).isOnline);

    // A drop notice for a connection the transport still holds marks the
    // live device offline without a peer.
    auto live = join(QStringLiteral("K5"));
    ASSERT_TRUE(waitUntil([&] { return record(u"K5"_s) && record(u"K5"_s)->peerID; }));
    host->handlePeerDisconnected(*record(u"K5"_s)->peerID);
    ASSERT_EQ(host->connectedJudges().size(), 3);
    ASSERT_FALSE(host->connectedJudges().at(2).isOnline);
    ASSERT_FALSE(host->connectedJudges().at(2).peerID);

    // The timer's own tick, on a short period of this controller.
    HostDurations quick = host->durations();
    quick.heartbeatIntervalMs = 50;
    host->setDurations(quick);
    host->startHeartbeat();
    ASSERT_TRUE(waitUntil([&] { return host->connectedJudges().at(1).isOnline == false; }));
    EXPECT_TRUE(host->connectedJudges().at(2).isOnline);
    EXPECT_EQ(host->connectedJudges().at(2).peerID, host->mcManager().peerForJudgeDevice(QStringLiteral("K5")));
    EXPECT_FALSE(host->connectedJudges().at(0).isOnline);
    // The stale record keeps its peer.
    EXPECT_EQ(host->connectedJudges().at(1).peerID, gone);
}

TEST_F(HostJudgeDevices, HeartbeatAndRosterRefreshAnnounceOnlyWhatChanged)
{
    // Views rebuild their lists on every announcement: a tick or a refresh
    // that finds every record as it was announces nothing.
    auto live = join(QStringLiteral("H1"));
    ASSERT_TRUE(waitUntil([&] { return record(u"H1"_s) && record(u"H1"_s)->isOnline; }));
    restoreJudgeDevices(*host, {savedJudgeDevice(QStringLiteral("H2"), {EventType::vault})});
    ASSERT_NE(record(u"H2"_s), nullptr);
    int announced = 0;
    QObject::connect(host.get(), &HostController::connectedJudgesChanged, host.get(), [&] { ++announced; });
    host->heartbeat();
    host->refreshJudgeRoster();
    host->judgePeersForEvent(EventType::vault);
    EXPECT_EQ(announced, 0);

    // A change is still announced: the offline record's peer comes back.
    auto back = join(QStringLiteral("H2"));
    ASSERT_TRUE(waitUntil([&] { return announced > 0 && record(u"H2"_s)->isOnline; }));
    announced = 0;
    host->heartbeat();
    EXPECT_EQ(announced, 0);
}

TEST_F(HostJudgeDevices, DirectorsRosterOperations)
{
    auto judge = join(QStringLiteral("K6"));
    ASSERT_TRUE(waitUntil([&] { return record(u"K6"_s) != nullptr; }));
    // A device known from before that is not connected now, as a resume brings it back.
    restoreJudgeDevices(*host, {savedJudgeDevice(QStringLiteral("Z9"), {EventType::vault, EventType::bars})});
    ASSERT_NE(record(u"Z9"_s), nullptr);
    const ConnectedJudge offline = *record(u"Z9"_s);
    ASSERT_FALSE(offline.isOnline);

    LogCapture log;
    // An assignment for a device without a peer keeps label and event and sends nothing.
    host->assignJudgeToEvent(offline, QStringLiteral("Panel 9"), EventType::bars);
    EXPECT_TRUE(log.contains(u"⚠️ Judge offline"_s));
    EXPECT_EQ(record(u"Z9"_s)->assignedEvents, QSet<EventType>{EventType::bars});
    EXPECT_EQ(host->onlineJudges(EventType::bars), 0);
    // An assignment for a device the roster does not hold does nothing.
    ConnectedJudge stranger = host->makeRememberedJudge(QStringLiteral("Q0"), {});
    host->assignJudgeToEvent(stranger, QStringLiteral("X"), EventType::bars);
    EXPECT_EQ(host->connectedJudges().size(), 2);

    host->assignJudgeToEvent(*record(u"K6"_s), QStringLiteral("Panel 6"), EventType::bars);
    EXPECT_EQ(host->onlineJudges(EventType::bars), 1);
    ASSERT_TRUE(judge->waitFor(MessageType::eventAthletesList));

    host->setJudgeLabel(QUuid::createUuid(), QStringLiteral("nobody"));
    host->setJudgeLabel(record(u"K6"_s)->id, QStringLiteral("Main"));
    EXPECT_EQ(record(u"K6"_s)->judgeLabel, u"Main"_s);

    judge->received.clear();
    host->sendMeetMode(true);
    EXPECT_TRUE(host->judgeSelectionMode());
    ASSERT_TRUE(judge->waitFor(MessageType::meetMode));
    EXPECT_TRUE(judge->payloads<m::MeetMode>().at(0).mode.judgeSelectsGymnast);

    host->removeJudge(*record(u"Z9"_s));
    EXPECT_EQ(record(u"Z9"_s), nullptr);
    EXPECT_TRUE(log.contains(u"🗑️ Judge permanently removed: Z9"_s));
}

TEST_F(HostJudgeDevices, BatteryReportsAndBannersFromJudges)
{
    auto judge = join(QStringLiteral("K7"));
    QList<QVariant> banners;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveBroadcastBanner, &context,
                                           [&](const Notification& n) { banners.push_back(n.object); });
    judge->manager->send(NetworkMessage{m::JudgeBattery{QUuid::createUuid(), QStringLiteral("K7"), 42, BatteryState::unplugged}});
    BroadcastBanner banner{QUuid::createUuid(), QStringLiteral("Go team"), AudienceEffect::stars, 3};
    judge->manager->send(NetworkMessage{m::BroadcastBanner{host->meet().id, banner}});
    ASSERT_TRUE(waitUntil([&] { return host->judgeBatteries().contains(u"K7"_s) && !banners.isEmpty(); }));
    EXPECT_EQ(host->judgeBatteries().value(u"K7"_s).level, 42);
    EXPECT_EQ(host->judgeBatteries().value(u"K7"_s).state, BatteryState::unplugged);

    // A device reports only its own battery.
    LogCapture log;
    auto other = join(QStringLiteral("K6"));
    other->manager->send(NetworkMessage{m::JudgeBattery{host->meet().id, QStringLiteral("K7"), 3, BatteryState::unplugged}});
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ judgeBattery ignored — device id is not the sender's: K7 | peer: JUDGE-K6-judge"_s); }));
    EXPECT_EQ(host->judgeBatteries().value(u"K7"_s).level, 42);
    EXPECT_FALSE(host->judgeBatteries().contains(u"K6"_s));
    EXPECT_EQ(banners.at(0).value<BroadcastBanner>().id, banner.id);
    // The banner is not relayed to the judges.
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_FALSE(judge->first(MessageType::broadcastBanner));
}

TEST_F(HostJudgeDevices, RememberedDeviceFindsItsRecordAndEvent)
{
    RememberedAssignments::write({{QStringLiteral("K8"), EventType::floor}});
    Settings::setValue(QStringLiteral("rememberJudgeDevices"), true);
    host = makeHost();
    host->setAthletes({testAthlete(u"Ada"_s, u"Lind"_s, {EventType::floor})});
    ASSERT_NE(record(u"K8"_s), nullptr);
    const QUuid id = record(u"K8"_s)->id;
    EXPECT_FALSE(record(u"K8"_s)->isOnline);

    auto judge = join(QStringLiteral("K8"));
    judge->hello();
    ASSERT_TRUE(judge->waitFor(MessageType::syncState));
    EXPECT_EQ(host->connectedJudges().size(), 1);
    EXPECT_EQ(record(u"K8"_s)->id, id);
    EXPECT_TRUE(record(u"K8"_s)->isOnline);
    EXPECT_EQ(judge->payloads<m::JudgeAssignment>().at(0).assignment.apparatus, EventType::floor);
    EXPECT_EQ(judge->payloads<m::JudgeAssignment>().at(0).assignment.judgeID, id);
}

TEST_F(HostJudgeDevices, HelloWithAnUnusableDeviceIdIsIgnored)
{
    auto judge = join(QStringLiteral("K9"));
    LogCapture log;
    for (const QString& bad : {QString(), QStringLiteral("A-B")})
        judge->manager->send(NetworkMessage{m::JudgeHello{bad}});
    ASSERT_TRUE(waitUntil([&] { return log.count(u"⛔️ judgeHello with an unusable device id ignored: JUDGE-K9-judge"_s) == 2; }));
    EXPECT_TRUE(host->rememberedDeviceCodes().isEmpty());
    EXPECT_EQ(host->connectedJudges().size(), 1); // the record the peer's name gave
}

// A full sync past the link's old 64 MiB bound (an 18,000-athlete meet's is
// 69 MB) reaches the device whole. The meet is made that large by one
// athlete's notes, so that the test moves the bytes of a big meet without
// the cost of building one.
TEST_F(HostJudgeDevices, AFullSyncPastTheOldPacketBoundReachesTheDevice)
{
    // The host and the judge end share this thread: while the host works
    // through 130 MiB on a busy machine the judge end cannot read, which the
    // host would take for a device that stopped reading. That bound has tests
    // of its own; here it is out of the way.
    HostLinkOptions options = loopbackHostOptions();
    options.unreadLimitMs = qint64(1) << 40;
    host = std::make_unique<HostController>(testMeet(), EventType::beam, options);
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::floor});
    ada.notes = QString(65 * 1024 * 1024, u'n');
    const Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
    host->setAthletes({ada, bea});
    RememberedAssignments::write({{QStringLiteral("K3"), EventType::vault}});
    auto judge = join(QStringLiteral("K3"));
    judge->hello();
    // Long on a busy machine: a bound on a fault, not a figure.
    ASSERT_TRUE(judge->waitFor(MessageType::syncState, 600000));
    EXPECT_EQ(judge->kinds(), (QList<MessageType>{MessageType::judgeAssignment, MessageType::allAthletesList,
                                                  MessageType::eventAthletesList, MessageType::syncState}));
    const auto sync = judge->payloads<m::SyncState>().at(0);
    ASSERT_EQ(sync.athletes.size(), 2);
    EXPECT_EQ(sync.athletes.first().notes, ada.notes);
    EXPECT_EQ(sync.athletes.last().id, bea.id);
    EXPECT_FALSE(host->systemNotice());
}

// A sync larger than the link sends is not sent, and the director is told
// which device it was for; what fits still goes.
TEST_F(HostJudgeDevices, ASyncOverTheLinksBoundIsShownToTheDirector)
{
    HostLinkOptions options = loopbackHostOptions();
    options.hostPacketLimit = 64 * 1024;
    host = std::make_unique<HostController>(testMeet(), EventType::beam, options);
    QList<Athlete> roster;
    for (int i = 0; i < 400; ++i)
        roster.push_back(testAthlete(u"First%1"_s.arg(i), u"Last%1"_s.arg(i)));
    host->setAthletes(roster);
    RememberedAssignments::write({{QStringLiteral("K2"), EventType::vault}});

    LogCapture log;
    auto judge = join(QStringLiteral("K2"));
    judge->hello();
    ASSERT_TRUE(waitUntil([&] { return host->systemNotice().has_value(); }, 30000));
    EXPECT_EQ(host->systemNoticeKind(), NoticeKind::error);
    const QString text = host->systemNotice()->message;
    EXPECT_TRUE(text.contains(u"Judge device K2 could not be brought up to date"_s)) << text.toStdString();
    EXPECT_TRUE(log.contains(u"⛔️ HOST cannot send syncState to JUDGE-K2"_s));
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_EQ(judge->kinds(), QList<MessageType>{MessageType::judgeAssignment});
    // Still connected, and told of later changes.
    EXPECT_TRUE(host->mcManager().peerForJudgeDevice(u"K2"_s).has_value());
}
