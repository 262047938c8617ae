#pragma once
// A host and judge ends on 127.0.0.1 with short time-outs, and a recorder of
// the link's notifications.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/ioctl.h>

#include "../support/TestSupport.h"
#include "link/DeviceBindings.h"
#include "link/DeviceKeyring.h"
#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/LinkHello.h"
#include "link/LinkNotifications.h"
#include "link/PacketFramer.h"
#include "link/PeerConnection.h"
#include "model/NotificationCenter.h"
#include "model/SteadyClock.h"

namespace corvexa::testing {

inline const QString testJoinCode = QStringLiteral("482913");
// The meet the link tests' messages name.
inline const QUuid meetID = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

inline HostLinkOptions loopbackHostOptions(quint16 port = 0)
{
    HostLinkOptions o;
    o.listenAddress = QHostAddress(QHostAddress::LocalHost);
    o.port = port;
    o.joinCode = testJoinCode;
    o.advertise = false;
    // Generous: a judge slowed by a busy machine is never closed for it.
    o.helloTimeoutMs = 30000;
    o.tlsStartTimeoutMs = 30000;
    o.tlsHandshakeTimeoutMs = 30000;
    return o;
}

// The keys hosts gave the judge device with this code: one keyring per code
// for the whole test program, so a judge end made again with a code is the
// same device (it brings the key the host gave it before). A test that plays
// another device with a code gives its end a keyring of its own.
inline QHash<QString, std::shared_ptr<DeviceKeyring>>& testKeyrings()
{
    static QHash<QString, std::shared_ptr<DeviceKeyring>> keyrings;
    return keyrings;
}

inline std::shared_ptr<DeviceKeyring> testKeyring(const QString& deviceID)
{
    auto& keyring = testKeyrings()[deviceID];
    if (!keyring)
        keyring = std::make_shared<MemoryDeviceKeyring>();
    return keyring;
}

// The pairing files kept aside as unreadable, beside the bindings' file.
inline QStringList bindingsKeptAside()
{
    const QFileInfo path(DeviceBindings::defaultPath());
    return path.absoluteDir().entryList({path.completeBaseName() + QStringLiteral("-unreadable-*")},
                                        QDir::AllEntries | QDir::NoDotAndDotDot);
}

// No device code is bound on this computer, and no judge end holds a key.
inline void forgetDeviceKeys()
{
    const QString path = DeviceBindings::defaultPath();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    QFile::remove(path);
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString& aside : bindingsKeptAside()) {
        if (QFileInfo(folder.filePath(aside)).isDir())
            QDir(folder.filePath(aside)).removeRecursively();
        QFile::remove(folder.filePath(aside));
    }
    testKeyrings().clear();
}

// Every test starts on a computer where no code is bound and no judge end
// holds a key, also when one program runs them all.
struct ForgetDeviceKeysEachTest : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { forgetDeviceKeys(); }
};
inline const bool forgetDeviceKeysEachTest = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetDeviceKeysEachTest);
    return true;
}();

inline JudgeLinkOptions loopbackJudgeOptions(const QString& deviceID, const QString& joinCode = testJoinCode)
{
    JudgeLinkOptions o;
    o.deviceID = deviceID;
    o.joinCode = joinCode;
    o.browse = false;
    o.invitationTimeoutMs = 30000;
    o.hostGoneDelayMs = 100;
    o.keyring = testKeyring(deviceID);
    return o;
}

// Every notification of the link, in order of posting.
class LinkRecorder : public QObject {
public:
    LinkRecorder()
    {
        for (const QString& name : {LinkNotification::peerConnected, LinkNotification::peerDisconnected,
                                    LinkNotification::didReceiveNetworkMessage, LinkNotification::hostReconnected,
                                    LinkNotification::hostDisconnected})
            NotificationCenter::instance().observe(name, this, [this](const Notification& n) {
                notes.push_back(n);
                if (n.name == LinkNotification::didReceiveNetworkMessage)
                    ++heardFrom_[n.object.value<ReceivedNetworkMessage>().peer.displayName];
                if (onNote)
                    onNote(n);
            });
    }
    QList<Notification> named(const QString& name) const
    {
        QList<Notification> out;
        for (const auto& n : notes)
            if (n.name == name)
                out.push_back(n);
        return out;
    }
    // Messages received by the end whose peers have names starting so.
    QList<ReceivedNetworkMessage> messagesFrom(const QString& senderPrefix) const
    {
        QList<ReceivedNetworkMessage> out;
        for (const auto& n : named(LinkNotification::didReceiveNetworkMessage)) {
            const auto r = n.object.value<ReceivedNetworkMessage>();
            if (r.peer.displayName.startsWith(senderPrefix))
                out.push_back(r);
        }
        return out;
    }
    // How many of them there are, counted as they came (cheap enough to poll
    // while a flood of messages arrives).
    qsizetype countFrom(const QString& senderPrefix) const
    {
        qsizetype count = 0;
        for (auto it = heardFrom_.cbegin(); it != heardFrom_.cend(); ++it)
            if (it.key().startsWith(senderPrefix))
                count += it.value();
        return count;
    }
    QList<Notification> notes;
    std::function<void(const Notification&)> onNote;

private:
    QHash<QString, qsizetype> heardFrom_;
};

// Holds the steady clock (the one the link's shares of packets and time are
// measured by) still while it lives, so that what a device may send is what
// the test gives it by moving the clock on, never what a busy machine's
// pace makes of it. Made before the host, so that the host sees only it.
class HeldSteadyClock {
public:
    HeldSteadyClock()
        : at_(SteadyClock::nowMs())
    {
        SteadyClock::setNowForTesting([this] { return at_.load(); });
    }
    ~HeldSteadyClock() { SteadyClock::setNowForTesting({}); }
    HeldSteadyClock(const HeldSteadyClock&) = delete;
    HeldSteadyClock& operator=(const HeldSteadyClock&) = delete;
    void advance(qint64 ms) { at_ += ms; }

private:
    std::atomic<qint64> at_;
};

// Hands what the socket was given to the network now and waits, without
// running the event loop, until the other end's system has taken every byte
// (nothing unacknowledged is left in this end's send queue). The other end
// then finds it all there the next time it reads, however slow either side
// is: the way a test holds a host on this thread while packets reach it.
inline bool deliverNow(QSslSocket& socket, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        socket.flush();
        int unacknowledged = -1;
        const bool known = ::ioctl(int(socket.socketDescriptor()), TIOCOUTQ, &unacknowledged) == 0;
        if (known && unacknowledged == 0 && socket.bytesToWrite() == 0 && socket.encryptedBytesToWrite() == 0)
            return true;
        if (!known || deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The socket of a judge end's connection to its host.
inline QSslSocket* linkSocketOf(QObject& judgeEnd)
{
    const QList<QSslSocket*> sockets = judgeEnd.findChildren<QSslSocket*>();
    for (QSslSocket* socket : sockets)
        if (socket->state() == QAbstractSocket::ConnectedState)
            return socket;
    return nullptr;
}

// The host's end of a client's connection (found by the client's port).
inline PeerConnection* hostEndOf(QObject& linkServer, const QAbstractSocket& client)
{
    const QList<PeerConnection*> connections = linkServer.findChildren<PeerConnection*>();
    for (PeerConnection* connection : connections)
        if (connection->socket() && connection->socket()->peerPort() == client.localPort())
            return connection;
    return nullptr;
}

// The first record a TLS client sends (its hello), as this system's TLS
// client writes it, asking for the server name given (none: it names none).
inline QByteArray tlsClientHelloNaming(const QString& serverName)
{
    QTcpServer listener;
    if (!listener.listen(QHostAddress(QHostAddress::LocalHost)))
        return QByteArray();
    QSslSocket client;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    client.setSslConfiguration(config);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener.serverPort(), serverName);
    if (!waitUntil([&] { return listener.hasPendingConnections(); }))
        return QByteArray();
    std::unique_ptr<QTcpSocket> server(listener.nextPendingConnection());
    QByteArray bytes;
    const auto whole = [&] {
        return bytes.size() >= 5 && bytes.size() >= 5 + ((int(quint8(bytes[3])) << 8) | int(quint8(bytes[4])));
    };
    if (!waitUntil([&] {
            bytes += server->readAll();
            return whole();
        }))
        return QByteArray();
    client.abort();
    return bytes.left(5 + ((int(quint8(bytes[3])) << 8) | int(quint8(bytes[4]))));
}

// The same naming none: a stranger that sends it and nothing more leaves its
// handshake half open on the host.
inline QByteArray tlsClientHello()
{
    static const QByteArray record = tlsClientHelloNaming({});
    return record;
}

// A bare TLS client that speaks bytes, for packets no judge end would send.
// Like every judge end, it answers the link's heartbeat (an empty packet
// after the host's answer) while it reads.
class RawLinkClient {
public:
    // `from`: the loopback address to connect from (127.0.0.2 is another
    // address than 127.0.0.1 to the host); none lets the system choose.
    // `serverName`: the name its TLS client hello asks for (a device's token, say).
    explicit RawLinkClient(quint16 port, const QHostAddress& from = {}, const QString& serverName = {})
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setSslConfiguration(config);
        if (!from.isNull())
            socket.bind(from, 0);
        QObject::connect(&socket, &QSslSocket::readyRead, [this] {
            if (reading)
                take(socket.readAll());
        });
        if (serverName.isEmpty())
            socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        else
            socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port, serverName);
    }
    // Pairs under the display name, with the device key when given; true
    // once the host has answered, and not refused. A key the host gives is
    // kept in `deviceKey`.
    bool pair(const QString& displayName, const QString& joinCode = testJoinCode, const QString& key = {})
    {
        if (!waitEncrypted())
            return false;
        sendPacket(writeJoinRequest(displayName, joinCode, key));
        if (!waitUntil([this] { return !packets().isEmpty(); }))
            return false;
        const auto answer = readJoinAnswer(packets().constFirst());
        const JoinAnswer* joined = std::get_if<JoinAnswer>(&answer);
        if (joined && joined->deviceKey)
            deviceKey = *joined->deviceKey;
        return joined != nullptr;
    }
    // The key the host gave at pairing; empty when it gave none.
    QString deviceKey;
    // Stops reading: what the host sends piles up in its buffers and the network's.
    void stopReading()
    {
        reading = false;
        socket.setReadBufferSize(4096);
    }
    // Reads again, and takes what waited.
    void startReading()
    {
        reading = true;
        socket.setReadBufferSize(0);
        take(socket.readAll());
    }
    // The host's heartbeats answered so far.
    int heartbeatsAnswered = 0;
    // The packets received so far (the join answer first).
    QList<QByteArray> packets() const
    {
        PacketFramer framer;
        framer.append(received);
        QList<QByteArray> out;
        while (auto p = framer.next())
            out.push_back(*p);
        return out;
    }
    bool reading = true;
    bool waitEncrypted() { return waitUntil([this] { return socket.isEncrypted(); }); }
    void sendPacket(const QByteArray& packet) { socket.write(PacketFramer::frame(packet)); }
    bool waitClosed(int ms = 30000)
    {
        return waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    bool isOpen() const { return socket.state() == QAbstractSocket::ConnectedState; }
    QSslSocket socket;
    QByteArray received;

private:
    void take(const QByteArray& bytes)
    {
        received += bytes;
        framer_.append(bytes);
        // The host's answer comes first; an empty packet after it is a heartbeat.
        while (const auto packet = framer_.next())
            if (++packetsTaken_ > 1 && packet->isEmpty()) {
                sendPacket({});
                ++heartbeatsAnswered;
            }
    }
    PacketFramer framer_;
    int packetsTaken_ = 0;
};

} // namespace corvexa::testing
