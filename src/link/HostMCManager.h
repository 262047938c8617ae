#pragma once
// The host's end of the judge link. It listens for judge devices, pairs them
// with the meet's join code, keeps the map from judge device codes to peers,
// announces every message it receives on the main thread, and sends messages
// to chosen peers. It decides nothing about judges, scores or meets.
//
// A bulky message (the lists and sync state of a full sync, megabytes at a
// big meet) is written as JSON on a worker thread, so the main thread goes on
// hearing the other judges meanwhile; what is sent to the same peer after it
// waits for it, so every peer gets its messages in the order they were sent.
//
// Notifications (LinkNotifications.h): "peerConnected", "peerDisconnected",
// "didReceiveNetworkMessage".

#include <QList>
#include <QMap>
#include <QMutex>
#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

#include "link/HostLinkServer.h"
#include "link/NetworkMessage.h"
#include "link/PeerState.h"
#include "model/LogBurst.h"
#include "model/Peer.h"

namespace corvexa {

class DnsSdAdvertiser;

class HostMCManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<corvexa::Peer> connectedPeers READ connectedPeers NOTIFY connectedPeersChanged)
    Q_PROPERTY(bool isJoinCodeBeingGuessed READ isJoinCodeBeingGuessed NOTIFY isJoinCodeBeingGuessedChanged)
public:
    // Listens on the port of the settings (or a free one) with the settings'
    // join code, and announces itself by DNS-SD.
    explicit HostMCManager(QObject* parent = nullptr);
    explicit HostMCManager(const HostLinkOptions& options, QObject* parent = nullptr);
    ~HostMCManager() override;

    // "HOST-" and the computer's host name, cut to 63 bytes of UTF-8.
    static QString hostDisplayName();
    // The DNS-SD service type the host is announced under.
    static QString serviceType();

    Peer myPeerID() const { return myPeerID_; }
    QList<Peer> connectedPeers() const { return connectedPeers_; }

    // Wrong join codes over all addresses have reached the link's bound
    // lately: a device on the network may be guessing the code.
    bool isJoinCodeBeingGuessed() const;

    // Connection details for the director.
    quint16 port() const;
    QString joinCode() const;
    QString certificateFingerprint() const;
    bool isListening() const;

    // Sends to those of the peers that are connected now.
    void send(const NetworkMessage& message, const QList<Peer>& peers);
    // Bytes sent to the peer that the network has not taken yet, messages
    // still being written for it included (0 for a peer that is not connected).
    qint64 unsentBytes(const Peer& peer) const;

    // The device code of the peer's display name, the peer stored under it.
    std::optional<QString> registerJudgePeer(const Peer& peer);
    void storeJudgePeer(const QString& deviceID, const Peer& peer);
    // Removes every entry that holds the peer.
    void removeJudgePeer(const Peer& peer);
    std::optional<Peer> peerForJudgeDevice(const QString& deviceID) const;
    // The first code (in code order) whose entry holds the peer.
    std::optional<QString> judgeDeviceIDForPeer(const Peer& peer) const;
    QMap<QString, Peer> judgePeerMapSnapshot() const;

    // "JUDGE-<code>-<anything>" gives <code>; anything else gives nothing.
    static std::optional<QString> deviceIDFromDisplayName(const QString& displayName);

    // The keys judge device codes are bound to (HostLinkServer): whether the
    // code is bound; forgetting it, so that a replaced device pairs anew.
    bool isBoundJudgeDevice(const QString& deviceID) const { return server_->isBoundDevice(deviceID); }
    bool forgetJudgeDevice(const QString& deviceID) { return server_->forgetDevice(deviceID); }

    // The link layer underneath (tests and connection details use it).
    HostLinkServer* linkServer() const { return server_; }

Q_SIGNALS:
    void connectedPeersChanged(const QList<corvexa::Peer>& peers);
    void isJoinCodeBeingGuessedChanged();
    // Everything sent to the peer has been handed to the network (after some
    // of it had to wait). Emitted from the event loop, never inside a send.
    void peerDrained(const corvexa::Peer& peer);
    // A message was not sent to these peers: written out, it is larger than
    // the largest packet the link sends a judge (the full sync of a meet
    // beyond what a judge end takes). Emitted from the event loop.
    void messageTooLarge(corvexa::MessageType type, qint64 bytes, const QList<corvexa::Peer>& peers);
    // Another device tried to pair with a bound device code, from the address.
    void judgeDeviceKeyRefused(const QString& deviceID, const QString& address);
    // A new device code was refused for want of room among the bindings
    // (HostLinkServer::bindingRoomRanOut).
    void judgeDeviceRefusedForRoom(const QString& deviceID);

private:
    // A packet on its way to one or more peers; ready once written.
    struct Outgoing {
        QByteArray bytes;
        bool ready = false;
    };
    using OutgoingPtr = std::shared_ptr<Outgoing>;

    // A message of this kind and size is written on the worker thread.
    static bool isBulky(const NetworkMessage& message);
    void handleStateChange(const Peer& peer, PeerState state);
    void handlePacket(const Peer& peer, const QByteArray& packet);
    void handleDrained(const Peer& peer);
    void sendNow(const QByteArray& bytes, const QList<Peer>& peers);
    // False, with a log line and `messageTooLarge`, when the packet is over
    // the link's bound.
    bool fitsLink(const QByteArray& bytes, MessageType type, const QList<Peer>& peers);
    // Sends the peer's waiting packets that are ready, in order.
    void flushOutbox(const Peer& peer);

    Peer myPeerID_;
    QList<Peer> connectedPeers_;
    QMap<QString, Peer> peerByJudgeDeviceID_; // guarded by judgePeerLock_
    mutable QMutex judgePeerLock_;
    HostLinkServer* server_ = nullptr;
    DnsSdAdvertiser* advertiser_ = nullptr;
    // Per peer, the packets that wait behind one still being written.
    QHash<Peer, QList<OutgoingPtr>> outbox_;
    // Bursts of refused or unreadable packets from one device, told once with a count.
    LogBurstLimiter refusalLog_;
    // One thread: bulky messages are written one after another, in order.
    QThreadPool writers_;
};

} // namespace corvexa
