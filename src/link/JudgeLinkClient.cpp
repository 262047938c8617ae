/*
 * Joins hosts over TLS and carries packets once a host has accepted. A link passes through fixed
 * steps: invite opens the socket, the encrypted handler sends the join request, the first packet
 * back is read as the host's answer, and later ones are heartbeats or messages for the listener.
 * The links_ list is the shared state, and a connection missing from it counts as abandoned, so
 * its late events are ignored. A closed connection goes through handleClosed, which drops the link
 * and reports it, except after disconnectAll, which cuts the signals first.
 */
#include "link/JudgeLinkClient.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include "link/DeviceKeyring.h"
#include "link/DeviceToken.h"
#include "link/LinkHello.h"
#include "link/PeerConnection.h"
#include "link/TlsIdentity.h"
#include "model/Log.h"

namespace corvexa {

JudgeLinkClient::JudgeLinkClient(const QString& displayName, const QString& joinCode,
                                 std::shared_ptr<DeviceKeyring> keyring, QObject* parent)
    : QObject(parent)
    , displayName_(shortenedDisplayName(displayName))
    , joinCode_(joinCode)
    , keyring_(keyring ? std::move(keyring) : std::make_shared<MemoryDeviceKeyring>())
{
    qRegisterMetaType<Peer>();
    qRegisterMetaType<PeerState>();
}

JudgeLinkClient::~JudgeLinkClient()
{
    // The connections are children, deleted by the QObject destructor after links_ is gone.
    // Cutting their signals now keeps a late close from reaching handleClosed.
    for (const auto& link : std::as_const(links_))
        link.connection->disconnect(this);
}

void JudgeLinkClient::invite(const Peer& host, const QHostAddress& address, quint16 port, int timeoutMs)
{
    auto* socket = new QSslSocket;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The host's certificate is self-signed: the link is encrypted, and the
    // join code (and a pinned fingerprint, when given) decides who pairs.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setProtocol(QSsl::TlsV1_2OrLater);
    socket->setSslConfiguration(config);
    auto* connection = new PeerConnection(socket, this);
    connection->setLabel(host.displayName);
    // The host's packets carry a whole meet; this end's own are small.
    connection->setPacketLimit(PacketFramer::hostToJudgeLimit);
    connection->setSendLimit(PacketFramer::judgeToHostLimit);
    const QString where = address.toString() + u' ' + QString::number(port);
    // Listed before the socket starts connecting, since the handlers below find their link through
    // links_.
    links_.push_back({host, connection, false, {}, where});

    connect(socket, &QSslSocket::encrypted, connection, [this, connection, socket] {
        const QString fingerprint = TlsIdentity::fingerprintOf(socket->peerCertificate());
        if (!pinnedFingerprint_.isEmpty()) {
            if (fingerprint != pinnedFingerprint_) {
                logLine(QStringLiteral("⛔️ JUDGE host certificate of %1 does not match the pinned one")
                            .arg(connection->label()));
                // Closed before the join request is written, so the join code does not go to a
                // host with another certificate.
                connection->close(QStringLiteral("host certificate does not match"));
                return;
            }
        }
        // disconnectAll cuts only the signals from the connection to this object; this handler
        // hangs on the socket, so it can still run for a link already taken off the list.
        Link* link = linkOf(connection);
        if (!link)
            return;
        link->hostFingerprint = fingerprint;
        // Noted before the host has answered; a later invite to the same address and port looks
        // the fingerprint up to find its key.
        keyring_->noteHostMetAt(link->where, fingerprint);
        if (auto error = connection->sendPacket(writeJoinRequest(displayName_, joinCode_, keyring_->keyFor(fingerprint))))
            connection->close(*error);
    });
    connect(connection, &PeerConnection::packetReceived, this,
            [this, connection](const QByteArray& packet) { handlePacket(connection, packet); });
    connect(connection, &PeerConnection::closed, this,
            [this, connection](const QString& reason) { handleClosed(connection, reason); });
    // One deadline covers the connect, the TLS handshake and the host's answer. With the
    // connection as context, the timer does nothing once the connection is deleted.
    QTimer::singleShot(timeoutMs, connection, [this, connection] {
        const Link* link = linkOf(connection);
        if (link && !link->connected) {
            logLine(QStringLiteral("⚠️ JUDGE invitation to %1 timed out").arg(connection->label()));
            connection->close(QStringLiteral("invitation timed out"));
        }
    });

    Q_EMIT peerStateChanged(host, PeerState::connecting);
    // A device holding a key of the host it met there names itself with it
    // in the clear, so that the host lets it in first whatever strangers
    // do from its address (the host still checks the key in the hello).
    const QString fingerprint = pinnedFingerprint_.isEmpty() ? keyring_->hostMetAt(where) : pinnedFingerprint_;
    const QString key = fingerprint.isEmpty() ? QString() : keyring_->keyFor(fingerprint);
    // When there is a key, the token takes the place of the peer name, which Qt sends as the TLS
    // server name; with VerifyNone it is not matched against the certificate.
    if (key.isEmpty())
        socket->connectToHostEncrypted(address.toString(), port);
    else
        socket->connectToHostEncrypted(address.toString(), port, deviceTokenName(key, nextDeviceTokenStamp()));
}

void JudgeLinkClient::disconnectAll()
{
    // The list is emptied before closing, so linkOf and connectedPeers already see no links while
    // the connections shut.
    const QList<Link> links = std::exchange(links_, {});
    for (const auto& link : links) {
        link.connection->disconnect(this);
        link.connection->close(QStringLiteral("disconnected"));
    }
}

QList<Peer> JudgeLinkClient::connectedPeers() const
{
    QList<Peer> out;
    for (const auto& link : links_)
        if (link.connected)
            out.push_back(link.peer);
    return out;
}

std::optional<QString> JudgeLinkClient::send(const QByteArray& packet, const Peer& peer)
{
    for (const auto& link : std::as_const(links_))
        if (link.peer == peer && link.connected)
            return link.connection->sendPacket(packet);
    return QStringLiteral("peer not connected");
}

// The pointer leads into links_ and holds only until the list changes.
JudgeLinkClient::Link* JudgeLinkClient::linkOf(PeerConnection* connection)
{
    for (auto& link : links_)
        if (link.connection == connection)
            return &link;
    return nullptr;
}

void JudgeLinkClient::handlePacket(PeerConnection* connection, const QByteArray& packet)
{
    Link* link = linkOf(connection);
    if (!link)
        return;
    if (link->connected) {
        // The host's heartbeat: an empty packet, answered with one at once.
        if (packet.isEmpty()) {
            if (const auto error = connection->sendPacket(QByteArray()))
                connection->close(*error);
            return;
        }
        Q_EMIT packetReceived(link->peer, packet);
        return;
    }
    const auto answer = readJoinAnswer(packet);
    if (const auto* error = std::get_if<HelloError>(&answer)) {
        if (error->byHost) {
            logLine(QStringLiteral("⛔️ JUDGE host %1 refused the link: %2").arg(connection->label(), error->reason));
            // Told before the close, so a listener can know the reason by the time notConnected
            // arrives.
            Q_EMIT refused(link->peer, error->reason);
        } else {
            logLine(QStringLiteral("⚠️ JUDGE host %1 did not answer the hello: %2").arg(connection->label(), error->reason));
        }
        connection->close(error->reason);
        return;
    }
    const JoinAnswer& joined = std::get<JoinAnswer>(answer);
    // A host that binds this device's code gives its key once, now.
    if (joined.deviceKey && !joined.deviceKey->isEmpty() && !link->hostFingerprint.isEmpty())
        keyring_->keep(link->hostFingerprint, *joined.deviceKey);
    link->peer.displayName = joined.peer;
    // Set before the signal, so connectedPeers already counts the host. It also disarms the
    // invitation timeout and makes the next packet a message rather than an answer.
    link->connected = true;
    connection->setLabel(link->peer.displayName);
    Q_EMIT peerStateChanged(link->peer, PeerState::connected);
}

void JudgeLinkClient::handleClosed(PeerConnection* connection, const QString&)
{
    for (qsizetype i = 0; i < links_.size(); ++i) {
        if (links_[i].connection == connection) {
            // Copied because removeAt destroys the link, which goes first so that listeners find
            // the peer gone from connectedPeers.
            const Peer peer = links_[i].peer;
            links_.removeAt(i);
            Q_EMIT peerStateChanged(peer, PeerState::notConnected);
            return;
        }
    }
}

} // namespace corvexa
