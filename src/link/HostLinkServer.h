#pragma once
// The host's listening end of the judge link: TLS over TCP, pairing with the
// meet's join code, and packets to and from every paired peer.
//
// A connection counts as a peer only once its hello has carried the right
// join code; until then it is nobody's business but this class's, and it
// gets little: a few seconds to start TLS, ten to say hello, packets of a few
// KiB, and a place among a bounded number of unpaired connections, the
// oldest of which makes room for a newcomer.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <optional>
#include <utility>

#include "link/PacketFramer.h"
#include "link/PeerState.h"
#include "link/TlsIdentity.h"
#include "model/Peer.h"

class QSslSocket;
class QTcpServer;

namespace corvexa {

class PeerConnection;

struct HostLinkOptions {
    QHostAddress listenAddress = QHostAddress(QHostAddress::Any);
    // 0 asks for any free port.
    quint16 port = 48650;
    // When `port` is taken and the host listens on another one, that port
    // becomes the port of the settings, so the judges find the host there
    // again after a restart (set by fromSettings).
    bool keepChosenPort = false;
    QString joinCode;
    // Announce the host by DNS-SD.
    bool advertise = true;
    // A connection whose hello has not arrived by then is closed.
    int helloTimeoutMs = 10000;
    // A connection that has sent nothing by then (its TLS never started) is closed.
    int tlsStartTimeoutMs = 3000;
    // Connections that have not paired yet; a new one past this closes the
    // oldest of them, so strangers can never keep a judge out.
    int maxUnpairedConnections = 64;
    // The largest packet taken before pairing (a hello is well under 1 KiB).
    quint32 helloPacketLimit = 4096;
    // The largest packet taken from a paired judge device.
    quint32 judgePacketLimit = PacketFramer::judgeToHostLimit;
    // Bytes a paired device may leave untaken (it stopped reading) before its
    // connection is closed: room for a full sync at the largest and the
    // messages that follow it.
    qint64 unsentLimit = 2 * qint64(PacketFramer::hostToJudgeLimit);

    // Port and join code from the host's settings (the code is made on first use).
    static HostLinkOptions fromSettings();
};

class HostLinkServer : public QObject {
    Q_OBJECT
public:
    HostLinkServer(const QString& displayName, const HostLinkOptions& options, QObject* parent = nullptr);
    ~HostLinkServer() override;

    bool isListening() const;
    // The port actually listened on (0 when not listening).
    quint16 port() const;
    QString displayName() const { return displayName_; }
    QString joinCode() const { return options_.joinCode; }
    // SHA-256 of the host certificate, for the director to compare on a judge device.
    QString certificateFingerprint() const;

    // Paired peers, in the order they were accepted.
    QList<Peer> connectedPeers() const;
    bool isConnected(const Peer& peer) const;

    // Writes one packet to each of the peers in turn; the first error text, if any.
    std::optional<QString> send(const QByteArray& packet, const QList<Peer>& peers);

    // Drops a paired peer's connection (its state change follows).
    void disconnectPeer(const Peer& peer);

    // Bytes written to a paired peer that the network has not taken yet.
    qint64 unsentBytes(const Peer& peer) const;

    // Connections accepted that have not paired (yet).
    int unpairedCount() const { return int(unpaired_.size()); }

Q_SIGNALS:
    void peerStateChanged(const corvexa::Peer& peer, corvexa::PeerState state);
    void packetReceived(const corvexa::Peer& peer, const QByteArray& packet);
    // Everything written to the peer has been handed to the network.
    void peerDrained(const corvexa::Peer& peer);

private:
    // A connection that has not paired: first only its socket, waiting for
    // the other end to start TLS; then its connection, waiting for the hello.
    struct Unpaired {
        QSslSocket* socket = nullptr;
        PeerConnection* connection = nullptr;
    };

    static QString addressOf(const Unpaired& entry);
    void listen();
    void accept(qintptr descriptor);
    void startTls(QSslSocket* socket);
    qsizetype unpairedIndex(const QSslSocket* socket) const;
    qsizetype unpairedIndex(const PeerConnection* connection) const;
    void handlePacket(PeerConnection* connection, const QByteArray& packet);
    void handleHello(PeerConnection* connection, const QByteArray& packet);
    void handleClosed(PeerConnection* connection);
    PeerConnection* connectionOf(const Peer& peer) const;
    // Logs and closes an unpaired connection.
    void refuse(qsizetype index, const QString& who, const QString& reason);

    QString displayName_;
    HostLinkOptions options_;
    std::optional<TlsIdentity> identity_;
    QSslConfiguration tlsConfiguration_;
    QTcpServer* server_ = nullptr;
    // In the order they were accepted, oldest first.
    QList<Unpaired> unpaired_;
    QList<std::pair<Peer, PeerConnection*>> paired_;
};

} // namespace corvexa
