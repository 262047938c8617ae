// A judge device code is bound to a key at its first pairing with the host:
// the device keeps the key and brings it in every later hello; a hello for
// the code without it is refused with the reason, and the device that holds
// the code keeps its connection. The host keeps only the key's digest, in a
// file only the user reads, so a binding outlives the host; forgetting it
// frees the code.

#include <gtest/gtest.h>

#include <memory>

#include "LinkTestSupport.h"
#include "model/Log.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;
namespace m = corvexa::message;

namespace {

constexpr int kPairWithinMs = 10000;

struct DeviceKeys : ::testing::Test {
    void SetUp() override { forgetDeviceKeys(); }
    void TearDown() override { forgetDeviceKeys(); }
};

// A judge end with the code joins the host with what its keyring holds.
std::unique_ptr<JudgeMCManager> judgeEnd(const HostMCManager& host, const QString& code,
                                         std::shared_ptr<DeviceKeyring> keyring = {})
{
    JudgeLinkOptions options = loopbackJudgeOptions(code);
    if (keyring)
        options.keyring = std::move(keyring);
    auto judge = std::make_unique<JudgeMCManager>(options);
    judge->joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    return judge;
}

bool paired(const HostMCManager& host, const JudgeMCManager& judge)
{
    return waitUntil([&] { return host.peerForJudgeDevice(judge.deviceID()).has_value() && judge.hostWasConnected(); },
                     kPairWithinMs);
}

// The judge end says something and the host hears it from that end.
bool isHeard(const LinkRecorder& recorder, JudgeMCManager& judge)
{
    const auto before = recorder.countFrom(judge.myPeerID().displayName);
    judge.send({m::MeetCompleted{meetID}});
    return waitUntil([&] { return recorder.countFrom(judge.myPeerID().displayName) > before; }, kPairWithinMs);
}

// A keyring that holds a key of its own making for every host.
std::shared_ptr<DeviceKeyring> madeUpKey(const HostMCManager& host)
{
    auto keyring = std::make_shared<MemoryDeviceKeyring>();
    keyring->keep(host.certificateFingerprint(), makeDeviceKey());
    return keyring;
}

} // namespace

TEST_F(DeviceKeys, ACodeIsBoundAtItsFirstPairingAndPairsOnlyWithItsKey)
{
    LogCapture log;
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    QList<QPair<QString, QString>> claims;
    QObject::connect(&host, &HostMCManager::judgeDeviceKeyRefused,
                     [&](const QString& code, const QString& address) { claims.push_back({code, address}); });

    // The first pairing binds the code and gives the device its key.
    const auto real = judgeEnd(host, u"7F"_s);
    ASSERT_TRUE(paired(host, *real));
    ASSERT_TRUE(isHeard(recorder, *real));
    const QString key = testKeyring(u"7F"_s)->keyFor(host.certificateFingerprint());
    EXPECT_GE(key.size(), 43); // 256 bits in base64
    EXPECT_TRUE(host.isBoundJudgeDevice(u"7F"_s));
    const Peer realPeer = *host.peerForJudgeDevice(u"7F"_s);

    // What the host keeps is the key's digest, readable by the user alone.
    QFile kept(DeviceBindings::defaultPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray bindings = kept.readAll();
    EXPECT_TRUE(bindings.contains("7F"));
    EXPECT_FALSE(bindings.contains(key.toUtf8()));
    EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // Another device with the code, without a key or with another one, is
    // refused with the reason; the device holding the code stays paired.
    struct Case {
        const char* what;
        std::shared_ptr<DeviceKeyring> keyring;
    };
    const QList<Case> impostors{
        {"no key", std::make_shared<MemoryDeviceKeyring>()},
        {"a made-up key", madeUpKey(host)},
    };
    for (const Case& c : impostors) {
        SCOPED_TRACE(c.what);
        const auto impostor = judgeEnd(host, u"7F"_s, c.keyring);
        ASSERT_TRUE(waitUntil([&] { return !impostor->refusal().isEmpty(); }, kPairWithinMs));
        EXPECT_TRUE(impostor->refusal().contains(u"paired with another device"_s));
        EXPECT_FALSE(impostor->hostWasConnected());
        EXPECT_TRUE(c.keyring->keyFor(host.certificateFingerprint()).isEmpty()
                    || c.keyring->keyFor(host.certificateFingerprint()) != key);
        EXPECT_EQ(host.peerForJudgeDevice(u"7F"_s), realPeer);
        EXPECT_EQ(host.connectedPeers(), QList<Peer>{realPeer});
        EXPECT_TRUE(isHeard(recorder, *real));
    }
    EXPECT_TRUE(recorder.named(LinkNotification::peerDisconnected).isEmpty());
    ASSERT_EQ(claims.size(), 2);
    EXPECT_EQ(claims.at(1), qMakePair(u"7F"_s, u"127.0.0.1"_s));
    // One line a minute, naming the address.
    EXPECT_EQ(log.count(u"⛔️ Judge link refused JUDGE-7F-judge at 127.0.0.1"_s), 1);
    EXPECT_EQ(log.count(u"device code 7F is paired with another device"_s), 1);
    EXPECT_FALSE(log.lines().join(u'\n').contains(key));

    // The device itself, back with its key on a new connection, replaces its
    // earlier one (a dropped network link) and keeps its key.
    const auto again = judgeEnd(host, u"7F"_s);
    ASSERT_TRUE(waitUntil([&] { return again->hostWasConnected(); }, kPairWithinMs));
    EXPECT_EQ(log.count(u"connected again; its earlier connection is closed"_s), 1);
    EXPECT_TRUE(isHeard(recorder, *again));
    EXPECT_EQ(testKeyring(u"7F"_s)->keyFor(host.certificateFingerprint()), key);
}

TEST_F(DeviceKeys, ABindingOutlivesTheHostAndForgettingItFreesTheCode)
{
    QString key;
    {
        HostMCManager first(loopbackHostOptions());
        const auto real = judgeEnd(first, u"K1"_s);
        ASSERT_TRUE(paired(first, *real));
        key = testKeyring(u"K1"_s)->keyFor(first.certificateFingerprint());
    }
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    EXPECT_TRUE(host.isBoundJudgeDevice(u"K1"_s));
    const auto stranger = std::make_shared<MemoryDeviceKeyring>();
    {
        const auto impostor = judgeEnd(host, u"K1"_s, stranger);
        ASSERT_TRUE(waitUntil([&] { return !impostor->refusal().isEmpty(); }, kPairWithinMs));
    }
    const auto real = judgeEnd(host, u"K1"_s);
    ASSERT_TRUE(paired(host, *real));
    ASSERT_TRUE(isHeard(recorder, *real));

    // Forgotten, the code pairs the next device as for the first time: it
    // gets a key of its own.
    EXPECT_TRUE(host.forgetJudgeDevice(u"K1"_s));
    EXPECT_FALSE(host.isBoundJudgeDevice(u"K1"_s));
    const auto replacement = judgeEnd(host, u"K1"_s, stranger);
    ASSERT_TRUE(waitUntil([&] { return replacement->hostWasConnected(); }, kPairWithinMs));
    ASSERT_TRUE(isHeard(recorder, *replacement));
    const QString newKey = stranger->keyFor(host.certificateFingerprint());
    EXPECT_FALSE(newKey.isEmpty());
    EXPECT_NE(newKey, key);
    EXPECT_TRUE(host.isBoundJudgeDevice(u"K1"_s));
}

// A device may never have read the answer that carried its key: a binding
// made for a connection that closes before the device says anything is
// undone, and one the device has used stays.
TEST_F(DeviceKeys, ABindingIsUndoneWhenTheDeviceLeavesBeforeUsingIt)
{
    HostMCManager host(loopbackHostOptions());
    LinkRecorder recorder;
    {
        RawLinkClient silent(host.port());
        ASSERT_TRUE(silent.pair(u"JUDGE-Q1-raw"_s));
        EXPECT_FALSE(silent.deviceKey.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return host.isBoundJudgeDevice(u"Q1"_s); }));
        silent.socket.disconnectFromHost();
        ASSERT_TRUE(waitUntil([&] { return !host.isBoundJudgeDevice(u"Q1"_s); }));
    }
    RawLinkClient talker(host.port());
    ASSERT_TRUE(talker.pair(u"JUDGE-Q1-raw"_s));
    talker.sendPacket(NetworkMessage{m::MeetCompleted{meetID}}.encode());
    ASSERT_TRUE(waitUntil([&] { return recorder.countFrom(u"JUDGE-Q1"_s) == 1; }));
    talker.socket.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !host.peerForJudgeDevice(u"Q1"_s).has_value(); }));
    EXPECT_TRUE(host.isBoundJudgeDevice(u"Q1"_s));
}

// The hello's key travels as text of bounded length; the host's refusal is
// told apart from an answer that does not read.
TEST(DeviceKeyHello, KeysAndRefusalsReadAsTheyWereWritten)
{
    const auto request = readJoinRequest(writeJoinRequest(u"JUDGE-A1-x"_s, u"123456"_s, u"k3y"_s));
    ASSERT_TRUE(std::holds_alternative<JoinRequest>(request));
    EXPECT_EQ(std::get<JoinRequest>(request).deviceKey, u"k3y"_s);
    const auto without = readJoinRequest(writeJoinRequest(u"JUDGE-A1-x"_s, u"123456"_s));
    ASSERT_TRUE(std::holds_alternative<JoinRequest>(without));
    EXPECT_FALSE(std::get<JoinRequest>(without).deviceKey.has_value());
    const QByteArray tooLong = R"({"peer":"JUDGE-A1-x","joinCode":"1","deviceKey":")" + QByteArray(129, 'k') + "\"}";
    for (const QByteArray& bad : {QByteArray(R"({"peer":"JUDGE-A1-x","joinCode":"1","deviceKey":7})"), tooLong}) {
        const auto refused = readJoinRequest(bad);
        ASSERT_TRUE(std::holds_alternative<HelloError>(refused)) << bad.constData();
        EXPECT_EQ(std::get<HelloError>(refused).reason, u"hello whose device key is not text or too long"_s);
    }

    const auto answer = readJoinAnswer(writeJoinAnswer(u"HOST-x"_s, u"k3y"_s));
    ASSERT_TRUE(std::holds_alternative<JoinAnswer>(answer));
    EXPECT_EQ(std::get<JoinAnswer>(answer).deviceKey, u"k3y"_s);
    const auto refusal = readJoinAnswer(writeJoinRefusal(u"go away"_s));
    ASSERT_TRUE(std::holds_alternative<HelloError>(refusal));
    EXPECT_TRUE(std::get<HelloError>(refusal).byHost);
    EXPECT_EQ(std::get<HelloError>(refusal).reason, u"go away"_s);
    const auto garbled = readJoinAnswer("[1]");
    ASSERT_TRUE(std::holds_alternative<HelloError>(garbled));
    EXPECT_FALSE(std::get<HelloError>(garbled).byHost);

    EXPECT_NE(makeDeviceKey(), makeDeviceKey());
    const QString key = makeDeviceKey();
    EXPECT_TRUE(deviceKeyMatches(key, deviceKeyDigest(key)));
    EXPECT_FALSE(deviceKeyMatches(key + u'x', deviceKeyDigest(key)));
}
