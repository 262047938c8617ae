// The judge port's bounds per address and per device: guessed join codes
// wait longer and longer, connections that make no progress are the ones
// dropped, a device code has one connection, paired connections are bounded,
// and a device that floods is read at its share while others talk.

#include <gtest/gtest.h>

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimeZone>

#include <memory>
#include <vector>

#include "LinkTestSupport.h"
#include "link/DeviceToken.h"
#include "link/JoinAttemptGuard.h"
#include "link/LinkHello.h"
#include "link/PeerConnection.h"
#include "model/Clock.h"
#include "model/SteadyClock.h"
#include "model/Log.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

const QHostAddress otherAddress(QStringLiteral("127.0.0.2"));

// "Now", on the computer's clock and on the steady one, stands still unless
// the test moves it.
class FrozenClock {
public:
    FrozenClock()
    {
        Clock::setNowForTesting([this] { return at_; });
        SteadyClock::setNowForTesting([this] { return steadyMs_; });
    }
    ~FrozenClock()
    {
        Clock::setNowForTesting({});
        SteadyClock::setNowForTesting({});
    }
    // Time passes.
    void advance(qint64 ms)
    {
        at_ = at_.addMSecs(ms);
        steadyMs_ += ms;
    }
    // The computer's clock is set to another time; no time passes.
    void setWallClock(qint64 byMs) { at_ = at_.addMSecs(byMs); }

private:
    QDateTime at_ = QDateTime(QDate(2026, 3, 7), QTime(9, 0), Qt::UTC);
    qint64 steadyMs_ = 5'000'000;
};

bool pairs(HostMCManager& host, std::unique_ptr<JudgeMCManager>& judge, const QString& deviceID)
{
    judge = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(deviceID));
    judge->joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    return waitUntil([&] { return host.peerForJudgeDevice(deviceID).has_value() && judge->hostWasConnected(); });
}

bool isHeard(const LinkRecorder& recorder, JudgeMCManager& judge, const QString& deviceID)
{
    const auto before = recorder.countFrom(u"JUDGE-"_s + deviceID);
    judge.send({m::MeetCompleted{meetID}});
    return waitUntil([&] { return recorder.countFrom(u"JUDGE-"_s + deviceID) > before; });
}

// A device that sends a hello with the code (and the key, when given) and
// is refused or answered.
struct Attempt {
    std::unique_ptr<RawLinkClient> client;
    Attempt(quint16 port, const QString& name, const QString& code, const QHostAddress& from = {},
            const QString& key = {})
        : client(std::make_unique<RawLinkClient>(port, from))
    {
        if (client->waitEncrypted())
            client->sendPacket(writeJoinRequest(name, code, key));
    }
    bool answered() const { return client->received.size() > 4; }
    bool refused() const { return client->socket.state() == QAbstractSocket::UnconnectedState; }
    // The host answered with a refusal, and its reason says so.
    bool refusedFor(const QString& reason) const
    {
        const QList<QByteArray> packets = client->packets();
        if (packets.isEmpty())
            return false;
        const auto answer = readJoinAnswer(packets.constFirst());
        const auto* error = std::get_if<HelloError>(&answer);
        return error && error->byHost && error->reason.contains(reason);
    }
};

// A device with the code pairs from the address, says something (so its
// code stays bound to the key it was given) and leaves; its key.
QString pairedOnceFrom(HostMCManager& host, const LinkRecorder& recorder, const QString& code, const QHostAddress& from)
{
    QString key;
    {
        RawLinkClient device(host.port(), from);
        if (!device.pair(u"JUDGE-"_s + code + u"-tablet"_s))
            return {};
        key = device.deviceKey;
        device.sendPacket(NetworkMessage{m::MeetCompleted{meetID}}.encode());
        if (!waitUntil([&] { return recorder.countFrom(u"JUDGE-"_s + code) > 0; }))
            return {};
    }
    if (!waitUntil([&] { return !host.peerForJudgeDevice(code).has_value(); }))
        return {};
    return key;
}

// A client that sends a TLS client's first record and then nothing: its
// handshake stays half open on the host.
struct SlowHandshake {
    QSslSocket socket; // plain TCP: it writes its TLS bytes itself
    QByteArray received;
    SlowHandshake(quint16 port, const QHostAddress& from)
    {
        QObject::connect(&socket, &QSslSocket::readyRead, [this] { received += socket.readAll(); });
        socket.bind(from, 0);
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }
    // The record (a TLS client's first, naming no server unless another is
    // given) is with the host's system, whatever the host has read of it.
    bool sent(const QByteArray& record = tlsClientHello())
    {
        if (!socket.waitForConnected(30000) || record.isEmpty())
            return false;
        socket.write(record);
        return deliverNow(socket);
    }
    // The host has started its handshake (it answered the record).
    bool answered() const { return !received.isEmpty(); }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
};

using SlowHandshakes = std::vector<std::unique_ptr<SlowHandshake>>;

// Slow handshakes from the addresses, one each, their records with the host.
bool sendSlowHandshakes(SlowHandshakes& into, quint16 port, const QList<QHostAddress>& from)
{
    for (const QHostAddress& address : from) {
        into.push_back(std::make_unique<SlowHandshake>(port, address));
        if (!into.back()->sent())
            return false;
    }
    return true;
}

int countOf(const SlowHandshakes& all, bool (SlowHandshake::*what)() const)
{
    int count = 0;
    for (const auto& one : all)
        count += (one.get()->*what)();
    return count;
}

// A connection from the address that the host takes and that is dropped
// before it speaks, which costs the address nothing but its time of trying.
bool droppedBeforeSpeaking(quint16 port, const HostLinkServer& server, const QHostAddress& from)
{
    QTcpSocket dropped;
    dropped.bind(from, 0);
    dropped.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!waitUntil([&] { return server.unpairedCount() == 1; }))
        return false;
    dropped.abort();
    return waitUntil([&] { return server.unpairedCount() == 0; });
}

} // namespace

// The first wrong codes of an address cost nothing; then each waits twice as
// long as the one before, up to a minute, so that half the million codes take
// far longer than a meet lasts. Another address is not slowed, a right code
// forgives, and an address quiet for an hour starts afresh.
TEST(JoinAttemptGuard, WaitsGrowPerAddressPastTheFreeAttempts)
{
    FrozenClock clock;
    JoinAttemptGuard guard;
    const QString a = u"10.0.0.7"_s;
    const struct {
        int wrong;
        qint64 waitMs;
    } schedule[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1000}, {5, 2000}, {6, 4000}, {9, 32000}, {10, 60000}, {30, 60000}};
    int given = 0;
    for (const auto& step : schedule) {
        while (given < step.wrong) {
            guard.noteWrong(a);
            ++given;
        }
        SCOPED_TRACE(step.wrong);
        EXPECT_EQ(guard.waitFor(a), step.waitMs);
        EXPECT_EQ(guard.delayAfter(step.wrong), step.waitMs);
    }
    EXPECT_EQ(guard.waitFor(u"10.0.0.8"_s), 0);
    clock.advance(59999);
    EXPECT_EQ(guard.waitFor(a), 1);
    clock.advance(1);
    EXPECT_EQ(guard.waitFor(a), 0);

    // Half the codes at one attempt per wait: over a year, where a meet lasts a day.
    double ms = 0;
    for (int i = 1; i <= 500000; ++i)
        ms += double(guard.delayAfter(i));
    EXPECT_GT(ms / 86400000.0, 300.0);

    // Logged once a minute per address.
    EXPECT_TRUE(guard.takeLogTurn(a));
    clock.advance(30000);
    EXPECT_FALSE(guard.takeLogTurn(a));
    clock.advance(30000);
    EXPECT_TRUE(guard.takeLogTurn(a));

    guard.noteRight(a);
    EXPECT_EQ(guard.wrongCount(a), 0);
    for (int i = 0; i < 5; ++i)
        guard.noteWrong(a);
    clock.advance(2 * 3600 * 1000);
    guard.noteWrong(a);
    EXPECT_EQ(guard.wrongCount(a), 1);
    EXPECT_EQ(guard.waitFor(a), 0);

    // The addresses remembered are bounded.
    JoinGuardOptions small;
    small.maxAddresses = 16;
    JoinAttemptGuard bounded(small);
    for (int i = 0; i < 100; ++i)
        bounded.noteWrong(u"10.1.0.%1"_s.arg(i));
    EXPECT_LE(bounded.rememberedAddresses(), 16);
}

// Over all addresses together the host checks ten wrong codes at once and
// then one each six seconds: a device taking a new address for each guess is
// as slow as one that keeps its own. Guessing counts as under way from the
// tenth until a minute has passed with the bound unused. Every wait runs on
// the steady clock: setting the computer's clock forward or back releases
// nothing, stretches nothing and forgets no address.
TEST(JoinAttemptGuard, WrongCodesOverAllAddressesAreBoundedOnTheSteadyClock)
{
    FrozenClock clock;
    JoinAttemptGuard guard;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(guard.overallWait(), 0);
        EXPECT_FALSE(guard.guessingUnderWay());
        guard.noteWrong(u"10.2.0.%1"_s.arg(i));
    }
    EXPECT_TRUE(guard.guessingUnderWay());
    EXPECT_EQ(guard.overallWait(), 6000);
    const QString slowed = u"10.3.0.1"_s;
    for (int i = 0; i < 4; ++i)
        guard.noteWrong(slowed); // past the bound: these were checked by a test, not the link
    const qint64 slowedWait = guard.waitFor(slowed);
    ASSERT_EQ(slowedWait, 1000);
    const qint64 overallWait = guard.overallWait();

    const struct {
        const char* change;
        qint64 byMs;
    } changes[] = {{"three hours forward", 3 * 3600 * 1000}, {"back again and a day back", -27 * 3600 * 1000},
                   {"a year forward", 366LL * 86400 * 1000}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        clock.setWallClock(change.byMs);
        EXPECT_EQ(guard.overallWait(), overallWait);
        EXPECT_EQ(guard.waitFor(slowed), slowedWait);
        EXPECT_EQ(guard.wrongCount(slowed), 4);
        EXPECT_TRUE(guard.guessingUnderWay());
    }

    // Time passes: one wrong code per six seconds.
    clock.advance(overallWait);
    EXPECT_EQ(guard.overallWait(), 0);
    EXPECT_EQ(guard.waitFor(slowed), 0);
    guard.noteWrong(u"10.2.1.1"_s);
    EXPECT_EQ(guard.overallWait(), 6000);
    // A minute with the bound unused ends it.
    clock.advance(59999);
    EXPECT_TRUE(guard.guessingUnderWay());
    EXPECT_EQ(guard.guessingEndsIn(), 1);
    clock.advance(1);
    EXPECT_FALSE(guard.guessingUnderWay());
    EXPECT_EQ(guard.overallWait(), 0);
}

// Over the real link, from rotating addresses (127.0.x.y, one attempt each):
// the first ten wrong codes are checked, then the host tells that guessing is
// under way and every further hello waits its turn (a bounded number, one
// per address; the rest refused unread). The hello of a device the director
// has assigned (with its code's key), though it came last, is checked first
// when the next turn comes; setting the computer's clock forward and back
// meanwhile brings no turn sooner.
TEST(LinkGuards, GuessingFromRotatingAddressesIsBoundedOverAll)
{
    FrozenClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.maxHeldHellos = 8;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    server.setPlaceReservation([](const QString& code) { return code == u"AS"_s; });
    LinkRecorder recorder;
    const QString asKey = pairedOnceFrom(host, recorder, u"AS"_s, QHostAddress(u"127.0.99.7"_s));
    ASSERT_FALSE(asKey.isEmpty());
    QList<bool> told;
    QObject::connect(&server, &HostLinkServer::joinCodeGuessingChanged, &server, [&](bool on) { told.push_back(on); });
    LogCapture log;

    std::vector<std::unique_ptr<Attempt>> guesses;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const QHostAddress from(u"127.0.%1.%2"_s.arg(10 + i / 8).arg(2 + i % 8));
        guesses.push_back(std::make_unique<Attempt>(host.port(), u"JUDGE-GX-%1"_s.arg(i), u"%1"_s.arg(200000 + i), from));
        if (i < 10)
            ASSERT_TRUE(waitUntil([&] { return guesses.back()->refused(); }));
        else
            ASSERT_TRUE(waitUntil([&] { return server.heldHelloCount() == std::min(i - 9, 8) && server.unpairedCount() == std::min(i - 9, 8); }));
    }
    EXPECT_EQ(log.count(u": wrong join code"_s), 10);
    EXPECT_EQ(told, QList<bool>{true});
    EXPECT_TRUE(server.isJoinCodeBeingGuessed());
    EXPECT_EQ(log.count(u"many wrong join codes: a device on the network may be guessing it"_s), 1);
    // Past the bound of held hellos, the newest went unread.
    for (int i = 10; i < 18; ++i)
        EXPECT_FALSE(guesses[i]->refused()) << i;
    EXPECT_TRUE(waitUntil([&] { return guesses[18]->refused() && guesses[19]->refused(); }));

    Attempt assigned(host.port(), u"JUDGE-AS-tablet"_s, testJoinCode, QHostAddress(u"127.0.99.7"_s), asKey);
    ASSERT_TRUE(waitUntil([&] { return guesses[17]->refused(); })); // it gave its place in line
    EXPECT_EQ(server.heldHelloCount(), 8);
    clock.setWallClock(3 * 3600 * 1000);
    clock.setWallClock(-6 * 3600 * 1000);

    // The next turn: the assigned device first; its right code uses no turn,
    // so one guess follows it at once.
    clock.advance(6000);
    ASSERT_TRUE(waitUntil([&] { return assigned.answered() && host.peerForJudgeDevice(u"AS"_s).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return log.count(u": wrong join code"_s) == 11; }));
    EXPECT_TRUE(waitUntil([&] { return guesses[10]->refused(); }));
    EXPECT_EQ(server.heldHelloCount(), 6);
}

// A hello counts as an assigned device's only with the key its code is
// bound to: the code is no secret (every paired device sees it in the
// echoes of scores). Over the real link, each from an address of its own:
// hellos with the right join code that name the tablet's code without its
// key (none, or one made up) are refused with the reason and count as
// wrong guesses, ten of them putting every hello in line; hellos that name
// the tablet's code fill the line and wait like anybody's; the tablet, back
// last with its key, goes to the head of the line (the newest of the others
// gives up its place) and pairs at the next turn, after which the others
// are checked in the order they came, one that named the code with the
// right join code but no key refused as a wrong guess.
TEST(LinkGuards, OnlyItsKeyPutsAnAssignedDevicesHelloFirst)
{
    FrozenClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.maxHeldHellos = 4;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    server.setPlaceReservation([](const QString& code) { return code == u"AS"_s; });
    LinkRecorder recorder;
    const QHostAddress tabletAt(u"127.0.98.7"_s);
    const QString key = pairedOnceFrom(host, recorder, u"AS"_s, tabletAt);
    ASSERT_FALSE(key.isEmpty());
    QList<QString> claimed;
    QObject::connect(&server, &HostLinkServer::deviceKeyRefused, &server,
                     [&](const QString& code, const QString&) { claimed.push_back(code); });
    LogCapture log;

    for (int i = 0; i < options.joinGuard.overallWrongPerMinute; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(server.isJoinCodeBeingGuessed());
        Attempt claim(host.port(), u"JUDGE-AS-x%1"_s.arg(i), testJoinCode, QHostAddress(u"127.0.20.%1"_s.arg(2 + i)),
                      i % 2 ? makeDeviceKey() : QString());
        ASSERT_TRUE(waitUntil([&] { return claim.refused(); }));
        EXPECT_TRUE(claim.refusedFor(u"paired with another device"_s));
    }
    EXPECT_TRUE(server.isJoinCodeBeingGuessed());
    EXPECT_EQ(claimed.size(), options.joinGuard.overallWrongPerMinute);
    EXPECT_EQ(log.count(u": wrong join code"_s), 0);

    // The line fills with hellos naming the tablet's code: the oldest has the
    // right join code and no key, the others wrong codes.
    std::vector<std::unique_ptr<Attempt>> line;
    for (int i = 0; i < options.maxHeldHellos; ++i) {
        SCOPED_TRACE(i);
        line.push_back(std::make_unique<Attempt>(host.port(), u"JUDGE-AS-y%1"_s.arg(i),
                                                 i == 0 ? testJoinCode : u"%1"_s.arg(400000 + i),
                                                 QHostAddress(u"127.0.21.%1"_s.arg(2 + i)),
                                                 i == 2 ? makeDeviceKey() : QString()));
        ASSERT_TRUE(waitUntil([&] { return server.heldHelloCount() == i + 1; }));
    }

    Attempt tablet(host.port(), u"JUDGE-AS-tablet"_s, testJoinCode, tabletAt, key);
    ASSERT_TRUE(waitUntil([&] { return line.back()->refused() || tablet.refused(); }));
    EXPECT_FALSE(tablet.refused()) << "the tablet gave its place in line to hellos that only named its code";
    EXPECT_TRUE(line.back()->refused());
    EXPECT_EQ(server.heldHelloCount(), options.maxHeldHellos);

    // The next turn: the tablet pairs; its right code uses no turn, so the
    // oldest of the others follows at once and its missing key uses the turn.
    clock.advance(6000);
    ASSERT_TRUE(waitUntil([&] { return tablet.answered() && host.peerForJudgeDevice(u"AS"_s).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return line[0]->refused(); }));
    EXPECT_TRUE(line[0]->refusedFor(u"paired with another device"_s));
    EXPECT_EQ(claimed.size(), options.joinGuard.overallWrongPerMinute + 1);
    EXPECT_FALSE(line[1]->refused());
    EXPECT_FALSE(line[2]->refused());
    EXPECT_EQ(server.heldHelloCount(), 2);
    EXPECT_EQ(log.count(u": wrong join code"_s), 0);
}

// Over the real link: after three wrong codes from 127.0.0.1 the fourth is
// checked and sets a wait; then even the right code from there waits (one
// attempt at a time, the others refused at once) until the wait is over,
// while a device at 127.0.0.2 pairs at once. The slowing is logged once.
TEST(LinkGuards, GuessedJoinCodesWaitLongerFromTheirAddressOnly)
{
    FrozenClock clock;
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    LogCapture log;

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Attempt guess(host.port(), u"JUDGE-GS-%1"_s.arg(i), u"%1"_s.arg(100000 + i));
        ASSERT_TRUE(waitUntil([&] { return guess.refused(); }));
        EXPECT_FALSE(guess.answered());
    }
    EXPECT_EQ(log.count(u": wrong join code"_s), 4);
    EXPECT_EQ(log.count(u"⏳ Judge link slows join attempts from 127.0.0.1: 4 wrong join codes, the next attempt waits 1 s"_s), 1);

    Attempt held(host.port(), u"JUDGE-HD-x"_s, testJoinCode);
    Attempt crowding(host.port(), u"JUDGE-HE-x"_s, u"999999"_s);
    ASSERT_TRUE(waitUntil([&] { return crowding.refused(); }));
    EXPECT_EQ(log.count(u": wrong join code"_s), 4); // refused unread

    RawLinkClient elsewhere(host.port(), otherAddress);
    ASSERT_TRUE(elsewhere.pair(u"JUDGE-EL-x"_s));
    ASSERT_TRUE(waitUntil([&] { return host.peerForJudgeDevice(u"EL"_s).has_value(); }));
    EXPECT_EQ(elsewhere.socket.localAddress(), otherAddress);
    EXPECT_FALSE(held.answered());
    EXPECT_FALSE(held.refused());
    EXPECT_FALSE(host.peerForJudgeDevice(u"HD"_s).has_value());

    clock.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return held.answered() && host.peerForJudgeDevice(u"HD"_s).has_value(); }));
    // The right code forgave the address: the next wrong one is free again.
    Attempt again(host.port(), u"JUDGE-GS-9"_s, u"123123"_s);
    ASSERT_TRUE(waitUntil([&] { return again.refused(); }));
    EXPECT_EQ(log.count(u"⏳ Judge link slows"_s), 1);
}

// A device at 127.0.0.2 opens connections as fast as it can, plain TCP and
// five bytes of TLS, while judges at 127.0.0.1 pair: each pairs on its first
// attempt and is heard; the churning address holds a few unpaired places at
// most, its connections past its rate are closed as they come.
TEST(LinkGuards, ChurningConnectionsNeverKeepAJudgeOut)
{
    // Time stands still: the churning address gets its burst of connections
    // and no more, however long the machine takes to open them.
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.helloTimeoutMs = 60000; // only the bounds free room here
    options.tlsStartTimeoutMs = 60000;
    HostMCManager host(options);
    LinkRecorder recorder;
    LogCapture log;

    std::vector<std::unique_ptr<QTcpSocket>> churn;
    const auto churnSome = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(otherAddress, 0);
            socket->connectToHost(QHostAddress(QHostAddress::LocalHost), host.port());
            if (i % 2)
                QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(),
                                 [s = socket.get()] { s->write(QByteArray("\x16\x03\x01\x02\x00", 5)); });
            churn.push_back(std::move(socket));
        }
    };

    std::vector<std::unique_ptr<JudgeMCManager>> judges(6);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        judges[j] = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(u"J%1"_s.arg(j)));
        judges[j]->joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
        churnSome(100); // right behind the judge's connection
        ASSERT_TRUE(waitUntil([&] { return host.peerForJudgeDevice(u"J%1"_s.arg(j)).has_value(); }, 30000));
    }
    for (int j = 0; j < 6; ++j)
        EXPECT_TRUE(isHeard(recorder, *judges[j], u"J%1"_s.arg(j)));
    EXPECT_EQ(log.lines().filter(u"refused 127.0.0.1"_s).size(), 0);
    EXPECT_GE(log.count(u"too many unpaired connections from its address"_s), 1);
    EXPECT_EQ(log.count(u"⛔️ Judge link refused"_s) - log.count(u"too many unpaired connections from its address"_s)
                  - log.count(u"connection(s) from 127.0.0.2: more than 16 a second"_s),
              0);
    EXPECT_GE(log.count(u"connection(s) from 127.0.0.2: more than 16 a second"_s), 1);
    EXPECT_LE(host.linkServer()->unpairedCount(), options.maxUnpairedPerAddress);
    EXPECT_EQ(host.connectedPeers().size(), 6);
}

// From many addresses, a few connections each, the bounds per address never
// bite; the bounds over all addresses do. Strangers' new connections (from
// addresses no judge device has paired from) are taken as far as their
// allowance goes and closed as they come past it, with one log line; those
// of addresses that have tried nothing lately have an allowance of their
// own first. A device that has paired before is not counted with them: its
// connection (the first from its address) is taken and is the last to go
// when unpaired places run out, and the device pairs on it. Once time gives
// the strangers more room, those that keep coming take the shared
// allowance, and a new device still gets in. Time is the held steady clock,
// moved on by the test.
TEST(LinkGuards, StrangersConnectionsAreBoundedOverAllAddressesAndKnownDevicesComeBack)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.connectionBurst = 4;
    options.connectionsPerSecond = 4;
    options.maxUnpairedConnections = 6;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    const QHostAddress tabletAt(u"127.0.70.7"_s);
    RawLinkClient tablet(host.port(), tabletAt); // a newcomer's connection until it pairs
    ASSERT_TRUE(tablet.pair(u"JUDGE-KN-tablet"_s));
    LogCapture log;

    // The tablet comes back: its connection has sent nothing yet.
    QSslSocket fromTablet;
    fromTablet.bind(tabletAt, 0);
    fromTablet.connectToHost(QHostAddress(QHostAddress::LocalHost), host.port());
    ASSERT_TRUE(waitUntil([&] { return server.unpairedCount() == 1; }));

    // Four strangers, five connections each: their first ones use what the
    // tablet left of the newcomers' allowance (three) and the shared one
    // (one), their next ones what is left of the shared one (three); the
    // last two taken each take a stranger's place.
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    const auto stranger = [&](int i) {
        strangers.push_back(std::make_unique<QTcpSocket>());
        strangers.back()->bind(QHostAddress(u"127.0.71.%1"_s.arg(2 + i % 4)), 0);
        strangers.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), host.port());
        return strangers.back().get();
    };
    for (int i = 0; i < 20; ++i)
        stranger(i);
    const auto closedStrangers = [&] {
        int closed = 0;
        for (const auto& s : strangers)
            closed += s->state() == QAbstractSocket::UnconnectedState;
        return closed;
    };
    ASSERT_TRUE(waitUntil([&] { return closedStrangers() == 20 - 7 + 2 && server.unpairedCount() == 6; }))
        << closedStrangers() << " strangers closed, " << server.unpairedCount() << " unpaired";
    EXPECT_EQ(fromTablet.state(), QAbstractSocket::ConnectedState);
    // One line a minute tells of them.
    EXPECT_EQ(log.count(u"more than 4 a second over all of them"_s), 1);
    EXPECT_EQ(log.count(u"too many unpaired connections"_s), 1); // one line for the two

    // On it the tablet starts TLS and pairs with its key.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    fromTablet.setSslConfiguration(config);
    fromTablet.startClientEncryption();
    ASSERT_TRUE(waitUntil([&] { return fromTablet.isEncrypted(); }));
    fromTablet.write(PacketFramer::frame(writeJoinRequest(u"JUDGE-KN-tablet"_s, testJoinCode, tablet.deviceKey)));
    ASSERT_TRUE(waitUntil([&] { return log.count(u"connected again; its earlier connection is closed"_s) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return server.unpairedCount() == 5 && host.connectedPeers().size() == 1; }));

    // A quarter of a second: one more connection in each allowance. The
    // strangers that keep coming take the shared one.
    clock.advance(250);
    QTcpSocket* takenIn = stranger(0);
    ASSERT_TRUE(waitUntil([&] { return server.unpairedCount() == 6; }));
    QTcpSocket* keptOut = stranger(1);
    ASSERT_TRUE(waitUntil([&] { return keptOut->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(takenIn->state(), QAbstractSocket::ConnectedState);
    // A new device still gets in.
    RawLinkClient newcomer(host.port(), QHostAddress(u"127.0.72.7"_s));
    ASSERT_TRUE(newcomer.pair(u"JUDGE-NW-tablet"_s));
    EXPECT_EQ(fromTablet.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(host.connectedPeers().size(), 2);
}

// A device whose first try failed tries again a second later, as a judge
// end does: strangers that keep coming from a few addresses, using up the
// shared allowance at once each second, do not keep it out, for tries so
// spaced have an allowance of their own. Time is the held steady clock.
TEST(LinkGuards, ADeviceTryingAgainASecondLaterIsNotKeptOutByStrangersThatKeepComing)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.connectionBurst = 4;
    options.connectionsPerSecond = 4;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    const QHostAddress tabletAt(u"127.0.73.7"_s);
    ASSERT_TRUE(droppedBeforeSpeaking(host.port(), server, tabletAt)); // its first try, which goes nowhere
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    const auto keepComing = [&] {
        const qsizetype before = qsizetype(strangers.size());
        for (int i = 0; i < 16; ++i) {
            strangers.push_back(std::make_unique<QTcpSocket>());
            strangers.back()->bind(QHostAddress(u"127.0.74.%1"_s.arg(2 + i % 2)), 0);
            strangers.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), host.port());
        }
        // At most the two addresses' own first tries and the shared allowance are taken.
        return waitUntil([&] {
            int closed = 0;
            for (auto s = strangers.cbegin() + before; s != strangers.cend(); ++s)
                closed += (*s)->state() == QAbstractSocket::UnconnectedState;
            return closed >= 16 - 2 - options.connectionBurst;
        });
    };
    ASSERT_TRUE(keepComing());
    clock.advance(1000);
    ASSERT_TRUE(keepComing());
    RawLinkClient again(host.port(), tabletAt);
    EXPECT_TRUE(again.pair(u"JUDGE-RT-tablet"_s));
}

// TLS handshakes under way are bounded over all addresses together.
// Strangers at twelve addresses each send a TLS client's first record and
// nothing more: four handshakes are under way (those strangers answered),
// the others wait unanswered. A device that has paired before comes back:
// its handshake takes the place of a stranger's, and it pairs; the place it
// leaves goes to one that waits, and so do the places strangers leave.
// Time is held: no handshake has had its turn.
TEST(LinkGuards, HandshakesUnderWayAreBoundedOverAllAddressesAndAKnownDeviceGoesFirst)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.maxHandshakes = 4;
    HostMCManager host(options);
    LinkRecorder recorder;
    const QHostAddress tabletAt(u"127.0.80.7"_s);
    const QString key = pairedOnceFrom(host, recorder, u"KN"_s, tabletAt);
    ASSERT_FALSE(key.isEmpty());
    LogCapture log;

    SlowHandshakes strangers;
    QList<QHostAddress> from;
    for (int i = 0; i < 12; ++i)
        from.push_back(QHostAddress(u"127.0.81.%1"_s.arg(2 + i)));
    ASSERT_TRUE(sendSlowHandshakes(strangers, host.port(), from));
    const auto answered = [&] { return countOf(strangers, &SlowHandshake::answered); };
    const auto closed = [&] { return countOf(strangers, &SlowHandshake::closed); };
    ASSERT_TRUE(waitUntil([&] { return answered() == options.maxHandshakes; })) << answered();

    // Every place is taken when the tablet comes back. Its pairing takes
    // the host round its loop many times, each time reading whatever is in
    // (the strangers' first records were in before the tablet connected).
    RawLinkClient tablet(host.port(), tabletAt);
    ASSERT_TRUE(tablet.pair(u"JUDGE-KN-tablet"_s, testJoinCode, key));
    EXPECT_EQ(log.count(u"its TLS handshake gave its place to a device that has paired before"_s), 1);
    ASSERT_TRUE(waitUntil([&] { return closed() == 1 && answered() == options.maxHandshakes + 1; }))
        << answered() << " answered, " << closed() << " closed";
    EXPECT_EQ(host.linkServer()->unpairedCount(), 11);

    // Strangers that leave give their places to those that wait.
    for (const auto& s : strangers)
        if (s->answered())
            s->socket.abort();
    ASSERT_TRUE(waitUntil([&] { return answered() == 2 * options.maxHandshakes + 1; })) << answered();
    EXPECT_EQ(host.linkServer()->unpairedCount(), 7);
    EXPECT_TRUE(tablet.isOpen());
}

// A device sitting on an address a judge once paired from (a tablet's
// address handed out again) sends slow TLS handshakes. Its first connection
// comes back first and takes one stranger's handshake place; its others
// are a stranger's and wait their turn. When that first handshake times out
// the address loses its priority: its next connection waits too, and a new
// tablet pairs once handshakes have had their turn. A device that pairs from
// the address gives the priority back. Time is the held steady clock.
TEST(LinkGuards, AKnownAddressComesBackFirstOneConnectionAtATimeAndLosesItWhileItsHandshakesTimeOut)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.maxHandshakes = 4;
    options.tlsHandshakeTimeoutMs = 3000; // well within the hello's time
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    LinkRecorder recorder;
    const QHostAddress knownAt(u"127.0.90.7"_s);
    const QString key = pairedOnceFrom(host, recorder, u"KA"_s, knownAt);
    ASSERT_FALSE(key.isEmpty());
    LogCapture log;
    const auto strangersAt = [](int first, int count) {
        QList<QHostAddress> from;
        for (int i = first; i < first + count; ++i)
            from.push_back(QHostAddress(u"127.0.91.%1"_s.arg(2 + i)));
        return from;
    };
    const auto slowFromKnown = [&](SlowHandshakes& into, int count) {
        return sendSlowHandshakes(into, host.port(), QList<QHostAddress>(count, knownAt));
    };

    SlowHandshakes strangers, known;
    ASSERT_TRUE(sendSlowHandshakes(strangers, host.port(), strangersAt(0, 4)));
    ASSERT_TRUE(waitUntil([&] { return countOf(strangers, &SlowHandshake::answered) == 4; }));

    // Three from the known address while every place is taken: one takes a
    // stranger's place, two wait.
    ASSERT_TRUE(slowFromKnown(known, 3));
    ASSERT_TRUE(waitUntil([&] { return countOf(known, &SlowHandshake::answered) + server.handshakesWaiting() == 3; }))
        << countOf(known, &SlowHandshake::answered) << " answered, " << server.handshakesWaiting() << " waiting";
    EXPECT_EQ(countOf(known, &SlowHandshake::answered), 1);
    EXPECT_EQ(server.handshakesWaiting(), 2);
    EXPECT_EQ(server.unpairedCount(), 6);
    ASSERT_TRUE(waitUntil([&] { return countOf(strangers, &SlowHandshake::closed) == 1; }));
    EXPECT_EQ(log.count(u"its TLS handshake gave its place to a device that has paired before"_s), 1);

    // The handshakes under way time out, the known address's first among
    // them; its two others get places.
    clock.advance(options.tlsHandshakeTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return server.unpairedCount() == 2 && server.handshakesUnderWay() == 2; }))
        << server.unpairedCount() << " unpaired, " << server.handshakesUnderWay() << " under way";
    ASSERT_TRUE(waitUntil([&] { return countOf(known, &SlowHandshake::answered) == 3; }));
    EXPECT_EQ(log.count(u"TLS not finished in time"_s), 1); // one line for the four

    // Places full again; the known address's next connection takes none.
    ASSERT_TRUE(sendSlowHandshakes(strangers, host.port(), strangersAt(4, 2)));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesUnderWay() == 4; }));
    ASSERT_TRUE(slowFromKnown(known, 1));
    ASSERT_TRUE(waitUntil([&] { return known.back()->answered() || server.handshakesWaiting() == 1; }));
    EXPECT_FALSE(known.back()->answered());
    EXPECT_FALSE(strangers[4]->closed() || strangers[5]->closed());

    // A new tablet waits behind it; once the handshakes under way have had
    // their turn, the two waiting get places and the tablet pairs.
    RawLinkClient tablet(host.port(), QHostAddress(u"127.0.92.7"_s));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesWaiting() == 2; }));
    clock.advance(options.handshakeTurnMs);
    ASSERT_TRUE(tablet.pair(u"JUDGE-NT-tablet"_s));
    EXPECT_TRUE(waitUntil([&] { return known.back()->answered(); }));
    EXPECT_EQ(log.count(u"its TLS handshake had its turn, and others wait for a place"_s), 1);

    // A device pairs from the known address again: its next connection
    // takes a stranger's place at once, as the first did.
    clock.advance(options.tlsHandshakeTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return server.unpairedCount() == 0; })) << server.unpairedCount();
    RawLinkClient back(host.port(), knownAt);
    ASSERT_TRUE(back.pair(u"JUDGE-KA-tablet"_s, testJoinCode, key));
    SlowHandshakes fresh, again;
    ASSERT_TRUE(sendSlowHandshakes(fresh, host.port(), strangersAt(6, 4)));
    ASSERT_TRUE(waitUntil([&] { return countOf(fresh, &SlowHandshake::answered) == 4; }));
    ASSERT_TRUE(slowFromKnown(again, 1));
    ASSERT_TRUE(waitUntil([&] { return again.back()->answered() && countOf(fresh, &SlowHandshake::closed) == 1; }));
    EXPECT_EQ(server.handshakesWaiting(), 0);
}

// When unpaired places run out, of the connections waiting for a handshake
// place the one that came last goes, so a tablet that came before keeps its
// turn (its retry is not always the one dropped); and a handshake under way
// that has had its turn gives its place to the one waiting longest. Slow
// handshakes from many addresses hold both places; the tablet waits with
// three of them, then more come. Time is the held steady clock.
TEST(LinkGuards, WhenPlacesRunOutTheLatestWaitingGoesAndHandshakesPastTheirTurnMakeRoom)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.maxHandshakes = 2;
    options.maxUnpairedConnections = 6;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    LogCapture log;
    const auto at = [](int first, int count) {
        QList<QHostAddress> from;
        for (int i = first; i < first + count; ++i)
            from.push_back(QHostAddress(u"127.0.93.%1"_s.arg(2 + i)));
        return from;
    };

    SlowHandshakes slow;
    ASSERT_TRUE(sendSlowHandshakes(slow, host.port(), at(0, 2)));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesUnderWay() == 2; }));
    RawLinkClient tablet(host.port(), QHostAddress(u"127.0.94.7"_s));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesWaiting() == 1; }));
    ASSERT_TRUE(sendSlowHandshakes(slow, host.port(), at(2, 3)));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesWaiting() == 4; }));

    // Places run out: two more come, and two of those waiting go.
    ASSERT_TRUE(sendSlowHandshakes(slow, host.port(), at(5, 2)));
    ASSERT_TRUE(waitUntil([&] {
        return countOf(slow, &SlowHandshake::closed) + int(tablet.socket.state() == QAbstractSocket::UnconnectedState) == 2;
    }));
    EXPECT_TRUE(tablet.isOpen()) << "the connection that waited longest was dropped";
    EXPECT_EQ(server.unpairedCount(), 6);
    EXPECT_EQ(log.count(u"too many unpaired connections"_s), 1); // one line for the two

    // Before their turn is over, the handshakes under way keep their places;
    // after it, the tablet's handshake goes first, and it pairs.
    EXPECT_EQ(server.handshakesUnderWay(), 2);
    EXPECT_FALSE(tablet.socket.isEncrypted());
    clock.advance(options.handshakeTurnMs);
    ASSERT_TRUE(tablet.pair(u"JUDGE-NW-tablet"_s));
    EXPECT_TRUE(host.peerForJudgeDevice(u"NW"_s).has_value());
}

// A device pairs from six addresses with the join code, then sends slow
// TLS handshakes from all of them, three from each: each address's first
// comes back first, past the strangers' allowance; the others are counted
// with the strangers' (those past it closed as they come) and are the
// first to go when places run out, each bound telling of it in one line.
// Once the first connections time out the addresses have no priority left:
// the next round is all counted with the strangers', and a new tablet that
// comes in the middle of it pairs after two turns of the handshake places.
// Time is the held steady clock.
TEST(LinkGuards, ADevicePairedFromManyAddressesComesBackOneConnectionAtATimeFromEach)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.connectionBurst = 8;
    options.maxHandshakes = 4;
    options.maxUnpairedConnections = 12;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    LinkRecorder recorder;
    QList<QHostAddress> addresses;
    for (int i = 0; i < 6; ++i) {
        addresses.push_back(QHostAddress(u"127.0.95.%1"_s.arg(2 + i)));
        ASSERT_FALSE(pairedOnceFrom(host, recorder, u"PM%1"_s.arg(i), addresses.back()).isEmpty()) << i;
    }
    LogCapture log;
    const auto closed = [](const SlowHandshakes& all) { return countOf(all, &SlowHandshake::closed); };

    SlowHandshakes first, others;
    ASSERT_TRUE(sendSlowHandshakes(first, host.port(), addresses));
    ASSERT_TRUE(waitUntil([&] {
        return countOf(first, &SlowHandshake::answered) == options.maxHandshakes && server.handshakesWaiting() == 2;
    }));
    // Eight of the twelve others fit the strangers' allowance, and two of
    // those go for room.
    ASSERT_TRUE(sendSlowHandshakes(others, host.port(), addresses + addresses));
    ASSERT_TRUE(waitUntil([&] { return closed(first) + closed(others) == 6 && server.unpairedCount() == 12; }))
        << closed(first) << " + " << closed(others) << " closed, " << server.unpairedCount() << " unpaired";
    EXPECT_EQ(closed(first), 0);
    EXPECT_EQ(countOf(others, &SlowHandshake::answered), 0);
    EXPECT_EQ(log.count(u"a second over all of them"_s), 1);
    EXPECT_EQ(log.count(u"too many unpaired connections"_s), 1);

    // Half a minute: every one of them has timed out, one line for each kind.
    clock.advance(options.helloTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return server.unpairedCount() == 0; }));
    EXPECT_EQ(log.count(u"TLS not finished in time"_s), 1);
    EXPECT_EQ(log.count(u"no hello in time"_s), 1);

    // Each address tries once more just before the next round, a connection
    // dropped before it speaks (which costs nothing), so that the round's
    // tries are not spaced as a device's retries are.
    for (const QHostAddress& address : std::as_const(addresses))
        ASSERT_TRUE(droppedBeforeSpeaking(host.port(), server, address));
    // The next round: eight fit the strangers' allowance, ten are closed.
    SlowHandshakes next;
    ASSERT_TRUE(sendSlowHandshakes(next, host.port(), addresses + addresses + addresses));
    ASSERT_TRUE(waitUntil([&] { return closed(next) == 10 && server.unpairedCount() == 8; }))
        << closed(next) << " closed, " << server.unpairedCount() << " unpaired";
    RawLinkClient tablet(host.port(), QHostAddress(u"127.0.96.7"_s));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesWaiting() == 5; }));
    clock.advance(options.handshakeTurnMs);
    ASSERT_TRUE(waitUntil([&] { return countOf(next, &SlowHandshake::answered) == 8; }));
    EXPECT_FALSE(tablet.socket.isEncrypted());
    clock.advance(options.handshakeTurnMs);
    ASSERT_TRUE(tablet.pair(u"JUDGE-NT-tablet"_s));
    EXPECT_EQ(log.count(u"a second over all of them"_s), 1); // the next line is due a minute after the first
}

// Strangers on the address a judge device pairs from open connections that
// never pair: some send nothing, some are dropped at once. However many
// there are, the device, which brings its key, gets back in at its first
// try: connections dropped before they spoke cost the address nothing, and
// while the address's priority is held by one that has sent nothing, the
// device's connection past the address's allowance stands by and takes the
// priority as soon as it starts TLS. The strangers never hold more unpaired
// places than an address may. Time is the held steady clock: the address's
// allowance never grows back.
TEST(LinkGuards, StrangersOnAJudgesAddressNeverKeepItOut)
{
    enum class Kind { silent, dropped };
    const struct {
        Kind kind;
        int connections;
        QString code;
    } cases[] = {{Kind::silent, 60, u"JS"_s}, {Kind::dropped, 100, u"JD"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind == Kind::silent ? "silent" : "dropped");
        HeldSteadyClock clock;
        HostLinkOptions options = loopbackHostOptions();
        HostMCManager host(options);
        HostLinkServer& server = *host.linkServer();
        LinkRecorder recorder;
        const QHostAddress judgeAt(u"127.0.97.7"_s);
        const QString key = pairedOnceFrom(host, recorder, c.code, judgeAt);
        ASSERT_FALSE(key.isEmpty());

        // More connections than the address may open without time passing.
        ASSERT_GT(c.connections, options.connectionBurstPerAddress);
        std::vector<std::unique_ptr<QTcpSocket>> strangers;
        for (int i = 0; i < c.connections; ++i) {
            strangers.push_back(std::make_unique<QTcpSocket>());
            strangers.back()->bind(judgeAt, 0);
            strangers.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), host.port());
        }
        // Each is with the host's system (in its queue, in that order) before the device comes.
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(strangers.cbegin(), strangers.cend(), [](const auto& s) {
                return s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState;
            });
        }));
        if (c.kind == Kind::dropped)
            for (const auto& s : strangers)
                s->abort();

        RawLinkClient device(host.port(), judgeAt);
        ASSERT_TRUE(device.pair(u"JUDGE-"_s + c.code + u"-tablet"_s, testJoinCode, key));
        ASSERT_TRUE(waitUntil([&] { return host.peerForJudgeDevice(c.code).has_value(); }));
        const auto heardBefore = recorder.countFrom(u"JUDGE-"_s + c.code);
        device.sendPacket(NetworkMessage{m::MeetCompleted{meetID}}.encode());
        EXPECT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-"_s + c.code) > heardBefore; }));
        EXPECT_LE(server.unpairedCount(), options.maxUnpairedPerAddress);
    }
}

// Slow TLS handshakes from other addresses holding every handshake place,
// and from `at` past all it may open while the held clock stands still.
struct Flood {
    SlowHandshakes elsewhere, fromAddress;
};
std::unique_ptr<Flood> floodFrom(const HostMCManager& host, const HostLinkOptions& options, const QHostAddress& at)
{
    auto flood = std::make_unique<Flood>();
    QList<QHostAddress> elsewhere;
    for (int i = 0; i < options.maxHandshakes; ++i)
        elsewhere.push_back(QHostAddress(u"127.0.99.%1"_s.arg(2 + i)));
    if (!sendSlowHandshakes(flood->elsewhere, host.port(), elsewhere)
        || !waitUntil([&] { return countOf(flood->elsewhere, &SlowHandshake::answered) == options.maxHandshakes; }))
        return nullptr;
    const int count = options.connectionBurstPerAddress + 8;
    if (!sendSlowHandshakes(flood->fromAddress, host.port(), QList<QHostAddress>(count, at))
        || !waitUntil([&] {
               return countOf(flood->fromAddress, &SlowHandshake::closed) >= count - options.maxUnpairedPerAddress;
           }))
        return nullptr;
    return flood;
}

// Slow TLS handshakes from a judge's own address, past all it may open,
// while those of other addresses hold every handshake place: a device that
// comes back from there without naming itself is kept out; with its key's
// token in its client hello it is taken from among the connections standing
// by, goes before every handshake and pairs. A token serves once: the same
// record sent again is a stranger's, a new one of the key's goes first again.
TEST(LinkGuards, ADeviceNamingItselfWithItsKeyGetsInWhateverStrangersDoFromItsAddress)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    HostMCManager host(options);
    LinkRecorder recorder;
    const QHostAddress judgeAt(u"127.0.98.7"_s);
    const QString key = pairedOnceFrom(host, recorder, u"JT"_s, judgeAt);
    ASSERT_FALSE(key.isEmpty());
    LogCapture log;
    const auto flood = floodFrom(host, options, judgeAt);
    ASSERT_TRUE(flood);

    RawLinkClient unnamed(host.port(), judgeAt);
    EXPECT_TRUE(unnamed.waitClosed());

    const QString token = deviceTokenName(key, nextDeviceTokenStamp());
    RawLinkClient device(host.port(), judgeAt, token);
    ASSERT_TRUE(device.pair(u"JUDGE-JT-tablet"_s, testJoinCode, key));
    EXPECT_TRUE(waitUntil([&] { return host.peerForJudgeDevice(u"JT"_s).has_value(); }));
    const auto heardBefore = recorder.countFrom(u"JUDGE-JT"_s);
    device.sendPacket(NetworkMessage{m::MeetCompleted{meetID}}.encode());
    EXPECT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-JT"_s) > heardBefore; }));
    EXPECT_EQ(log.count(u"gave its place to a device that named itself with its key"_s), 1);

    SlowHandshakes again;
    again.push_back(std::make_unique<SlowHandshake>(host.port(), judgeAt));
    ASSERT_TRUE(again.back()->sent(tlsClientHelloNaming(token)));
    EXPECT_TRUE(waitUntil([&] { return again.back()->closed(); }));
    EXPECT_FALSE(again.back()->answered());
    again.push_back(std::make_unique<SlowHandshake>(host.port(), judgeAt));
    ASSERT_TRUE(again.back()->sent(tlsClientHelloNaming(deviceTokenName(key, nextDeviceTokenStamp()))));
    EXPECT_TRUE(waitUntil([&] { return again.back()->answered(); }));
}

// The judge end names itself on its own: one that paired comes back through
// the same flood from its address, with the key its keyring kept.
TEST(LinkGuards, AJudgeEndThatPairedBeforeNamesItselfWhenItComesBack)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    HostMCManager host(options);
    LinkRecorder recorder;
    std::unique_ptr<JudgeMCManager> judge;
    ASSERT_TRUE(pairs(host, judge, u"JK"_s));
    ASSERT_TRUE(isHeard(recorder, *judge, u"JK"_s)); // its code stays bound to its key
    judge.reset();
    ASSERT_TRUE(waitUntil([&] { return !host.peerForJudgeDevice(u"JK"_s).has_value(); }));
    const auto flood = floodFrom(host, options, QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(flood);
    EXPECT_TRUE(pairs(host, judge, u"JK"_s));
}

// Paired places are bounded; when they are full, a new device from another
// address takes the place of one nobody assigned from the address holding
// the most places, so one address pairing device after device never keeps
// the devices of others out. A new device from that crowded address itself
// gets none, nor does one when no address holds more than its own would.
TEST(LinkGuards, ANewDeviceTakesAPlaceFromTheAddressHoldingTheMost)
{
    HostLinkOptions options = loopbackHostOptions();
    options.maxPairedConnections = 4;
    HostMCManager host(options);
    LinkRecorder recorder;
    LogCapture log;
    const QHostAddress crowdedAt(u"127.0.98.2"_s);
    std::vector<std::unique_ptr<RawLinkClient>> crowd;
    for (int i = 0; i < 3; ++i) {
        crowd.push_back(std::make_unique<RawLinkClient>(host.port(), crowdedAt));
        ASSERT_TRUE(crowd.back()->pair(u"JUDGE-CR%1-x"_s.arg(i))) << i;
    }
    // The crowd's last two speak; the first was never heard.
    for (int i = 1; i < 3; ++i) {
        crowd[i]->sendPacket(NetworkMessage{m::MeetCompleted{meetID}}.encode());
        ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-CR%1"_s.arg(i)) == 1; })) << i;
    }
    RawLinkClient alone(host.port(), QHostAddress(u"127.0.98.3"_s));
    ASSERT_TRUE(alone.pair(u"JUDGE-AL-x"_s));
    ASSERT_EQ(host.connectedPeers().size(), 4);
    const auto refused = [&](const QString& name, const QHostAddress& from) {
        RawLinkClient device(host.port(), from);
        if (!device.waitEncrypted())
            return false;
        device.sendPacket(writeJoinRequest(name, testJoinCode));
        return device.waitClosed() && !host.peerForJudgeDevice(*judgeDeviceCode(name)).has_value();
    };
    const auto crowdOpen = [&] {
        return std::count_if(crowd.cbegin(), crowd.cend(), [](const auto& d) { return d->isOpen(); });
    };

    // From the crowded address itself: refused.
    EXPECT_TRUE(refused(u"JUDGE-CR9-x"_s, crowdedAt));
    EXPECT_EQ(log.count(u"too many paired connections"_s), 1);

    // From another address: the crowded address gives up its device heard the longest ago.
    RawLinkClient newcomer(host.port(), QHostAddress(u"127.0.98.4"_s));
    ASSERT_TRUE(newcomer.pair(u"JUDGE-NC-x"_s));
    ASSERT_TRUE(crowd.front()->waitClosed());
    EXPECT_EQ(log.count(u"JUDGE-CR0-x gives its place to JUDGE-NC-x at 127.0.98.4:"_s), 1);
    EXPECT_EQ(log.count(u"its address 127.0.98.2 holds the most places"_s), 1);
    EXPECT_TRUE(host.peerForJudgeDevice(u"NC"_s).has_value());
    EXPECT_EQ(crowdOpen(), 2);

    // Its two are still more than one: the next new address takes one of them.
    RawLinkClient fifth(host.port(), QHostAddress(u"127.0.98.5"_s));
    ASSERT_TRUE(fifth.pair(u"JUDGE-FF-x"_s));
    ASSERT_TRUE(waitUntil([&] { return crowdOpen() == 1; }));
    EXPECT_TRUE(alone.isOpen() && newcomer.isOpen());

    // Every address holds one now: a new one is refused.
    EXPECT_TRUE(refused(u"JUDGE-SX-x"_s, QHostAddress(u"127.0.98.6"_s)));
    EXPECT_EQ(log.count(u"too many paired connections"_s), 1); // one line a minute
    EXPECT_EQ(host.connectedPeers().size(), 4);
    EXPECT_EQ(crowdOpen(), 1);
}

// Known devices' connections go first for a handshake place, but while a
// stranger's waits they hold half the places at most: a device that paired
// from many addresses and sends slow handshakes from all of them never keeps
// a new tablet out. Alone they may take every place. Time is the held
// steady clock: places turn over only when the test moves it.
TEST(LinkGuards, KnownDevicesHoldHalfTheHandshakePlacesWhileAStrangerWaits)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.maxHandshakes = 4;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    LinkRecorder recorder;
    QList<QHostAddress> known;
    for (int i = 0; i < 8; ++i) {
        known.push_back(QHostAddress(u"127.0.99.%1"_s.arg(2 + i)));
        ASSERT_FALSE(pairedOnceFrom(host, recorder, u"HP%1"_s.arg(i), known.back()).isEmpty()) << i;
    }
    SlowHandshakes slow;
    ASSERT_TRUE(sendSlowHandshakes(slow, host.port(), known));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesUnderWay() == 4 && server.handshakesWaiting() == 4; }))
        << server.handshakesUnderWay() << " under way, " << server.handshakesWaiting() << " waiting";

    // A new tablet waits behind them; once the handshakes under way have
    // had their turn, it goes before the known devices' that wait.
    RawLinkClient tablet(host.port(), QHostAddress(u"127.0.99.20"_s));
    ASSERT_TRUE(waitUntil([&] { return server.handshakesWaiting() == 5; }));
    EXPECT_FALSE(tablet.socket.isEncrypted());
    clock.advance(options.handshakeTurnMs);
    ASSERT_TRUE(tablet.pair(u"JUDGE-HN-tablet"_s));
    EXPECT_TRUE(host.peerForJudgeDevice(u"HN"_s).has_value());
    // The known devices' that waited get the places left and the tablet's.
    ASSERT_TRUE(waitUntil([&] { return countOf(slow, &SlowHandshake::answered) == 8; }))
        << countOf(slow, &SlowHandshake::answered);
    EXPECT_EQ(server.handshakesWaiting(), 0);
}

// A known device's connection is the last to go when unpaired places run
// out, but only while such connections hold half the places at most: when
// connections from many addresses devices paired from fill them (a device
// that paired from each and now floods), the least advanced goes whoever it
// is, and a new tablet whose pairing is under way keeps its place. Time is
// the held steady clock: nothing times out.
TEST(LinkGuards, KnownDevicesConnectionsNeverCrowdANewTabletOut)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.maxUnpairedConnections = 8;
    HostMCManager host(options);
    HostLinkServer& server = *host.linkServer();
    LinkRecorder recorder;
    QList<QHostAddress> known;
    for (int i = 0; i < 12; ++i) {
        known.push_back(QHostAddress(u"127.0.89.%1"_s.arg(2 + i)));
        ASSERT_FALSE(pairedOnceFrom(host, recorder, u"KC%1"_s.arg(i), known.back()).isEmpty()) << i;
    }
    LogCapture log;
    RawLinkClient tablet(host.port(), QHostAddress(u"127.0.89.100"_s));
    ASSERT_TRUE(tablet.waitEncrypted());

    // A silent connection from each known address, each with its address's priority.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (const QHostAddress& from : std::as_const(known)) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->bind(from, 0);
        silent.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), host.port());
    }
    const auto closed = [&] {
        return std::count_if(silent.cbegin(), silent.cend(),
                             [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; })
            + int(!tablet.isOpen());
    };
    ASSERT_TRUE(waitUntil([&] { return server.unpairedCount() == 8 && closed() == 12 + 1 - 8; }))
        << server.unpairedCount() << " unpaired, " << closed() << " closed";
    EXPECT_TRUE(tablet.isOpen()) << "the tablet whose pairing was under way went for room";
    EXPECT_EQ(log.count(u"too many unpaired connections"_s), 1); // one line for the five

    // It pairs.
    ASSERT_TRUE(tablet.pair(u"JUDGE-KT-tablet"_s));
    EXPECT_TRUE(host.peerForJudgeDevice(u"KT"_s).has_value());
}

// A device code has one connection: a device that connects again replaces
// its earlier connection, whose unsent bytes go at once; paired connections
// are bounded, and a place freed is taken again.
TEST(LinkGuards, ADeviceCodeHasOneConnectionAndPairedOnesAreBounded)
{
    HostLinkOptions options = loopbackHostOptions();
    options.maxPairedConnections = 3;
    HostMCManager host(options);
    LinkRecorder recorder;
    LogCapture log;

    RawLinkClient first(host.port());
    ASSERT_TRUE(first.pair(u"JUDGE-DV-first"_s));
    ASSERT_TRUE(waitUntil([&] { return host.peerForJudgeDevice(u"DV"_s).has_value(); }));
    const Peer firstPeer = *host.peerForJudgeDevice(u"DV"_s);
    first.stopReading();
    const QByteArray big = NetworkMessage{m::NewMeetStarted{meetID}}.encode() + QByteArray(4 * 1024 * 1024, ' ');
    EXPECT_FALSE(host.linkServer()->send(big, {firstPeer}));
    ASSERT_GT(host.linkServer()->unsentBytes(firstPeer), 0);

    // The same device (it brings the key its code was bound to) connects again.
    ASSERT_FALSE(first.deviceKey.isEmpty());
    RawLinkClient second(host.port());
    ASSERT_TRUE(second.pair(u"JUDGE-DV-second"_s, testJoinCode, first.deviceKey));
    EXPECT_FALSE(host.linkServer()->isConnected(firstPeer));
    EXPECT_EQ(host.linkServer()->unsentBytes(firstPeer), 0);
    EXPECT_EQ(host.linkServer()->connectedPeers().size(), 1);
    first.startReading();
    ASSERT_TRUE(first.waitClosed());
    ASSERT_TRUE(waitUntil([&] {
        const auto peer = host.peerForJudgeDevice(u"DV"_s);
        return peer && peer->displayName == u"JUDGE-DV-second"_s && host.connectedPeers().size() == 1;
    }));
    EXPECT_EQ(log.count(u"🔁 Judge link: JUDGE-DV-second at 127.0.0.1"_s), 1);
    EXPECT_EQ(recorder.named(LinkNotification::peerDisconnected).size(), 1);

    RawLinkClient b(host.port()), c(host.port()), d(host.port());
    ASSERT_TRUE(b.pair(u"JUDGE-B-x"_s));
    ASSERT_TRUE(c.pair(u"JUDGE-C-x"_s));
    ASSERT_TRUE(d.waitEncrypted());
    d.sendPacket(writeJoinRequest(u"JUDGE-D-x"_s, testJoinCode));
    ASSERT_TRUE(d.waitClosed());
    EXPECT_TRUE(log.contains(u"⛔️ Judge link refused JUDGE-D-x at 127.0.0.1"_s));
    EXPECT_TRUE(log.contains(u"too many paired connections"_s));
    EXPECT_EQ(host.linkServer()->connectedPeers().size(), 3);

    c.socket.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return host.linkServer()->connectedPeers().size() == 2; }));
    RawLinkClient e(host.port());
    ASSERT_TRUE(e.pair(u"JUDGE-E-x"_s));
    EXPECT_EQ(host.linkServer()->connectedPeers().size(), 3);
}

// A device that floods while another judge talks is read at its share of
// packets: the judge is heard each time, and the flood is read exactly as far
// as its burst and rate allow for the time that has passed. Alone, a device
// is not held back. Time is the held steady clock, moved on by the test.
TEST(LinkGuards, AFloodingDeviceIsReadAtItsShareWhileOthersTalk)
{
    HeldSteadyClock clock;
    HostLinkOptions options = loopbackHostOptions();
    options.devicePacketsPerSecond = 200;
    options.devicePacketBurst = 100;
    options.deviceWorkMsPerSecond = options.deviceWorkBurstMs = 1000000; // packets alone here
    HostMCManager host(options);
    LinkRecorder recorder;
    std::unique_ptr<JudgeMCManager> judge;
    ASSERT_TRUE(pairs(host, judge, u"N1"_s));
    RawLinkClient flooder(host.port());
    ASSERT_TRUE(flooder.pair(u"JUDGE-FL-raw"_s));
    const auto floodHeard = [&] { return recorder.countFrom(u"JUDGE-FL"_s); };

    // Alone, the device's packets are all read at once, three bursts' worth
    // with no time passing.
    const QByteArray one = PacketFramer::frame(NetworkMessage{m::MeetCompleted{meetID}}.encode());
    flooder.socket.write(one.repeated(300));
    ASSERT_TRUE(waitUntil([&] { return floodHeard() == 300; }, 30000));

    // Once the judge talks, the flood waits for its share, spent while alone.
    PeerConnection* flood = hostEndOf(*host.linkServer(), flooder.socket);
    ASSERT_NE(flood, nullptr);
    ASSERT_TRUE(isHeard(recorder, *judge, u"N1"_s));
    flooder.socket.write(one.repeated(4000));
    ASSERT_TRUE(waitUntil([&] { return flood->isReadingPaused(); }, 30000));
    ASSERT_TRUE(isHeard(recorder, *judge, u"N1"_s));
    EXPECT_EQ(floodHeard(), 300);

    // Time passes in steps, each within the judge's "lately": the rate's
    // packets for it, never more than a burst. Each step's reading ends
    // with the flood waiting again, and the judge is heard.
    struct Step {
        qint64 ms;
        qsizetype read;
    };
    qsizetype expected = 300;
    for (const Step step : {Step{125, 25}, Step{250, 50}, Step{500, 100}, Step{750, 100}, Step{125, 25}}) {
        SCOPED_TRACE(step.ms);
        clock.advance(step.ms);
        expected += step.read;
        ASSERT_TRUE(waitUntil([&] { return floodHeard() >= expected && flood->isReadingPaused(); }, 30000))
            << floodHeard();
        ASSERT_TRUE(isHeard(recorder, *judge, u"N1"_s));
        EXPECT_EQ(floodHeard(), expected);
    }
    EXPECT_TRUE(flooder.isOpen());

    // When the judge has been quiet past "lately", the flood is alone again
    // and read to its end.
    clock.advance(options.deviceActiveWindowMs + 1);
    ASSERT_TRUE(waitUntil([&] { return floodHeard() == 4300; }, 30000)) << floodHeard();
}
