#include "link/HostLinkServer.h"

#include <QSet>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/DeviceToken.h"
#include "link/LinkHello.h"
#include "link/LinkListener.h"
#include "link/LinkSettings.h"
#include "link/PeerConnection.h"
#include "model/Log.h"
#include "model/SteadyClock.h"

namespace corvexa {

HostLinkOptions HostLinkOptions::fromSettings()
{
    HostLinkOptions options;
    options.port = LinkSettings::port();
    options.keepChosenPort = true;
    options.joinCode = LinkSettings::joinCode();
    return options;
}

namespace {

// The first byte of a TLS record that carries a handshake message.
constexpr char kTlsHandshakeRecord = 0x16;

// Addresses whose arrivals are remembered at most.
constexpr int kRememberedAddresses = 4096;

// Addresses judge devices have paired from, remembered at most.
constexpr int kKnownAddresses = 1024;

// An address that has tried to connect within this long is no newcomer.
constexpr qint64 kQuietAddressMs = 60 * 1000;

// An address whose last try was this long before tries again as a device
// does (a judge end waits a second between tries), not as a flood.
constexpr qint64 kSpacedTryMs = 900;

// The line about an address refused or slowed is written at most this often.
constexpr qint64 kLogEveryMs = 60 * 1000;

// Held hellos look this often whether their turn has come (the waits are
// measured by SteadyClock, which tests move on).
constexpr qint64 kHeldRecheckMs = 250;

// How often the guessing state looks whether it is over.
constexpr qint64 kGuessingRecheckMs = 1000;

// How often devices that have bytes waiting are looked at.
constexpr int kUnreadCheckMs = 1000;

// A TLS record is at most 16 KiB of data and 2 KiB of overhead.
constexpr int kTlsRecordMax = 16384 + 2048;

// How often unpaired connections are looked at for being past their time
// (measured by SteadyClock, which tests hold and move on).
constexpr int kUnpairedCheckMs = 100;

// Kinds of lines told once a minute, at most; past that, the others share one.
constexpr int kToldKinds = 64;

// Connections standing by for a known device's address, per address and in all.
constexpr int kStandbysPerAddress = 32;
constexpr int kStandbys = 256;

// How often connections standing by are looked at.
constexpr int kStandbyCheckMs = 5;

// Stamps of a device code's tokens remembered, and device codes at most.
constexpr int kTokenStampsKept = 16;
constexpr int kTokenCodesKept = 2048;

// Counts a hello refused unread for the address's next line about it; the
// addresses counted are bounded (a device may take any number of them), and
// past the bound the counts start afresh.
void countRefusal(QHash<QString, int>& counts, const QString& address)
{
    if (counts.size() >= kRememberedAddresses && !counts.contains(address))
        counts.clear();
    ++counts[address];
}

QString mebibytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB");
}

} // namespace

// "address:port" of an unpaired connection's other end.
QString HostLinkServer::addressOf(const Unpaired& entry)
{
    if (entry.connection)
        return entry.connection->remoteAddress();
    return entry.socket->peerAddress().toString() + u':' + QString::number(entry.socket->peerPort());
}

HostLinkServer::HostLinkServer(const QString& displayName, const HostLinkOptions& options, QObject* parent)
    : QObject(parent)
    , displayName_(displayName)
    , options_(options)
    , guard_(options.joinGuard)
    , bindings_(options.deviceBindingsPath.isEmpty() ? DeviceBindings::defaultPath() : options.deviceBindingsPath,
                options.maxDeviceBindings)
{
    giveBackMemory_ = new QTimer(this);
    giveBackMemory_->setSingleShot(true);
    giveBackMemory_->setInterval(2000);
    connect(giveBackMemory_, &QTimer::timeout, this, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
    heldTimer_ = new QTimer(this);
    heldTimer_->setSingleShot(true);
    connect(heldTimer_, &QTimer::timeout, this, &HostLinkServer::checkHeldHellos);
    guessingTimer_ = new QTimer(this);
    guessingTimer_->setSingleShot(true);
    connect(guessingTimer_, &QTimer::timeout, this, &HostLinkServer::updateGuessing);
    unreadTimer_ = new QTimer(this);
    unreadTimer_->setInterval(kUnreadCheckMs);
    connect(unreadTimer_, &QTimer::timeout, this, &HostLinkServer::boundUnread);
    standbyTimer_ = new QTimer(this);
    standbyTimer_->setInterval(kStandbyCheckMs);
    connect(standbyTimer_, &QTimer::timeout, this, &HostLinkServer::checkStandbys);
    heartbeatTimer_ = new QTimer(this);
    heartbeatTimer_->setInterval(std::max(1, options_.heartbeatCheckMs));
    connect(heartbeatTimer_, &QTimer::timeout, this, &HostLinkServer::checkHeartbeats);
    unpairedTimer_ = new QTimer(this);
    unpairedTimer_->setSingleShot(true);
    unpairedTimer_->setInterval(kUnpairedCheckMs);
    connect(unpairedTimer_, &QTimer::timeout, this, &HostLinkServer::checkUnpairedTimes);
    for (Arrivals* all : {&strangerArrivals_, &newcomerArrivals_, &spacedArrivals_}) {
        all->tokens = std::max(1, options_.connectionBurst);
        all->refilledAt = SteadyClock::nowMs();
    }
    qRegisterMetaType<Peer>();
    qRegisterMetaType<PeerState>();
    listen();
}

HostLinkServer::~HostLinkServer()
{
    // Connections go with us; nobody is told, as nobody is listening any more.
    for (const Unpaired& entry : std::as_const(unpaired_)) {
        if (entry.connection)
            entry.connection->disconnect(this);
        else
            entry.socket->disconnect(this);
    }
    for (const auto& entry : std::as_const(paired_))
        entry.second->disconnect(this);
    for (const Standby& standby : std::as_const(standbys_))
        ::close(standby.descriptor);
}

bool HostLinkServer::prepareTls()
{
    if (tlsConfiguration_)
        return true;
    if (tlsFailed_)
        return false;
    identity_ = TlsIdentity::loadOrCreate();
    if (!identity_) {
        tlsFailed_ = true;
        logLine(QStringLiteral("❌ Judge link not started: the host has no TLS certificate"));
        if (server_)
            server_->close();
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity_->certificate);
    configuration.setPrivateKey(identity_->key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    tlsConfiguration_ = configuration;
    return true;
}

void HostLinkServer::listen()
{
    if (!LinkSettings::isWellFormedJoinCode(options_.joinCode))
        logLine(QStringLiteral("⚠️ Judge link join code is not six digits"));

    // The port is taken at once; the certificate and the TLS library, which
    // only a connection needs, come with the first one or when asked (prepareTls).
    server_ = new LinkListener(
        [this](int descriptor, const QHostAddress& peer) { accept(descriptor, addressKey(peer)); }, this);
    if (server_->listen(options_.listenAddress, options_.port))
        return;
    const QString error = server_->errorString();
    if (options_.port != 0 && server_->listen(options_.listenAddress, 0)) {
        logLine(QStringLiteral("⚠️ Judge link port %1 is not available (%2); listening on port %3 instead")
                    .arg(options_.port)
                    .arg(error)
                    .arg(server_->port()));
        if (options_.keepChosenPort)
            LinkSettings::keepPort(server_->port());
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
    return isListening() ? server_->port() : 0;
}

QString HostLinkServer::certificateFingerprint() const
{
    // Asking for it is a need of the certificate.
    const_cast<HostLinkServer*>(this)->prepareTls();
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
    return connectionOf(peer) != nullptr;
}

PeerConnection* HostLinkServer::connectionOf(const Peer& peer) const
{
    for (const auto& entry : paired_)
        if (entry.first == peer)
            return entry.second;
    return nullptr;
}

qint64 HostLinkServer::unsentBytes(const Peer& peer) const
{
    const PeerConnection* connection = connectionOf(peer);
    return connection ? connection->unsentBytes() : 0;
}

std::optional<QString> HostLinkServer::send(const QByteArray& packet, const QList<Peer>& peers)
{
    std::optional<QString> firstError;
    for (const Peer& peer : peers) {
        PeerConnection* connection = connectionOf(peer);
        std::optional<QString> error =
            connection ? connection->sendPacket(packet) : std::optional<QString>(QStringLiteral("peer not connected"));
        if (error && !firstError)
            firstError = peer.displayName + QStringLiteral(": ") + *error;
    }
    boundUnread();
    return firstError;
}

void HostLinkServer::boundUnread()
{
    bool waiting = false;
    qint64 total = 0;
    PeerConnection* most = nullptr;
    qint64 mostBytes = 0;
    for (const auto& [peer, connection] : std::as_const(paired_)) {
        if (connection->isClosed())
            continue;
        const qint64 ordinary = connection->unsentOrdinaryBytes();
        const qint64 unread = connection->unreadForMs();
        if (ordinary > options_.echoUnsentLimit) {
            logLine(QStringLiteral("⚠️ Judge link: %1 has left %2 of messages unread, over the %3 limit; closing the "
                                   "connection (it gets a full sync when it greets again)")
                        .arg(connection->label(), mebibytes(ordinary), mebibytes(options_.echoUnsentLimit)));
            connection->close(QStringLiteral("too much left unread"));
            continue;
        }
        if (unread > options_.unreadLimitMs) {
            logLine(QStringLiteral("⚠️ Judge link: %1 has taken nothing of the %2 waiting for it for %3 s; closing the "
                                   "connection (it gets a full sync when it greets again)")
                        .arg(connection->label(), mebibytes(connection->unsentBytes()))
                        .arg(unread / 1000));
            connection->close(QStringLiteral("nothing read for too long"));
            continue;
        }
        waiting = waiting || connection->unsentBytes() > 0;
        total += ordinary;
        if (ordinary > mostBytes) {
            mostBytes = ordinary;
            most = connection;
        }
    }
    // All devices together: the one leaving the most goes until the rest fit.
    while (most && total > options_.totalEchoUnsentLimit) {
        logLine(QStringLiteral("⚠️ Judge link: devices leave %1 of messages unread in all, over the %2 limit; closing %3, "
                               "which leaves %4 (it gets a full sync when it greets again)")
                    .arg(mebibytes(total), mebibytes(options_.totalEchoUnsentLimit), most->label(), mebibytes(mostBytes)));
        most->close(QStringLiteral("too much left unread by all devices"));
        total -= mostBytes;
        most = nullptr;
        mostBytes = 0;
        for (const auto& entry : std::as_const(paired_)) {
            if (entry.second->isClosed())
                continue;
            if (const qint64 ordinary = entry.second->unsentOrdinaryBytes(); ordinary > mostBytes) {
                mostBytes = ordinary;
                most = entry.second;
            }
        }
    }
    // Looked at again now and then while bytes wait, for the time bound.
    if (waiting && !unreadTimer_->isActive())
        unreadTimer_->start();
    else if (!waiting)
        unreadTimer_->stop();
}

QString HostLinkServer::addressKey(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (ok)
        return QHostAddress(v4).toString();
    return address.toString();
}

void HostLinkServer::chargeWork(const Peer& peer, qint64 nanoseconds)
{
    if (PeerConnection* connection = connectionOf(peer)) {
        const auto it = shares_.find(connection);
        if (it != shares_.end())
            it->workMs = std::max<double>(-options_.deviceWorkBurstMs, it->workMs - double(nanoseconds) / 1e6);
    }
}

void HostLinkServer::refill(Share& share) const
{
    const qint64 now = SteadyClock::nowMs();
    const double seconds = double(now - share.refilledAt) / 1000.0;
    share.refilledAt = now;
    share.packets = std::min<double>(options_.devicePacketBurst, share.packets + seconds * options_.devicePacketsPerSecond);
    share.workMs = std::min<double>(options_.deviceWorkBurstMs, share.workMs + seconds * options_.deviceWorkMsPerSecond);
}

bool HostLinkServer::othersActive(PeerConnection* connection) const
{
    const qint64 now = SteadyClock::nowMs();
    for (auto it = shares_.cbegin(); it != shares_.cend(); ++it)
        if (it.key() != connection && it->lastPacketAt >= 0 && now - it->lastPacketAt <= options_.deviceActiveWindowMs)
            return true;
    return false;
}

qint64 HostLinkServer::shareWait(PeerConnection* connection)
{
    const auto it = shares_.find(connection);
    if (it == shares_.end())
        return 0;
    Share& share = *it;
    refill(share);
    double waitMs = 0;
    if (share.packets < 1)
        waitMs = (1 - share.packets) * 1000.0 / std::max(1, options_.devicePacketsPerSecond);
    if (share.workMs < 0)
        waitMs = std::max(waitMs, -share.workMs * 1000.0 / std::max(1, options_.deviceWorkMsPerSecond));
    // Past its share a device waits while others talk; alone it goes on.
    if (waitMs > 0 && othersActive(connection))
        return std::max<qint64>(1, qint64(waitMs + 0.999));
    share.packets = std::max(0.0, share.packets - 1);
    share.lastPacketAt = SteadyClock::nowMs();
    return 0;
}

void HostLinkServer::disconnectPeer(const Peer& peer)
{
    for (const auto& entry : std::as_const(paired_))
        if (entry.first == peer)
            entry.second->close(QStringLiteral("disconnected by the host"));
}

bool HostLinkServer::forgetDevice(const QString& deviceCode)
{
    for (auto it = freshBindings_.begin(); it != freshBindings_.end();)
        it = it.value() == deviceCode ? freshBindings_.erase(it) : std::next(it);
    return bindings_.forget(deviceCode, DeviceBindings::Forget::freed);
}

void HostLinkServer::accept(int descriptor, const QString& address)
{
    // One whose other end has gone already (connections opened and dropped
    // at once) costs nothing and counts for nothing: not against its
    // address's allowance, nor for its priority. (The listener closes those
    // gone before it took them; this is for those gone since.) Without TLS
    // nothing is taken.
    if (LinkListener::isClosedByPeer(descriptor) || !prepareTls()) {
        server_->closeLater(descriptor);
        return;
    }
    // An address opening connections faster than any judge does gets the
    // extra ones closed before they cost anything. (Closed, not reset: a
    // client told of a reset while it connects may try again at once.) But
    // those of a known device's address stand by, costing nothing until
    // they speak: one whose first record carries a device's token is taken
    // at once, and one that starts TLS takes the address's priority from a
    // holder that has sent nothing (the device that comes back to its own
    // address while strangers there flood or keep silent).
    Unpaired entry;
    entry.priority = priorityFor(address);
    if (!admitArrival(address, entry.priority, entry)) {
        if (knownAddresses_.contains(address))
            standBy(descriptor, address);
        else
            server_->closeLater(descriptor);
        return;
    }
    take(descriptor, address, entry);
}

void HostLinkServer::take(int descriptor, const QString& address, Unpaired entry)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        logLine(QStringLiteral("⚠️ Judge link could not take a connection: ") + socket->errorString());
        server_->closeLater(descriptor);
        delete socket;
        return;
    }
    socket->setSslConfiguration(*tlsConfiguration_);
    // Room for the newcomer: strangers that never pair cannot crowd a judge out.
    if (unpairedFrom(address) >= std::max(1, options_.maxUnpairedPerAddress)) {
        const qsizetype index = evictionCandidate(address);
        refuse(index, addressOf(unpaired_[index]), QStringLiteral("too many unpaired connections from its address"));
    }
    while (!unpaired_.isEmpty() && unpaired_.size() >= std::max(1, options_.maxUnpairedConnections)) {
        const qsizetype index = evictionCandidate({});
        refuse(index, addressOf(unpaired_[index]), QStringLiteral("too many unpaired connections"));
    }
    entry.socket = socket;
    entry.address = address;
    entry.progressAt = entry.acceptedAt = SteadyClock::nowMs();
    unpaired_.push_back(entry);

    // The other end speaks first: its first bytes start TLS.
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { startTls(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        // Gone before its TLS began: it cost nothing.
        const qsizetype index = unpairedIndex(socket);
        if (index >= 0 && !unpaired_[index].connection) {
            takeUnpaired(index, Ending::free);
            socket->disconnect(this);
            socket->deleteLater();
        }
    });
    if (!unpairedTimer_->isActive())
        unpairedTimer_->start();
}

void HostLinkServer::standBy(int descriptor, const QString& address)
{
    // The newest stand by, so many per address and in all; one that goes
    // for room is taken instead when it carries a device's token.
    const auto makeRoom = [this](qsizetype index) {
        const Standby oldest = standbys_.takeAt(index);
        if (!takeKeyedStandby(oldest))
            server_->closeLater(oldest.descriptor);
    };
    int fromAddress = 0;
    for (const Standby& standby : std::as_const(standbys_))
        fromAddress += standby.address == address;
    for (qsizetype i = 0; i < standbys_.size() && fromAddress >= kStandbysPerAddress;) {
        if (standbys_[i].address == address) {
            makeRoom(i);
            --fromAddress;
        } else {
            ++i;
        }
    }
    if (standbys_.size() >= kStandbys)
        makeRoom(0);
    standbys_.push_back({descriptor, address, SteadyClock::nowMs()});
    if (!standbyTimer_->isActive())
        standbyTimer_->start();
}

void HostLinkServer::checkStandbys()
{
    const qint64 now = SteadyClock::nowMs();
    // The newest first: it is the likeliest to be a device that just came back.
    for (qsizetype i = standbys_.size() - 1; i >= 0; --i) {
        if (i >= standbys_.size())
            continue;
        const Standby standby = standbys_[i];
        char first = 0;
        const ssize_t peeked = ::recv(standby.descriptor, &first, 1, MSG_PEEK | MSG_DONTWAIT);
        const bool waits = peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        if (waits && now - standby.at < options_.tlsStartTimeoutMs)
            continue;
        standbys_.removeAt(i);
        if (peeked != 1 || first != kTlsHandshakeRecord) {
            // Gone, not TLS, or silent past its time.
            server_->closeLater(standby.descriptor);
            continue;
        }
        if (takeKeyedStandby(standby))
            continue;
        // It started TLS: it takes the priority from a holder that has sent nothing.
        const qsizetype holder = priorityHolder(standby.address);
        if (holder >= 0 && unpaired_[holder].progress == Progress::accepted)
            refuse(holder, addressOf(unpaired_[holder]),
                   QStringLiteral("its address's priority went to a connection of it that started TLS"));
        Unpaired entry;
        entry.priority = priorityFor(standby.address);
        if (!entry.priority) {
            server_->closeLater(standby.descriptor);
            continue;
        }
        take(standby.descriptor, standby.address, entry);
    }
    if (standbys_.isEmpty())
        standbyTimer_->stop();
}

void HostLinkServer::checkUnpairedTimes()
{
    const qint64 now = SteadyClock::nowMs();
    for (qsizetype i = 0; i < unpaired_.size();) {
        const Unpaired& entry = unpaired_[i];
        QString reason;
        // One whose first record is in and that waits for a handshake place
        // has started in time; a hello that waits out its address's wait has
        // come in time.
        if (entry.progress == Progress::accepted && now - entry.acceptedAt >= options_.tlsStartTimeoutMs)
            reason = QStringLiteral("no TLS in time");
        else if (entry.progress == Progress::tlsStarted && now - entry.progressAt >= options_.tlsHandshakeTimeoutMs)
            reason = QStringLiteral("TLS not finished in time");
        else if (entry.progress != Progress::helloHeld && now - entry.acceptedAt >= options_.helloTimeoutMs)
            reason = QStringLiteral("no hello in time");
        if (reason.isEmpty())
            ++i;
        else
            refuse(i, addressOf(entry), reason);
    }
    startWaitingHandshakes();
    if (!unpaired_.isEmpty())
        unpairedTimer_->start();
}

void HostLinkServer::tellOnceAMinute(const QString& kind, const QString& line)
{
    auto it = toldOnceAMinute_.find(kind);
    if (it == toldOnceAMinute_.end())
        it = toldOnceAMinute_.size() < kToldKinds ? toldOnceAMinute_.insert(kind, {})
                                                  : toldOnceAMinute_.insert(QString(), toldOnceAMinute_.value(QString()));
    if (const int told = it->note(SteadyClock::nowMs()))
        logLine(told > 1 ? line + QStringLiteral(" (and %1 more like it since the line before)").arg(told - 1) : line);
}

int HostLinkServer::Refusals::note(qint64 now)
{
    ++count;
    if (loggedAt >= 0 && now - loggedAt < kLogEveryMs)
        return 0;
    loggedAt = now;
    return std::exchange(count, 0);
}

double HostLinkServer::arrivalsAt(const Arrivals& arrivals, int burst, int perSecond, qint64 now)
{
    return std::min<double>(std::max(1, burst),
                            arrivals.tokens + double(now - arrivals.refilledAt) / 1000.0 * perSecond);
}

bool HostLinkServer::takeArrival(Arrivals& arrivals, int burst, int perSecond, qint64 now)
{
    arrivals.tokens = arrivalsAt(arrivals, burst, perSecond, now);
    arrivals.refilledAt = now;
    if (arrivals.tokens < 1)
        return false;
    arrivals.tokens -= 1;
    return true;
}

QByteArray HostLinkServer::peekFirstRecord(int descriptor)
{
    QByteArray bytes(5 + kTlsRecordMax, Qt::Uninitialized);
    const ssize_t peeked = ::recv(descriptor, bytes.data(), std::size_t(bytes.size()), MSG_PEEK | MSG_DONTWAIT);
    bytes.resize(peeked > 0 ? qsizetype(peeked) : 0);
    return bytes;
}

bool HostLinkServer::carriesDeviceToken(const QByteArray& firstRecord)
{
    const std::optional<QString> name = clientHelloServerName(firstRecord);
    const std::optional<DeviceToken> token = name ? readDeviceToken(*name) : std::nullopt;
    const std::optional<QString> code = token ? bindings_.codeOfToken(*token) : std::nullopt;
    if (!code)
        return false;
    // Each token serves once: one seen on the network and sent again is a
    // stranger's.
    if (!tokenStamps_.contains(*code) && tokenStamps_.size() >= kTokenCodesKept)
        tokenStamps_.removeIf([this](const auto& kept) { return !bindings_.isBound(kept.key()); });
    if (!tokenStamps_.contains(*code) && tokenStamps_.size() >= kTokenCodesKept)
        return false;
    TokenStamps& stamps = tokenStamps_[*code];
    if (token->stamp <= stamps.floor || stamps.taken.contains(token->stamp))
        return false;
    stamps.taken.insert(std::lower_bound(stamps.taken.begin(), stamps.taken.end(), token->stamp), token->stamp);
    if (stamps.taken.size() > kTokenStampsKept)
        stamps.floor = stamps.taken.takeFirst();
    return true;
}

bool HostLinkServer::takeKeyedStandby(const Standby& standby)
{
    if (!carriesDeviceToken(peekFirstRecord(standby.descriptor)))
        return false;
    Unpaired entry;
    entry.keyed = true;
    take(standby.descriptor, standby.address, entry);
    return true;
}

void HostLinkServer::giveBackArrival(const Unpaired& entry)
{
    const auto giveBack = [](Arrivals& arrivals, int burst) {
        arrivals.tokens = std::min<double>(std::max(1, burst), arrivals.tokens + 1);
    };
    if (const auto it = arrivals_.find(entry.address); it != arrivals_.end())
        giveBack(*it, options_.connectionBurstPerAddress);
    if (entry.fromNewcomers)
        giveBack(newcomerArrivals_, options_.connectionBurst);
    if (entry.fromSpaced)
        giveBack(spacedArrivals_, options_.connectionBurst);
    if (entry.fromStrangers)
        giveBack(strangerArrivals_, options_.connectionBurst);
}

bool HostLinkServer::admitArrival(const QString& address, bool priority, Unpaired& entry)
{
    const qint64 now = SteadyClock::nowMs();
    const int burst = std::max(1, options_.connectionBurstPerAddress);
    const int perSecond = options_.connectionsPerSecondPerAddress;
    auto it = arrivals_.find(address);
    if (it == arrivals_.end()) {
        if (arrivals_.size() >= kRememberedAddresses) {
            // Addresses whose bucket has filled again and that have tried
            // nothing lately are as good as new.
            arrivals_.removeIf([&](const auto& remembered) {
                const Arrivals& a = remembered.value();
                return a.refused == 0 && arrivalsAt(a, burst, perSecond, now) >= burst
                    && now - a.lastAt >= kQuietAddressMs;
            });
            if (arrivals_.size() >= kRememberedAddresses)
                arrivals_.clear();
        }
        it = arrivals_.insert(address, Arrivals{double(burst), now, 0, -1});
    }
    Arrivals& a = *it;
    const bool quiet = a.lastAt < 0 || now - a.lastAt >= kQuietAddressMs;
    const bool spaced = !quiet && now - a.lastAt >= kSpacedTryMs;
    a.lastAt = now;
    if (!takeArrival(a, burst, perSecond, now)) {
        // One line a minute over all addresses, naming the one it is told for.
        ++a.refused;
        if (const int all = addressRateRefusals_.note(now)) {
            const int own = std::exchange(a.refused, 0);
            for (Arrivals& other : arrivals_)
                other.refused = 0;
            logLine(QStringLiteral("⛔️ Judge link refused %1 connection(s) from %2: more than %3 a second%4")
                        .arg(own)
                        .arg(address)
                        .arg(perSecond)
                        .arg(all > own ? QStringLiteral(" (and %1 from other addresses past their own rate)").arg(all - own)
                                       : QString()));
        }
        return false;
    }
    // Strangers together open only so many, those that have tried nothing
    // lately from an allowance of their own first; a known device's
    // connection is held to its address's own bound alone.
    if (priority)
        return true;
    if (quiet && takeArrival(newcomerArrivals_, options_.connectionBurst, options_.connectionsPerSecond, now)) {
        entry.fromNewcomers = true;
        return true;
    }
    // A device trying again a second or more after its last try (its first
    // failed) has a like allowance of tries so spaced, before the shared one
    // that a flood from a few addresses uses up.
    if (spaced && takeArrival(spacedArrivals_, options_.connectionBurst, options_.connectionsPerSecond, now)) {
        entry.fromSpaced = true;
        return true;
    }
    if (takeArrival(strangerArrivals_, options_.connectionBurst, options_.connectionsPerSecond, now)) {
        entry.fromStrangers = true;
        return true;
    }
    a.tokens += 1; // the connection is not made
    if (const int refused = strangerRefusals_.note(now))
        logLine(QStringLiteral("⛔️ Judge link refused %1 connection(s) from addresses no judge device has paired "
                               "from (or past a known device's one at a time): more than %2 a second over all of them")
                    .arg(refused)
                    .arg(options_.connectionsPerSecond));
    return false;
}

void HostLinkServer::rememberKnownAddress(const QString& address)
{
    if (address.isEmpty())
        return;
    if (!knownAddresses_.contains(address) && knownAddresses_.size() >= kKnownAddresses) {
        // The address a device paired from the longest ago goes.
        auto oldest = knownAddresses_.begin();
        for (auto it = knownAddresses_.begin(); it != knownAddresses_.end(); ++it)
            if (it->pairedAt < oldest->pairedAt)
                oldest = it;
        knownAddresses_.erase(oldest);
    }
    knownAddresses_.insert(address, KnownAddress{SteadyClock::nowMs(), true});
}

bool HostLinkServer::priorityFor(const QString& address) const
{
    const auto known = knownAddresses_.constFind(address);
    return known != knownAddresses_.cend() && known->priority && priorityHolder(address) < 0;
}

HostLinkServer::Unpaired HostLinkServer::takeUnpaired(qsizetype index, Ending ending)
{
    Unpaired entry = unpaired_.takeAt(index);
    if (ending == Ending::free)
        giveBackArrival(entry);
    if (ending == Ending::costly && entry.priority)
        if (const auto known = knownAddresses_.find(entry.address); known != knownAddresses_.end())
            known->priority = false;
    return entry;
}

qsizetype HostLinkServer::priorityHolder(const QString& address) const
{
    for (qsizetype i = 0; i < unpaired_.size(); ++i)
        if (unpaired_[i].priority && unpaired_[i].address == address)
            return i;
    return -1;
}

bool HostLinkServer::takePriorityFromSilentHolder(qsizetype& index)
{
    const QString address = unpaired_[index].address;
    const auto known = knownAddresses_.constFind(address);
    if (unpaired_[index].priority || known == knownAddresses_.cend() || !known->priority)
        return false;
    const qsizetype silent = priorityHolder(address);
    if (silent < 0 || unpaired_[silent].progress != Progress::accepted)
        return false;
    const QSslSocket* taker = unpaired_[index].socket;
    unpaired_[index].priority = true;
    refuse(silent, addressOf(unpaired_[silent]), QStringLiteral("its address's priority went to a connection of it that started TLS"));
    index = unpairedIndex(taker);
    return index >= 0;
}

int HostLinkServer::unpairedFrom(const QString& address) const
{
    int count = 0;
    for (const Unpaired& entry : unpaired_)
        count += entry.address == address;
    return count;
}

qsizetype HostLinkServer::evictionCandidate(const QString& address) const
{
    // From the address given, or else from the addresses holding the most
    // places (with one place each, that is every address: the least advanced
    // connection of all goes, never simply the oldest), connections without
    // a known device's priority before those with it, as long as those hold
    // half the places at most (many addresses devices paired from, flooding
    // at once, never keep a new tablet out).
    // A device's own connection (its first record carried its token) goes
    // only when every candidate is one.
    bool allKeyed = true;
    for (const Unpaired& entry : unpaired_)
        allKeyed = allKeyed && (entry.keyed || !(address.isNull() || entry.address == address));
    const auto candidate = [&](const Unpaired& entry) {
        return (address.isNull() || entry.address == address) && (allKeyed || !entry.keyed);
    };
    int withPriority = 0;
    for (const Unpaired& entry : unpaired_)
        withPriority += entry.priority;
    const bool shielded = withPriority <= std::max(1, options_.maxUnpairedConnections) / 2;
    bool plain = false;
    for (const Unpaired& entry : unpaired_)
        plain = plain || (shielded && candidate(entry) && !entry.priority);
    QHash<QString, int> held;
    int most = 0;
    for (const Unpaired& entry : unpaired_)
        if (candidate(entry) && (!plain || !entry.priority))
            most = std::max(most, ++held[entry.address]);
    qsizetype best = -1;
    for (qsizetype i = 0; i < unpaired_.size(); ++i) {
        const Unpaired& entry = unpaired_[i];
        if (!candidate(entry) || (plain && entry.priority) || held.value(entry.address) < most)
            continue;
        // The least advanced goes (a held hello waits its turn; the others
        // go first), and of those the one that made no progress for the
        // longest, except among connections from all addresses waiting for a
        // handshake place: there the one that came last goes, so those that
        // waited longer (a tablet that retries) keep their turn. Within one
        // address the newer connection stands for the older one (a device
        // that tries again has given up its earlier attempt).
        const Unpaired& chosen = best < 0 ? entry : unpaired_[best];
        const bool sooner = entry.progress == Progress::tlsWaiting && address.isNull()
            ? entry.progressAt >= chosen.progressAt
            : entry.progressAt < chosen.progressAt;
        if (best < 0 || entry.progress < chosen.progress || (entry.progress == chosen.progress && sooner))
            best = i;
    }
    return best >= 0 ? best : 0;
}

void HostLinkServer::noteProgress(QSslSocket* socket, Progress progress)
{
    if (const qsizetype index = unpairedIndex(socket); index >= 0 && unpaired_[index].progress < progress) {
        unpaired_[index].progress = progress;
        unpaired_[index].progressAt = SteadyClock::nowMs();
    }
}

void HostLinkServer::startTls(QSslSocket* socket)
{
    const qsizetype index = unpairedIndex(socket);
    if (index < 0 || unpaired_[index].connection)
        return;
    const QString address = addressOf(unpaired_[index]);
    // TLS counts as started once the whole first record (the client's hello)
    // is in: a connection that sends a few bytes and stops has made no
    // progress, and goes before one whose TLS is truly under way.
    char head[5] = {};
    const qint64 peeked = socket->peek(head, sizeof head);
    if (peeked < 1 || head[0] != kTlsHandshakeRecord) {
        refuse(index, address, QStringLiteral("not a TLS client"));
        return;
    }
    if (peeked < qint64(sizeof head))
        return;
    const int recordLength = (int(quint8(head[3])) << 8) | int(quint8(head[4]));
    if (recordLength > kTlsRecordMax) {
        refuse(index, address, QStringLiteral("not a TLS client"));
        return;
    }
    const qint64 firstRecord = qint64(sizeof head) + recordLength;
    if (socket->bytesAvailable() < firstRecord)
        return;
    if (unpaired_[index].progress == Progress::tlsWaiting) {
        // A client says nothing more before the host answers its first record.
        if (socket->bytesAvailable() > firstRecord + kTlsRecordMax)
            refuse(index, address, QStringLiteral("not a TLS client"));
        return;
    }
    // Handshakes cost the host's main thread: a bounded number are under
    // way at once, over all addresses, and the newcomer takes its turn (a
    // device that names itself with its token first, then a known
    // address's, which may take its address's priority from a connection
    // that has sent nothing).
    if (!unpaired_[index].keyed)
        unpaired_[index].keyed = carriesDeviceToken(socket->peek(firstRecord));
    noteProgress(socket, Progress::tlsWaiting);
    qsizetype started = index;
    takePriorityFromSilentHolder(started);
    startWaitingHandshakes();
}

void HostLinkServer::beginHandshake(qsizetype index)
{
    QSslSocket* socket = unpaired_[index].socket;
    // One whose other end has gone meanwhile gets no handshake: it cost nothing.
    if (LinkListener::isClosedByPeer(int(socket->socketDescriptor()))) {
        takeUnpaired(index, Ending::free);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
    const QString address = addressOf(unpaired_[index]);
    socket->disconnect(this);
    auto* connection = new PeerConnection(socket, this);
    connection->setPacketLimit(options_.helloPacketLimit);
    unpaired_[index].connection = connection;
    noteProgress(socket, Progress::tlsStarted);
    connect(connection, &PeerConnection::packetReceived, this,
            [this, connection](const QByteArray& packet) { handlePacket(connection, packet); });
    connect(connection, &PeerConnection::closed, this, [this, connection] { handleClosed(connection); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] {
        noteProgress(socket, Progress::encrypted);
        scheduleHandshakes();
    });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket, address](QAbstractSocket::SocketError) {
        if (!socket->isEncrypted())
            tellOnceAMinute(QStringLiteral("TLS handshake failed"),
                            QStringLiteral("⚠️ Judge link TLS handshake failed with %1: %2").arg(address, socket->errorString()));
    });
    socket->startServerEncryption();
}

int HostLinkServer::handshakesUnderWay() const
{
    int count = 0;
    for (const Unpaired& entry : unpaired_)
        count += entry.progress == Progress::tlsStarted;
    return count;
}

int HostLinkServer::handshakesWaiting() const
{
    int count = 0;
    for (const Unpaired& entry : unpaired_)
        count += entry.progress == Progress::tlsWaiting;
    return count;
}

void HostLinkServer::scheduleHandshakes()
{
    if (std::exchange(handshakesScheduled_, true))
        return;
    QMetaObject::invokeMethod(this, &HostLinkServer::startWaitingHandshakes, Qt::QueuedConnection);
}

void HostLinkServer::startWaitingHandshakes()
{
    handshakesScheduled_ = false;
    for (qsizetype next = nextWaitingHandshake(); next >= 0; next = nextWaitingHandshake()) {
        if (handshakesUnderWay() >= std::max(1, options_.maxHandshakes)) {
            const auto [room, reason] = placeForHandshake(next);
            if (room < 0)
                return;
            const QSslSocket* waiting = unpaired_[next].socket;
            refuse(room, addressOf(unpaired_[room]), reason);
            next = unpairedIndex(waiting);
            if (next < 0)
                continue;
        }
        beginHandshake(next);
    }
}

int HostLinkServer::priorityHandshakeShare() const
{
    return std::max(1, std::max(1, options_.maxHandshakes) / 2);
}

int HostLinkServer::priorityHandshakesUnderWay() const
{
    int count = 0;
    for (const Unpaired& entry : unpaired_)
        count += entry.progress == Progress::tlsStarted && entry.priority;
    return count;
}

qsizetype HostLinkServer::nextWaitingHandshake() const
{
    // A known device's connection first, then the one waiting longest; but
    // while known devices' handshakes hold their share of the places, a
    // stranger's that waits goes first (addresses devices paired from can
    // never keep a new tablet out).
    qsizetype next = -1;
    qsizetype nextStranger = -1;
    qsizetype nextKeyed = -1;
    for (qsizetype i = 0; i < unpaired_.size(); ++i) {
        const Unpaired& entry = unpaired_[i];
        if (entry.progress != Progress::tlsWaiting)
            continue;
        if (entry.keyed && nextKeyed < 0)
            nextKeyed = i;
        if (next < 0 || (entry.priority && !unpaired_[next].priority)
            || (entry.priority == unpaired_[next].priority && entry.progressAt < unpaired_[next].progressAt))
            next = i;
        if (!entry.priority && (nextStranger < 0 || entry.progressAt < unpaired_[nextStranger].progressAt))
            nextStranger = i;
    }
    // A device that named itself with its token goes before all.
    if (nextKeyed >= 0)
        return nextKeyed;
    if (next >= 0 && unpaired_[next].priority && nextStranger >= 0
        && priorityHandshakesUnderWay() >= priorityHandshakeShare())
        return nextStranger;
    return next;
}

std::pair<qsizetype, QString> HostLinkServer::placeForHandshake(qsizetype next) const
{
    // A known device's connection takes the place of the handshake under
    // way the longest that is not another known device's.
    const auto longestUnderWay = [this](bool withPriority, bool withKeyed = false) {
        qsizetype longest = -1;
        for (qsizetype i = 0; i < unpaired_.size(); ++i)
            if (unpaired_[i].progress == Progress::tlsStarted && (withKeyed || !unpaired_[i].keyed)
                && (withPriority || !unpaired_[i].priority)
                && (longest < 0 || unpaired_[i].progressAt < unpaired_[longest].progressAt))
                longest = i;
        return longest;
    };
    // A device that named itself with its token takes the place of the
    // handshake under way the longest that is not another such device's.
    if (unpaired_[next].keyed)
        if (const qsizetype any = longestUnderWay(true); any >= 0)
            return {any, QStringLiteral("its TLS handshake gave its place to a device that named itself with its key")};
    if (unpaired_[next].priority && priorityHandshakesUnderWay() < priorityHandshakeShare())
        if (const qsizetype plain = longestUnderWay(false); plain >= 0)
            return {plain, QStringLiteral("its TLS handshake gave its place to a device that has paired before")};
    // Otherwise the handshake under way the longest, once it has had its turn.
    const qsizetype longest = longestUnderWay(true, true);
    if (longest >= 0 && SteadyClock::nowMs() - unpaired_[longest].progressAt >= options_.handshakeTurnMs)
        return {longest, QStringLiteral("its TLS handshake had its turn, and others wait for a place")};
    return {-1, QString()};
}

qsizetype HostLinkServer::unpairedIndex(const QSslSocket* socket) const
{
    for (qsizetype i = 0; i < unpaired_.size(); ++i)
        if (unpaired_[i].socket == socket)
            return i;
    return -1;
}

qsizetype HostLinkServer::unpairedIndex(const PeerConnection* connection) const
{
    for (qsizetype i = 0; i < unpaired_.size(); ++i)
        if (unpaired_[i].connection == connection)
            return i;
    return -1;
}

void HostLinkServer::handlePacket(PeerConnection* connection, const QByteArray& packet)
{
    if (unpairedIndex(connection) >= 0) {
        handleHello(connection, packet);
        return;
    }
    for (const auto& entry : std::as_const(paired_)) {
        if (entry.second == connection) {
            // The device speaks: it has read the answer that gave it its key.
            freshBindings_.remove(connection);
            // Any packet is a sign of life. A device that has not answered
            // the heartbeat yet is still waited for: only its answer tells
            // that its end has the heartbeat at all.
            const auto place = places_.find(connection);
            // An empty packet answers the link's heartbeat; it is no message.
            if (packet.isEmpty()) {
                if (place != places_.end() && !place->withoutHeartbeat) {
                    place->answers = true;
                    place->waitingSince = -1;
                }
                return;
            }
            if (place != places_.end() && place->answers)
                place->waitingSince = -1;
            Q_EMIT packetReceived(entry.first, packet);
            return;
        }
    }
}

void HostLinkServer::refuse(qsizetype index, const QString& who, const QString& reason, Tell tell)
{
    if (tell != Tell::never) {
        const QString line = QStringLiteral("⛔️ Judge link refused %1: %2").arg(who, reason);
        if (tell == Tell::each)
            logLine(line);
        else
            tellOnceAMinute(reason, line);
    }
    const Unpaired entry =
        takeUnpaired(index, unpaired_[index].progress == Progress::accepted ? Ending::silent : Ending::costly);
    if (entry.connection) {
        entry.connection->disconnect(this);
        entry.connection->close(reason);
    } else {
        entry.socket->disconnect(this);
        entry.socket->abort();
        entry.socket->deleteLater();
    }
    if (entry.progress == Progress::tlsStarted)
        scheduleHandshakes();
}

void HostLinkServer::handleHello(PeerConnection* connection, const QByteArray& packet)
{
    const qsizetype index = unpairedIndex(connection);
    if (index < 0)
        return;
    if (unpaired_[index].progress == Progress::helloHeld) {
        refuse(index, connection->remoteAddress(), QStringLiteral("a second hello"));
        return;
    }
    // A hello is checked at once unless its address has given wrong codes
    // lately, or wrong codes over all addresses have used their bound (or
    // others already wait their turn): then it is held, one per address, the
    // others from there refused at once.
    const QString address = unpaired_[index].address;
    int held = 0;
    bool addressHolds = false;
    for (const Unpaired& entry : std::as_const(unpaired_)) {
        if (entry.progress != Progress::helloHeld)
            continue;
        ++held;
        addressHolds = addressHolds || entry.address == address;
    }
    if (guard_.waitFor(address) == 0 && guard_.overallWait() == 0 && held == 0) {
        checkJoinCode(connection, packet);
        return;
    }
    if (addressHolds) {
        countRefusal(slowedRefusals_, address);
        refuse(index, connection->remoteAddress(), QStringLiteral("join attempts from its address are slowed"), Tell::never);
        return;
    }
    Unpaired& entry = unpaired_[index];
    entry.progress = Progress::helloHeld;
    entry.progressAt = SteadyClock::nowMs();
    entry.heldHello = packet;
    const auto request = readJoinRequest(packet);
    entry.heldForAssignedDevice =
        std::holds_alternative<JoinRequest>(request) && isAssignedDevicesHello(std::get<JoinRequest>(request));
    // Held hellos are bounded in all: past that, the one whose turn would come last goes.
    if (held + 1 > std::max(1, options_.maxHeldHellos)) {
        qsizetype last = -1;
        for (qsizetype i = 0; i < unpaired_.size(); ++i)
            if (unpaired_[i].progress == Progress::helloHeld && (last < 0 || !heldBefore(unpaired_[i], unpaired_[last])))
                last = i;
        countRefusal(slowedRefusals_, unpaired_[last].address);
        refuse(last, addressOf(unpaired_[last]), QStringLiteral("join attempts wait their turn"), Tell::never);
    }
    checkHeldHellos();
}

bool HostLinkServer::heldBefore(const Unpaired& a, const Unpaired& b)
{
    // A device the director has assigned first (with its code's key), then
    // addresses that have given fewer wrong codes, then the one waiting longest.
    if (a.heldForAssignedDevice != b.heldForAssignedDevice)
        return a.heldForAssignedDevice;
    const int wrongA = guard_.wrongCount(a.address);
    const int wrongB = guard_.wrongCount(b.address);
    if (wrongA != wrongB)
        return wrongA < wrongB;
    return a.progressAt < b.progressAt;
}

int HostLinkServer::heldHelloCount() const
{
    int held = 0;
    for (const Unpaired& entry : unpaired_)
        held += entry.progress == Progress::helloHeld;
    return held;
}

void HostLinkServer::checkHeldHellos()
{
    for (;;) {
        qsizetype next = -1;
        qint64 soonest = -1;
        for (qsizetype i = 0; i < unpaired_.size(); ++i) {
            if (unpaired_[i].progress != Progress::helloHeld)
                continue;
            if (const qint64 wait = guard_.waitFor(unpaired_[i].address); wait > 0) {
                soonest = soonest < 0 ? wait : std::min(soonest, wait);
                continue;
            }
            if (next < 0 || heldBefore(unpaired_[i], unpaired_[next]))
                next = i;
        }
        if (next < 0) {
            if (soonest > 0)
                heldTimer_->start(int(std::min(soonest, kHeldRecheckMs)));
            return;
        }
        if (const qint64 wait = guard_.overallWait(); wait > 0) {
            heldTimer_->start(int(std::min(wait, kHeldRecheckMs)));
            return;
        }
        PeerConnection* connection = unpaired_[next].connection;
        const QByteArray hello = std::exchange(unpaired_[next].heldHello, {});
        unpaired_[next].progress = Progress::encrypted;
        checkJoinCode(connection, hello);
    }
}

void HostLinkServer::checkJoinCode(PeerConnection* connection, const QByteArray& packet)
{
    const QString remote = connection->remoteAddress();
    const QString address = unpaired_[unpairedIndex(connection)].address;
    const auto refuseHello = [&](const QString& who, const QString& reason, Tell tell = Tell::onceAMinute) {
        if (const qsizetype index = unpairedIndex(connection); index >= 0)
            refuse(index, who, reason, tell);
    };
    const auto request = readJoinRequest(packet);
    if (const auto* error = std::get_if<HelloError>(&request)) {
        refuseHello(remote, error->reason);
        return;
    }
    const JoinRequest& join = std::get<JoinRequest>(request);
    const QString who = join.peer + QStringLiteral(" at ") + remote;
    if (!join.joinCode) {
        refuseHello(who, QStringLiteral("no join code"));
        return;
    }
    if (!joinCodesMatch(*join.joinCode, options_.joinCode)) {
        // Each is told: wrong codes are bounded over all addresses.
        refuseHello(who, QStringLiteral("wrong join code"), Tell::each);
        noteWrongGuess(address);
        return;
    }
    // A device code pairs only with the key it was bound to. Whoever else
    // uses it is refused, and the device holding it keeps its connection.
    // The codes are no secret (every paired device sees them in the echoes
    // of scores), so a key that does not match is a wrong guess like a
    // wrong join code.
    const std::optional<QString> code = judgeDeviceCode(join.peer);
    if (code && bindings_.check(*code, join.deviceKey) == DeviceBindings::Check::refused) {
        if (const int refused = keyRefusals_.note(SteadyClock::nowMs()))
            logLine(QStringLiteral("⛔️ Judge link refused %1: device code %2 is paired with another device "
                                   "(%3 such hello(s) refused in the last minute)")
                        .arg(who, *code)
                        .arg(refused));
        refuseWithAnswer(connection,
                         QStringLiteral("This device code is paired with another device. Ask the director to remove "
                                        "that judge device before pairing this one."));
        Q_EMIT deviceKeyRefused(*code, address);
        noteWrongGuess(address);
        return;
    }
    guard_.noteRight(address);
    slowedRefusals_.remove(address);
    pair(connection, join, who);
}

void HostLinkServer::noteWrongGuess(const QString& address)
{
    const qint64 wait = guard_.noteWrong(address);
    updateGuessing();
    if (wait > 0 && guard_.takeLogTurn(address)) {
        const int refused = slowedRefusals_.take(address);
        logLine(QStringLiteral("⏳ Judge link slows join attempts from %1: %2 wrong join codes, the next attempt "
                               "waits %3 s%4")
                    .arg(address)
                    .arg(guard_.wrongCount(address))
                    .arg(QString::number(double(wait) / 1000.0, 'f', wait % 1000 ? 1 : 0))
                    .arg(refused ? QStringLiteral("; %1 attempt(s) refused while waiting").arg(refused) : QString()));
    }
}

void HostLinkServer::updateGuessing()
{
    const bool underWay = guard_.guessingUnderWay();
    if (underWay != guessing_) {
        guessing_ = underWay;
        if (underWay)
            logLine(QStringLiteral("⚠️ Judge link: many wrong join codes: a device on the network may be guessing it; "
                                   "join attempts from every address now wait their turn (%1 wrong codes a minute are checked)")
                        .arg(std::max(1, options_.joinGuard.overallWrongPerMinute)));
        else
            logLine(QStringLiteral("✅ Judge link: no more wrong join codes than usual; join attempts no longer wait"));
        Q_EMIT joinCodeGuessingChanged(underWay);
    }
    if (guessing_)
        guessingTimer_->start(int(std::min(guard_.guessingEndsIn(), kGuessingRecheckMs)));
    else
        guessingTimer_->stop();
}

void HostLinkServer::setPlaceReservation(std::function<bool(const QString& deviceCode)> keepsPlace)
{
    keepsPlace_ = std::move(keepsPlace);
}

bool HostLinkServer::keepsPlace(const QString& displayName) const
{
    const std::optional<QString> code = judgeDeviceCode(displayName);
    return code && keepsPlace_ && keepsPlace_(*code);
}

bool HostLinkServer::isAssignedDevicesHello(const JoinRequest& join) const
{
    // A name is anybody's to give: only the key the code is bound to shows
    // that the hello comes from the device the director assigned.
    const std::optional<QString> code = judgeDeviceCode(join.peer);
    return code && keepsPlace_ && keepsPlace_(*code)
        && bindings_.check(*code, join.deviceKey) == DeviceBindings::Check::matches;
}

qsizetype HostLinkServer::placeToFree() const
{
    // Of the devices that keep no place, the one heard from least lately
    // (never, first), and of those the one paired last.
    qsizetype chosen = -1;
    qint64 chosenHeard = 0;
    for (qsizetype i = 0; i < paired_.size(); ++i) {
        if (paired_[i].second->isClosed() || keepsPlace(paired_[i].first.displayName))
            continue;
        const qint64 heard = shares_.value(paired_[i].second).lastPacketAt;
        if (chosen < 0 || heard <= chosenHeard) {
            chosen = i;
            chosenHeard = heard;
        }
    }
    return chosen;
}

qsizetype HostLinkServer::placeFromCrowdedAddress(const QString& address) const
{
    // Places held by each address, and whether a device nobody assigned holds one.
    QHash<QString, int> held;
    QSet<QString> freeable;
    for (const auto& [peer, connection] : paired_) {
        if (connection->isClosed())
            continue;
        const QString& from = places_.value(connection).address;
        ++held[from];
        if (!keepsPlace(peer.displayName))
            freeable.insert(from);
    }
    QString crowded;
    int most = 0;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (freeable.contains(it.key()) && it.value() > most) {
            crowded = it.key();
            most = it.value();
        }
    // The newcomer's address would hold one more.
    if (most <= held.value(address) + 1)
        return -1;
    qsizetype chosen = -1;
    qint64 chosenHeard = 0;
    for (qsizetype i = 0; i < paired_.size(); ++i) {
        const auto& [peer, connection] = paired_[i];
        if (connection->isClosed() || keepsPlace(peer.displayName) || places_.value(connection).address != crowded)
            continue;
        const qint64 heard = shares_.value(connection).lastPacketAt;
        if (chosen < 0 || heard <= chosenHeard) {
            chosen = i;
            chosenHeard = heard;
        }
    }
    return chosen;
}

int HostLinkServer::heartbeatsAwaited() const
{
    int awaited = 0;
    for (const auto& [peer, connection] : paired_)
        awaited += !connection->isClosed() && places_.value(connection).waitingSince >= 0;
    return awaited;
}

int HostLinkServer::devicesWithoutHeartbeat() const
{
    int without = 0;
    for (const auto& [peer, connection] : paired_)
        without += !connection->isClosed() && places_.value(connection).withoutHeartbeat;
    return without;
}

void HostLinkServer::checkHeartbeats()
{
    const qint64 now = SteadyClock::nowMs();
    const QList<std::pair<Peer, PeerConnection*>> paired = paired_;
    for (const auto& [peer, connection] : paired) {
        const auto it = places_.find(connection);
        if (it == places_.end() || connection->isClosed())
            continue;
        Place& place = *it;
        if (place.withoutHeartbeat)
            continue;
        if (place.waitingSince >= 0) {
            // While bytes still wait at the host, the ask is not with the
            // device yet (and the bound on what it leaves unread decides).
            if (connection->unsentBytes() > 0) {
                place.waitingSince = now;
                continue;
            }
            if (now - place.waitingSince < options_.heartbeatAnswerMs)
                continue;
            if (!place.answers) {
                // Its end has no heartbeat: silence alone never closes it.
                place.withoutHeartbeat = true;
                place.waitingSince = -1;
                logLine(QStringLiteral("ℹ️ Judge link: %1 did not answer the link's heartbeat; its end has none "
                                       "(an earlier judge end), so it is asked no more and keeps its link")
                            .arg(connection->label()));
                continue;
            }
            logLine(QStringLiteral("⚠️ Judge link: %1 has not answered the link's heartbeat for %2 s; closing the "
                                   "connection (it gets a full sync when it greets again)")
                        .arg(connection->label())
                        .arg((now - place.waitingSince) / 1000));
            connection->close(QStringLiteral("no answer to the heartbeat"));
            continue;
        }
        if (now - place.askedAt < options_.heartbeatMs)
            continue;
        if (connection->sendPacket(QByteArray()))
            continue; // it closes on its own
        place.askedAt = now;
        place.waitingSince = now;
    }
}

void HostLinkServer::refuseWithAnswer(PeerConnection* connection, const QString& reason)
{
    const qsizetype index = unpairedIndex(connection);
    if (index < 0)
        return;
    takeUnpaired(index);
    connection->disconnect(this);
    connection->sendPacket(writeJoinRefusal(reason));
    connection->closeAfterSending(reason);
}

void HostLinkServer::pair(PeerConnection* connection, const JoinRequest& join, const QString& who)
{
    const QString& name = join.peer;
    const std::optional<QString> code = judgeDeviceCode(name);
    // The key was checked with the join code: the code is unbound, or the key matches.
    const DeviceBindings::Check key =
        code ? bindings_.check(*code, join.deviceKey) : DeviceBindings::Check::unbound;
    // A device that connects again replaces its earlier connection; any
    // other newcomer needs a free place among the paired.
    qsizetype earlier = -1;
    for (qsizetype i = 0; i < paired_.size() && earlier < 0; ++i) {
        const QString& other = paired_[i].first.displayName;
        if (code ? judgeDeviceCode(other) == code : other == name)
            earlier = i;
    }
    // A device the director has assigned takes the place of one nobody
    // assigned; any other newcomer, that of one nobody assigned from an
    // address holding more places than its own.
    const QString address = unpaired_[unpairedIndex(connection)].address;
    qsizetype freed = -1;
    bool freedForAssigned = false;
    if (earlier < 0 && paired_.size() >= std::max(1, options_.maxPairedConnections)) {
        if (keepsPlace(name)) {
            freed = placeToFree();
            freedForAssigned = freed >= 0;
        }
        if (freed < 0)
            freed = placeFromCrowdedAddress(address);
        if (freed < 0) {
            if (const qsizetype index = unpairedIndex(connection); index >= 0)
                refuse(index, who, QStringLiteral("too many paired connections"));
            return;
        }
    }
    // A code paired for the first time is bound to a new key, which only
    // this answer carries.
    QString newKey;
    if (code && key == DeviceBindings::Check::unbound) {
        // Room is made only at the cost of a code nobody keeps, nor paired now.
        const auto keptNow = [this] {
            DeviceBindings::Kept kept = bindingsKept_ ? bindingsKept_() : DeviceBindings::Kept{};
            for (const auto& entry : std::as_const(paired_))
                if (const std::optional<QString> other = judgeDeviceCode(entry.first.displayName))
                    kept.codes.insert(*other);
            return kept;
        };
        // A device that holds the key of another code is that code's device,
        // paired again under a new one: the codes it had go with the binding.
        QStringList former;
        if (join.deviceKey)
            if (const std::optional<QString> was = bindings_.codeOfKey(*join.deviceKey); was && *was != *code) {
                former = QStringList{*was} + bindings_.formerCodes(*was);
                logLine(QStringLiteral("🔑 Judge device %1 pairs again as %2: its key is the one %1 was given")
                            .arg(*was, *code));
            }
        const bool wasRefusing = bindings_.isRefusing();
        const std::optional<QString> made = bindings_.bind(*code, keptNow, former);
        if (!made) {
            refuseWithAnswer(connection, QStringLiteral("The host holds no room for another judge device."));
            if (const int refused = roomRefusals_.note(SteadyClock::nowMs()))
                logLine(QStringLiteral("⛔️ Judge link refused %1: no room to bind another device code "
                                       "(%2 such hello(s) refused in the last minute)")
                            .arg(who)
                            .arg(refused));
            if (!wasRefusing)
                Q_EMIT bindingRoomRanOut(*code);
            return;
        }
        newKey = *made;
    }
    if (auto error = connection->sendPacket(writeJoinAnswer(displayName_, newKey))) {
        if (code && !newKey.isEmpty())
            bindings_.forget(*code);
        if (const qsizetype index = unpairedIndex(connection); index >= 0)
            refuse(index, who, *error);
        return;
    }
    // The earlier connection goes at once, with what was queued for it; its
    // drop is told after the newcomer's arrival, so the device's entry moves
    // to the newcomer and the drop then finds nothing of it to remove.
    std::optional<Peer> replaced;
    if (earlier >= 0 || freed >= 0) {
        const auto [oldPeer, oldConnection] = paired_.takeAt(earlier >= 0 ? earlier : freed);
        if (earlier >= 0)
            logLine(QStringLiteral("🔁 Judge link: %1 connected again; its earlier connection is closed").arg(who));
        else if (freedForAssigned)
            logLine(QStringLiteral("⛔️ Judge link: %1 gives its place to %2, a device the director has assigned")
                        .arg(oldPeer.displayName, who));
        else
            logLine(QStringLiteral("⛔️ Judge link: %1 gives its place to %2: its address %3 holds the most places")
                        .arg(oldPeer.displayName, who, places_.value(oldConnection).address));
        shares_.remove(oldConnection);
        places_.remove(oldConnection);
        freshBindings_.remove(oldConnection);
        oldConnection->disconnect(this);
        oldConnection->close(earlier >= 0 ? QStringLiteral("replaced by a newer connection")
                                          : QStringLiteral("its place went to an assigned device"));
        replaced = oldPeer;
    }
    // Its address is a known device's from now on: it comes back first.
    if (code)
        rememberKnownAddress(address);
    const Peer peer = Peer::make(name);
    connection->setLabel(name);
    connection->setPacketLimit(options_.judgePacketLimit);
    connection->setSendLimit(options_.hostPacketLimit);
    connection->setUnsentLimit(options_.unsentLimit);
    unpaired_.removeAt(unpairedIndex(connection));
    paired_.push_back({peer, connection});
    Share share;
    share.packets = options_.devicePacketBurst;
    share.workMs = options_.deviceWorkBurstMs;
    share.refilledAt = SteadyClock::nowMs();
    shares_.insert(connection, share);
    places_.insert(connection, Place{address, SteadyClock::nowMs(), -1});
    if (!heartbeatTimer_->isActive())
        heartbeatTimer_->start();
    if (!newKey.isEmpty())
        freshBindings_.insert(connection, *code);
    connection->setReadGate([this, connection] { return shareWait(connection); });
    connect(connection, &PeerConnection::drained, this, [this, peer] { Q_EMIT peerDrained(peer); });
    Q_EMIT peerStateChanged(peer, PeerState::connected);
    if (replaced)
        Q_EMIT peerStateChanged(*replaced, PeerState::notConnected);
}

void HostLinkServer::handleClosed(PeerConnection* connection)
{
    if (const qsizetype index = unpairedIndex(connection); index >= 0) {
        if (takeUnpaired(index).progress == Progress::tlsStarted)
            scheduleHandshakes();
        return;
    }
    shares_.remove(connection);
    places_.remove(connection);
    // A device that went before saying anything may never have read its key.
    if (const QString fresh = freshBindings_.take(connection); !fresh.isEmpty()) {
        logItems(QStringLiteral("🔑 Judge device binding undone — the device left before using it:"), fresh);
        bindings_.forget(fresh);
    }
    for (qsizetype i = 0; i < paired_.size(); ++i) {
        if (paired_[i].second == connection) {
            const Peer peer = paired_[i].first;
            paired_.removeAt(i);
            if (paired_.isEmpty())
                heartbeatTimer_->stop();
            giveBackMemory_->start();
            Q_EMIT peerStateChanged(peer, PeerState::notConnected);
            return;
        }
    }
}

} // namespace corvexa
