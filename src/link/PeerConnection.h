#pragma once
// One TLS connection of the judge link with its packet framing. Both ends use
// it: the host for every judge that connects, the judge end for its host.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslSocket>
#include <QString>

#include "link/PacketFramer.h"

namespace corvexa {

class PeerConnection : public QObject {
    Q_OBJECT
public:
    // Takes the socket over (connected, or still connecting).
    explicit PeerConnection(QSslSocket* socket, QObject* parent = nullptr);
    ~PeerConnection() override;

    QSslSocket* socket() const { return socket_; }
    // "address:port" of the other end.
    QString remoteAddress() const;

    // Names the other end in log lines (its display name once known).
    void setLabel(const QString& label) { label_ = label; }
    QString label() const { return label_.isEmpty() ? remoteAddress() : label_; }

    bool isClosed() const { return closed_; }

    // The largest packet this connection takes from now on; a longer one
    // closes it with a log line.
    void setPacketLimit(quint32 limit) { framer_.setLimit(limit); }

    // Writes one framed packet; the error text on failure.
    std::optional<QString> sendPacket(const QByteArray& packet);

    // Drops the connection at once; `closed` follows (queued) unless the
    // connection was already closed. The object deletes itself later.
    void close(const QString& reason);

Q_SIGNALS:
    void packetReceived(const QByteArray& packet);
    // Emitted once, when the connection has ended for any reason.
    void closed(const QString& reason);

private:
    void readAvailable();
    void finish(const QString& reason);

    QPointer<QSslSocket> socket_;
    PacketFramer framer_;
    QString label_;
    QString remote_;
    bool closed_ = false;   // no more reading or writing
    bool finished_ = false; // `closed` has been emitted
};

} // namespace corvexa
