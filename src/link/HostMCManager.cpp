/*
 * Passes traffic between HostLinkServer and the rest of the host, and tracks which peer last came
 * in under which device code. Server signals drive the incoming side: state changes fill and empty
 * the code map, and packets go on to deliverReceivedPacket. Outgoing messages are encoded either
 * within the call or on the worker thread, and a peer's outbox entry exists only while something
 * waits for it. The outbox has no lock, so sending and asking for unsent bytes belong on this
 * object's thread; the code map has its own mutex.
 */
#include "link/MessageDelivery.h"
#include "link/HostMCManager.h"

#include <QPointer>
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
    // Not queued, unlike the state changes: the server lives in the same thread, so handlePacket
    // runs inside the server's emit.
    connect(server_, &HostLinkServer::packetReceived, this, &HostMCManager::handlePacket);
    connect(server_, &HostLinkServer::peerDrained, this, &HostMCManager::handleDrained, Qt::QueuedConnection);
    connect(server_, &HostLinkServer::joinCodeGuessingChanged, this, &HostMCManager::isJoinCodeBeingGuessedChanged);
    connect(server_, &HostLinkServer::deviceKeyRefused, this, &HostMCManager::judgeDeviceKeyRefused);
    connect(server_, &HostLinkServer::bindingRoomRanOut, this, &HostMCManager::judgeDeviceRefusedForRoom);
    writers_.setMaxThreadCount(1);
    // The advertisement carries the server's port, so there is nothing to announce unless
    // listening succeeded.
    if (options.advertise && server_->isListening())
        advertiser_ = new DnsSdAdvertiser(myPeerID_.displayName, server_->port(), this);
}

HostMCManager::~HostMCManager()
{
    // A message being written is finished; nothing is sent any more.
    writers_.waitForDone();
}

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

bool HostMCManager::isJoinCodeBeingGuessed() const
{
    return server_->isJoinCodeBeingGuessed();
}

bool HostMCManager::isListening() const
{
    return server_->isListening();
}

std::optional<QString> HostMCManager::deviceIDFromDisplayName(const QString& displayName)
{
    return judgeDeviceCode(displayName);
}

// A display name without a judge code leaves the map untouched and gives nothing.
std::optional<QString> HostMCManager::registerJudgePeer(const Peer& peer)
{
    const auto id = deviceIDFromDisplayName(peer.displayName);
    if (!id)
        return std::nullopt;
    storeJudgePeer(*id, peer);
    return id;
}

// The latest peer wins: a device that comes back as a different peer replaces its old entry, and
// only such a change is logged.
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
    // Matches on the peer, not the code. If a code has already moved from peer A to peer B, a late
    // disconnect of A finds no entry and B stays registered.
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
    // The copy is taken under the lock; later changes to the map don't show in it.
    return peerByJudgeDeviceID_;
}

void HostMCManager::handleStateChange(const Peer& peer, PeerState state)
{
    // This runs from the event loop, so the server's list may already be ahead of the state
    // reported here. A peer that connects and drops at once can be handled as connected while
    // missing from the list; its queued notConnected then clears the entry made for it.
    connectedPeers_ = server_->connectedPeers();
    Q_EMIT connectedPeersChanged(connectedPeers_);
    switch (state) {
    case PeerState::connected: {
        logItems(QStringLiteral("🟢 HOST connected:"), peer.displayName);
        if (const auto id = registerJudgePeer(peer))
            logItems(QStringLiteral("🔗 HOST registered judge peer:"), *id, QStringLiteral("→"), peer.displayName);
        QVariantMap userInfo;
        // Observers find the deviceID key only for peers whose name holds a judge code.
        if (const auto id = deviceIDFromDisplayName(peer.displayName))
            userInfo.insert(QStringLiteral("deviceID"), *id);
        NotificationCenter::instance().post(LinkNotification::peerConnected, QVariant::fromValue(peer), userInfo);
        break;
    }
    case PeerState::notConnected:
        removeJudgePeer(peer);
        // Drops this peer's places only. A packet still being written is shared through its
        // pointer, so other peers waiting for it still get it.
        outbox_.remove(peer);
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
    // What the packet costs the main thread counts against the device's share
    // of it (the server reads a device past its share more slowly).
    QPointer<HostLinkServer> server = server_;
    deliverReceivedPacket(this, peer, packet, QStringLiteral("MCManager decode error:"), &JudgeMessageBounds::violation,
                          QStringLiteral("⛔️ HOST refused"), [server, peer](qint64 nanoseconds) {
                              if (server)
                                  server->chargeWork(peer, nanoseconds);
                          }, &refusalLog_);
}

qint64 HostMCManager::unsentBytes(const Peer& peer) const
{
    // A packet still being written has no size yet and counts as 1, so the total can't read 0
    // while it is pending. With 500 bytes in the server, a ready packet of 200 and one unwritten,
    // the result is 701.
    qint64 bytes = server_->unsentBytes(peer);
    for (const OutgoingPtr& out : outbox_.value(peer))
        bytes += out->ready ? out->bytes.size() : 1;
    return bytes;
}

bool HostMCManager::isBulky(const NetworkMessage& message)
{
    // Writing a thousand athletes or entries takes milliseconds.
    constexpr qsizetype kBulkyItems = 1000;
    // Counts list items without encoding anything. A sync of 600 athletes and 400 scores makes
    // 1000 and is bulky, 999 is not, and message types not listed here stay at 0.
    qsizetype items = 0;
    if (const auto* sync = message.get<message::SyncState>())
        items = sync->athletes.size() + sync->scores.size();
    else if (const auto* all = message.get<message::AllAthletesList>())
        items = all->athletes.size();
    else if (const auto* event = message.get<message::EventAthletesList>())
        items = event->athletes.size();
    else if (const auto* list = message.get<message::AthletesList>())
        items = list->athletes.size();
    return items >= kBulkyItems;
}

void HostMCManager::handleDrained(const Peer& peer)
{
    // Packets still wait to be sent: the link reports again once they have gone.
    if (!outbox_.value(peer).isEmpty())
        return;
    Q_EMIT peerDrained(peer);
}

void HostMCManager::sendNow(const QByteArray& bytes, const QList<Peer>& peers)
{
    // A failure is only logged: callers aren't told and the packet isn't kept for another try.
    if (const auto error = server_->send(bytes, peers))
        logItems(QStringLiteral("HostMCManager send error:"), *error);
}

bool HostMCManager::fitsLink(const QByteArray& bytes, MessageType type, const QList<Peer>& peers)
{
    const quint32 limit = server_->packetSendLimit();
    // A packet of exactly the limit still goes.
    if (bytes.size() <= qsizetype(limit))
        return true;
    QStringList names;
    for (const Peer& peer : peers)
        names.push_back(peer.displayName);
    logItems(QStringLiteral("⛔️ HOST cannot send"), rawValue(type), QStringLiteral("to"), names.join(QStringLiteral(", ")),
             QStringLiteral("— %1 bytes, over the link's bound of %2").arg(bytes.size()).arg(limit));
    // Queued so that slots don't run in the middle of a send or an outbox flush.
    QMetaObject::invokeMethod(
        this, [this, type, size = qint64(bytes.size()), peers] { Q_EMIT messageTooLarge(type, size, peers); },
        Qt::QueuedConnection);
    return false;
}

// Sends from the front and stops at the first packet not yet written. With A unwritten and B ready
// behind it, nothing goes; once A is ready, A and then B go in one pass.
void HostMCManager::flushOutbox(const Peer& peer)
{
    auto it = outbox_.find(peer);
    if (it == outbox_.end())
        return;
    // This reference and the iterator point into outbox_, so nothing reached from the loop may add
    // or remove entries. Queued state changes keep handleStateChange out of it.
    QList<OutgoingPtr>& waiting = it.value();
    while (!waiting.isEmpty() && waiting.constFirst()->ready) {
        const OutgoingPtr out = waiting.takeFirst();
        // Empty bytes mark a message that failed to encode or was too large; it is taken off
        // without being sent, so it doesn't block the rest.
        if (!out->bytes.isEmpty() && server_->isConnected(peer))
            sendNow(out->bytes, {peer});
    }
    // The entry must go once empty, because send takes its mere presence as a sign that packets
    // are waiting.
    if (waiting.isEmpty())
        outbox_.erase(it);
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
    if (isBulky(message)) {
        // One packet is shared by all the peers, so the message is encoded once. Its place in each
        // outbox is taken before the worker starts, which makes later sends queue behind it.
        const auto out = std::make_shared<Outgoing>();
        for (const Peer& peer : kept)
            outbox_[peer].push_back(out);
        // The message is captured by value, since the caller's reference may end before the worker
        // runs. The worker leaves the outbox and the packet's fields alone.
        writers_.start([this, message, out, kept] {
            QByteArray bytes;
            QString error;
            // The error is caught here and carried back as text, so it doesn't escape into the
            // thread pool.
            try {
                bytes = message.encode();
            } catch (const EncodeError& e) {
                error = e.message();
            }
            // Back on this object's thread, where the packet is filled in and marked ready, so
            // neither needs a lock.
            QMetaObject::invokeMethod(
                this,
                [this, out, bytes = std::move(bytes), error, type = message.type(), kept] {
                    if (!error.isEmpty())
                        logItems(QStringLiteral("HostMCManager send error:"), error);
                    // Nothing goes of a message over the bound; what follows it still does.
                    out->bytes = fitsLink(bytes, type, kept) ? bytes : QByteArray();
                    out->ready = true;
                    // keys() gives a copy, which lets flushOutbox erase entries during the loop.
                    // Peers whose first packet is still unwritten are left as they are.
                    for (const Peer& peer : outbox_.keys())
                        flushOutbox(peer);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    QByteArray bytes;
    try {
        bytes = message.encode();
    } catch (const EncodeError& error) {
        logItems(QStringLiteral("HostMCManager send error:"), error.message());
        return;
    }
    // Checked once before anything is queued, so an oversized message reaches none of the peers.
    if (!fitsLink(bytes, message.type(), kept))
        return;
    // A peer with packets waiting gets this one after them.
    QList<Peer> now;
    for (const Peer& peer : std::as_const(kept)) {
        const auto it = outbox_.find(peer);
        if (it == outbox_.end()) {
            now.push_back(peer);
            continue;
        }
        // Each waiting peer gets its own ready packet, while peers without an entry are gathered
        // for one direct send. If A waits on a bulky message and B doesn't, B is sent this now and
        // A after its flush.
        auto out = std::make_shared<Outgoing>();
        out->bytes = bytes;
        out->ready = true;
        it.value().push_back(out);
    }
    if (!now.isEmpty())
        sendNow(bytes, now);
}

} // namespace corvexa
