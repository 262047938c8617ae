#pragma once
// Hands a received packet to the rest of the application: decoded, then
// posted as "didReceiveNetworkMessage" from the event loop (never from inside
// the socket read that delivered it).

#include <QByteArray>
#include <QObject>
#include <QString>

#include "model/Peer.h"

namespace corvexa {

// A packet that does not decode is logged with `decodeErrorPrefix` and dropped.
void deliverReceivedPacket(QObject* context, const Peer& peer, const QByteArray& packet,
                           const QString& decodeErrorPrefix);

} // namespace corvexa
