#include "link/HostLinkServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include "link/LinkHello.h"
#include "link/LinkSettings.h"
#include "link/PeerConnection.h"
#include "model/Log.h"

namespace corvexa {

HostLinkOptions HostLinkOptions::fromSettings()
{
    HostLinkOptions options;
    options.port = LinkSettings::port();
    options.joinCode = LinkSettings::joinCode();
    return options;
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
    for (auto* c : std::as_const(pairing_))
        c->disconnect(this);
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

    server_ = new QSslServer(this);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(identity_->certificate);
    config.setPrivateKey(identity_->key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setProtocol(QSsl::TlsV1_2OrLater);
    server_->setSslConfiguration(config);
    server_->setHandshakeTimeout(options_.helloTimeoutMs);
    connect(server_, &QSslServer::pendingConnectionAvailable, this, &HostLinkServer::acceptPending);
    connect(server_, &QSslServer::errorOccurred, this, [](QSslSocket* socket, QAbstractSocket::SocketError) {
        logLine(QStringLiteral("⚠️ Judge link TLS handshake failed with %1: %2")
                    .arg(socket->peerAddress().toString(), socket->errorString()));
    });

    if (server_->listen(options_.listenAddress, options_.port))
        return;
    const QString error = server_->errorString();
    if (options_.port != 0 && server_->listen(options_.listenAddress, 0)) {
        logLine(QStringLiteral("⚠️ Judge link port %1 is not available (%2); listening on port %3 instead")
                    .arg(options_.port)
                    .arg(error)
                    .arg(server_->serverPort()));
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
    for (const auto& entry : paired_)
        if (entry.first == peer)
            return true;
    return false;
}

std::optional<QString> HostLinkServer::send(const QByteArray& packet, const QList<Peer>& peers)
{
    std::optional<QString> firstError;
    for (const Peer& peer : peers) {
        PeerConnection* connection = nullptr;
        for (const auto& entry : std::as_const(paired_))
            if (entry.first == peer)
                connection = entry.second;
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

void HostLinkServer::acceptPending()
{
    while (server_->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(server_->nextPendingConnection());
        if (!socket)
            continue;
        auto* connection = new PeerConnection(socket, this);
        pairing_.push_back(connection);
        connect(connection, &PeerConnection::packetReceived, this,
                [this, connection](const QByteArray& packet) { handlePacket(connection, packet); });
        connect(connection, &PeerConnection::closed, this, [this, connection] { handleClosed(connection); });
        QTimer::singleShot(options_.helloTimeoutMs, connection, [this, connection] {
            if (pairing_.contains(connection))
                refuse(connection, connection->remoteAddress(), QStringLiteral("no hello in time"));
        });
    }
}

void HostLinkServer::handlePacket(PeerConnection* connection, const QByteArray& packet)
{
    if (pairing_.contains(connection)) {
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

void HostLinkServer::refuse(PeerConnection* connection, const QString& who, const QString& reason)
{
    logLine(QStringLiteral("⛔️ Judge link refused %1: %2").arg(who, reason));
    pairing_.removeOne(connection);
    connection->disconnect(this);
    connection->close(reason);
}

void HostLinkServer::handleHello(PeerConnection* connection, const QByteArray& packet)
{
    const QString address = connection->remoteAddress();
    const auto request = readJoinRequest(packet);
    if (const auto* error = std::get_if<HelloError>(&request)) {
        refuse(connection, address, error->reason);
        return;
    }
    const JoinRequest& join = std::get<JoinRequest>(request);
    const QString who = join.peer + QStringLiteral(" at ") + address;
    if (!join.joinCode) {
        refuse(connection, who, QStringLiteral("no join code"));
        return;
    }
    if (!joinCodesMatch(*join.joinCode, options_.joinCode)) {
        refuse(connection, who, QStringLiteral("wrong join code"));
        return;
    }
    if (auto error = connection->sendPacket(writeJoinAnswer(displayName_))) {
        refuse(connection, who, *error);
        return;
    }
    const Peer peer = Peer::make(join.peer);
    connection->setLabel(join.peer);
    pairing_.removeOne(connection);
    paired_.push_back({peer, connection});
    Q_EMIT peerStateChanged(peer, PeerState::connected);
}

void HostLinkServer::handleClosed(PeerConnection* connection)
{
    if (pairing_.removeOne(connection))
        return;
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
