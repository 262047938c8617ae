#pragma once
// Packets on the judge link: a 4-byte big-endian length, then that many bytes
// of one JSON packet. A length over the limit is a broken stream: the reader
// stops and the connection is closed.
//
// Each direction has its own limit, fitted to what that side really sends:
// - judge to host: hellos, scores, corrections, score reports, finalizes,
//   battery and state reports. The largest of them is a score entry with
//   every text field at its bound and the longest correction history a judge
//   entry may carry, under 40 KiB even in three-byte characters (see
//   JudgeMessageBounds); 64 KiB leaves room and keeps a packet cheap to read.
//   Before pairing only the link's hello is taken, a few KiB at most.
// - host to judge: the full sync. Its largest packet is the sync state with
//   every athlete who is not scratched and every score entry of the meet:
//   20 MB at 6,000 athletes and 48,000 entries (the athlete list alone is
//   3.4 MB), 69 MB at 18,000, about 4 KB an athlete with eight entries. The
//   bound is set by the meets the host can hold rather than by the judge's
//   messages: 1 GiB is a meet of some 250,000 athletes, whose host would
//   need several times that in memory for the meet itself. A judge end that
//   takes a sync holds it whole anyway, so a bound it can keep in memory is
//   what it accepts; a sync that is larger still is not sent, and the
//   director is told.

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace corvexa {

class PacketFramer {
public:
    // The largest packet any end takes.
    static constexpr quint32 maxPacketSize = 1024u * 1024u * 1024u;
    static constexpr quint32 hostToJudgeLimit = maxPacketSize;
    static constexpr quint32 judgeToHostLimit = 64u * 1024u;

    // The length prefix followed by the packet.
    static QByteArray frame(const QByteArray& packet);

    void append(const QByteArray& bytes);

    // The largest packet taken from now on (at most maxPacketSize).
    void setLimit(quint32 limit) { limit_ = std::min(limit, maxPacketSize); }
    quint32 limit() const { return limit_; }

    // The next whole packet, or nothing while more bytes are needed or once
    // the stream is broken.
    std::optional<QByteArray> next();

    // Bytes held that have not come out as packets yet.
    qsizetype buffered() const { return buffer_.size() - offset_; }
    // A whole packet (or a length over the limit) is waiting to come out.
    bool hasPacket() const;

    // A length over the limit was read; nothing more comes out.
    bool isBroken() const { return broken_; }
    // The length that broke the stream.
    quint32 offendingLength() const { return offendingLength_; }

private:
    // The length prefix of the next packet, once its four bytes are here.
    std::optional<quint32> nextLength() const;

    QByteArray buffer_;
    qsizetype offset_ = 0;
    quint32 limit_ = maxPacketSize;
    bool broken_ = false;
    quint32 offendingLength_ = 0;
};

} // namespace corvexa
