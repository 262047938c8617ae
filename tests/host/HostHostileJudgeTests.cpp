// A faulty or hostile judge device on the real loopback link, paired with the
// join code like any judge: entries past their bounds, scores for athletes
// nobody loaded, a flood of packets, a device that greets in a loop and
// stops reading. The other judges go on being heard, and the host keeps
// nothing it should not. Also the full sync of a big meet reaching a judge.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <limits>

#include "HostTestSupport.h"
#include "link/JudgeMessageBounds.h"
#include "link/LinkHello.h"
#include "link/PeerConnection.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class HostileJudge : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost(testMeet(), EventType::beam, shortDurations());
        host->setAthletes({ada, bea});
        good = std::make_unique<JudgeEnd>(u"G1"_s, portOf(*host));
        ASSERT_TRUE(good->waitJoined());
        ASSERT_TRUE(assignJudge(*host, *good));
        judgeIDs.insert(u"G1"_s, good->judgeID);
    }
    void TearDown() override { resetHostEnvironment(); }

    // Starts the host again with the link's options, the judge G1 joined and
    // assigned.
    void restartHost(const HostLinkOptions& options)
    {
        good.reset();
        host.reset();
        resetHostEnvironment();
        host = std::make_unique<HostController>(testMeet(), EventType::beam, options, shortDurations());
        host->setAthletes({ada, bea});
        good = std::make_unique<JudgeEnd>(u"G1"_s, portOf(*host));
        ASSERT_TRUE(good->waitJoined());
        ASSERT_TRUE(assignJudge(*host, *good));
        judgeIDs.insert(u"G1"_s, good->judgeID);
    }

    ScoreLog entry(const Athlete& athlete, double value, const QString& device = u"G1"_s) const
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = judgeIDs.value(device, QUuid::createUuid()); // a made-up one for a device never assigned
        s.apparatus = EventType::vault;
        s.value = value;
        s.submittedAt = 786543210;
        s.deviceID = device;
        return s;
    }
    void send(JudgeEnd& judge, const ScoreLog& s) { judge.manager->send(NetworkMessage{m::Score{host->meet().id, s}}); }
    static bool answered(const JudgeEnd& judge, const QUuid& id)
    {
        for (const auto& ack : judge.payloads<m::ScoreAck>())
            if (ack.scoreID == id)
                return true;
        for (const auto& echo : judge.payloads<m::Score>())
            if (echo.score.id == id)
                return true;
        return false;
    }
    bool stored(const QUuid& id) const
    {
        return std::any_of(host->scoreBook().logs().cbegin(), host->scoreBook().logs().cend(), [&](const ScoreLog& s) { return s.id == id; });
    }
    // Counts into `handled` the messages from the device with the code that
    // the host has handled, for as long as `context` lives.
    static void countHandledFrom(const QString& code, QObject& context, int& handled)
    {
        const QString name = u"JUDGE-"_s + code;
        NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context,
                                               [name, &handled](const Notification& n) {
                                                   if (n.object.value<ReceivedNetworkMessage>().peer.displayName.startsWith(name))
                                                       ++handled;
                                               });
    }
    // A raw device paired under the code, known to the host as a judge peer.
    std::unique_ptr<RawLinkClient> rawDevice(const QString& code)
    {
        auto device = std::make_unique<RawLinkClient>(portOf(*host));
        EXPECT_TRUE(device->pair(u"JUDGE-"_s + code + u"-raw"_s));
        EXPECT_TRUE(waitUntil([&] { return host->mcManager().peerForJudgeDevice(code).has_value(); }));
        return device;
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    std::unique_ptr<HostController> host;
    std::unique_ptr<JudgeEnd> good;
    // The judge id each assigned device was given.
    QHash<QString, QUuid> judgeIDs;
};

// The sample athletes of a big meet: names, club, level, bib, age and a
// family contact, on the four events.
QList<Athlete> bigRoster(int count)
{
    QList<Athlete> roster;
    roster.reserve(count);
    for (int i = 0; i < count; ++i) {
        Athlete a = testAthlete(u"Firstname%1"_s.arg(i), u"Lastname%1"_s.arg(i),
                                {EventType::vault, EventType::bars, EventType::beam, EventType::floor});
        a.club = u"Gym Club %1"_s.arg(i % 30);
        a.bibNumber = 100 + i;
        a.age = 8 + i % 10;
        FamilyInfo family;
        family.parentName = u"Parent of %1"_s.arg(i);
        family.parentPhone = u"555-0100"_s;
        family.parentEmail = u"parent%1@example.com"_s.arg(i);
        a.familyInfo = family;
        roster.push_back(a);
    }
    return roster;
}

// Two judges' entries on each athlete's four events.
QList<ScoreLog> bigLogs(const QList<Athlete>& roster)
{
    QList<ScoreLog> logs;
    logs.reserve(roster.size() * 8);
    const QUuid session = QUuid::createUuid();
    for (const Athlete& a : roster)
        for (EventType event : {EventType::vault, EventType::bars, EventType::beam, EventType::floor})
            for (const QString& device : {u"J1"_s, u"J2"_s}) {
                ScoreLog s;
                s.id = QUuid::createUuid();
                s.athleteID = a.id;
                s.judgeID = QUuid::createUuid();
                s.judgeName = u"Judge "_s + device;
                s.apparatus = event;
                s.value = 9.125;
                s.submittedAt = 786543210.25;
                s.judgeSlot = device == u"J1"_s ? JudgeSlot::A : JudgeSlot::B;
                s.deviceID = device;
                s.sessionID = session;
                logs.push_back(s);
            }
    return logs;
}

} // namespace

// After END MEET a device that greets in a loop, and one that names code
// after code it never held, get their first lines written and the rest
// counted, however many they send (the lines are told by the real clock:
// one a device and kind each ten seconds it has run at most).
TEST_F(HostileJudge, GreetingsAfterEndMeetAndOtherDevicesCodesAreLoggedInBursts)
{
    host->startMeet();
    host->endMeet();
    ASSERT_TRUE(good->roundTrip(*host));
    ASSERT_FALSE(host->isHostReady());
    LogCapture log;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < 300; ++i) {
        good->hello();
        good->manager->send(
            NetworkMessage{m::JudgeBattery{host->meet().id, u"X%1"_s.arg(i), 50, BatteryState::unplugged}});
    }
    ASSERT_TRUE(good->roundTrip(*host));
    const int most = 2 + int(elapsed.elapsed() / 10000);
    const int pending = log.count(u"judgeHello pending until host ready: G1"_s);
    EXPECT_GE(pending, 1);
    EXPECT_LE(pending, most);
    const int named = log.count(u"judgeBattery ignored — device id is not the sender's"_s);
    EXPECT_GE(named, 1);
    EXPECT_LE(named, most);
}

// An entry past any bound, with a value that is not finite or outside what a
// score or deduction can be, is refused with one line: never stored, never
// echoed, never acknowledged. Other kinds past their bounds change nothing.
TEST_F(HostileJudge, EntriesPastTheirBoundsAreRefusedWithOneLine)
{
    struct Case {
        const char* what;
        std::function<void(ScoreLog&)> edit;
    };
    const QList<Case> cases{
        {"a judge name of 1,000 characters", [](ScoreLog& s) { s.judgeName = QString(1000, u'n'); }},
        {"a correction reason of 10,000 characters", [](ScoreLog& s) { s.correctionReason = QString(10000, u'r'); }},
        {"a value of 1e308", [](ScoreLog& s) { s.value = 1e308; }},
        {"a value of -1000", [](ScoreLog& s) { s.value = -1000; }},
        {"a deduction of 1e6", [](ScoreLog& s) {
             s.kind = ScoreEntryKind::neutralDeduction;
             s.value = 1e6;
         }},
        {"a corrected value of 31", [](ScoreLog& s) {
             s.isCorrected = true;
             s.correctedValue = 31;
         }},
        {"21 corrections", [](ScoreLog& s) {
             for (int i = 0; i < 21; ++i)
                 s.corrections.push_back({QUuid::createUuid(), 9, 786543210, u"r"_s, s.judgeID});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreLog s = entry(ada, 9.5);
        c.edit(s);
        LogCapture log;
        send(*good, s);
        ASSERT_TRUE(good->roundTrip(*host));
        EXPECT_EQ(log.count(u"⛔️ HOST refused score from JUDGE-G1-judge"_s), 1);
        EXPECT_EQ(log.lines().filter(u"HOST RECEIVED"_s).filter(uuidText(s.id)).size(), 0);
        EXPECT_FALSE(stored(s.id));
        EXPECT_FALSE(answered(*good, s.id));
    }

    // A number too large for a double reaches the host only from a device that
    // writes its own text: it does not read as a message at all.
    auto raw = rawDevice(u"R1"_s);
    ScoreLog infinite = entry(ada, 9.5, u"R1"_s);
    QByteArray text = NetworkMessage{m::Score{host->meet().id, infinite}}.encode();
    text.replace("\"value\":9.5", "\"value\":1e999");
    LogCapture log;
    raw->sendPacket(text);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"MCManager decode error:"_s); }));
    EXPECT_EQ(log.count(u"number out of range"_s), 1);
    ASSERT_TRUE(good->roundTrip(*host));
    EXPECT_FALSE(stored(infinite.id));
    EXPECT_EQ(raw->packets().size(), 1); // the join answer alone

    // Other kinds past their bounds: no final, no battery, no banner.
    int banners = 0;
    NotificationCenter::instance().observe(LinkNotification::didReceiveBroadcastBanner, good.get(),
                                           [&](const Notification&) { ++banners; });
    const QUuid meetID = host->meet().id;
    good->manager->send({m::UpdateFinalResult{meetID, ada.id, EventType::vault, 1e308, false}});
    good->manager->send({m::JudgeBattery{meetID, u"G1"_s, 250, BatteryState::charging}});
    good->manager->send({m::BroadcastBanner{meetID, {QUuid::createUuid(), QString(600, u'b'), AudienceEffect::stars, 5}}});
    ASSERT_TRUE(good->roundTrip(*host));
    EXPECT_EQ(log.count(u"⛔️ HOST refused"_s), 3);
    EXPECT_TRUE(host->finals().list().isEmpty());
    EXPECT_TRUE(host->judgeBatteries().isEmpty());
    EXPECT_EQ(banners, 0);

    // At the bounds everything is taken.
    ScoreLog atBounds = entry(bea, JudgeMessageBounds::maxScore);
    atBounds.judgeName = QString(JudgeMessageBounds::maxEntryNameLength, u'n');
    atBounds.correctionReason = QString(JudgeMessageBounds::maxEntryReasonLength, u'r');
    send(*good, atBounds);
    ASSERT_TRUE(waitUntil([&] { return answered(*good, atBounds.id); }));
    EXPECT_TRUE(stored(atBounds.id));
}

// Scores for athletes nobody loaded wait and are retried within bounds: one
// line when an entry starts waiting and one when it is given up, never one
// per retry; a device gets a bounded share of the room, the rest is refused
// with a line each. An athlete that arrives meanwhile gets its score.
TEST_F(HostileJudge, RetriesOfUnknownAthletesAreBoundedAndLoggedOncePerEntry)
{
    // The twenty retries of an entry span ten seconds: the counts below are
    // taken long before the first entry could be given up, however slowly
    // the host handles what comes before them.
    HostDurations durations = shortDurations();
    durations.scoreRetryMs = 500;
    host->setDurations(durations);
    auto other = std::make_unique<JudgeEnd>(u"G2"_s, portOf(*host));
    ASSERT_TRUE(other->waitJoined());
    ASSERT_TRUE(assignJudge(*host, *other));
    judgeIDs.insert(u"G2"_s, other->judgeID);
    LogCapture log;

    QList<ScoreLog> unknown;
    for (int i = 0; i < 40; ++i)
        unknown.push_back(entry(testAthlete(u"Nobody"_s, QString::number(i)), 9));
    for (int pass = 0; pass < 2; ++pass) // each entry sent twice
        for (const ScoreLog& s : unknown)
            send(*good, s);
    const Athlete late = testAthlete(u"Late"_s, u"Comer"_s);
    const ScoreLog waiting = entry(late, 9.25, u"G2"_s);
    send(*other, waiting);
    ASSERT_TRUE(good->roundTrip(*host));
    ASSERT_TRUE(other->roundTrip(*host));

    EXPECT_EQ(log.count(u"⚠️ Athlete not loaded yet, retrying score in 0.5s"_s), 33);
    // The eight with no room are refused each time they come.
    EXPECT_EQ(log.count(u"⛔️ Score refused — too many scores wait for athletes not loaded:"_s), 16);
    EXPECT_EQ(host->scoresWaitingForAthletes(), 33);

    // The athlete comes: the waiting score is stored by its next retry.
    host->setAthletes({ada, bea, late});
    ASSERT_TRUE(waitUntil([&] { return stored(waiting.id); }));

    ASSERT_TRUE(waitUntil([&] { return host->scoresWaitingForAthletes() == 0; }));
    EXPECT_EQ(log.count(u"❌ Score dropped — athlete never loaded:"_s), 32);
    EXPECT_EQ(log.count(u"⚠️ Athlete not loaded yet"_s), 33);
    for (const ScoreLog& s : unknown) {
        EXPECT_FALSE(stored(s.id));
        EXPECT_FALSE(answered(*good, s.id));
    }
}

// A device floods the host with thousands of packets: scores for athletes
// nobody loaded, entries past their bounds and packets that are not messages.
// Another judge's scores are stored and acknowledged one after another while
// the flood waits for its share, which every packet spends, handled or not:
// time stands still (the held steady clock), so the flood is read as far as
// its burst and no further however long the judge takes. Once the judge has
// been quiet a while the device is alone and read to the end.
TEST_F(HostileJudge, AFloodingDeviceDoesNotStarveAnotherJudge)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.deviceWorkMsPerSecond = options.deviceWorkBurstMs = 1000000; // packets alone here
    ASSERT_NO_FATAL_FAILURE(restartHost(options));
    auto flooder = rawDevice(u"FL"_s);
    int floodHandled = 0;
    QObject counter;
    countHandledFrom(u"FL"_s, counter, floodHandled);

    constexpr int kFlood = 15000;
    int toBeHandled = 0;
    QByteArray flood;
    for (int i = 0; i < kFlood; ++i) {
        ScoreLog s = entry(testAthlete(u"Nobody"_s, QString::number(i)), 9, u"FL"_s);
        if (i % 3 == 1)
            s.judgeName = QString(2000, u'x'); // past its bound: refused on arrival
        QByteArray text = NetworkMessage{m::Score{host->meet().id, s}}.encode();
        if (i % 3 == 2)
            text.chop(1); // not a message at all
        toBeHandled += i % 3 == 0;
        flood += PacketFramer::frame(text);
    }
    // Of the burst's packets, every third is a message the host acts on.
    const int handledInBurst = (options.devicePacketBurst + 2) / 3;
    ASSERT_LT(handledInBurst, toBeHandled);
    PeerConnection* floodEnd = hostEndOf(*host->mcManager().linkServer(), flooder->socket);
    ASSERT_NE(floodEnd, nullptr);
    ASSERT_TRUE(good->roundTrip(*host)); // the judge talks: the device is not alone
    LogCapture log;
    flooder->socket.write(flood);
    ASSERT_TRUE(waitUntil([&] { return floodHandled > 0; }, 30000));

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const ScoreLog s = entry(i % 2 ? bea : ada, 9 + 0.1 * i);
        send(*good, s);
        ASSERT_TRUE(waitUntil([&] { return answered(*good, s.id); }, 30000));
        EXPECT_TRUE(stored(s.id));
        EXPECT_LE(floodHandled, handledInBurst);
    }
    // The flood has spent its burst and waits; the judge is still heard.
    ASSERT_TRUE(waitUntil([&] { return floodEnd->isReadingPaused(); }, 30000));
    ASSERT_TRUE(good->roundTrip(*host));
    EXPECT_EQ(floodHandled, handledInBurst);

    clock.advance(options.deviceActiveWindowMs + 1);
    ASSERT_TRUE(waitUntil([&] { return floodHandled == toBeHandled; }, 60000)) << floodHandled;
    EXPECT_TRUE(flooder->isOpen());
    EXPECT_LE(host->scoresWaitingForAthletes(), 32);
    flooder.reset();
    host.reset(); // before the clock goes
}

// A device that stopped reading and greets ten times a second gets one full
// sync waiting for it, not one per greeting; once it reads again it gets the
// one it is owed, with the state of then.
TEST_F(HostileJudge, AStalledDeviceHasAtMostOneFullSyncWaiting)
{
    RememberedAssignments::write({{u"SL"_s, EventType::vault}});
    host->setAthletes(bigRoster(600));
    auto stalled = rawDevice(u"SL"_s);
    stalled->stopReading();
    const QByteArray hello = NetworkMessage{m::JudgeHello{u"SL"_s}}.encode();
    const Peer peer = *host->mcManager().peerForJudgeDevice(u"SL"_s);

    int hellosHandled = 0;
    QObject counter;
    countHandledFrom(u"SL"_s, counter, hellosHandled);
    LogCapture log;
    stalled->sendPacket(hello);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"✅ Full sync messages queued for: SL"_s); }, 30000));
    ASSERT_EQ(log.count(u"🔄 Single restore sync starting: SL"_s), 1);

    // Greetings keep coming while the device reads nothing, each once the
    // host has handled the one before: the network's buffers take a few
    // syncs, then one waits in the host and no more.
    qint64 mostUnsent = 0;
    for (int i = 0; i < 40; ++i) {
        stalled->sendPacket(hello);
        ASSERT_TRUE(waitUntil([&] { return hellosHandled == i + 2; }, 30000)) << i;
        mostUnsent = std::max(mostUnsent, host->mcManager().unsentBytes(peer));
    }
    const int builtWhileStalled = log.count(u"🔄 Single restore sync starting: SL"_s);
    EXPECT_LT(builtWhileStalled, 40);
    EXPECT_GT(host->mcManager().unsentBytes(peer), 0);
    EXPECT_GE(log.count(u"⏭️ Full sync still on its way; the next follows once it has gone: SL"_s), 1);
    // At most one sync's worth waits in the host: its assignment and three
    // lists of the roster (all athletes, the event's released ones, the sync
    // state), where two syncs would be twice that.
    const qint64 oneSync = [&] {
        qint64 bytes = 0;
        for (const Athlete& a : host->roster().athletes())
            bytes += encodeText(a).size();
        return 3 * bytes + 64 * 1024;
    }();
    EXPECT_LT(mostUnsent, oneSync);


    // Reading again, the device gets what waited and then the sync it is owed.
    stalled->startReading();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"🔄 Owed full sync starting: SL"_s); }, 30000));
    // Every sync built reaches the device whole. Greetings a loaded machine
    // got to only after the device read again may add a sync each, never one
    // per greeting.
    int built = 0;
    ASSERT_TRUE(waitUntil([&] {
        built = log.count(u"🔄 Single restore sync starting: SL"_s);
        int syncs = 0;
        for (const QByteArray& packet : stalled->packets())
            syncs += packet.startsWith(R"({"type":"syncState")");
        return host->mcManager().unsentBytes(peer) == 0 && syncs == built;
    }, 30000));
    EXPECT_LT(built, 41);

}

// The full sync of a meet of 6,000 athletes and 48,000 entries reaches a
// judge over the real link, whole: its sync state lists every athlete and
// every entry.
TEST_F(HostileJudge, TheFullSyncOfABigMeetReachesTheJudge)
{
    const QList<Athlete> roster = bigRoster(6000);
    const QList<ScoreLog> logs = bigLogs(roster);
    ASSERT_EQ(logs.size(), 48000);
    // The logs come back with a resume, the roster after it (so the resume
    // rebuilds no finals over them).
    restoreWith(*host, [&](MeetSnapshot& s) {
        s.athletes = {};
        s.scoreLogs = logs;
    });
    host->setAthletes(roster);
    host->setMeet(testMeet());
    RememberedAssignments::write({{u"BG"_s, EventType::beam}});

    LogCapture log;
    JudgeEnd judge(u"BG"_s, portOf(*host));
    ASSERT_TRUE(judge.waitJoined());
    judge.hello();
    // The sync's big packets are written away from the main thread; what the
    // host sends the judge after them still arrives after them.
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"✅ Full sync messages queued for: BG"_s); }, 200000));
    const Peer peer = *host->mcManager().peerForJudgeDevice(u"BG"_s);
    host->mcManager().send(NetworkMessage{m::NewMeetStarted{host->meet().id}}, {peer});
    ASSERT_TRUE(judge.waitFor(MessageType::newMeetStarted, 200000));
    EXPECT_FALSE(log.contains(u"send error"_s));
    EXPECT_EQ(judge.kinds(), (QList<MessageType>{MessageType::judgeAssignment, MessageType::allAthletesList,
                                                 MessageType::eventAthletesList, MessageType::syncState,
                                                 MessageType::newMeetStarted}));
    const m::SyncState sync = judge.payloads<m::SyncState>().first();
    EXPECT_EQ(sync.athletes.size(), 6000);
    ASSERT_EQ(sync.scores.size(), 48000);
    EXPECT_EQ(sync.scores.last().id, logs.last().id);
    EXPECT_EQ(sync.assignment->apparatus, EventType::beam);
    EXPECT_EQ(judge.payloads<m::AllAthletesList>().first().athletes.size(), 6000);
}

// A device floods the host with well-formed scores while another judge
// scores. The judge's scores are acknowledged one after another while the
// flood is read at the device's share: with time held still, as far as what
// is left of its burst; moved on, by the rate's packets for the time. The log
// holds the judge's messages whole and only the first lines of each burst of
// the flood, with one line counting the rest; a message past the bound is cut.
TEST_F(HostileJudge, AValidScoreFloodIsReadAtItsShareAndLoggedInBursts)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.devicePacketsPerSecond = 100;
    options.devicePacketBurst = 50;
    options.deviceWorkMsPerSecond = options.deviceWorkBurstMs = 1000000; // packets alone here
    ASSERT_NO_FATAL_FAILURE(restartHost(options));
    // The flooding device is assigned too, so that its scores are valid.
    auto flooder = rawDevice(u"FL"_s);
    int floodHandled = 0;
    QObject counter;
    countHandledFrom(u"FL"_s, counter, floodHandled);
    flooder->sendPacket(NetworkMessage{m::JudgeHello{u"FL"_s}}.encode());
    ASSERT_TRUE(waitUntil([&] { return floodHandled == 1 && judgeRecord(*host, u"FL"_s) && judgeRecord(*host, u"FL"_s)->isOnline; }));
    floodHandled = 0; // the flood's own from here
    host->assignJudgeToEvent(*judgeRecord(*host, u"FL"_s), QString(), EventType::vault);
    judgeIDs.insert(u"FL"_s, judgeRecord(*host, u"FL"_s)->id);
    PeerConnection* floodEnd = hostEndOf(*host->mcManager().linkServer(), flooder->socket);
    ASSERT_NE(floodEnd, nullptr);

    constexpr int kFlood = 1500;
    QByteArray flood;
    for (int i = 0; i < kFlood; ++i)
        flood += PacketFramer::frame(NetworkMessage{m::Score{host->meet().id, entry(i % 2 ? ada : bea, 9, u"FL"_s)}}.encode());
    LogCapture log;
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(good->roundTrip(*host)); // the judge talks: the device is not alone
    flooder->socket.write(flood);
    ASSERT_TRUE(waitUntil([&] { return floodHandled > 0; }, 30000));

    QList<ScoreLog> sent;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        sent.push_back(entry(i % 2 ? bea : ada, 9 + 0.1 * i));
        send(*good, sent.last());
        ASSERT_TRUE(waitUntil([&] { return answered(*good, sent.last().id); }, 30000));
        EXPECT_LE(floodHandled, options.devicePacketBurst);
    }
    // What is left of the burst (the device's hello took a packet of it) is
    // read, and the flood waits.
    ASSERT_TRUE(waitUntil([&] { return floodEnd->isReadingPaused(); }, 30000));
    ASSERT_TRUE(good->roundTrip(*host));
    EXPECT_EQ(floodHandled, options.devicePacketBurst - 1);
    // A quarter of a second: a quarter of the rate's packets.
    clock.advance(250);
    ASSERT_TRUE(waitUntil([&] { return floodHandled >= options.devicePacketBurst - 1 + 25 && floodEnd->isReadingPaused(); },
                          30000));
    ASSERT_TRUE(good->roundTrip(*host));
    EXPECT_EQ(floodHandled, options.devicePacketBurst - 1 + 25);
    EXPECT_TRUE(flooder->isOpen());

    // Every message of the judge is logged whole; of the flood, at most a
    // burst's first lines a second, and the rest is counted (the lines are
    // told by the real clock, which has run at least as long as `elapsed`).
    const QStringList received = log.matching(u"📥 HOST RECEIVED MESSAGE: "_s);
    for (const ScoreLog& s : sent)
        EXPECT_EQ(received.filter(uuidText(s.id)).size(), 1);
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    EXPECT_LE(double(received.filter(u"\"deviceID\":\"FL\""_s).size()), 20 * (seconds + 2));
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"more like lines not shown"_s); }, 30000));
    EXPECT_TRUE(log.matching(u"more like lines not shown"_s).first().endsWith(u"📥 HOST RECEIVED MESSAGE: score from JUDGE-FL-raw"_s));

    // A long message is cut at the bound, with what was left out.
    QList<Athlete> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(testAthlete(u"Long"_s, QString::number(i)));
    log.clear();
    good->manager->send(NetworkMessage{m::AthletesList{host->meet().id, many}});
    ASSERT_TRUE(good->roundTrip(*host));
    const QStringList cut = log.matching(uuidText(many.first().id)).filter(u"📥 HOST RECEIVED MESSAGE: "_s);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().contains(u"more characters)"_s));
    EXPECT_LT(cut.first().size(), 4200);
    flooder.reset();
    host.reset(); // before the clock goes
}
