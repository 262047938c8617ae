#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkInformation>

#include "LinkTestSupport.h"
#include "link/ConnectivityMonitor.h"
#include "link/LinkHello.h"
#include "link/LinkSettings.h"
#include "link/TlsIdentity.h"
#include "model/Log.h"
#include "model/Settings.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

TEST(HostMCManager, DeviceIDFromDisplayName)
{
    const struct {
        const char* name;
        std::optional<QString> id;
    } cases[] = {
        {"JUDGE-7F3A-iPad", u"7F3A"_s},
        {"JUDGE-7F3A-", u"7F3A"_s},
        {"JUDGE-A-B-C", u"A"_s},
        {"JUDGE-7F3A", std::nullopt},
        {"JUDGE--x", std::nullopt},
        {"judge-7F3A-x", std::nullopt},
        {"HOST-mac", std::nullopt},
        {"", std::nullopt},
        {"JUDGE-", std::nullopt},
        {" JUDGE-7F3A-x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostMCManager::deviceIDFromDisplayName(QString::fromUtf8(c.name)), c.id) << c.name;
}

TEST(HostMCManager, JudgePeerMapStoresReplacesAndRemovesByPeer)
{
    HostMCManager host(loopbackHostOptions());
    LogCapture log;
    const Peer a = Peer::make(QStringLiteral("JUDGE-7F3A-iPad"));
    const Peer sameName = Peer::make(QStringLiteral("JUDGE-7F3A-iPad"));
    EXPECT_EQ(host.registerJudgePeer(a), u"7F3A"_s);
    EXPECT_EQ(host.registerJudgePeer(a), u"7F3A"_s); // same peer again: nothing logged
    EXPECT_EQ(host.registerJudgePeer(Peer::make(QStringLiteral("HOST-x"))), std::nullopt);
    EXPECT_EQ(log.count(u"🔌 Judge peer updated:"_s), 0);
    host.storeJudgePeer(QStringLiteral("B2"), a); // the host controller may store a known code
    EXPECT_EQ(host.judgeDeviceIDForPeer(a), u"7F3A"_s); // first in code order
    host.registerJudgePeer(sameName);
    EXPECT_EQ(log.lines(), QStringList{u"🔌 Judge peer updated: 7F3A"_s});
    EXPECT_EQ(host.peerForJudgeDevice(u"7F3A"_s), sameName);
    EXPECT_EQ(host.judgeDeviceIDForPeer(a), u"B2"_s);
    host.removeJudgePeer(a);
    EXPECT_EQ(host.judgePeerMapSnapshot().keys(), QStringList{u"7F3A"_s});
    EXPECT_EQ(host.peerForJudgeDevice(u"B2"_s), std::nullopt);
}

TEST(HostMCManager, DisplayNamesStayWithin63BytesWithoutSplittingCharacters)
{
    EXPECT_TRUE(HostMCManager::hostDisplayName().startsWith(u"HOST-"_s));
    EXPECT_LE(HostMCManager::hostDisplayName().toUtf8().size(), 63);
    const QString longName = QStringLiteral("HOST-") + QString(30, QChar(0x00E9)) + QStringLiteral("🙂🙂🙂");
    const QString cut = shortenedDisplayName(longName);
    EXPECT_LE(cut.toUtf8().size(), 63);
    EXPECT_TRUE(longName.startsWith(cut));
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
    EXPECT_EQ(shortenedDisplayName(QStringLiteral("HOST-mac")), u"HOST-mac"_s);
}

TEST(LinkSettings, JoinCodeIsMadeOnceAndKept)
{
    Settings::remove(QString::fromLatin1(LinkSettings::joinCodeKey));
    const QString code = LinkSettings::joinCode();
    EXPECT_TRUE(LinkSettings::isWellFormedJoinCode(code)) << code.toStdString();
    EXPECT_EQ(LinkSettings::joinCode(), code);
    EXPECT_EQ(Settings::value(QString::fromLatin1(LinkSettings::joinCodeKey)).toString(), code);

    LogCapture log;
    Settings::setValue(QString::fromLatin1(LinkSettings::joinCodeKey), QStringLiteral("12ab"));
    const QString replaced = LinkSettings::joinCode();
    EXPECT_TRUE(LinkSettings::isWellFormedJoinCode(replaced));
    EXPECT_EQ(log.count(u"not six digits"_s), 1);
    EXPECT_FALSE(log.lines().join(u' ').contains(replaced));

    for (const char* bad : {"12345", "1234567", "12345a", "１２３４５６", " 12345"})
        EXPECT_FALSE(LinkSettings::isWellFormedJoinCode(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(joinCodesMatch(QStringLiteral("012345"), QStringLiteral("012345")));
    EXPECT_FALSE(joinCodesMatch(QStringLiteral("012345"), QStringLiteral("012346")));
    EXPECT_FALSE(joinCodesMatch(QString(), QStringLiteral("012345")));

    EXPECT_EQ(LinkSettings::port(), LinkSettings::defaultPort);
    Settings::setValue(QString::fromLatin1(LinkSettings::portKey), 50123);
    EXPECT_EQ(LinkSettings::port(), 50123);
    Settings::setValue(QString::fromLatin1(LinkSettings::portKey), QStringLiteral("port"));
    EXPECT_EQ(LinkSettings::port(), LinkSettings::defaultPort);
    Settings::remove(QString::fromLatin1(LinkSettings::portKey));
}

TEST(HostMCManager, ATakenPortFallsBackToAFreeOneWithALogLine)
{
    HostMCManager first(loopbackHostOptions());
    LogCapture log;
    HostMCManager second(loopbackHostOptions(first.port()));
    ASSERT_TRUE(second.isListening());
    EXPECT_NE(second.port(), first.port());
    ASSERT_EQ(log.count(u"is not available"_s), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("listening on port %1 instead").arg(second.port())));
}

TEST(TlsIdentity, IsMadeOnceOwnerOnlyAndRemadeWhenDamaged)
{
    const auto first = TlsIdentity::loadOrCreate();
    ASSERT_TRUE(first);
    for (const QString& path : {TlsIdentity::certificatePath(), TlsIdentity::keyPath()})
        EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
            << path.toStdString();
    const auto again = TlsIdentity::loadOrCreate();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fingerprint(), first->fingerprint());

    // A damaged key file is replaced by a new pair.
    {
        QFile key(TlsIdentity::keyPath());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("-----BEGIN PRIVATE KEY-----\ngarbage\n");
    }
    LogCapture log;
    const auto remade = TlsIdentity::loadOrCreate();
    ASSERT_TRUE(remade);
    EXPECT_NE(remade->fingerprint(), first->fingerprint());
    EXPECT_TRUE(log.contains(u"does not load"_s));
    EXPECT_TRUE(remade->certificate.isSelfSigned());
}

TEST(ConnectivityMonitor, PicksTheFirstUsableIPv4AddressPreferringWireless)
{
    const auto iface = [](const char* name, bool up, bool loopback, bool wireless, QList<QHostAddress> addresses) {
        return InterfaceInfo{QString::fromLatin1(name), up, loopback, wireless, addresses};
    };
    const QHostAddress v6(QStringLiteral("fe80::1"));
    const struct {
        const char* what;
        QList<InterfaceInfo> interfaces;
        std::optional<QString> address;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"loopback only", {iface("lo", true, true, false, {QHostAddress(QStringLiteral("127.0.0.1"))})}, std::nullopt},
        {"wired", {iface("eth0", true, false, false, {v6, QHostAddress(QStringLiteral("192.168.1.5"))})}, u"192.168.1.5"_s},
        {"down is skipped",
         {iface("eth0", false, false, false, {QHostAddress(QStringLiteral("10.0.0.1"))}),
          iface("eth1", true, false, false, {QHostAddress(QStringLiteral("10.0.0.2"))})},
         u"10.0.0.2"_s},
        {"first wired in order",
         {iface("eth1", true, false, false, {QHostAddress(QStringLiteral("10.0.0.9"))}),
          iface("eth0", true, false, false, {QHostAddress(QStringLiteral("10.0.0.1"))})},
         u"10.0.0.9"_s},
        {"wireless wins",
         {iface("eth0", true, false, false, {QHostAddress(QStringLiteral("10.0.0.1"))}),
          iface("wlan0", true, false, true, {v6, QHostAddress(QStringLiteral("192.168.0.7"))})},
         u"192.168.0.7"_s},
        {"IPv6 only", {iface("eth0", true, false, false, {v6})}, std::nullopt},
        {"no name", {iface("", true, false, false, {QHostAddress(QStringLiteral("10.0.0.1"))})}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectivityMonitor::localIPv4Address(c.interfaces), c.address) << c.what;

    const NetworkPath none = ConnectivityMonitor::currentPath({});
    if (!QNetworkInformation::instance()) {
        EXPECT_FALSE(none.isSatisfied);
    }
}

TEST(ConnectivityMonitor, StartsConnectedNotWiFiUnavailableThenPublishesEveryUpdate)
{
    auto monitor = std::make_unique<ConnectivityMonitor>();
    EXPECT_TRUE(monitor->isConnected());
    EXPECT_FALSE(monitor->isWiFi());
    EXPECT_EQ(monitor->localAddress(), u"Unavailable"_s);

    int connectedSignals = 0;
    QObject::connect(monitor.get(), &ConnectivityMonitor::isConnectedChanged, [&](bool) { ++connectedSignals; });
    ASSERT_TRUE(waitUntil([&] { return connectedSignals >= 1; })); // the first reading
    const QString expected =
        ConnectivityMonitor::localIPv4Address(ConnectivityMonitor::systemInterfaces()).value_or(u"Unavailable"_s);
    EXPECT_EQ(monitor->localAddress(), expected);

    // Equal values are announced too.
    const int before = connectedSignals;
    monitor->applyPath({false, false});
    monitor->applyPath({false, false});
    EXPECT_EQ(connectedSignals, before + 2);
    EXPECT_FALSE(monitor->isConnected());
    monitor->applyPath({true, true});
    EXPECT_TRUE(monitor->isConnected());
    EXPECT_TRUE(monitor->isWiFi());

    // An update on its way when the monitor goes changes nothing and crashes nothing.
    QMetaObject::invokeMethod(monitor.get(), "deleteLater", Qt::QueuedConnection);
    monitor.release();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
