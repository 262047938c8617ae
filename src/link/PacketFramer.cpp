/*
 * Cuts a byte stream into length-prefixed packets. Received bytes go in through append(), and
 * next() is called until it returns nothing; offset_ marks how much of the buffer has already been
 * handed out.
 */
#include "link/PacketFramer.h"

#include <QtEndian>

#include <cstring>

namespace corvexa {

QByteArray PacketFramer::frame(const QByteArray& packet)
{
    QByteArray out;
    out.resize(4 + packet.size());
    qToBigEndian<quint32>(quint32(packet.size()), out.data());
    std::memcpy(out.data() + 4, packet.constData(), std::size_t(packet.size()));
    return out;
}

void PacketFramer::append(const QByteArray& bytes)
{
    if (broken_)
        return;
    buffer_.append(bytes);
}

std::optional<quint32> PacketFramer::nextLength() const
{
    if (broken_ || buffered() < 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(buffer_.constData() + offset_);
}

bool PacketFramer::hasPacket() const
{
    const std::optional<quint32> length = nextLength();
    // An oversized length counts as waiting, so that the caller goes on to next(), which marks the
    // stream broken.
    return length && (*length > limit_ || buffered() - 4 >= qsizetype(*length));
}

std::optional<QByteArray> PacketFramer::next()
{
    const std::optional<quint32> header = nextLength();
    if (!header)
        return std::nullopt;
    const quint32 length = *header;
    // Checked before the body arrives, so an oversized packet is never buffered whole.
    if (length > limit_) {
        broken_ = true;
        offendingLength_ = length;
        buffer_.clear();
        offset_ = 0;
        return std::nullopt;
    }
    if (buffered() - 4 < qsizetype(length))
        return std::nullopt;
    QByteArray packet = buffer_.mid(offset_ + 4, qsizetype(length));
    offset_ += 4 + qsizetype(length);
    // Drop what has been consumed once it is worth the copy.
    if (offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    } else if (offset_ > 64 * 1024 && offset_ > buffer_.size() / 2) {
        // With 200 KiB buffered, 90 KiB consumed stays put, while 101 KiB is removed by moving the
        // remaining 99.
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    return packet;
}

} // namespace corvexa
