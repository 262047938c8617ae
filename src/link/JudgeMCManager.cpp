/*
 * Keeps one judge device joined to a host. Hosts found by DNS-SD and addresses given to joinHost
 * both go through inviteHostIfFound, where hasInvitedHost_ lets one invitation stand at a time.
 * State changes from the link client come back queued; a lost host gets a grace period, after
 * which resetSession drops the link and starts the search again. A reason held in refusal_ keeps a
 * closed link from starting that cycle.
 */
#include "link/MessageDelivery.h"
#include "link/JudgeMCManager.h"

#include <QTimer>

#include "link/DnsSdAdvertiser.h"
#include "link/DnsSdBrowser.h"
#include "link/JudgeLinkClient.h"
#include "link/LinkNotifications.h"
#include "model/Log.h"
#include "model/NotificationCenter.h"

namespace corvexa {

JudgeMCManager::JudgeMCManager(const JudgeLinkOptions& options, QObject* parent)
    : QObject(parent)
    , options_(options)
{
    qRegisterMetaType<ReceivedNetworkMessage>();
    const QString name = options.displayName.isEmpty()
                             ? QStringLiteral("JUDGE-") + options.deviceID + QStringLiteral("-judge")
                             : options.displayName;
    session_ = new JudgeLinkClient(name, options.joinCode, options.keyring, this);
    session_->setPinnedFingerprint(options.pinnedFingerprint);
    myPeerID_ = Peer::make(session_->displayName());
    // State changes are handled from the event loop, as the platform hands them over.
    connect(session_, &JudgeLinkClient::peerStateChanged, this, &JudgeMCManager::handleHostStateChange,
            Qt::QueuedConnection);
    // This connection is direct while state changes are queued, so refusal_ is already set when
    // the notConnected that follows a refusal is handled.
    connect(session_, &JudgeLinkClient::refused, this, [this](const Peer&, const QString& reason) {
        refusal_ = reason;
        hasInvitedHost_ = false;
        Q_EMIT hostRefused(reason);
    });
    connect(session_, &JudgeLinkClient::packetReceived, this, &JudgeMCManager::handleReceivedData);

    if (options.browse) {
        browser_ = new DnsSdBrowser(this);
        connect(browser_, &DnsSdBrowser::found, this,
                [this](const QString& serviceName, const QHostAddress& address, quint16 port) {
                    // A service reported again keeps the Peer made for it the first time, until it
                    // is lost or a reset clears the table.
                    const Peer peer = discovered_.contains(serviceName) ? discovered_.value(serviceName)
                                                                        : Peer::make(serviceName);
                    discovered_.insert(serviceName, peer);
                    inviteHostIfFound(peer, address, port);
                });
        connect(browser_, &DnsSdBrowser::lost, this, [this](const QString& serviceName) {
            const Peer peer =
                discovered_.contains(serviceName) ? discovered_.take(serviceName) : Peer::make(serviceName);
            handleLostPeer(peer);
        });
        browser_->start();
    }
}

JudgeMCManager::~JudgeMCManager() = default;

QString JudgeMCManager::serviceType() const
{
    return QString::fromLatin1(dnsSdServiceType);
}

bool JudgeMCManager::isHostPeer(const Peer& peer)
{
    return peer.displayName.startsWith(QStringLiteral("HOST-"));
}

void JudgeMCManager::joinHost(const QHostAddress& address, quint16 port)
{
    // While an invitation stands, this only clears the refusal and stores the address, which
    // resetSession joins later. The made-up name starts with "HOST-" so that it passes isHostPeer.
    refusal_.clear();
    joinedAddress_ = std::make_pair(address, port);
    inviteHostIfFound(Peer::make(QStringLiteral("HOST-%1:%2").arg(address.toString()).arg(port)), address, port);
}

void JudgeMCManager::inviteHostIfFound(const Peer& peer, const QHostAddress& address, quint16 port)
{
    if (peer == myPeerID_)
        return;
    if (session_->connectedPeers().contains(peer))
        return;
    // The flag outlives a dropped link: a refusal, a lost host or a reset clears it, not the drop
    // itself.
    if (hasInvitedHost_)
        return;
    if (isHostPeer(peer)) {
        hasInvitedHost_ = true;
        logItems(QStringLiteral("📱 JUDGE inviting host:"), peer.displayName);
        session_->invite(peer, address, port, options_.invitationTimeoutMs);
    } else {
        logItems(QStringLiteral("⚠️ Ignoring non-host peer:"), peer.displayName);
    }
}

void JudgeMCManager::handleLostPeer(const Peer& peer)
{
    logItems(QStringLiteral("⚠️ JUDGE lost host:"), peer.displayName);
    // Only the invitation is released; a link that is still open stays open.
    if (isHostPeer(peer))
        hasInvitedHost_ = false;
}

void JudgeMCManager::handleHostStateChange(const Peer& peer, PeerState state)
{
    // Read afresh from the session, since a queued change may be older than the present state.
    connectedPeers_ = session_->connectedPeers();
    Q_EMIT connectedPeersChanged(connectedPeers_);
    if (!isHostPeer(peer))
        return;
    switch (state) {
    case PeerState::notConnected:
        logLine(QStringLiteral("⚠️ Host notConnected"));
        // A host that refused this device is not asked again on its own:
        // the same answer would come back. A reset or a new join asks again.
        if (!refusal_.isEmpty())
            break;
        // A join that timed out comes here too, so an address given to joinHost is retried: with
        // the defaults, dropped after 10000 ms and joined again about 2000 ms later.
        QTimer::singleShot(options_.hostGoneDelayMs, this, [this, peer] { checkHostStillGone(peer); });
        break;
    case PeerState::connected:
        hostWasConnected_ = true;
        refusal_.clear();
        // Posted for the first connection as well as for a return.
        NotificationCenter::instance().post(LinkNotification::hostReconnected, QVariant::fromValue(peer));
        break;
    case PeerState::connecting:
        break;
    }
}

void JudgeMCManager::checkHostStillGone(const Peer& peer)
{
    // Any connected host will do, not just the one that dropped.
    if (!session_->connectedPeers().isEmpty())
        return;
    NotificationCenter::instance().post(LinkNotification::hostDisconnected, QVariant::fromValue(peer));
    resetSession();
}

void JudgeMCManager::resetSession()
{
    logLine(QStringLiteral("🔴 Resetting MCSession"));
    // disconnectAll reports nothing, which keeps the reset from setting itself off again but means
    // the peer list must be refreshed and announced here.
    session_->disconnectAll();
    // Cleared before the browser restarts and before joinHost, as inviteHostIfFound invites no
    // host while it is set.
    hasInvitedHost_ = false;
    hostWasConnected_ = false;
    connectedPeers_ = session_->connectedPeers();
    Q_EMIT connectedPeersChanged(connectedPeers_);
    if (browser_) {
        discovered_.clear();
        browser_->stop();
        browser_->start();
    }
    if (joinedAddress_)
        joinHost(joinedAddress_->first, joinedAddress_->second);
}

void JudgeMCManager::handleReceivedData(const Peer& peer, const QByteArray& packet)
{
    deliverReceivedPacket(this, peer, packet, QStringLiteral("JudgeMCManager decode error:"));
}

void JudgeMCManager::send(const NetworkMessage& message)
{
    QByteArray bytes;
    try {
        bytes = message.encode();
    } catch (const EncodeError& error) {
        logItems(QStringLiteral("JudgeMCManager send error:"), error.message());
        return;
    }
    // Asked of the session, as connectedPeers_ can lag behind by the queued signals. With no host
    // the message is dropped, not kept for later.
    const QList<Peer> hosts = session_->connectedPeers();
    if (hosts.isEmpty()) {
        logLine(QStringLiteral("JudgeMCManager send skipped — no host connected"));
        return;
    }
    for (const Peer& host : hosts)
        if (const auto error = session_->send(bytes, host))
            logItems(QStringLiteral("JudgeMCManager send error:"), *error);
}

} // namespace corvexa
