#pragma once
// One TLS connection of the judge link with its packet framing. Both ends use
// it: the host for every judge that connects, the judge end for its host.
//
// Reading takes turns: each turn of the event loop hands on at most a few
// packets (or a few hundred KiB) of one connection, then queues the rest for
// a later turn, so a connection that floods the link never starves the
// others. Bytes are taken from the network only as fast as they are handed
// on, so a flood waits in the sender's buffers, not in this end's memory.
//
// Writing is bounded too: a packet over the send limit is refused, and a
// connection whose unsent bytes pass the unsent limit (the other end stopped
// reading) is closed with a log line.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslSocket>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

#include "link/PacketFramer.h"

namespace corvexa {

class PeerConnection : public QObject {
    Q_OBJECT
public:
    // At most this many packets, or about this many bytes, are handed on per
    // turn of the event loop.
    static constexpr int packetsPerTurn = 16;
    static constexpr qsizetype bytesPerTurn = 256 * 1024;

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
    // The largest packet this connection sends; a longer one is refused.
    void setSendLimit(quint32 limit) { sendLimit_ = std::min(limit, PacketFramer::maxPacketSize); }
    // Bytes written but not yet handed to the network above which the
    // connection is closed (0: no bound), beyond the largest packet written
    // since everything was last handed on: a full sync of a big meet may
    // wait whole, and what follows it gets the limit's room.
    void setUnsentLimit(qint64 bytes) { unsentLimit_ = bytes; }

    // Bytes written that the network has not taken yet.
    qint64 unsentBytes() const;
    // The packet's own bytes (not a copy of them) wait to be given to the socket.
    bool isWaitingUncopied(const QByteArray& packet) const;

    // The socket is given at most about this many bytes at a time, more as
    // the network takes them: TLS encrypts what the socket holds in one turn
    // of the loop, which for a full sync of a big meet would hold it long.
    static constexpr qint64 socketFeedBytes = 256 * 1024;

    // A packet of at least this many bytes is bulky (a part of a full sync).
    static constexpr qint64 bulkyPacketBytes = 1024 * 1024;
    // Of the unsent bytes, those of packets that are not bulky.
    qint64 unsentOrdinaryBytes() const;
    // Milliseconds (on SteadyClock) that bytes have waited with the network
    // taking none of them; 0 when nothing waits.
    qint64 unreadForMs() const;

    // Asked before each packet is handed on: 0 hands it on (the gate counts
    // it), more is the milliseconds to wait first. Meanwhile the packets wait
    // in the network, so a device that sends faster than its share is read at
    // its share.
    void setReadGate(std::function<qint64()> gate) { gate_ = std::move(gate); }
    // A gate's wait is under way.
    bool isReadingPaused() const { return resumeTimer_.isActive(); }

    // Writes one framed packet; the error text on failure.
    std::optional<QString> sendPacket(const QByteArray& packet);

    // Drops the connection at once; `closed` follows (queued) unless the
    // connection was already closed. The object deletes itself later.
    void close(const QString& reason);
    // Reads nothing more, lets what was written go out, then closes; dropped
    // at once when that has not happened within `timeoutMs`.
    void closeAfterSending(const QString& reason, int timeoutMs = 2000);

Q_SIGNALS:
    void packetReceived(const QByteArray& packet);
    // Emitted once, when the connection has ended for any reason.
    void closed(const QString& reason);
    // Everything written has been handed to the network (after some of it waited).
    void drained();

private:
    void readAvailable();
    // Moves bytes from the socket to the framer, as far as one packet at the
    // limit and a turn's worth need.
    void fill();
    // Hands on one turn's packets and queues the next turn when more wait.
    void handleTurn();
    void scheduleTurn();
    void noteWritten();
    // Gives the socket what waits, as far as socketFeedBytes; the error text
    // when the socket refuses.
    std::optional<QString> feedSocket(qint64 upTo = socketFeedBytes);
    void finish(const QString& reason);

    QPointer<QSslSocket> socket_;
    PacketFramer framer_;
    std::function<qint64()> gate_;
    QTimer resumeTimer_;
    QString label_;
    QString remote_;
    quint32 sendLimit_ = PacketFramer::maxPacketSize;
    qint64 unsentLimit_ = 0;
    // Bytes written so far, and where each bulky packet still waiting ends
    // among them (with its length).
    qint64 written_ = 0;
    QList<std::pair<qint64, qint64>> bulky_;
    // What is not yet given to the socket, in order: each packet's length,
    // then the packet's own bytes, shared with the sender (the first from `feedFrom_`).
    QList<QByteArray> waiting_;
    qsizetype feedFrom_ = 0;
    qint64 waitingBytes_ = 0;
    bool feeding_ = false;
    // When the network last took bytes, or bytes began to wait.
    qint64 progressAt_ = 0;
    // The largest packet written since nothing was left unsent.
    qint64 largestUnsent_ = 0;
    bool turnScheduled_ = false;
    bool inTurn_ = false;
    bool waitingToDrain_ = false;
    bool drainCheckQueued_ = false;
    bool closed_ = false;   // no more reading or writing
    bool finished_ = false; // `closed` has been emitted
};

} // namespace corvexa
