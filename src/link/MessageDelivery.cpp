#include "link/MessageDelivery.h"

#include "link/LinkNotifications.h"
#include "link/NetworkMessage.h"
#include "model/Log.h"
#include "model/NotificationCenter.h"

namespace corvexa {

void deliverReceivedPacket(QObject* context, const Peer& peer, const QByteArray& packet,
                           const QString& decodeErrorPrefix, const MessageCheck& check,
                           const QString& refusalPrefix)
{
    NetworkMessage message;
    try {
        message = NetworkMessage::decode(packet);
    } catch (const DecodeError& error) {
        logItems(decodeErrorPrefix, error.message());
        return;
    }
    if (check) {
        if (const std::optional<QString> problem = check(message)) {
            logItems(refusalPrefix, rawValue(message.type()), QStringLiteral("from"), peer.displayName,
                     QStringLiteral("—"), *problem);
            return;
        }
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
