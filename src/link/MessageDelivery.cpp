/*
 * Turns a received packet into a notification: it is decoded and checked on the calling thread,
 * then posted from the context's event loop. A packet that fails either step is logged, subject to
 * the limiter, and dropped.
 */
#include "link/MessageDelivery.h"

#include <QElapsedTimer>

#include "link/LinkNotifications.h"
#include "link/NetworkMessage.h"
#include "model/Log.h"
#include "model/LogBurst.h"
#include "model/NotificationCenter.h"

namespace corvexa {

void deliverReceivedPacket(QObject* context, const Peer& peer, const QByteArray& packet,
                           const QString& decodeErrorPrefix, const MessageCheck& check,
                           const QString& refusalPrefix, const std::function<void(qint64)>& charge,
                           LogBurstLimiter* lines)
{
    QElapsedTimer reading;
    reading.start();
    // Runs once on each way out, after any logging, so a refused packet's time is charged as well.
    const auto charged = [&] {
        if (charge)
            charge(reading.nsecsElapsed());
    };
    NetworkMessage message;
    try {
        message = NetworkMessage::decode(packet);
    } catch (const DecodeError& error) {
        // Without a limiter each failure is logged. The key joins peer and kind of failure, so
        // decode errors and refusals have separate keys.
        if (!lines || lines->take(peer.displayName + QStringLiteral("\ndecode"), decodeErrorPrefix + QStringLiteral(" from ") + peer.displayName))
            logItems(decodeErrorPrefix, error.message());
        charged();
        return;
    }
    if (check) {
        if (const std::optional<QString> problem = check(message)) {
            if (!lines || lines->take(peer.displayName + QStringLiteral("\nrefused"), refusalPrefix + QStringLiteral(" from ") + peer.displayName))
                logItems(refusalPrefix, rawValue(message.type()), QStringLiteral("from"), peer.displayName,
                     QStringLiteral("—"), *problem);
            charged();
            return;
        }
    }
    // Charged before queueing, so the wait in the event loop counts in neither part.
    charged();
    // The call outlives this function, so it holds its own copies of the peer and charge. Qt drops
    // it if the context is destroyed first.
    QMetaObject::invokeMethod(
        context,
        [received = ReceivedNetworkMessage{std::move(message), peer}, charge] {
            QElapsedTimer handling;
            handling.start();
            NotificationCenter::instance().post(LinkNotification::didReceiveNetworkMessage,
                                                QVariant::fromValue(received));
            if (charge)
                charge(handling.nsecsElapsed());
        },
        Qt::QueuedConnection);
}

} // namespace corvexa
