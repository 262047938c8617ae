#pragma once
// The joining end of the judge link: opens TLS connections to hosts, sends the
// link's hello with the join code and the key the host gave this device
// (kept in its keyring, by the host's certificate), keeps a key a host
// gives, answers the host's heartbeat (an empty packet, answered with one),
// and reports each host's state and packets.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "link/PeerState.h"
#include "model/Peer.h"

namespace corvexa {

class DeviceKeyring;
class PeerConnection;

class JudgeLinkClient : public QObject {
    Q_OBJECT
public:
    // Without a keyring, the keys are kept for as long as this client lives.
    JudgeLinkClient(const QString& displayName, const QString& joinCode,
                    std::shared_ptr<DeviceKeyring> keyring = {}, QObject* parent = nullptr);
    ~JudgeLinkClient() override;

    QString displayName() const { return displayName_; }

    // When set, a host whose certificate has another SHA-256 fingerprint
    // (upper-case hex pairs joined by ':') is dropped before the hello.
    void setPinnedFingerprint(const QString& fingerprint) { pinnedFingerprint_ = fingerprint; }

    // Starts joining a host; `connecting` is reported at once. When the host
    // accepts, `connected` is reported with the peer renamed to the name the
    // host gave (same number). A join not done within `timeoutMs` is dropped.
    void invite(const Peer& host, const QHostAddress& address, quint16 port, int timeoutMs);

    // Closes every connection without reporting state changes: a deliberate
    // disconnect is not a drop.
    void disconnectAll();

    QList<Peer> connectedPeers() const;

    // Writes one packet to a connected peer; the error text on failure.
    std::optional<QString> send(const QByteArray& packet, const Peer& peer);

Q_SIGNALS:
    void peerStateChanged(const corvexa::Peer& peer, corvexa::PeerState state);
    void packetReceived(const corvexa::Peer& peer, const QByteArray& packet);
    // The host refused to pair this device, for the reason it gave.
    void refused(const corvexa::Peer& peer, const QString& reason);

private:
    struct Link {
        Peer peer;
        PeerConnection* connection = nullptr;
        bool connected = false;
        // The SHA-256 fingerprint of the host's certificate.
        QString hostFingerprint;
        // The host's address and port.
        QString where;
    };
    Link* linkOf(PeerConnection* connection);
    void handlePacket(PeerConnection* connection, const QByteArray& packet);
    void handleClosed(PeerConnection* connection, const QString& reason);

    QString displayName_;
    QString joinCode_;
    QString pinnedFingerprint_;
    std::shared_ptr<DeviceKeyring> keyring_;
    QList<Link> links_;
};

} // namespace corvexa
