#pragma once
// The host's listening end of the judge link: TLS over TCP, pairing with the
// meet's join code, and packets to and from every paired peer.
//
// A connection counts as a peer only once its hello has carried the right
// join code; until then it is nobody's business but this class's.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

#include "link/PeerState.h"
#include "link/TlsIdentity.h"
#include "model/Peer.h"

class QSslServer;

namespace corvexa {

class PeerConnection;

struct HostLinkOptions {
    QHostAddress listenAddress = QHostAddress(QHostAddress::Any);
    // 0 asks for any free port.
    quint16 port = 48650;
    QString joinCode;
    // Announce the host by DNS-SD.
    bool advertise = true;
    // A connection whose hello has not arrived by then is closed.
    int helloTimeoutMs = 10000;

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

Q_SIGNALS:
    void peerStateChanged(const corvexa::Peer& peer, corvexa::PeerState state);
    void packetReceived(const corvexa::Peer& peer, const QByteArray& packet);

private:
    void listen();
    void acceptPending();
    void handlePacket(PeerConnection* connection, const QByteArray& packet);
    void handleHello(PeerConnection* connection, const QByteArray& packet);
    void handleClosed(PeerConnection* connection);
    void refuse(PeerConnection* connection, const QString& who, const QString& reason);

    QString displayName_;
    HostLinkOptions options_;
    std::optional<TlsIdentity> identity_;
    QSslServer* server_ = nullptr;
    QList<PeerConnection*> pairing_;
    QList<std::pair<Peer, PeerConnection*>> paired_;
};

} // namespace corvexa
