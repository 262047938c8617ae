// The judge port against clients that never pair: idle sockets, TLS without a
// hello, oversized or costly packets. Judges must still pair and be heard.

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <memory>
#include <vector>

#include "LinkTestSupport.h"
#include "link/LinkHello.h"
#include "link/PeerConnection.h"
#include "model/Log.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// A wait for what must happen: long enough for a sanitizer build on a busy
// machine, so that only a host that never gets there fails.
constexpr int kPairWithinMs = 30000;

// A judge end joins; true once the host counts it as connected.
bool pairs(HostMCManager& host, std::unique_ptr<JudgeMCManager>& judge, const QString& deviceID)
{
    judge = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(deviceID));
    judge->joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    return waitUntil([&] { return host.peerForJudgeDevice(deviceID).has_value() && judge->hostWasConnected(); },
                     kPairWithinMs);
}

// A judge end says something and the host hears it, within the bound.
bool isHeard(const LinkRecorder& recorder, JudgeMCManager& judge, const QString& deviceID)
{
    const auto before = recorder.countFrom(u"JUDGE-"_s + deviceID);
    judge.send({m::MeetCompleted{meetID}});
    return waitUntil([&] { return recorder.countFrom(u"JUDGE-"_s + deviceID) > before; }, kPairWithinMs);
}

} // namespace

// Idle TCP connections that never start TLS (from 127.0.0.2), and TLS
// connections that never say hello (from 127.0.0.3): each address holds a
// few unpaired places at most, its own oldest make room for its newcomers,
// and a judge at 127.0.0.1 pairs at once.
TEST(HostileClients, HeldConnectionsNeverKeepAJudgeOut)
{
    HostLinkOptions options = loopbackHostOptions();
    options.helloTimeoutMs = 60000; // only the bound frees room here
    options.tlsStartTimeoutMs = 60000;
    options.connectionBurstPerAddress = 1000; // the places are the bound here, not the rates
    options.connectionBurst = 1000;
    HostMCManager host(options);
    LinkRecorder recorder;
    LogCapture log;

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->bind(QHostAddress(u"127.0.0.2"_s), 0);
        idle.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), host.port());
    }
    const auto closed = [&] {
        int count = 0;
        for (const auto& socket : idle)
            count += socket->state() == QAbstractSocket::UnconnectedState;
        return count;
    };
    ASSERT_TRUE(waitUntil([&] { return closed() == 200 - 8; })) << closed() << " " << host.linkServer()->unpairedCount();
    EXPECT_EQ(host.linkServer()->unpairedCount(), 8);
    // One line tells of them; the next is due a minute later.
    EXPECT_EQ(log.count(u"too many unpaired connections"_s), 1);
    std::unique_ptr<JudgeMCManager> first;
    ASSERT_TRUE(pairs(host, first, u"A1"_s));

    std::vector<std::unique_ptr<RawLinkClient>> silent;
    for (int i = 0; i < 200; ++i)
        silent.push_back(std::make_unique<RawLinkClient>(host.port(), QHostAddress(u"127.0.0.3"_s)));
    ASSERT_TRUE(waitUntil([&] {
        int settled = 0;
        for (const auto& c : silent)
            settled += c->socket.isEncrypted() || c->socket.state() == QAbstractSocket::UnconnectedState;
        return settled == 200;
    }, 30000));
    EXPECT_LE(host.linkServer()->unpairedCount(), 16);
    std::unique_ptr<JudgeMCManager> second;
    ASSERT_TRUE(pairs(host, second, u"B2"_s));
    EXPECT_TRUE(isHeard(recorder, *first, u"A1"_s));
    EXPECT_TRUE(isHeard(recorder, *second, u"B2"_s));
    EXPECT_EQ(host.connectedPeers().size(), 2);
}

// Before pairing a connection has a few seconds to start TLS and to finish
// it, must start it with a TLS record, and may send packets of a few KiB only.
TEST(HostileClients, StrangersGetLittleBeforePairing)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    std::unique_ptr<JudgeMCManager> judge;
    ASSERT_TRUE(pairs(host, judge, u"C3"_s));
    // Its short waits for TLS race nobody: only strangers connect to it.
    HostLinkOptions quick = loopbackHostOptions();
    quick.tlsStartTimeoutMs = 200;
    quick.tlsHandshakeTimeoutMs = 200;
    HostMCManager quickHost(quick);
    const QByteArray clientHello = tlsClientHello();
    ASSERT_FALSE(clientHello.isEmpty());

    struct Case {
        const char* what;
        HostMCManager& at;
        std::function<void(QTcpSocket&)> act;
        QString line;
    };
    const Case cases[] = {
        {"idle", quickHost, [](QTcpSocket&) {}, u"no TLS in time"_s},
        {"TLS left half open", quickHost, [&](QTcpSocket& s) { s.write(clientHello); }, u"TLS not finished in time"_s},
        {"not TLS", host, [](QTcpSocket& s) { s.write("GET / HTTP/1.1\r\n\r\n"); }, u"not a TLS client"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        QTcpSocket stranger;
        stranger.connectToHost(QHostAddress(QHostAddress::LocalHost), c.at.port());
        ASSERT_TRUE(stranger.waitForConnected(30000));
        c.act(stranger);
        ASSERT_TRUE(waitUntil([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(log.count(u"⛔️ Judge link refused"_s), 1);
        EXPECT_TRUE(log.contains(c.line));
    }

    // A hello of 100,000 distinct keys (1.5 MB) is refused at its length,
    // before a byte of it is read as JSON.
    QByteArray hello = R"({"peer":"JUDGE-D4-x","joinCode":")" + testJoinCode.toUtf8() + '"';
    for (int i = 0; i < 100000; ++i)
        hello += ",\"k" + QByteArray::number(i) + "\":0";
    hello += '}';
    LogCapture log;
    RawLinkClient big(host.port());
    ASSERT_TRUE(big.waitEncrypted());
    big.sendPacket(hello);
    ASSERT_TRUE(big.waitClosed());
    EXPECT_TRUE(log.contains(u"⚠️ Judge link packet of %1 bytes from "_s.arg(hello.size())));
    EXPECT_TRUE(log.contains(u"is over the 4 KiB limit; closing the connection"_s));
    EXPECT_TRUE(big.received.isEmpty());
    EXPECT_TRUE(isHeard(recorder, *judge, u"C3"_s));

    // A hello at the limit still pairs; the limit ends with pairing.
    QByteArray padded = writeJoinRequest(u"JUDGE-E5-x"_s, testJoinCode);
    padded.insert(1, "\"pad\":\"" + QByteArray(4096 - padded.size() - 9, 'p') + "\",");
    ASSERT_EQ(padded.size(), 4096);
    RawLinkClient atLimit(host.port());
    ASSERT_TRUE(atLimit.waitEncrypted());
    atLimit.sendPacket(padded);
    ASSERT_TRUE(waitUntil([&] { return host.connectedPeers().size() == 2; }));
    atLimit.sendPacket(NetworkMessage{m::MeetInvalidated{meetID}}.encode() + QByteArray(8192, ' '));
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-E5"_s) == 1; }));
    EXPECT_TRUE(atLimit.isOpen());
}

// A paired device's packets are bounded by what a judge really sends: a
// packet at the bound of as many distinct keys as fit is read at once, one
// byte more closes the connection before a byte of it is read as JSON (the
// 8 MiB packet of 700,000 keys this once allowed held the host for seconds).
// Another judge is heard either way.
TEST(HostileClients, APairedDevicesPacketsAreBoundedByWhatAJudgeSends)
{
    HostLinkOptions options = loopbackHostOptions();
    // The host's own bound, made small enough to pass here.
    options.hostPacketLimit = 16 * 1024 * 1024;
    HostMCManager host(options);
    LinkRecorder recorder;
    std::unique_ptr<JudgeMCManager> judge;
    ASSERT_TRUE(pairs(host, judge, u"F6"_s));

    const auto manyKeys = [](qsizetype size) {
        QByteArray packet = R"({"type":"meetCompleted","meetID":")" + meetID.toString(QUuid::WithoutBraces).toUtf8() + '"';
        for (int i = 0; packet.size() + 24 < size; ++i)
            packet += ",\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
        packet += ",\"pad\":\"";
        packet += QByteArray(size - packet.size() - 2, 'p') + "\"}";
        return packet;
    };
    const quint32 bound = PacketFramer::judgeToHostLimit;
    QString g7Key; // the same device pairs each time
    for (const qsizetype size : {qsizetype(bound), qsizetype(bound) + 1}) {
        SCOPED_TRACE(size);
        const QByteArray packet = manyKeys(size);
        ASSERT_EQ(packet.size(), size);
        LogCapture log;
        RawLinkClient device(host.port());
        ASSERT_TRUE(device.pair(u"JUDGE-G7-raw"_s, testJoinCode, g7Key));
        g7Key = device.deviceKey.isEmpty() ? g7Key : device.deviceKey;
        const auto before = recorder.countFrom(u"JUDGE-G7"_s);
        device.sendPacket(packet);
        if (size <= qsizetype(bound)) {
            ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-G7"_s) == before + 1; }));
            EXPECT_TRUE(device.isOpen());
        } else {
            ASSERT_TRUE(device.waitClosed());
            EXPECT_TRUE(log.contains(u"⚠️ Judge link packet of %1 bytes from JUDGE-G7-raw is over the 64 KiB limit"_s.arg(size)));
            EXPECT_EQ(recorder.countFrom(u"JUDGE-G7"_s), before);
        }
        EXPECT_TRUE(isHeard(recorder, *judge, u"F6"_s));
    }

    // A judge end never sends more than the host takes; the host sends a judge
    // packets far past the old 8 MiB, as a full sync of a big meet needs.
    LogCapture log;
    QString note(40000, u'€');
    judge->send({m::BroadcastBanner{meetID, BroadcastBanner{QUuid::createUuid(), note, AudienceEffect::confetti, 3}}});
    EXPECT_TRUE(log.contains(u"JudgeMCManager send error: packet of"_s));
    EXPECT_TRUE(log.contains(u"over the 64 KiB limit"_s));

    const QByteArray big = R"({"type":"newMeetStarted","meetID":")" + meetID.toString(QUuid::WithoutBraces).toUtf8()
        + R"(","pad":")" + QByteArray(9 * 1024 * 1024, 'p') + "\"}";
    const Peer judgePeer = *host.peerForJudgeDevice(u"F6"_s);
    EXPECT_FALSE(host.linkServer()->send(big, {judgePeer}));
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"HOST-"_s) == 1; }, 30000));
    EXPECT_EQ(recorder.messagesFrom(u"HOST-"_s).first().message.type(), MessageType::newMeetStarted);
    const auto refused = host.linkServer()->send(QByteArray(qsizetype(options.hostPacketLimit) + 1, ' '), {judgePeer});
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains(u"is over the 16 MiB limit"_s)) << refused->toStdString();
}

// A device that floods the link gets its packets handled a few at a time,
// taking turns with the other connections: another judge is heard while the
// flood is still being read, not after it.
//
// The whole flood reaches the host before the host reads a packet of it, and
// each message of the judge reaches the host while the host is between two
// packets of the flood (the test runs the host on this thread and holds it
// there), so the order the host handles them in shows its turns, however
// fast either side is. A host that read all a connection holds at once would
// hear the judge only after the flood.
TEST(HostileClients, AFloodTakesTurnsWithTheOtherJudges)
{
    HostLinkOptions options = loopbackHostOptions();
    options.devicePacketsPerSecond = options.devicePacketBurst = 1000000; // turns alone here
    options.deviceWorkMsPerSecond = options.deviceWorkBurstMs = 1000000;
    HostMCManager host(options);
    LinkRecorder recorder;
    std::unique_ptr<JudgeMCManager> judge;
    ASSERT_TRUE(pairs(host, judge, u"N1"_s));
    RawLinkClient flooder(host.port());
    ASSERT_TRUE(flooder.pair(u"JUDGE-FL-raw"_s));
    QSslSocket* judgeSocket = linkSocketOf(*judge);
    ASSERT_NE(judgeSocket, nullptr);

    // Many turns' worth, small enough for the system to hold for the host.
    constexpr int kFlood = 40 * PeerConnection::packetsPerTurn;
    const QByteArray one = PacketFramer::frame(NetworkMessage{m::MeetCompleted{meetID}}.encode());
    flooder.socket.write(one.repeated(kFlood));
    ASSERT_TRUE(deliverNow(flooder.socket)) << "the flood did not reach the host";

    // Three messages of the judge, one after another: each is sent as the
    // host hands on a packet of the flood, once the one before was heard.
    constexpr int kMessages = 3;
    const auto floodHeard = [&] { return recorder.countFrom(u"JUDGE-FL"_s); };
    QList<qsizetype> floodHeardBefore; // per message of the judge
    int sent = 0;
    bool delivered = true;
    recorder.onNote = [&](const Notification& n) {
        if (n.name != LinkNotification::didReceiveNetworkMessage)
            return;
        const QString from = n.object.value<ReceivedNetworkMessage>().peer.displayName;
        if (from.startsWith(u"JUDGE-N1"_s)) {
            floodHeardBefore.push_back(floodHeard());
        } else if (from.startsWith(u"JUDGE-FL"_s) && sent == floodHeardBefore.size() && sent < kMessages) {
            ++sent;
            judge->send({m::MeetCompleted{meetID}});
            delivered = delivered && deliverNow(*judgeSocket);
        }
    };
    ASSERT_TRUE(waitUntil([&] { return floodHeard() == kFlood && floodHeardBefore.size() == sent; }, 60000))
        << floodHeard() << " of the flood, " << floodHeardBefore.size() << " of the judge";
    recorder.onNote = nullptr;
    ASSERT_TRUE(delivered);
    EXPECT_EQ(sent, kMessages) << "the flood was all heard before the judge had its turns";
    for (qsizetype i = 0; i < floodHeardBefore.size(); ++i)
        EXPECT_LT(floodHeardBefore[i], kFlood) << "message " << i << " was heard after the whole flood";
    EXPECT_TRUE(flooder.isOpen());
}

// A device that stops reading while the host keeps sending is closed once
// what it has not taken passes the bound; the host's memory goes with it.
TEST(HostileClients, ADeviceThatStopsReadingIsClosedPastItsUnsentBound)
{
    HostLinkOptions options = loopbackHostOptions();
    options.unsentLimit = 4 * 1024 * 1024;
    // The bounds on ordinary messages left unread are tested on their own.
    options.echoUnsentLimit = options.totalEchoUnsentLimit = qint64(1) << 40;
    options.unreadLimitMs = qint64(1) << 40;
    HostMCManager host(options);
    LinkRecorder recorder;
    std::unique_ptr<JudgeMCManager> judge;
    ASSERT_TRUE(pairs(host, judge, u"R1"_s));
    RawLinkClient stalled(host.port());
    ASSERT_TRUE(stalled.pair(u"JUDGE-ST-raw"_s));
    ASSERT_TRUE(waitUntil([&] { return host.peerForJudgeDevice(u"ST"_s).has_value(); }));
    const Peer peer = *host.peerForJudgeDevice(u"ST"_s);
    stalled.stopReading();

    LogCapture log;
    const QByteArray packet = NetworkMessage{m::NewMeetStarted{meetID}}.encode() + QByteArray(256 * 1024, ' ');
    qint64 mostUnsent = 0;
    for (int i = 0; i < 2000 && host.linkServer()->isConnected(peer); ++i) {
        host.linkServer()->send(packet, {peer});
        mostUnsent = std::max(mostUnsent, host.linkServer()->unsentBytes(peer));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return !host.linkServer()->isConnected(peer); }));
    EXPECT_EQ(log.count(u"passes the 4 MiB limit, closing the connection"_s), 1);
    EXPECT_TRUE(log.contains(u"⚠️ Judge link: JUDGE-ST-raw has not taken"_s));
    // The limit counts beyond the largest packet left unsent.
    EXPECT_LE(mostUnsent, options.unsentLimit + 4 + packet.size());
    EXPECT_TRUE(isHeard(recorder, *judge, u"R1"_s));
}
