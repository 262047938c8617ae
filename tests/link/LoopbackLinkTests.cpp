// A real host and judge ends over TLS on 127.0.0.1, all in this process.

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/LinkHello.h"
#include "model/Log.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// The join is only started here and goes on after the return, so a caller has to wait with
// waitUntil for the notification it needs before it counts on the link. The host must be listening
// already, because its port is read at once.
std::unique_ptr<JudgeMCManager> joinedJudge(HostMCManager& host, const QString& deviceID,
                                            const QString& code = testJoinCode)
{
    auto judge = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(deviceID, code));
    judge->joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    return judge;
}

// value(0) gives a default Peer when the judge end has no host, so a comparison fails as a normal
// test failure where indexing the empty list would assert.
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
    EXPECT_TRUE(host.myPeerID().displayName.startsWith(u"HOST-"_s));

    LinkRecorder recorder;
    std::optional<Peer> mappedAtPost;
    // The lookup runs inside the notification, which fixes the state of the map at the moment of
    // posting. The same lookup after the wait would also pass if the host added the entry after
    // telling its observers.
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
    EXPECT_EQ(judgePeer.displayName, u"JUDGE-7F3A-judge"_s);
    // The device id is the middle part of the peer name: JUDGE-7F3A-judge gives 7F3A, and that id
    // is the key under which the host maps the peer.
    EXPECT_EQ(connected[0].userInfo, (QVariantMap{{u"deviceID"_s, u"7F3A"_s}}));
    ASSERT_TRUE(mappedAtPost);
    EXPECT_EQ(*mappedAtPost, judgePeer);
    EXPECT_EQ(host.connectedPeers(), QList<Peer>{judgePeer});
    EXPECT_EQ(host.judgeDeviceIDForPeer(judgePeer), u"7F3A"_s);
    EXPECT_TRUE(log.contains(u"🟢 HOST connected: JUDGE-7F3A-judge"_s));
    EXPECT_TRUE(log.contains(u"🔗 HOST registered judge peer: 7F3A → JUDGE-7F3A-judge"_s));

    // The judge end sees the host under the host's own name.
    const Peer hostPeer = recorder.named(LinkNotification::hostReconnected)[0].object.value<Peer>();
    EXPECT_EQ(hostPeer.displayName, host.myPeerID().displayName);
    EXPECT_TRUE(judge->hostWasConnected());
    EXPECT_EQ(judge->connectedPeers(), QList<Peer>{hostPeer});

    // Both directions carry messages.
    judge->send({m::JudgeHello{QStringLiteral("7F3A")}});
    host.send({m::NewMeetStarted{meetID}}, {judgePeer});
    // The recorder hears both ends, so the sender's name prefix tells the directions apart: JUDGE-
    // counts what the host received and HOST- what the judge end received.
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-"_s) == 1 && recorder.countFrom(u"HOST-"_s) == 1; }));
    EXPECT_EQ(recorder.messagesFrom(u"JUDGE-"_s)[0].message.type(), MessageType::judgeHello);
    EXPECT_EQ(recorder.messagesFrom(u"JUDGE-"_s)[0].peer, judgePeer);
    EXPECT_EQ(recorder.messagesFrom(u"HOST-"_s)[0].message.meetID(), meetID);
}

TEST(LoopbackLink, PairingIsRefusedWithoutTheRightJoinCode)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    // Each reason is a fragment of the host's log line. The longer code begins with the right one,
    // so a comparison of prefixes would accept it. The last two rows send no join request at all,
    // one a protocol message and one plain text.
    const struct {
        const char* what;
        QByteArray hello;
        const char* reason;
    } cases[] = {
        {"wrong code", writeJoinRequest(u"JUDGE-A1-x"_s, u"000000"_s), "wrong join code"},
        {"longer code", writeJoinRequest(u"JUDGE-A1-x"_s, testJoinCode + u"0"_s), "wrong join code"},
        {"empty code", writeJoinRequest(u"JUDGE-A1-x"_s, u""_s), "wrong join code"},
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
        // The refused client gets no answer before the close; the reason goes to the host's log.
        EXPECT_TRUE(client.received.isEmpty()) << c.what;
        ASSERT_EQ(log.count(u"⛔️ Judge link refused"_s), 1) << c.what;
        EXPECT_TRUE(log.matching(u"⛔️ Judge link refused"_s)[0].contains(QLatin1String(c.reason))) << c.what;
        // The log line must show neither the code offered in the first row nor the right one,
        // which the longer code contains.
        EXPECT_FALSE(log.matching(u"⛔️ Judge link refused"_s)[0].contains(u"000000"_s)) << c.what;
        EXPECT_FALSE(log.matching(u"⛔️ Judge link refused"_s)[0].contains(testJoinCode)) << c.what;
    }
    // A judge end with the wrong code never connects either.
    auto judge = joinedJudge(host, QStringLiteral("B2"), QStringLiteral("111111"));
    LogCapture log;
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⚠️ Host notConnected"_s); }));
    QCoreApplication::processEvents();
    // The recorder has been listening since before the first row, so an empty list here speaks for
    // the seven raw clients as well as for the judge end.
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
    EXPECT_TRUE(silent.waitClosed());
    EXPECT_TRUE(silentLog.contains(u"no hello in time"_s));
}

TEST(LoopbackLink, DropRemovesTheEntryBeforePeerDisconnectedAndReconnectReplacesIt)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    // Starts as true so that the final check fails if the callback never runs. Each drop
    // overwrites it, so the value tested at the end belongs to the second peer's drop.
    bool mappedAtDisconnect = true;
    recorder.onNote = [&](const Notification& n) {
        if (n.name == LinkNotification::peerDisconnected)
            mappedAtDisconnect = host.judgeDeviceIDForPeer(n.object.value<Peer>()).has_value();
    };

    auto first = joinedJudge(host, QStringLiteral("7F3A"));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 1; }));
    const Peer firstPeer = recorder.named(LinkNotification::peerConnected)[0].object.value<Peer>();

    // The same device joins again (a new peer under the same code): its
    // earlier connection is closed at once, and its drop, told after the
    // newcomer's arrival, leaves the new entry in place.
    LogCapture log;
    auto second = joinedJudge(host, QStringLiteral("7F3A"));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 2; }));
    const Peer secondPeer = recorder.named(LinkNotification::peerConnected)[1].object.value<Peer>();
    // Peers are told apart by more than their name: both carry the same one here, yet they must
    // compare unequal, or the old connection's drop could not be told from the new one's.
    EXPECT_NE(firstPeer, secondPeer);
    EXPECT_EQ(firstPeer.displayName, secondPeer.displayName);
    EXPECT_EQ(log.count(u"🔌 Judge peer updated:"_s), 1);
    EXPECT_TRUE(log.contains(u"🔌 Judge peer updated: 7F3A"_s));
    EXPECT_EQ(host.peerForJudgeDevice(u"7F3A"_s), secondPeer);
    // The first judge end is still alive here, so this drop comes from the host closing the older
    // connection and not from the reset below.
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerDisconnected).size() == 1; }));
    first.reset();
    EXPECT_EQ(recorder.named(LinkNotification::peerDisconnected)[0].object.value<Peer>(), firstPeer);
    EXPECT_TRUE(recorder.named(LinkNotification::peerDisconnected)[0].userInfo.isEmpty());
    // The late drop of firstPeer must not clear the entry for 7F3A, which belongs to secondPeer by
    // now. Removing by device id without comparing the peer would leave the new connection
    // unmapped.
    EXPECT_EQ(host.peerForJudgeDevice(u"7F3A"_s), secondPeer);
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
    // An empty list of recipients sends nothing and logs nothing; it does not mean everyone.
    // Otherwise the total of three at the end of the test would be exceeded.
    host.send({m::MeetCompleted{meetID}}, {});
    host.send({m::MeetCompleted{meetID}}, {gone, connected});
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"HOST-"_s) == 1; }));
    // One reachable peer is enough to keep the log quiet, even though gone was in the list. The
    // skipped line is written when none of the listed peers is connected, and it names them in the
    // order given.
    EXPECT_TRUE(log.lines().isEmpty());

    host.send({m::MeetCompleted{meetID}}, {gone, never});
    EXPECT_EQ(log.lines(), QStringList{u"HostMCManager send skipped — peer(s) not connected: JUDGE-D4-old, JUDGE-E5-x"_s});

    log.clear();
    // NaN cannot be encoded, and send turns that failure into a log line instead of letting the
    // exception reach its caller.
    host.send({m::FinalizeScore{meetID, QUuid::createUuid(), EventType::beam, std::nan("")}}, {connected});
    ASSERT_EQ(log.count(u"HostMCManager send error:"_s), 1);

    // A peer listed twice gets the message twice.
    host.send({m::JudgeResetToLobby{meetID}}, {connected, connected});
    // One message from before plus two for the doubled peer make three; the NaN message adds
    // nothing. The extra turn of the event loop gives a fourth the chance to show up.
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"HOST-"_s) == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.countFrom(u"HOST-"_s), 3);
}

TEST(LoopbackLink, MalformedPacketBetweenTwoGoodOnesIsLoggedAndDropped)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    RawLinkClient client(host.port());
    ASSERT_TRUE(client.waitEncrypted());
    client.sendPacket(writeJoinRequest(u"JUDGE-F6-raw"_s, testJoinCode));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 1; }));
    // The host counts the peer as connected once its answer is on the way; wait for it to arrive.
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<JoinAnswer>(readJoinAnswer(client.received.mid(4))); }));
    // mid(4) skips the four-byte length in front of the packet, since received holds the raw bytes
    // of the stream.
    const auto answer = readJoinAnswer(client.received.mid(4));
    EXPECT_EQ(std::get<JoinAnswer>(answer).peer, host.myPeerID().displayName);

    LogCapture log;
    client.sendPacket(NetworkMessage{m::JudgeHello{QStringLiteral("F6")}}.encode());
    // The level is what fails: 80.5 is not a whole number, while the other fields are valid. The
    // packet is framed correctly, so it gets as far as the decoder.
    client.sendPacket(R"({"type":"judgeBattery","meetID":"11111111-2222-3333-4444-555555555555","deviceID":"F6","level":80.5,"batteryState":"full"})");
    client.sendPacket(NetworkMessage{m::MeetInvalidated{meetID}}.encode());
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-"_s) == 2; }));
    QCoreApplication::processEvents();
    const auto received = recorder.messagesFrom(u"JUDGE-"_s);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].message.type(), MessageType::judgeHello);
    EXPECT_EQ(received[1].message.type(), MessageType::meetInvalidated);
    EXPECT_EQ(log.count(u"MCManager decode error:"_s), 1);
    EXPECT_TRUE(client.isOpen());
}

TEST(LoopbackLink, AnOversizedLengthClosesOnlyThatConnection)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    auto judge = joinedJudge(host, QStringLiteral("G7"));
    RawLinkClient client(host.port());
    ASSERT_TRUE(client.waitEncrypted());
    client.sendPacket(writeJoinRequest(u"JUDGE-H8-raw"_s, testJoinCode));
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerConnected).size() == 2; }));

    LogCapture log;
    // Written straight to the socket to get past the framing of sendPacket. The length is
    // big-endian, 0x00010001 = 65536 + 1 = 65537, and just 64 bytes follow, so the host has to
    // close on the length alone without waiting for the rest.
    client.socket.write(QByteArray::fromHex("00010001") + QByteArray(64, 'x')); // 64 KiB + 1
    ASSERT_TRUE(client.waitClosed());
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::peerDisconnected).size() == 1; }));
    EXPECT_EQ(recorder.named(LinkNotification::peerDisconnected)[0].object.value<Peer>().displayName, u"JUDGE-H8-raw"_s);
    // This limit on what the host takes from a judge is tighter than the framer's default, which
    // lets a packet of 70000 bytes through.
    EXPECT_EQ(log.count(u"over the 64 KiB limit"_s), 1);
    EXPECT_TRUE(log.contains(u"65537 bytes from JUDGE-H8-raw"_s));

    // The other judge is untouched.
    judge->send({m::MeetCompleted{meetID}});
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-G7"_s) == 1; }));
    EXPECT_EQ(host.judgePeerMapSnapshot().keys(), QStringList{u"G7"_s});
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
    // Goes through the link server because that takes raw bytes; host->send encodes a
    // NetworkMessage and could not produce this incomplete score.
    host->linkServer()->send(R"({"type":"score"})", {judgePeer});
    host->send({m::NewMeetStarted{meetID}}, {judgePeer});
    // Packets arrive in order, so once the good message is here the bad one has been dealt with
    // and its log line can be counted.
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"HOST-"_s) == 1; }));
    EXPECT_EQ(log.count(u"JudgeMCManager decode error:"_s), 1);

    // The host goes: after the short delay the judge end gives up on it and resets.
    host.reset();
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::hostDisconnected).size() >= 1; }));
    EXPECT_TRUE(log.contains(u"⚠️ Host notConnected"_s));
    EXPECT_TRUE(log.contains(u"🔴 Resetting MCSession"_s));

    // A host back on the same port is joined again.
    host = std::make_unique<HostMCManager>(loopbackHostOptions(port));
    // joinHost is not called again: the judge end goes back to the address it was given, so the
    // new host must really have the old port.
    ASSERT_EQ(host->port(), port);
    ASSERT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::hostReconnected).size() == 2; }));
    EXPECT_EQ(hostPeerOf(*judge).displayName, host->myPeerID().displayName);
    EXPECT_TRUE(judge->hostWasConnected());
}

TEST(LoopbackLink, APinnedFingerprintRefusesAnyOtherHost)
{
    HostMCManager host(loopbackHostOptions());
    ASSERT_FALSE(host.certificateFingerprint().isEmpty());
    LinkRecorder recorder;
    // The wrong pin has to come first: the recorder is shared by both rounds, so the check that no
    // host connected can hold only until the right pin has joined.
    for (const QString& pin : {QStringLiteral("00:11"), host.certificateFingerprint()}) {
        JudgeLinkOptions options = loopbackJudgeOptions(QStringLiteral("K1"));
        options.pinnedFingerprint = pin;
        LogCapture log;
        JudgeMCManager judge(options);
        judge.joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
        if (pin == host.certificateFingerprint()) {
            EXPECT_TRUE(waitUntil([&] { return recorder.named(LinkNotification::hostReconnected).size() == 1; }));
        } else {
            EXPECT_TRUE(waitUntil([&] { return log.contains(u"does not match the pinned one"_s); }));
            EXPECT_TRUE(recorder.named(LinkNotification::hostReconnected).isEmpty());
        }
    }
}
