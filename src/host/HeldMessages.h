#pragma once
// The messages judge devices send for the meet a restore may bring back,
// while the director has not answered "Resume Last Meet?": scores,
// corrections, finalizes, final results and edit requests, each with the
// peer and device that sent it, in the order they came, so that Resume takes
// a correction after the score it corrects. Kept until the director answers:
// taken by Resume, dropped when another meet is started or loaded. Bounded
// in all and per device; a score already held is held once.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include "link/NetworkMessage.h"
#include "model/Peer.h"

namespace corvexa {

class HeldMessages {
public:
    static constexpr qsizetype maxHeld = 4096;
    static constexpr qsizetype maxHeldPerDevice = 1024;

    struct Held {
        NetworkMessage message;
        Peer peer;
        QString deviceCode;
    };
    enum class Hold {
        held,  // kept, after every one held before
        again, // a score whose id is held already: nothing more
        full,  // no room (in all, or the device's share)
    };
    // The kinds held: those that change a score or a final.
    static bool isHeldKind(MessageType type);

    Hold hold(const NetworkMessage& message, const Peer& peer, const QString& deviceCode);
    // Every message held, oldest first; none is held afterwards.
    QList<Held> take();
    void clear();
    const QList<Held>& held() const { return held_; }
    qsizetype size() const { return held_.size(); }
    bool isEmpty() const { return held_.isEmpty(); }

private:
    QList<Held> held_;
    QSet<QUuid> scoreIDs_;
    QHash<QString, qsizetype> byDevice_;
};

} // namespace corvexa
