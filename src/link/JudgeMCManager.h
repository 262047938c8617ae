#pragma once
// The judge device's end of the judge link: it looks for a host (by DNS-SD or
// at a given address), joins the first host it finds with the meet's join
// code, notices when the host goes away or comes back, and announces every
// message from the host. The host application never creates one; it is the
// counterpart the tests and judge devices use.
//
// Notifications (LinkNotifications.h): "didReceiveNetworkMessage",
// "hostReconnected", "hostDisconnected".

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "link/NetworkMessage.h"
#include "link/PeerState.h"
#include "model/Peer.h"

namespace corvexa {

class DeviceKeyring;
class DnsSdBrowser;
class JudgeLinkClient;

struct JudgeLinkOptions {
    // The judge device's code; it must not contain "-".
    QString deviceID;
    // Defaults to "JUDGE-<deviceID>-judge".
    QString displayName;
    QString joinCode;
    // Look for hosts by DNS-SD.
    bool browse = true;
    int invitationTimeoutMs = 10000;
    // How long a dropped host may take to come back before the link resets.
    int hostGoneDelayMs = 2000;
    // When set, only a host with this certificate fingerprint is joined.
    QString pinnedFingerprint;
    // Where the keys hosts give this device are kept (the judge end's
    // identity store); none: in memory, for as long as the manager lives.
    std::shared_ptr<DeviceKeyring> keyring;
};

class JudgeMCManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<corvexa::Peer> connectedPeers READ connectedPeers NOTIFY connectedPeersChanged)
public:
    explicit JudgeMCManager(const JudgeLinkOptions& options, QObject* parent = nullptr);
    ~JudgeMCManager() override;

    QList<Peer> connectedPeers() const { return connectedPeers_; }
    bool hasInvitedHost() const { return hasInvitedHost_; }
    bool hostWasConnected() const { return hostWasConnected_; }
    Peer myPeerID() const { return myPeerID_; }
    QString serviceType() const;
    QString deviceID() const { return options_.deviceID; }
    // The reason the host gave when it last refused to pair this device;
    // empty since the device last paired or was asked to join again. A
    // refused device does not ask that host again on its own.
    QString refusal() const { return refusal_; }

    // Joins the host at an address as if it had been found there. Until the
    // host answers, it stands as "HOST-<address>:<port>"; the reset joins the
    // same address again.
    void joinHost(const QHostAddress& address, quint16 port);

    // Sends one message to every connected host; a failure is logged.
    void send(const NetworkMessage& message);

    // A peer was found (by DNS-SD, or by joinHost) / is gone.
    void inviteHostIfFound(const Peer& peer, const QHostAddress& address, quint16 port);
    void handleLostPeer(const Peer& peer);

    // Disconnects, forgets the invitation and looks for hosts anew.
    void resetSession();

    static bool isHostPeer(const Peer& peer);

Q_SIGNALS:
    void connectedPeersChanged(const QList<corvexa::Peer>& peers);
    // The host refused to pair this device, for the reason it gave.
    void hostRefused(const QString& reason);

private:
    void handleHostStateChange(const Peer& peer, PeerState state);
    void checkHostStillGone(const Peer& peer);
    void handleReceivedData(const Peer& peer, const QByteArray& packet);

    JudgeLinkOptions options_;
    QList<Peer> connectedPeers_;
    bool hasInvitedHost_ = false;
    bool hostWasConnected_ = false;
    QString refusal_;
    Peer myPeerID_;
    JudgeLinkClient* session_ = nullptr;
    DnsSdBrowser* browser_ = nullptr;
    // Hosts seen by DNS-SD, by instance name.
    QHash<QString, Peer> discovered_;
    // The address given to joinHost, joined again after a reset.
    std::optional<std::pair<QHostAddress, quint16>> joinedAddress_;
};

} // namespace corvexa
