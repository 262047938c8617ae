// A real host and judge ends over TLS on 127.0.0.1, all in this process.

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/LinkHello.h"
#include "model/Log.h"

using namespace corvexa;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

const QUuid meetID = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

std::unique_ptr<JudgeMCManager> joinedJudge(HostMCManager& host, const QString& deviceID,
                                            const QString& code = testJoinCode)
{
    auto judge = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(deviceID, code));
    judge->joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    return judge;
}

Peer hostPeerOf(const JudgeMCManager& judge)
{
    return judge.connectedPeers().value(0);
}

} // namespace

TEST(LoopbackLink, PairedJudgeIsMappedBeforePeerConnectedIsPosted)
{
    LogCapture log;
    HostMCManager host(loopbackHostOptions());
    ASSERT_TRUE(host.isListening());
    ASSERT_NE(host.port(), 0);
    EXPECT_TRUE(host.myPeerID().displayName.startsWith("HOST-"));

    LinkRecorder recorder;
    std::optional<Peer> mappedAtPost;
    recorder.onNote = [&](const Notification& n) {
        if (n.name == LinkNotification::peerConnected)
            mappedAtPost = host.peerForJudgeDevice(QStringLiteral("7F3A"));
    };
    auto judge = joinedJudge(host, QStringLiteral("7F3A"));
    ASSERT_TRUE(waitUntil([&] { return !recorder.named(LinkNotification::hostReconnected).isEmpty()
                                       && !recorder.named(LinkNotification::peerConnected).isEmpty(); }));

    const auto connected = recorder.named(LinkNotification::peerConnected);
    ASSERT_EQ(connected.size(), 1);
    const Peer judgePeer = connected[0].object.value<Peer>();
    EXPECT_EQ(judgePeer.displayName, "JUDGE-7F3A-judge");
    EXPECT_EQ(connected[0].userInfo, (QVariantMap{{"deviceID", "7F3A"}}));
    ASSERT_TRUE(mappedAtPost);
    EXPECT_EQ(*mappedAtPost, judgePeer);
    EXPECT_EQ(host.connectedPeers(), QList<Peer>{judgePeer});
    EXPECT_EQ(host.judgeDeviceIDForPeer(judgePeer), "7F3A");
    EXPECT_TRUE(log.contains("🟢 HOST connected: JUDGE-7F3A-judge"));
    EXPECT_TRUE(log.contains("🔗 HOST registered judge peer: 7F3A → JUDGE-7F3A-judge"));

    // The judge end sees the host under the host's own name.
    const Peer hostPeer = recorder.named(LinkNotification::hostReconnected)[0].object.value<Peer>();
    EXPECT_EQ(hostPeer.displayName, host.myPeerID().displayName);
    EXPECT_TRUE(judge->hostWasConnected());
    EXPECT_EQ(judge->connectedPeers(), QList<Peer>{hostPeer});

    // Both directions carry messages.
    judge->send({m::JudgeHello{QStringLiteral("7F3A")}});
    host.send({m::NewMeetStarted{meetID}}, {judgePeer});
    ASSERT_TRUE(waitUntil([&] { return recorder.messagesFrom("JUDGE-").size() == 1 && recorder.messagesFrom("HOST-").size() == 1; }));
    EXPECT_EQ(recorder.messagesFrom("JUDGE-")[0].message.type(), MessageType::judgeHello);
    EXPECT_EQ(recorder.messagesFrom("JUDGE-")[0].peer, judgePeer);
    EXPECT_EQ(recorder.messagesFrom("HOST-")[0].message.meetID(), meetID);
}

TEST(LoopbackLink, PairingIsRefusedWithoutTheRightJoinCode)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    const struct {
        const char* what;
        QByteArray hello;
        const char* reason;
    } cases[] = {
        {"wrong code", writeJoinRequest("JUDGE-A1-x", "000000"), "wrong join code"},
        {"longer code", writeJoinRequest("JUDGE-A1-x", testJoinCode + "0"), "wrong join code"},
        {"empty code", writeJoinRequest("JUDGE-A1-x", ""), "wrong join code"},
        {"missing code", R"({"peer":"JUDGE-A1-x"})", "no join code"},
        {"code not text", R"({"peer":"JUDGE-A1-x","joinCode":482913})", "join code is not text"},
        {"protocol message first", R"({"type":"judgeHello","deviceID":"A1"})", "peer name"},
        {"not json", "hello", "not a hello"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        RawLinkClient client(host.port());
        ASSERT_TRUE(client.waitEncrypted()) << c.what;
        client.sendPacket(c.hello);
        EXPECT_TRUE(client.waitClosed()) << c.what;
        EXPECT_TRUE(client.received.isEmpty()) << c.what;
        ASSERT_EQ(log.count("⛔️ Judge link refused"), 1) << c.what;
        EXPECT_TRUE(log.matching("⛔️ Judge link refused")[0].contains(c.reason)) << c.what;
        EXPECT_FALSE(log.matching("⛔️ Judge link refused")[0].contains("000000")) << c.what;
        EXPECT_FALSE(log.matching("⛔️ Judge link refused")[0].contains(testJoinCode)) << c.what;
    }
    // A judge end with the wrong code never connects either.
    auto judge = joinedJudge(host, QStringLiteral("B2"), QStringLiteral("111111"));
    LogCapture log;
    ASSERT_TRUE(waitUntil([&] { return log.contains("⚠️ Host notConnected"); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.named(LinkNotification::peerConnected).isEmpty());
    EXPECT_TRUE(recorder.named(LinkNotification::hostReconnected).isEmpty());
    EXPECT_TRUE(host.connectedPeers().isEmpty());
    EXPECT_TRUE(host.judgePeerMapSnapshot().isEmpty());

    // A connection that never says hello is closed after the hello time-out.
    HostLinkOptions quick = loopbackHostOptions();
    quick.helloTimeoutMs = 200;
    HostMCManager quickHost(quick);
    LogCapture silentLog;
    RawLinkClient silent(quickHost.port());
    ASSERT_TRUE(silent.waitEncrypted());
    EXPECT_TRUE(silent.waitClosed(3000));
    EXPECT_TRUE(silentLog.contains("no hello in time"));
}

TEST(LoopbackLink, DropRemovesTheEntryBeforePeerDisconnectedAndReconnectReplacesIt)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    bool mappedAtDisconnect = true;
    recorder.onNote = [&](const Notification& n) {
        if (n.name == LinkNotification::peerDisconnected)
            mappedAtDisconnect = host.judgeDeviceIDForPeer(n.object.value<Peer>()).has_value();
    };

    auto first = joinedJudge(host, QStringLiteral("7F3A"));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 1; }));
    const Peer firstPeer = recorder.named(LinkNotification::peerConnected)[0].object.value<Peer>();

    // The same device joins again (a new peer under the same code) while the old one lingers.
    LogCapture log;
    auto second = joinedJudge(host, QStringLiteral("7F3A"));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 2; }));
    const Peer secondPeer = recorder.named(LinkNotification::peerConnected)[1].object.value<Peer>();
    EXPECT_NE(firstPeer, secondPeer);
    EXPECT_EQ(firstPeer.displayName, secondPeer.displayName);
    EXPECT_EQ(log.count("🔌 Judge peer updated:"), 1);
    EXPECT_TRUE(log.contains("🔌 Judge peer updated: 7F3A"));
    EXPECT_EQ(host.peerForJudgeDevice("7F3A"), secondPeer);

    // The old peer's drop leaves the new entry in place.
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerDisconnected).size() == 1; }));
    EXPECT_EQ(recorder.named(LinkNotification::peerDisconnected)[0].object.value<Peer>(), firstPeer);
    EXPECT_TRUE(recorder.named(LinkNotification::peerDisconnected)[0].userInfo.isEmpty());
    EXPECT_EQ(host.peerForJudgeDevice("7F3A"), secondPeer);
    EXPECT_EQ(host.connectedPeers(), QList<Peer>{secondPeer});

    // The new peer's drop empties the map before observers hear of it.
    second.reset();
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerDisconnected).size() == 2; }));
    EXPECT_FALSE(mappedAtDisconnect);
    EXPECT_TRUE(host.judgePeerMapSnapshot().isEmpty());
    EXPECT_TRUE(host.connectedPeers().isEmpty());
}

TEST(LoopbackLink, SendReachesConnectedPeersAndNamesTheOthers)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    auto judge = joinedJudge(host, QStringLiteral("C3"));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 1; }));
    const Peer connected = recorder.named(LinkNotification::peerConnected)[0].object.value<Peer>();
    const Peer gone = Peer::make(QStringLiteral("JUDGE-D4-old"));
    const Peer never = Peer::make(QStringLiteral("JUDGE-E5-x"));

    LogCapture log;
    host.send({m::MeetCompleted{meetID}}, {});
    host.send({m::MeetCompleted{meetID}}, {gone, connected});
    ASSERT_TRUE(waitUntil([&] { return recorder.messagesFrom("HOST-").size() == 1; }));
    EXPECT_TRUE(log.lines().isEmpty());

    host.send({m::MeetCompleted{meetID}}, {gone, never});
    EXPECT_EQ(log.lines(), QStringList{"HostMCManager send skipped — peer(s) not connected: JUDGE-D4-old, JUDGE-E5-x"});

    log.clear();
    host.send({m::FinalizeScore{meetID, QUuid::createUuid(), EventType::beam, std::nan("")}}, {connected});
    ASSERT_EQ(log.count("HostMCManager send error:"), 1);

    // A peer listed twice gets the message twice.
    host.send({m::JudgeResetToLobby{meetID}}, {connected, connected});
    ASSERT_TRUE(waitUntil([&] { return recorder.messagesFrom("HOST-").size() == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.messagesFrom("HOST-").size(), 3);
}

TEST(LoopbackLink, MalformedPacketBetweenTwoGoodOnesIsLoggedAndDropped)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    RawLinkClient client(host.port());
    ASSERT_TRUE(client.waitEncrypted());
    client.sendPacket(writeJoinRequest("JUDGE-F6-raw", testJoinCode));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 1; }));
    // The host counts the peer as connected once its answer is on the way; wait for it to arrive.
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<QString>(readJoinAnswer(client.received.mid(4))); }));
    const auto answer = readJoinAnswer(client.received.mid(4));
    EXPECT_EQ(std::get<QString>(answer), host.myPeerID().displayName);

    LogCapture log;
    client.sendPacket(NetworkMessage{m::JudgeHello{QStringLiteral("F6")}}.encode());
    client.sendPacket(R"({"type":"judgeBattery","meetID":"11111111-2222-3333-4444-555555555555","deviceID":"F6","level":80.5,"batteryState":"full"})");
    client.sendPacket(NetworkMessage{m::MeetInvalidated{meetID}}.encode());
    ASSERT_TRUE(waitUntil([&] { return recorder.messagesFrom("JUDGE-").size() == 2; }));
    QCoreApplication::processEvents();
    const auto received = recorder.messagesFrom("JUDGE-");
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].message.type(), MessageType::judgeHello);
    EXPECT_EQ(received[1].message.type(), MessageType::meetInvalidated);
    EXPECT_EQ(log.count("MCManager decode error:"), 1);
    EXPECT_TRUE(client.isOpen());
}

TEST(LoopbackLink, AnOversizedLengthClosesOnlyThatConnection)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    auto judge = joinedJudge(host, QStringLiteral("G7"));
    RawLinkClient client(host.port());
    ASSERT_TRUE(client.waitEncrypted());
    client.sendPacket(writeJoinRequest("JUDGE-H8-raw", testJoinCode));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 2; }));

    LogCapture log;
    client.socket.write(QByteArray::fromHex("00800001") + QByteArray(64, 'x')); // 8 MiB + 1
    ASSERT_TRUE(client.waitClosed());
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerDisconnected).size() == 1; }));
    EXPECT_EQ(recorder.named(LinkNotification::peerDisconnected)[0].object.value<Peer>().displayName, "JUDGE-H8-raw");
    EXPECT_EQ(log.count("over the 8 MiB limit"), 1);
    EXPECT_TRUE(log.contains("8388609 bytes from JUDGE-H8-raw"));

    // The other judge is untouched.
    judge->send({m::MeetCompleted{meetID}});
    ASSERT_TRUE(waitUntil([&] { return recorder.messagesFrom("JUDGE-G7").size() == 1; }));
    EXPECT_EQ(host.judgePeerMapSnapshot().keys(), QStringList{"G7"});
}

TEST(LoopbackLink, JudgeEndNoticesTheHostGoingAndComingBack)
{
    auto host = std::make_unique<HostMCManager>(loopbackHostOptions());
    const quint16 port = host->port();
    LinkRecorder recorder;
    auto judge = joinedJudge(*host, QStringLiteral("J9"));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::hostReconnected).size() == 1; }));
    EXPECT_TRUE(judge->hasInvitedHost());

    // A packet the judge end cannot read is logged and dropped.
    LogCapture log;
    const Peer judgePeer = host->connectedPeers().value(0);
    host->linkServer()->send(R"({"type":"score"})", {judgePeer});
    host->send({m::NewMeetStarted{meetID}}, {judgePeer});
    ASSERT_TRUE(waitUntil([&] { return recorder.messagesFrom("HOST-").size() == 1; }));
    EXPECT_EQ(log.count("JudgeMCManager decode error:"), 1);

    // The host goes: after the short delay the judge end gives up on it and resets.
    host.reset();
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::hostDisconnected).size() >= 1; }));
    EXPECT_TRUE(log.contains("⚠️ Host notConnected"));
    EXPECT_TRUE(log.contains("🔴 Resetting MCSession"));

    // A host back on the same port is joined again.
    host = std::make_unique<HostMCManager>(loopbackHostOptions(port));
    ASSERT_EQ(host->port(), port);
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::hostReconnected).size() == 2; }, 8000));
    EXPECT_EQ(hostPeerOf(*judge).displayName, host->myPeerID().displayName);
    EXPECT_TRUE(judge->hostWasConnected());
}

TEST(LoopbackLink, APinnedFingerprintRefusesAnyOtherHost)
{
    HostMCManager host(loopbackHostOptions());
    ASSERT_FALSE(host.certificateFingerprint().isEmpty());
    LinkRecorder recorder;
    for (const QString& pin : {QStringLiteral("00:11"), host.certificateFingerprint()}) {
        JudgeLinkOptions options = loopbackJudgeOptions(QStringLiteral("K1"));
        options.pinnedFingerprint = pin;
        LogCapture log;
        JudgeMCManager judge(options);
        judge.joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
        if (pin == host.certificateFingerprint()) {
            EXPECT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::hostReconnected).size() == 1; }));
        } else {
            EXPECT_TRUE(waitUntil([&] { return log.contains("does not match the pinned one"); }));
            EXPECT_TRUE(recorder.named(LinkNotification::hostReconnected).isEmpty());
        }
    }
}
