#include "link/MessageDelivery.h"

#include "link/LinkNotifications.h"
#include "link/NetworkMessage.h"
#include "model/Log.h"
#include "model/NotificationCenter.h"

namespace corvexa {

void deliverReceivedPacket(QObject* context, const Peer& peer, const QByteArray& packet,
                           const QString& decodeErrorPrefix)
{
    NetworkMessage message;
    try {
        message = NetworkMessage::decode(packet);
    } catch (const DecodeError& error) {
        logItems(decodeErrorPrefix, error.message());
        return;
    }
    QMetaObject::invokeMethod(
        context,
        [received = ReceivedNetworkMessage{std::move(message), peer}] {
            NotificationCenter::instance().post(LinkNotification::didReceiveNetworkMessage,
                                                QVariant::fromValue(received));
        },
        Qt::QueuedConnection);
}

} // namespace corvexa
