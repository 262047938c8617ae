#pragma once
// Hands a received packet to the rest of the application: decoded, then
// posted as "didReceiveNetworkMessage" from the event loop (never from inside
// the socket read that delivered it).

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "model/Peer.h"

namespace corvexa {

class LogBurstLimiter;

struct NetworkMessage;

// Why a decoded message is refused, or nothing.
using MessageCheck = std::function<std::optional<QString>(const NetworkMessage&)>;

// A packet that does not decode is logged with `decodeErrorPrefix` and
// dropped; one that decodes but fails `check` is logged with
// `refusalPrefix` and dropped too.
//
// `charge`, when given, is told the nanoseconds the packet cost this thread:
// its reading at once, and the handling of the posted message once that is done.
// `lines`, when given, tells bursts of like refusals from one peer once with a count.
void deliverReceivedPacket(QObject* context, const Peer& peer, const QByteArray& packet,
                           const QString& decodeErrorPrefix, const MessageCheck& check = {},
                           const QString& refusalPrefix = {}, const std::function<void(qint64)>& charge = {},
                           LogBurstLimiter* lines = nullptr);

} // namespace corvexa
