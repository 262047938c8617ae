#pragma once
// Packets on the judge link: a 4-byte big-endian length, then that many bytes
// of one JSON packet. A length over the limit is a broken stream: the reader
// stops and the connection is closed. The limit is 8 MiB, or less while the
// other end has not paired yet.

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace corvexa {

class PacketFramer {
public:
    static constexpr quint32 maxPacketSize = 8u * 1024u * 1024u;

    // The length prefix followed by the packet.
    static QByteArray frame(const QByteArray& packet);

    void append(const QByteArray& bytes);

    // The largest packet taken from now on (at most maxPacketSize).
    void setLimit(quint32 limit) { limit_ = std::min(limit, maxPacketSize); }
    quint32 limit() const { return limit_; }

    // The next whole packet, or nothing while more bytes are needed or once
    // the stream is broken.
    std::optional<QByteArray> next();

    // A length over the limit was read; nothing more comes out.
    bool isBroken() const { return broken_; }
    // The length that broke the stream.
    quint32 offendingLength() const { return offendingLength_; }

private:
    QByteArray buffer_;
    qsizetype offset_ = 0;
    quint32 limit_ = maxPacketSize;
    bool broken_ = false;
    quint32 offendingLength_ = 0;
};

} // namespace corvexa
