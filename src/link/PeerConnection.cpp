#include "link/PeerConnection.h"

#include <algorithm>
#include <limits>

#include <QScopedValueRollback>
#include <QtEndian>

#include "model/SteadyClock.h"
#include "model/Log.h"

namespace corvexa {

namespace {

// "8 MiB", "4 KiB" or "100 bytes".
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MiB");
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QString::number(bytes / 1024) + QStringLiteral(" KiB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

// What the socket itself buffers of what it has read; the rest stays with
// the network (and, once that is full, with the sender).
constexpr qint64 kSocketReadBuffer = 64 * 1024;

} // namespace

PeerConnection::PeerConnection(QSslSocket* socket, QObject* parent)
    : QObject(parent)
    , socket_(socket)
{
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setReadBufferSize(kSocketReadBuffer);
    remote_ = remoteAddress();
    resumeTimer_.setSingleShot(true);
    connect(&resumeTimer_, &QTimer::timeout, this, &PeerConnection::handleTurn);
    connect(socket, &QSslSocket::readyRead, this, &PeerConnection::readAvailable);
    connect(socket, &QSslSocket::bytesWritten, this, &PeerConnection::noteWritten);
    connect(socket, &QSslSocket::encryptedBytesWritten, this, &PeerConnection::noteWritten);
    connect(socket, &QSslSocket::disconnected, this, [this] { finish(QStringLiteral("connection closed")); });
    connect(socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        finish(socket_ ? socket_->errorString() : QStringLiteral("connection error"));
    });
}

PeerConnection::~PeerConnection()
{
    if (socket_)
        socket_->disconnect(this);
}

QString PeerConnection::remoteAddress() const
{
    if (!socket_)
        return remote_;
    const QString address = socket_->peerAddress().toString();
    if (address.isEmpty())
        return remote_;
    return address + u':' + QString::number(socket_->peerPort());
}

qint64 PeerConnection::unsentBytes() const
{
    if (!socket_)
        return 0;
    return socket_->bytesToWrite() + socket_->encryptedBytesToWrite() + waitingBytes_;
}

bool PeerConnection::isWaitingUncopied(const QByteArray& packet) const
{
    return std::any_of(waiting_.cbegin(), waiting_.cend(),
                       [&](const QByteArray& bytes) { return !packet.isEmpty() && bytes.isSharedWith(packet); });
}

qint64 PeerConnection::unsentOrdinaryBytes() const
{
    const qint64 unsent = unsentBytes();
    if (unsent <= 0)
        return 0;
    // What the network has taken of the bytes written (TLS adds a little to
    // what waits, so this errs on the side of the device).
    const qint64 taken = std::max<qint64>(0, written_ - unsent);
    qint64 bulkyLeft = 0;
    for (const auto& [end, length] : bulky_)
        if (end > taken)
            bulkyLeft += std::min(length, end - taken);
    return std::max<qint64>(0, unsent - bulkyLeft);
}

qint64 PeerConnection::unreadForMs() const
{
    if (closed_ || unsentBytes() <= 0)
        return 0;
    return std::max<qint64>(0, SteadyClock::nowMs() - progressAt_);
}

std::optional<QString> PeerConnection::sendPacket(const QByteArray& packet)
{
    if (closed_ || !socket_)
        return QStringLiteral("connection closed");
    if (packet.size() > qsizetype(sendLimit_))
        return QStringLiteral("packet of %1 bytes is over the %2 limit").arg(packet.size()).arg(sizeText(sendLimit_));
    const qint64 unsent = unsentBytes();
    if (unsent == 0)
        largestUnsent_ = 0;
    largestUnsent_ = std::max<qint64>(largestUnsent_, 4 + packet.size());
    if (unsentLimit_ > 0 && unsent + 4 + packet.size() > unsentLimit_ + largestUnsent_) {
        logLine(QStringLiteral("⚠️ Judge link: %1 has not taken %2 bytes; with %3 more that passes the %4 limit, "
                               "closing the connection")
                    .arg(label())
                    .arg(unsent)
                    .arg(packet.size() + 4)
                    .arg(sizeText(unsentLimit_)));
        close(QStringLiteral("too much unsent data"));
        return QStringLiteral("connection closed: too much unsent data");
    }
    if (unsent == 0)
        progressAt_ = SteadyClock::nowMs();
    // The packet waits as it was handed in, behind its length: a full sync
    // of a big meet is megabytes, and copying them into a framed packet held
    // the loop for as long as the memory took to come (seconds on a busy
    // machine).
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(packet.size()), length.data());
    waiting_.push_back(length);
    if (!packet.isEmpty())
        waiting_.push_back(packet);
    waitingBytes_ += 4 + packet.size();
    if (std::optional<QString> error = feedSocket())
        return error;
    written_ += 4 + packet.size();
    if (4 + packet.size() >= bulkyPacketBytes) {
        const qint64 taken = written_ - unsentBytes();
        bulky_.removeIf([taken](const auto& b) { return b.first <= taken; });
        bulky_.push_back({written_, 4 + packet.size()});
    }
    waitingToDrain_ = true;
    return std::nullopt;
}

std::optional<QString> PeerConnection::feedSocket(qint64 upTo)
{
    if (!socket_)
        return QStringLiteral("connection closed");
    if (feeding_)
        return std::nullopt; // a socket's report from inside its write: the outer feed goes on
    const QScopedValueRollback feeding(feeding_, true);
    while (!waiting_.isEmpty()) {
        const qint64 room = upTo - (socket_->bytesToWrite() + socket_->encryptedBytesToWrite());
        if (room <= 0)
            break;
        const QByteArray& first = waiting_.constFirst();
        const qint64 piece = std::min<qint64>(room, first.size() - feedFrom_);
        const qint64 taken = socket_->write(first.constData() + feedFrom_, piece);
        if (taken < 0)
            return socket_->errorString();
        feedFrom_ += taken;
        waitingBytes_ -= taken;
        if (feedFrom_ == first.size()) {
            waiting_.removeFirst();
            feedFrom_ = 0;
        }
        if (taken < piece)
            break;
    }
    return std::nullopt;
}

void PeerConnection::noteWritten()
{
    progressAt_ = SteadyClock::nowMs();
    if (!closed_)
        feedSocket();
    if (closed_ || !waitingToDrain_ || drainCheckQueued_)
        return;
    // The TLS socket tells of written bytes before it hands their encrypted
    // form on to the network: look once it is done, or a report could come
    // while bytes still wait, and no later one would follow.
    drainCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            drainCheckQueued_ = false;
            if (closed_ || !waitingToDrain_ || unsentBytes() > 0)
                return;
            waitingToDrain_ = false;
            Q_EMIT drained();
        },
        Qt::QueuedConnection);
}

void PeerConnection::close(const QString& reason)
{
    if (closed_)
        return;
    resumeTimer_.stop();
    waiting_.clear();
    feedFrom_ = 0;
    waitingBytes_ = 0;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    // Listeners may be in the middle of handling one of our packets: tell them later.
    QMetaObject::invokeMethod(this, [this, reason] { finish(reason); }, Qt::QueuedConnection);
    closed_ = true;
}

void PeerConnection::closeAfterSending(const QString& reason, int timeoutMs)
{
    if (closed_)
        return;
    resumeTimer_.stop();
    closed_ = true;
    if (!socket_) {
        QMetaObject::invokeMethod(this, [this, reason] { finish(reason); }, Qt::QueuedConnection);
        return;
    }
    // The socket's own end follows the written bytes, all of them given to
    // it now; its `disconnected` finishes.
    feedSocket(std::numeric_limits<qint64>::max());
    socket_->disconnectFromHost();
    QTimer::singleShot(timeoutMs, this, [this, reason] {
        if (finished_)
            return;
        if (socket_) {
            socket_->disconnect(this);
            socket_->abort();
        }
        finish(reason);
    });
}

void PeerConnection::finish(const QString& reason)
{
    if (finished_)
        return;
    finished_ = true;
    closed_ = true;
    if (socket_)
        socket_->disconnect(this);
    Q_EMIT closed(reason);
    deleteLater();
}

void PeerConnection::fill()
{
    if (closed_ || !socket_)
        return;
    // Room for a whole packet at the limit plus a turn's worth, never less.
    const qint64 wanted = std::max<qint64>(qint64(framer_.limit()) + 4, bytesPerTurn) + bytesPerTurn;
    const qint64 room = wanted - framer_.buffered();
    const qint64 available = socket_->bytesAvailable();
    if (room > 0 && available > 0)
        framer_.append(socket_->read(std::min(room, available)));
}

void PeerConnection::readAvailable()
{
    // A turn under way, queued or waiting for the gate takes the new bytes in its stride.
    if (inTurn_ || turnScheduled_ || resumeTimer_.isActive())
        return;
    handleTurn();
}

void PeerConnection::scheduleTurn()
{
    if (turnScheduled_ || closed_ || resumeTimer_.isActive())
        return;
    turnScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            turnScheduled_ = false;
            handleTurn();
        },
        Qt::QueuedConnection);
}

void PeerConnection::handleTurn()
{
    // A handler that spins the event loop must not start a turn inside a turn;
    // the outer one queues the next.
    if (closed_ || !socket_ || inTurn_)
        return;
    inTurn_ = true;
    int packets = 0;
    qsizetype bytes = 0;
    fill();
    bool paused = false;
    while (!closed_ && packets < packetsPerTurn && bytes < bytesPerTurn) {
        if (gate_ && framer_.hasPacket()) {
            if (const qint64 wait = gate_(); wait > 0) {
                resumeTimer_.start(int(std::min<qint64>(wait, 60000)));
                paused = true;
                break;
            }
        }
        auto packet = framer_.next();
        if (!packet)
            break;
        ++packets;
        bytes += packet->size() + 4;
        Q_EMIT packetReceived(*packet);
        fill();
    }
    inTurn_ = false;
    if (closed_ || paused)
        return;
    if (framer_.isBroken()) {
        logLine(QStringLiteral("⚠️ Judge link packet of %1 bytes from %2 is over the %3 limit; closing the connection")
                    .arg(framer_.offendingLength())
                    .arg(label(), sizeText(framer_.limit())));
        close(QStringLiteral("packet over the size limit"));
        return;
    }
    // More whole packets wait, or bytes the socket holds that were not taken:
    // their turn comes after the other connections have had theirs.
    if (framer_.hasPacket() || (socket_ && socket_->bytesAvailable() > 0))
        scheduleTurn();
}

} // namespace corvexa
