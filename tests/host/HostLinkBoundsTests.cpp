// The judge link's bounds against many devices, through a real host
// controller on the loopback link: the director hears when the join code is
// being guessed, a device the director has assigned always gets back in
// when places are full of devices nobody assigned, and a device that leaves
// what is sent to it unread is closed while the others go on scoring.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HostTestSupport.h"
#include "link/JudgeMessageBounds.h"
#include "link/LinkHello.h"
#include "link/PeerConnection.h"
#include "model/SteadyClock.h"
#include "model/Texts.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// The steady clock stands still unless the test moves it.
class FrozenSteadyClock {
public:
    FrozenSteadyClock() { SteadyClock::setNowForTesting([this] { return ms_; }); }
    ~FrozenSteadyClock() { SteadyClock::setNowForTesting({}); }
    void advance(qint64 ms) { ms_ += ms; }

private:
    qint64 ms_ = 7'000'000;
};

class LinkBounds : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }
    void TearDown() override { resetHostEnvironment(); }

    void start(const HostLinkOptions& options)
    {
        host = std::make_unique<HostController>(testMeet(), EventType::beam, options, shortDurations());
        host->setAthletes({ada, bea});
        good = std::make_unique<JudgeEnd>(u"G1"_s, portOf(*host));
        ASSERT_TRUE(good->waitJoined());
        ASSERT_TRUE(assignJudge(*host, *good));
    }
    ScoreLog entry(const Athlete& athlete, double value) const
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = good->judgeID;
        s.judgeName = QString(JudgeMessageBounds::maxEntryNameLength, u'j');
        s.apparatus = EventType::vault;
        s.value = value;
        s.submittedAt = 786543210;
        s.deviceID = u"G1"_s;
        return s;
    }
    bool acked(const QUuid& id) const
    {
        for (const auto& ack : good->payloads<m::ScoreAck>())
            if (ack.scoreID == id)
                return true;
        return false;
    }
    // The good judge scores `count` entries, each acknowledged; false when one is not.
    bool score(int count)
    {
        QUuid last;
        for (int i = 0; i < count; ++i) {
            const ScoreLog s = entry(i % 2 ? ada : bea, 8.0 + (i % 20) * 0.1);
            good->manager->send(NetworkMessage{m::Score{host->meet().id, s}});
            last = s.id;
        }
        return waitUntil([&] { return acked(last); });
    }
    // A device paired and greeted under the code from its own loopback address.
    std::unique_ptr<RawLinkClient> device(const QString& code, const QString& from)
    {
        auto d = std::make_unique<RawLinkClient>(portOf(*host), QHostAddress(from));
        EXPECT_TRUE(d->pair(u"JUDGE-"_s + code + u"-raw"_s));
        d->sendPacket(NetworkMessage{m::JudgeHello{code}}.encode());
        EXPECT_TRUE(waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(*host, code);
            return record && record->isOnline;
        }));
        return d;
    }
    // The host's end of a paired device's connection.
    PeerConnection* hostEnd(const QString& code) const
    {
        for (PeerConnection* c : host->mcManager().linkServer()->findChildren<PeerConnection*>())
            if (c->label().startsWith(u"JUDGE-"_s + code + u'-') && !c->isClosed())
                return c;
        return nullptr;
    }
    // The device stops reading, and the host's end keeps little in the
    // system's buffers, so what the device leaves unread soon waits in the host.
    void stopReading(RawLinkClient& d, const QString& code)
    {
        d.stopReading();
        d.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        ASSERT_TRUE(hostEnd(code));
        hostEnd(code)->socket()->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 8192);
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    std::unique_ptr<HostController> host;
    std::unique_ptr<JudgeEnd> good;
};

} // namespace

// Ten wrong codes from ten addresses reach the bound over all addresses: the
// host publishes that the join code is being guessed and tells the director
// with a notice that stays until closed.
TEST_F(LinkBounds, GuessingTheJoinCodeTellsTheDirector)
{
    FrozenSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    start(options);
    int changes = 0;
    QObject::connect(&host->mcManager(), &HostMCManager::isJoinCodeBeingGuessedChanged, host.get(), [&] { ++changes; });
    EXPECT_FALSE(host->mcManager().isJoinCodeBeingGuessed());

    for (int i = 0; i < options.joinGuard.overallWrongPerMinute; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(host->mcManager().isJoinCodeBeingGuessed());
        RawLinkClient guess(portOf(*host), QHostAddress(u"127.0.30.%1"_s.arg(2 + i)));
        ASSERT_TRUE(guess.waitEncrypted());
        guess.sendPacket(writeJoinRequest(u"JUDGE-GZ-%1"_s.arg(i), u"%1"_s.arg(300000 + i)));
        ASSERT_TRUE(guess.waitClosed());
    }
    ASSERT_TRUE(waitUntil([&] { return host->mcManager().isJoinCodeBeingGuessed(); }));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(host->systemNotice().has_value());
    EXPECT_EQ(host->systemNotice()->message, u"Many wrong join codes: a device on the network may be guessing it"_s);
    EXPECT_EQ(host->systemNotice()->message, localizedText(u"join_code_guessing"_s));
    EXPECT_FALSE(noticeLeavesByItself(host->systemNoticeKind()));
    // The assigned judge, already paired, is heard as before.
    EXPECT_TRUE(score(1));

    // A minute with the bound unused: no longer under way; the notice stays
    // until the director closes it.
    clock.advance(60000);
    ASSERT_TRUE(waitUntil([&] { return !host->mcManager().isJoinCodeBeingGuessed(); }));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(host->systemNotice().has_value());
}

// Places among the paired are full of devices nobody assigned when the
// assigned judge's link drops: the judge gets back in at once, one of them
// gives up its place, and the judge scores. A device nobody assigned still
// finds no place.
TEST_F(LinkBounds, AnAssignedDeviceGetsBackInWhenPlacesAreFullOfMadeUpDevices)
{
    HostLinkOptions options = loopbackHostOptions();
    options.maxPairedConnections = 4;
    start(options);
    std::vector<std::unique_ptr<RawLinkClient>> madeUp;
    for (int i = 0; i < 3; ++i)
        madeUp.push_back(device(u"MU%1"_s.arg(i), u"127.0.40.%1"_s.arg(2 + i)));

    good.reset(); // the judge's Wi-Fi drops
    ASSERT_TRUE(waitUntil([&] { return host->mcManager().connectedPeers().size() == 3; }));
    madeUp.push_back(device(u"MU3"_s, u"127.0.40.9"_s));
    ASSERT_EQ(host->mcManager().connectedPeers().size(), 4);

    LogCapture log;
    RawLinkClient unassigned(portOf(*host), QHostAddress(u"127.0.40.20"_s));
    ASSERT_TRUE(unassigned.waitEncrypted());
    unassigned.sendPacket(writeJoinRequest(u"JUDGE-UN-raw"_s, testJoinCode));
    ASSERT_TRUE(unassigned.waitClosed());
    EXPECT_TRUE(log.contains(u"too many paired connections"_s));

    good = std::make_unique<JudgeEnd>(u"G1"_s, portOf(*host));
    ASSERT_TRUE(good->waitJoined());
    EXPECT_EQ(log.count(u"a device the director has assigned"_s), 1);
    int closed = 0;
    ASSERT_TRUE(waitUntil([&] {
        closed = 0;
        for (const auto& d : madeUp)
            closed += !d->isOpen();
        return closed == 1;
    }));
    EXPECT_EQ(host->mcManager().connectedPeers().size(), 4);

    good->judgeID = judgeRecord(*host, u"G1"_s)->id;
    good->hello();
    EXPECT_TRUE(score(3));
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"G1"_s)->isOnline; }));
}

// A device that stops reading while the assigned judge scores: once it has
// left more messages unread than its bound (the bytes case), or has taken
// nothing of what waits for it for longer than its bound (the time case,
// on the steady clock), the host closes it; the judge's scores are all
// acknowledged and a device that reads is left alone.
TEST_F(LinkBounds, ADeviceLeavingEchoesUnreadIsClosedWhileOthersScore)
{
    const struct {
        const char* name;
        qint64 echoLimit;
        bool byTime;
    } cases[] = {{"bytes", 64 * 1024, false}, {"time", 64 * 1024 * 1024, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a computer where no device code is bound yet.
        good.reset();
        host.reset();
        forgetDeviceKeys();
        FrozenSteadyClock clock;
        HostLinkOptions options = loopbackHostOptions();
        options.echoUnsentLimit = c.echoLimit;
        // The clock stands still, so a share spent is never given back: the
        // judge's share of the host's reading (its work counted in real
        // time, slow under a sanitizer) is out of the way of its scores.
        options.devicePacketBurst = 1'000'000'000;
        options.deviceWorkBurstMs = 1'000'000'000;
        start(options);
        auto reader = device(u"RD"_s, u"127.0.50.2"_s);
        auto stalled = device(u"NR"_s, u"127.0.50.3"_s);
        stopReading(*stalled, u"NR"_s);
        const Peer stalledPeer = *host->mcManager().peerForJudgeDevice(u"NR"_s);
        LogCapture log;

        // The host weighs what waits after each message it sends, so once a
        // score is acknowledged its echoes have been weighed.
        int rounds = 0;
        if (!c.byTime) {
            // Each echo of the judge's entries adds to what the device leaves unread.
            while (hostEnd(u"NR"_s) && rounds < 400) {
                ASSERT_TRUE(score(10));
                ++rounds;
            }
            EXPECT_EQ(log.count(u"JUDGE-NR-raw has left"_s), 1);
        } else {
            while (host->mcManager().unsentBytes(stalledPeer) == 0 && rounds < 400) {
                ASSERT_TRUE(score(10));
                ++rounds;
            }
            ASSERT_GT(host->mcManager().unsentBytes(stalledPeer), 0);
            ASSERT_TRUE(score(5));
            EXPECT_TRUE(hostEnd(u"NR"_s));
            // Time passes with nothing taken (the network may still have
            // taken a last few bytes after the first step).
            for (int step = 0; step < 5 && hostEnd(u"NR"_s); ++step) {
                clock.advance(options.unreadLimitMs + 1);
                ASSERT_TRUE(score(1));
            }
            EXPECT_EQ(log.count(u"JUDGE-NR-raw has taken nothing"_s), 1);
        }
        EXPECT_FALSE(hostEnd(u"NR"_s));
        // Reading again, the device finds its connection closed.
        stalled->startReading();
        ASSERT_TRUE(stalled->waitClosed());
        EXPECT_LT(rounds, 400);
        EXPECT_FALSE(host->mcManager().peerForJudgeDevice(u"NR"_s).has_value());
        // The others go on.
        EXPECT_TRUE(score(5));
        EXPECT_TRUE(reader->isOpen());
        EXPECT_TRUE(host->mcManager().peerForJudgeDevice(u"RD"_s).has_value());
        EXPECT_EQ(log.count(u"closing the connection"_s), 1);

        good.reset();
        host.reset();
    }
}

// A tablet that stops reading its link while the connection stays open (a
// hung tablet) answers none of the link's heartbeats: once the host has
// asked it and the time for the answer has passed, its connection is closed
// and its card shows it offline, while the devices that read (a judge end
// and a bare device) answer and stay online. Not before that time: messages
// sent to it meanwhile (all taken by the network) do not make it offline.
// The tablet had answered the heartbeat before it hung: its end has one.
// Time is the held steady clock.
TEST_F(LinkBounds, ADeviceThatStopsReadingShowsOfflineWithinTheLinksHeartbeat)
{
    FrozenSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.heartbeatCheckMs = 5; // the host looks often; the times are the held clock's
    start(options);
    auto reader = device(u"RD"_s, u"127.0.50.2"_s);
    auto hung = device(u"HG"_s, u"127.0.50.3"_s);
    HostLinkServer& server = *host->mcManager().linkServer();
    const auto online = [&](const QString& code) {
        const ConnectedJudge* record = judgeRecord(*host, code);
        return record && record->isOnline;
    };
    LogCapture log;
    // Every device answers the first ask.
    clock.advance(options.heartbeatMs);
    ASSERT_TRUE(waitUntil([&] {
        return reader->heartbeatsAnswered == 1 && hung->heartbeatsAnswered == 1 && server.heartbeatsAwaited() == 0;
    }));
    hung->stopReading();
    // Messages for every device; the network takes them all.
    for (int i = 0; i < 20; ++i)
        host->sendMeetMode(i % 2 == 0);
    ASSERT_TRUE(waitUntil([&] { return host->mcManager().unsentBytes(*host->mcManager().peerForJudgeDevice(u"HG"_s)) == 0; }));

    // The heartbeat asks each device; those that read answer.
    clock.advance(options.heartbeatMs);
    ASSERT_TRUE(waitUntil([&] { return reader->heartbeatsAnswered == 2 && server.heartbeatsAwaited() == 1; }))
        << reader->heartbeatsAnswered << " answered, " << server.heartbeatsAwaited() << " awaited";
    // Until the time for the answer has passed, the hung tablet stays online.
    clock.advance(options.heartbeatAnswerMs - 1);
    runEventLoopFor(50);
    EXPECT_TRUE(online(u"HG"_s));
    EXPECT_EQ(log.count(u"has not answered the link's heartbeat"_s), 0);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return !online(u"HG"_s); }));
    EXPECT_EQ(log.count(u"JUDGE-HG-raw has not answered the link's heartbeat for 15 s"_s), 1);
    EXPECT_FALSE(host->mcManager().peerForJudgeDevice(u"HG"_s).has_value());
    EXPECT_TRUE(online(u"RD"_s));
    EXPECT_TRUE(online(u"G1"_s));
    // Reading again, the tablet finds its connection closed.
    hung->startReading();
    EXPECT_TRUE(hung->waitClosed());

    // The heartbeat goes on for those that answer: they stay online.
    for (int beat = 0; beat < 3; ++beat) {
        clock.advance(options.heartbeatMs);
        ASSERT_TRUE(waitUntil([&] { return reader->heartbeatsAnswered == 3 + beat && server.heartbeatsAwaited() == 0; }));
        clock.advance(options.heartbeatAnswerMs);
    }
    EXPECT_TRUE(score(1));
    EXPECT_TRUE(online(u"RD"_s));
    EXPECT_TRUE(online(u"G1"_s));
    EXPECT_EQ(log.count(u"has not answered the link's heartbeat"_s), 1);
}

// A judge end without the link's heartbeat (one of an earlier version, or one
// written from the messages alone) leaves the empty packet unanswered. Such
// an end keeps its link: after its first ask has gone unanswered the host
// asks it no more, and silence never closes it, talking (a battery report
// every second) or quiet. An end that has answered is held to the heartbeat,
// and any packet from it is a sign of life: one that goes on talking keeps
// its link without answering, one that falls silent is closed. Time is the
// held steady clock, moved a second at a time for a minute.
TEST_F(LinkBounds, AJudgeEndWithoutTheHeartbeatKeepsItsLink)
{
    FrozenSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.heartbeatCheckMs = 5; // the host looks often; the times are the held clock's
    start(options);
    HostLinkServer& server = *host->mcManager().linkServer();
    LogCapture log;
    struct Device {
        QString code;
        bool answersFirst;
        bool talks;
        bool keepsLink;
        std::unique_ptr<RawLinkClient> end;
        // Once it answers no more: what it reads, and the asks among it.
        PacketFramer read;
        int unansweredAsks = 0;
        int asks() const { return end->heartbeatsAnswered + unansweredAsks; }
        // From now on it reads on, and answers nothing.
        void stopAnswering()
        {
            end->reading = false;
            QObject::connect(&end->socket, &QSslSocket::readyRead, &end->socket, [this] {
                read.append(end->socket.readAll());
                while (const auto packet = read.next())
                    unansweredAsks += packet->isEmpty();
            });
        }
    };
    Device devices[] = {
        {u"OT"_s, false, true, true, nullptr, {}, 0},  // without the heartbeat, talking
        {u"OQ"_s, false, false, true, nullptr, {}, 0}, // without the heartbeat, quiet
        {u"NT"_s, true, true, true, nullptr, {}, 0},   // answered once, then only talks
        {u"NQ"_s, true, false, false, nullptr, {}, 0}, // answered once, then falls silent
    };
    int address = 60;
    for (Device& d : devices) {
        d.end = device(d.code, u"127.0.50."_s + QString::number(address++));
        if (!d.answersFirst)
            d.stopAnswering();
    }
    const auto online = [&](const QString& code) {
        const ConnectedJudge* record = judgeRecord(*host, code);
        return record && record->isOnline;
    };
    int level = 0;
    // One second: the talking devices each send a battery report, taken by
    // the host, and the host looks at the heartbeat (its timer is due before
    // the end of the wait's).
    const auto second = [&] {
        clock.advance(1000);
        ++level;
        for (const Device& d : devices)
            if (d.talks && d.end->isOpen())
                d.end->sendPacket(NetworkMessage{m::JudgeBattery{host->meet().id, d.code, level, BatteryState::unplugged}}.encode());
        const bool taken = waitUntil([&] {
            for (const Device& d : devices)
                if (d.talks && d.end->isOpen() && host->judgeBatteries().value(d.code).level != level)
                    return false;
            return true;
        });
        runEventLoopFor(2 * options.heartbeatCheckMs);
        return taken;
    };

    // The first ask: two answer, two do not; from now on none answers.
    for (int s = 0; s < options.heartbeatMs / 1000; ++s)
        ASSERT_TRUE(second());
    ASSERT_TRUE(waitUntil([&] {
        return devices[2].end->heartbeatsAnswered == 1 && devices[3].end->heartbeatsAnswered == 1
            && devices[0].asks() == 1 && devices[1].asks() == 1 && server.heartbeatsAwaited() == 2;
    }));
    devices[2].stopAnswering();
    devices[3].stopAnswering();

    // A minute on: the silent one that had answered is closed once its ask
    // has waited for the answer's time; the others keep their links.
    for (int s = 0; s < 60; ++s)
        ASSERT_TRUE(second()) << "second " << s;
    ASSERT_TRUE(waitUntil([&] { return !online(u"NQ"_s); }));
    EXPECT_TRUE(devices[3].end->waitClosed());
    EXPECT_EQ(log.count(u"JUDGE-NQ-raw has not answered the link's heartbeat for 15 s"_s), 1);
    EXPECT_EQ(log.count(u"has not answered the link's heartbeat"_s), 1);
    for (const Device& d : devices) {
        if (!d.keepsLink)
            continue;
        SCOPED_TRACE(d.code.toStdString());
        EXPECT_TRUE(d.end->isOpen());
        EXPECT_TRUE(online(d.code));
        EXPECT_TRUE(host->mcManager().peerForJudgeDevice(d.code).has_value());
    }
    // Those without the heartbeat were asked once, and the host said so once each.
    EXPECT_EQ(devices[0].asks(), 1);
    EXPECT_EQ(devices[1].asks(), 1);
    EXPECT_EQ(server.devicesWithoutHeartbeat(), 2);
    EXPECT_EQ(log.count(u"JUDGE-OT-raw did not answer the link's heartbeat; its end has none"_s), 1);
    EXPECT_EQ(log.count(u"JUDGE-OQ-raw did not answer the link's heartbeat; its end has none"_s), 1);
    // The one that talks is still asked, every few seconds.
    EXPECT_GE(devices[2].asks(), 60 / (options.heartbeatMs / 1000));
    EXPECT_TRUE(score(1));
}
