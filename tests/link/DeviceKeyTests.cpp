// A judge device code is bound to a key at its first pairing with the host:
// the device keeps the key and brings it in every later hello; a hello for
// the code without it is refused with the reason, and the device that holds
// the code keeps its connection. The host keeps only the key's digest, in a
// file only the user reads, so a binding outlives the host; forgetting it
// frees the code.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

#include "../model/MeetTestData.h"
#include "LinkTestSupport.h"
#include "model/Files.h"
#include "model/Log.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;
namespace m = corvexa::message;

namespace {

// Bounds only a hang: a pairing on a machine with every core busy (and a
// sanitizer build) may take many seconds.
constexpr int kPairWithinMs = 120000;

struct DeviceKeys : ::testing::Test {
    void SetUp() override { forgetDeviceKeys(); }
    void TearDown() override
    {
        DeviceBindings::setWriteHook({});
        forgetDeviceKeys();
    }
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
    host.linkServer()->finishBindingWrites();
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

// A device paired again under a new code with the key of its old one: the
// new binding keeps the old code (and the codes before it), in the file
// too; a code the director freed is still known by its key while the host
// runs. A file written before bindings kept former codes reads as before.
TEST_F(DeviceKeys, ABindingKeepsTheCodesItsDeviceHadBefore)
{
    QString keyA;
    QString keyB;
    {
        DeviceBindings bindings(DeviceBindings::defaultPath());
        keyA = bindings.bind(u"A"_s, {}).value_or(QString());
        EXPECT_EQ(bindings.codeOfKey(keyA), u"A"_s);
        EXPECT_FALSE(bindings.codeOfKey(u"not a key"_s));
        keyB = bindings.bind(u"B"_s, {}, QStringList{u"A"_s}).value_or(QString());
        bindings.bind(u"C"_s, {}, QStringList{u"B"_s} + bindings.formerCodes(u"B"_s));
        EXPECT_EQ(bindings.formerCodes(u"C"_s), (QStringList{u"B"_s, u"A"_s}));
        EXPECT_TRUE(bindings.formerCodes(u"A"_s).isEmpty());
        EXPECT_TRUE(bindings.forget(u"A"_s, DeviceBindings::Forget::freed));
        EXPECT_EQ(bindings.codeOfKey(keyA), u"A"_s);
        EXPECT_EQ(bindings.check(u"A"_s, keyA), DeviceBindings::Check::unbound);
        bindings.finishWrites();
    }
    {
        DeviceBindings again(DeviceBindings::defaultPath());
        EXPECT_EQ(again.formerCodes(u"B"_s), QStringList{u"A"_s});
        EXPECT_EQ(again.formerCodes(u"C"_s), (QStringList{u"B"_s, u"A"_s}));
        EXPECT_EQ(again.codeOfKey(keyB), u"B"_s);
        EXPECT_FALSE(again.codeOfKey(keyA)); // freed before the restart
    }
    // The file as an older build wrote it.
    QFile file(DeviceBindings::defaultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json j = parseJson(file.readAll());
    file.close();
    for (Json& device : j.at("devices"))
        device.erase("formerCodes");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(j.dump()));
    file.close();
    DeviceBindings older(DeviceBindings::defaultPath());
    EXPECT_FALSE(older.lost());
    EXPECT_EQ(older.check(u"B"_s, keyB), DeviceBindings::Check::matches);
    EXPECT_TRUE(older.formerCodes(u"C"_s).isEmpty());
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

// A pairing file that does not read wholly binds nothing. Whatever stands
// at its place goes aside under a name of its own, and the host tells what
// became of it; every device pairs again as for the first time (a device
// without a key too), told apart as paired anew; the file the host writes
// afterwards never replaces the one kept aside.
TEST_F(DeviceKeys, AnUnreadablePairingFileIsKeptAsideAndNeverWrittenOver)
{
    QByteArray whole;
    {
        HostMCManager earlier(loopbackHostOptions());
        LinkRecorder recorder;
        const auto tablet = judgeEnd(earlier, u"K1"_s);
        ASSERT_TRUE(paired(earlier, *tablet));
        ASSERT_TRUE(isHeard(recorder, *tablet));
    }
    whole = testdata::fileBytes(DeviceBindings::defaultPath());
    ASSERT_TRUE(whole.contains("K1"));
    const QString path = DeviceBindings::defaultPath();
    const QDir folder = QFileInfo(path).absoluteDir();

    // A picture's head with NULs in it, then words.
    static constexpr char kGarbage[] = "\x89PNG\r\n\x1a\n\0\0 not the pairings";
    struct Case {
        const char* what;
        QByteArray bytes;
        bool folder = false;
    };
    const QList<Case> cases{
        {"cut short", whole.left(whole.size() / 2)},
        {"garbage", QByteArray(kGarbage, sizeof kGarbage - 1)},
        {"empty", QByteArray()},
        {"a folder in its place", QByteArray(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetDeviceKeys();
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_TRUE(testdata::writeFile(path + u"/inside.txt"_s, "kept"));
        } else {
            ASSERT_TRUE(testdata::writeFile(path, c.bytes));
        }
        LogCapture log;
        HostMCManager host(loopbackHostOptions());
        LinkRecorder recorder;
        const DeviceBindings& bindings = host.linkServer()->deviceBindings();
        ASSERT_TRUE(bindings.lost().has_value());
        EXPECT_EQ(bindings.lost()->file, u"judge-device-bindings.json"_s);
        EXPECT_EQ(bindings.lost()->folder, QDir::toNativeSeparators(folder.absolutePath()));
        const QString aside = bindings.lost()->keptAs;
        ASSERT_EQ(bindingsKeptAside(), QStringList{aside});
        EXPECT_TRUE(aside.startsWith(u"judge-device-bindings-unreadable-"_s) && aside.endsWith(u".json"_s)) << aside.toStdString();
        EXPECT_TRUE(log.contains(u"🗃️ Unreadable judge device bindings kept aside as: "_s + aside));
        EXPECT_FALSE(host.isBoundJudgeDevice(u"K1"_s));

        // A device without a key pairs under the code, as for the first time,
        // and is told apart; so is any other device that pairs now.
        const auto device = judgeEnd(host, u"K1"_s, std::make_shared<MemoryDeviceKeyring>());
        ASSERT_TRUE(paired(host, *device));
        ASSERT_TRUE(isHeard(recorder, *device));
        EXPECT_TRUE(bindings.isBoundAnew(u"K1"_s));

        // The file written holds the new binding; the one aside is as it was.
        host.linkServer()->finishBindingWrites();
        EXPECT_TRUE(testdata::fileBytes(path).contains("K1"));
        if (c.folder)
            EXPECT_EQ(testdata::fileBytes(folder.filePath(aside) + u"/inside.txt"_s), "kept");
        else
            EXPECT_EQ(testdata::fileBytes(folder.filePath(aside)), c.bytes);
    }
    // The file written reads back whole: nothing is lost, nothing told.
    HostMCManager again(loopbackHostOptions());
    EXPECT_FALSE(again.linkServer()->deviceBindings().lost().has_value());
    EXPECT_TRUE(again.isBoundJudgeDevice(u"K1"_s));
    EXPECT_FALSE(again.linkServer()->deviceBindings().isBoundAnew(u"K1"_s));
}

// The pairing file is written on a worker, as the snapshot is: a temporary
// file beside it synced, renamed over it, the folder synced. While a write
// is held there, the link goes on pairing devices and hearing them; the
// bindings made meanwhile are folded into the one write that follows.
TEST_F(DeviceKeys, ThePairingFileIsWrittenOnAWorkerOneWriteAtATime)
{
    QMutex lock;
    QList<Files::DurableStep> steps;
    bool onMainThread = false;
    QSemaphore release;
    std::atomic<bool> holding = false;
    QThread* const mainThread = QThread::currentThread();
    DeviceBindings::setWriteHook([&](Files::DurableStep step) {
        {
            QMutexLocker locked(&lock);
            steps.push_back(step);
            onMainThread = onMainThread || QThread::currentThread() == mainThread;
            if (steps.size() > 1)
                return true;
        }
        holding = true;
        release.acquire(); // the first write waits here until the test lets it go
        return true;
    });
    const auto stepsSoFar = [&] {
        QMutexLocker locked(&lock);
        return steps;
    };
    {
        HostMCManager host(loopbackHostOptions());
        // Whatever happens, the write goes on before the host waits for it.
        const auto letGo = qScopeGuard([&] { release.release(100); });
        LinkRecorder recorder;
        const auto first = judgeEnd(host, u"W1"_s);
        ASSERT_TRUE(paired(host, *first));
        ASSERT_TRUE(waitUntil([&] { return holding.load(); }));

        QList<std::shared_ptr<JudgeMCManager>> more;
        for (const QString& code : {u"W2"_s, u"W3"_s, u"W4"_s}) {
            more.push_back(judgeEnd(host, code));
            ASSERT_TRUE(paired(host, *more.last()));
            ASSERT_TRUE(isHeard(recorder, *more.last()));
        }
        ASSERT_TRUE(isHeard(recorder, *first));
        EXPECT_EQ(stepsSoFar(), QList<Files::DurableStep>{Files::DurableStep::written});

        release.release();
        using S = Files::DurableStep;
        const QList<S> twoWrites{S::written, S::synced, S::renamed, S::folderSynced,
                                 S::written, S::synced, S::renamed, S::folderSynced};
        ASSERT_TRUE(waitUntil([&] { return stepsSoFar().size() == twoWrites.size(); }));
        EXPECT_EQ(stepsSoFar(), twoWrites);
        const QByteArray written = testdata::fileBytes(DeviceBindings::defaultPath());
        for (const char* code : {"W1", "W2", "W3", "W4"})
            EXPECT_TRUE(written.contains(code)) << code;
    }
    DeviceBindings::setWriteHook({});
    EXPECT_FALSE(onMainThread);
    // Nothing is left beside the file.
    const QFileInfo path(DeviceBindings::defaultPath());
    EXPECT_TRUE(path.absoluteDir().entryList({path.fileName() + u".*"_s}, QDir::Files).isEmpty());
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
