#include "link/MessageDelivery.h"
#include "link/HostMCManager.h"

#include <QSysInfo>

#include "link/DnsSdAdvertiser.h"
#include "link/JudgeMessageBounds.h"
#include "link/LinkHello.h"
#include "link/LinkNotifications.h"
#include "model/Log.h"
#include "model/NotificationCenter.h"

namespace corvexa {

HostMCManager::HostMCManager(QObject* parent)
    : HostMCManager(HostLinkOptions::fromSettings(), parent)
{
}

HostMCManager::HostMCManager(const HostLinkOptions& options, QObject* parent)
    : QObject(parent)
    , myPeerID_(Peer::make(hostDisplayName()))
{
    qRegisterMetaType<ReceivedNetworkMessage>();
    server_ = new HostLinkServer(myPeerID_.displayName, options, this);
    // State changes reach observers through the event loop, never from inside a read.
    connect(server_, &HostLinkServer::peerStateChanged, this, &HostMCManager::handleStateChange, Qt::QueuedConnection);
    connect(server_, &HostLinkServer::packetReceived, this, &HostMCManager::handlePacket);
    connect(server_, &HostLinkServer::peerDrained, this, &HostMCManager::peerDrained, Qt::QueuedConnection);
    if (options.advertise && server_->isListening())
        advertiser_ = new DnsSdAdvertiser(myPeerID_.displayName, server_->port(), this);
}

HostMCManager::~HostMCManager() = default;

QString HostMCManager::hostDisplayName()
{
    return shortenedDisplayName(QStringLiteral("HOST-") + QSysInfo::machineHostName());
}

QString HostMCManager::serviceType()
{
    return QString::fromLatin1(dnsSdServiceType);
}

quint16 HostMCManager::port() const
{
    return server_->port();
}

QString HostMCManager::joinCode() const
{
    return server_->joinCode();
}

QString HostMCManager::certificateFingerprint() const
{
    return server_->certificateFingerprint();
}

bool HostMCManager::isListening() const
{
    return server_->isListening();
}

std::optional<QString> HostMCManager::deviceIDFromDisplayName(const QString& displayName)
{
    static const QString prefix = QStringLiteral("JUDGE-");
    if (!displayName.startsWith(prefix))
        return std::nullopt;
    const qsizetype dash = displayName.indexOf(u'-', prefix.size());
    if (dash < 0)
        return std::nullopt;
    const QString id = displayName.mid(prefix.size(), dash - prefix.size());
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

std::optional<QString> HostMCManager::registerJudgePeer(const Peer& peer)
{
    const auto id = deviceIDFromDisplayName(peer.displayName);
    if (!id)
        return std::nullopt;
    storeJudgePeer(*id, peer);
    return id;
}

void HostMCManager::storeJudgePeer(const QString& deviceID, const Peer& peer)
{
    QMutexLocker lock(&judgePeerLock_);
    const auto it = peerByJudgeDeviceID_.constFind(deviceID);
    if (it != peerByJudgeDeviceID_.constEnd() && !(it.value() == peer))
        logItems(QStringLiteral("🔌 Judge peer updated:"), deviceID);
    peerByJudgeDeviceID_.insert(deviceID, peer);
}

void HostMCManager::removeJudgePeer(const Peer& peer)
{
    QMutexLocker lock(&judgePeerLock_);
    peerByJudgeDeviceID_.removeIf([&](const auto& entry) { return entry.value() == peer; });
}

std::optional<Peer> HostMCManager::peerForJudgeDevice(const QString& deviceID) const
{
    QMutexLocker lock(&judgePeerLock_);
    const auto it = peerByJudgeDeviceID_.constFind(deviceID);
    if (it == peerByJudgeDeviceID_.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QString> HostMCManager::judgeDeviceIDForPeer(const Peer& peer) const
{
    QMutexLocker lock(&judgePeerLock_);
    for (auto it = peerByJudgeDeviceID_.constBegin(); it != peerByJudgeDeviceID_.constEnd(); ++it)
        if (it.value() == peer)
            return it.key();
    return std::nullopt;
}

QMap<QString, Peer> HostMCManager::judgePeerMapSnapshot() const
{
    QMutexLocker lock(&judgePeerLock_);
    return peerByJudgeDeviceID_;
}

void HostMCManager::handleStateChange(const Peer& peer, PeerState state)
{
    connectedPeers_ = server_->connectedPeers();
    Q_EMIT connectedPeersChanged(connectedPeers_);
    switch (state) {
    case PeerState::connected: {
        logItems(QStringLiteral("🟢 HOST connected:"), peer.displayName);
        if (const auto id = registerJudgePeer(peer))
            logItems(QStringLiteral("🔗 HOST registered judge peer:"), *id, QStringLiteral("→"), peer.displayName);
        QVariantMap userInfo;
        if (const auto id = deviceIDFromDisplayName(peer.displayName))
            userInfo.insert(QStringLiteral("deviceID"), *id);
        NotificationCenter::instance().post(LinkNotification::peerConnected, QVariant::fromValue(peer), userInfo);
        break;
    }
    case PeerState::notConnected:
        removeJudgePeer(peer);
        NotificationCenter::instance().post(LinkNotification::peerDisconnected, QVariant::fromValue(peer));
        break;
    case PeerState::connecting:
        break;
    }
}

void HostMCManager::handlePacket(const Peer& peer, const QByteArray& packet)
{
    // What a device sends beyond the bounds of any judge's message is refused
    // here, before anyone acts on it.
    deliverReceivedPacket(this, peer, packet, QStringLiteral("MCManager decode error:"), &JudgeMessageBounds::violation,
                          QStringLiteral("⛔️ HOST refused"));
}

qint64 HostMCManager::unsentBytes(const Peer& peer) const
{
    return server_->unsentBytes(peer);
}

void HostMCManager::send(const NetworkMessage& message, const QList<Peer>& peers)
{
    QList<Peer> kept;
    for (const Peer& peer : peers)
        if (server_->isConnected(peer))
            kept.push_back(peer);
    if (kept.isEmpty()) {
        if (!peers.isEmpty()) {
            QStringList names;
            for (const Peer& peer : peers)
                names.push_back(peer.displayName);
            logItems(QStringLiteral("HostMCManager send skipped — peer(s) not connected:"), names.join(QStringLiteral(", ")));
        }
        return;
    }
    QByteArray bytes;
    try {
        bytes = message.encode();
    } catch (const EncodeError& error) {
        logItems(QStringLiteral("HostMCManager send error:"), error.message());
        return;
    }
    if (const auto error = server_->send(bytes, kept))
        logItems(QStringLiteral("HostMCManager send error:"), *error);
}

} // namespace corvexa
