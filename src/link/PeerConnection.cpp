#include "link/PeerConnection.h"

#include "model/Log.h"

namespace corvexa {

namespace {
// "8 MiB", "4 KiB" or "100 bytes".
QString sizeText(quint32 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MiB");
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QString::number(bytes / 1024) + QStringLiteral(" KiB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}
} // namespace

PeerConnection::PeerConnection(QSslSocket* socket, QObject* parent)
    : QObject(parent)
    , socket_(socket)
{
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    remote_ = remoteAddress();
    connect(socket, &QSslSocket::readyRead, this, &PeerConnection::readAvailable);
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

std::optional<QString> PeerConnection::sendPacket(const QByteArray& packet)
{
    if (closed_ || !socket_)
        return QStringLiteral("connection closed");
    if (packet.size() > qsizetype(PacketFramer::maxPacketSize))
        return QStringLiteral("packet of %1 bytes is over the 8 MiB limit").arg(packet.size());
    if (socket_->write(PacketFramer::frame(packet)) < 0)
        return socket_->errorString();
    return std::nullopt;
}

void PeerConnection::close(const QString& reason)
{
    if (closed_)
        return;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    // Listeners may be in the middle of handling one of our packets: tell them later.
    QMetaObject::invokeMethod(this, [this, reason] { finish(reason); }, Qt::QueuedConnection);
    closed_ = true;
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

void PeerConnection::readAvailable()
{
    if (closed_ || !socket_)
        return;
    framer_.append(socket_->readAll());
    while (!closed_) {
        auto packet = framer_.next();
        if (!packet)
            break;
        Q_EMIT packetReceived(*packet);
    }
    if (!closed_ && framer_.isBroken()) {
        logLine(QStringLiteral("⚠️ Judge link packet of %1 bytes from %2 is over the %3 limit; closing the connection")
                    .arg(framer_.offendingLength())
                    .arg(label(), sizeText(framer_.limit())));
        close(QStringLiteral("packet over the size limit"));
    }
}

} // namespace corvexa
