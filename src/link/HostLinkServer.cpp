#include "link/HostLinkServer.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <unistd.h>

#include "link/LinkHello.h"
#include "link/LinkSettings.h"
#include "link/PeerConnection.h"
#include "model/Log.h"

namespace corvexa {

HostLinkOptions HostLinkOptions::fromSettings()
{
    HostLinkOptions options;
    options.port = LinkSettings::port();
    options.keepChosenPort = true;
    options.joinCode = LinkSettings::joinCode();
    return options;
}

namespace {

// Hands every accepted socket to the link server at once, so none waits in
// the listener's own queue and its pending limit never stops accepting.
class LinkListener final : public QTcpServer {
public:
    LinkListener(std::function<void(qintptr)> onConnection, QObject* parent)
        : QTcpServer(parent)
        , onConnection_(std::move(onConnection))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { onConnection_(descriptor); }

private:
    std::function<void(qintptr)> onConnection_;
};

// The first byte of a TLS record that carries a handshake message.
constexpr char kTlsHandshakeRecord = 0x16;

constexpr int kListenQueue = 1024;

} // namespace

// "address:port" of an unpaired connection's other end.
QString HostLinkServer::addressOf(const Unpaired& entry)
{
    if (entry.connection)
        return entry.connection->remoteAddress();
    return entry.socket->peerAddress().toString() + u':' + QString::number(entry.socket->peerPort());
}

HostLinkServer::HostLinkServer(const QString& displayName, const HostLinkOptions& options, QObject* parent)
    : QObject(parent)
    , displayName_(displayName)
    , options_(options)
{
    qRegisterMetaType<Peer>();
    qRegisterMetaType<PeerState>();
    listen();
}

HostLinkServer::~HostLinkServer()
{
    // Connections go with us; nobody is told, as nobody is listening any more.
    for (const Unpaired& entry : std::as_const(unpaired_)) {
        if (entry.connection)
            entry.connection->disconnect(this);
        else
            entry.socket->disconnect(this);
    }
    for (const auto& entry : std::as_const(paired_))
        entry.second->disconnect(this);
}

void HostLinkServer::listen()
{
    identity_ = TlsIdentity::loadOrCreate();
    if (!identity_) {
        logLine(QStringLiteral("❌ Judge link not started: the host has no TLS certificate"));
        return;
    }
    if (!LinkSettings::isWellFormedJoinCode(options_.joinCode))
        logLine(QStringLiteral("⚠️ Judge link join code is not six digits"));

    tlsConfiguration_ = QSslConfiguration::defaultConfiguration();
    tlsConfiguration_.setLocalCertificate(identity_->certificate);
    tlsConfiguration_.setPrivateKey(identity_->key);
    tlsConfiguration_.setPeerVerifyMode(QSslSocket::VerifyNone);
    tlsConfiguration_.setProtocol(QSsl::TlsV1_2OrLater);

    server_ = new LinkListener([this](qintptr descriptor) { accept(descriptor); }, this);
    // Nothing waits in the listener's queue (see LinkListener); its limit is
    // raised all the same, and the system's queue of connections not yet
    // accepted is made long enough that a burst of strangers leaves room.
    server_->setMaxPendingConnections(kListenQueue);
    server_->setListenBacklogSize(kListenQueue);

    if (server_->listen(options_.listenAddress, options_.port))
        return;
    const QString error = server_->errorString();
    if (options_.port != 0 && server_->listen(options_.listenAddress, 0)) {
        logLine(QStringLiteral("⚠️ Judge link port %1 is not available (%2); listening on port %3 instead")
                    .arg(options_.port)
                    .arg(error)
                    .arg(server_->serverPort()));
        if (options_.keepChosenPort)
            LinkSettings::keepPort(server_->serverPort());
        return;
    }
    logLine(QStringLiteral("❌ Judge link cannot listen: ") + server_->errorString());
}

bool HostLinkServer::isListening() const
{
    return server_ && server_->isListening();
}

quint16 HostLinkServer::port() const
{
    return isListening() ? server_->serverPort() : 0;
}

QString HostLinkServer::certificateFingerprint() const
{
    return identity_ ? identity_->fingerprint() : QString();
}

QList<Peer> HostLinkServer::connectedPeers() const
{
    QList<Peer> out;
    out.reserve(paired_.size());
    for (const auto& entry : paired_)
        out.push_back(entry.first);
    return out;
}

bool HostLinkServer::isConnected(const Peer& peer) const
{
    return connectionOf(peer) != nullptr;
}

PeerConnection* HostLinkServer::connectionOf(const Peer& peer) const
{
    for (const auto& entry : paired_)
        if (entry.first == peer)
            return entry.second;
    return nullptr;
}

qint64 HostLinkServer::unsentBytes(const Peer& peer) const
{
    const PeerConnection* connection = connectionOf(peer);
    return connection ? connection->unsentBytes() : 0;
}

std::optional<QString> HostLinkServer::send(const QByteArray& packet, const QList<Peer>& peers)
{
    std::optional<QString> firstError;
    for (const Peer& peer : peers) {
        PeerConnection* connection = connectionOf(peer);
        std::optional<QString> error =
            connection ? connection->sendPacket(packet) : std::optional<QString>(QStringLiteral("peer not connected"));
        if (error && !firstError)
            firstError = peer.displayName + QStringLiteral(": ") + *error;
    }
    return firstError;
}

void HostLinkServer::disconnectPeer(const Peer& peer)
{
    for (const auto& entry : std::as_const(paired_))
        if (entry.first == peer)
            entry.second->close(QStringLiteral("disconnected by the host"));
}

void HostLinkServer::accept(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        logLine(QStringLiteral("⚠️ Judge link could not take a connection: ") + socket->errorString());
        ::close(int(descriptor));
        delete socket;
        return;
    }
    socket->setSslConfiguration(tlsConfiguration_);
    // Room for the newcomer: strangers that never pair cannot crowd a judge out.
    while (!unpaired_.isEmpty() && unpaired_.size() >= std::max(1, options_.maxUnpairedConnections)) {
        refuse(0, addressOf(unpaired_.first()), QStringLiteral("too many unpaired connections"));
    }
    unpaired_.push_back({socket, nullptr});

    // The other end speaks first: its first bytes start TLS.
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { startTls(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        const qsizetype index = unpairedIndex(socket);
        if (index >= 0 && !unpaired_[index].connection) {
            unpaired_.removeAt(index);
            socket->disconnect(this);
            socket->deleteLater();
        }
    });
    QTimer::singleShot(options_.tlsStartTimeoutMs, socket, [this, socket] {
        const qsizetype index = unpairedIndex(socket);
        if (index >= 0 && !unpaired_[index].connection)
            refuse(index, addressOf(unpaired_[index]), QStringLiteral("no TLS in time"));
    });
    QTimer::singleShot(options_.helloTimeoutMs, socket, [this, socket] {
        if (const qsizetype index = unpairedIndex(socket); index >= 0)
            refuse(index, addressOf(unpaired_[index]), QStringLiteral("no hello in time"));
    });
}

void HostLinkServer::startTls(QSslSocket* socket)
{
    const qsizetype index = unpairedIndex(socket);
    if (index < 0 || unpaired_[index].connection)
        return;
    socket->disconnect(this);
    const QString address = addressOf(unpaired_[index]);
    char first = 0;
    if (socket->peek(&first, 1) != 1 || first != kTlsHandshakeRecord) {
        refuse(index, address, QStringLiteral("not a TLS client"));
        return;
    }
    auto* connection = new PeerConnection(socket, this);
    connection->setPacketLimit(options_.helloPacketLimit);
    unpaired_[index].connection = connection;
    connect(connection, &PeerConnection::packetReceived, this,
            [this, connection](const QByteArray& packet) { handlePacket(connection, packet); });
    connect(connection, &PeerConnection::closed, this, [this, connection] { handleClosed(connection); });
    connect(socket, &QSslSocket::errorOccurred, this, [socket, address](QAbstractSocket::SocketError) {
        if (!socket->isEncrypted())
            logLine(QStringLiteral("⚠️ Judge link TLS handshake failed with %1: %2").arg(address, socket->errorString()));
    });
    socket->startServerEncryption();
}

qsizetype HostLinkServer::unpairedIndex(const QSslSocket* socket) const
{
    for (qsizetype i = 0; i < unpaired_.size(); ++i)
        if (unpaired_[i].socket == socket)
            return i;
    return -1;
}

qsizetype HostLinkServer::unpairedIndex(const PeerConnection* connection) const
{
    for (qsizetype i = 0; i < unpaired_.size(); ++i)
        if (unpaired_[i].connection == connection)
            return i;
    return -1;
}

void HostLinkServer::handlePacket(PeerConnection* connection, const QByteArray& packet)
{
    if (unpairedIndex(connection) >= 0) {
        handleHello(connection, packet);
        return;
    }
    for (const auto& entry : std::as_const(paired_)) {
        if (entry.second == connection) {
            Q_EMIT packetReceived(entry.first, packet);
            return;
        }
    }
}

void HostLinkServer::refuse(qsizetype index, const QString& who, const QString& reason)
{
    logLine(QStringLiteral("⛔️ Judge link refused %1: %2").arg(who, reason));
    const Unpaired entry = unpaired_.takeAt(index);
    if (entry.connection) {
        entry.connection->disconnect(this);
        entry.connection->close(reason);
    } else {
        entry.socket->disconnect(this);
        entry.socket->abort();
        entry.socket->deleteLater();
    }
}

void HostLinkServer::handleHello(PeerConnection* connection, const QByteArray& packet)
{
    const QString address = connection->remoteAddress();
    const auto refuseHello = [&](const QString& who, const QString& reason) {
        if (const qsizetype index = unpairedIndex(connection); index >= 0)
            refuse(index, who, reason);
    };
    const auto request = readJoinRequest(packet);
    if (const auto* error = std::get_if<HelloError>(&request)) {
        refuseHello(address, error->reason);
        return;
    }
    const JoinRequest& join = std::get<JoinRequest>(request);
    const QString who = join.peer + QStringLiteral(" at ") + address;
    if (!join.joinCode) {
        refuseHello(who, QStringLiteral("no join code"));
        return;
    }
    if (!joinCodesMatch(*join.joinCode, options_.joinCode)) {
        refuseHello(who, QStringLiteral("wrong join code"));
        return;
    }
    if (auto error = connection->sendPacket(writeJoinAnswer(displayName_))) {
        refuseHello(who, *error);
        return;
    }
    const Peer peer = Peer::make(join.peer);
    connection->setLabel(join.peer);
    connection->setPacketLimit(options_.judgePacketLimit);
    connection->setSendLimit(PacketFramer::hostToJudgeLimit);
    connection->setUnsentLimit(options_.unsentLimit);
    unpaired_.removeAt(unpairedIndex(connection));
    paired_.push_back({peer, connection});
    connect(connection, &PeerConnection::drained, this, [this, peer] { Q_EMIT peerDrained(peer); });
    Q_EMIT peerStateChanged(peer, PeerState::connected);
}

void HostLinkServer::handleClosed(PeerConnection* connection)
{
    if (const qsizetype index = unpairedIndex(connection); index >= 0) {
        unpaired_.removeAt(index);
        return;
    }
    for (qsizetype i = 0; i < paired_.size(); ++i) {
        if (paired_[i].second == connection) {
            const Peer peer = paired_[i].first;
            paired_.removeAt(i);
            Q_EMIT peerStateChanged(peer, PeerState::notConnected);
            return;
        }
    }
}

} // namespace corvexa
