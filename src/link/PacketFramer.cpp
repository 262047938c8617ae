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

bool PacketFramer::hasPacket() const
{
    if (broken_)
        return false;
    const qsizetype available = buffered();
    if (available < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + offset_);
    return length > limit_ || available - 4 >= qsizetype(length);
}

std::optional<QByteArray> PacketFramer::next()
{
    if (broken_)
        return std::nullopt;
    const qsizetype available = buffered();
    if (available < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + offset_);
    if (length > limit_) {
        broken_ = true;
        offendingLength_ = length;
        buffer_.clear();
        offset_ = 0;
        return std::nullopt;
    }
    if (available - 4 < qsizetype(length))
        return std::nullopt;
    QByteArray packet = buffer_.mid(offset_ + 4, qsizetype(length));
    offset_ += 4 + qsizetype(length);
    // Drop what has been consumed once it is worth the copy.
    if (offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    } else if (offset_ > 64 * 1024 && offset_ > buffer_.size() / 2) {
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    return packet;
}

} // namespace corvexa
