#pragma once
// The two judge places of each event, slot A and slot B, and the judge
// device that holds each. A device on an event judges in its place: the host
// gives every entry the device sends for the event its place's slot, and a
// device that takes over a place (a spare for a tablet the director removed
// or moved) replaces the entries made in that place before. A place whose
// device no longer judges the event is free for the next device. Each
// question is one lookup; giving a place looks at the two holders.

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "model/EventType.h"
#include "model/ScoreLog.h"

namespace corvexa {

class JudgePlaces {
public:
    // Whether a device still judges the event (assigned to it now and not removed).
    using StillJudges = std::function<bool(const QString& deviceCode, EventType event)>;

    // The slot of the device's place on the event, none when it holds none.
    std::optional<JudgeSlot> slotOf(const QString& deviceCode, EventType event) const;
    // The device's place on the event: the one it holds, else `wanted` or,
    // when that is held, the other slot, provided no device that still
    // judges the event holds it; none when both are held by such devices.
    std::optional<JudgeSlot> take(const QString& deviceCode, EventType event, const StillJudges& stillJudges,
                                  JudgeSlot wanted = JudgeSlot::A);
    // The device gives up its places.
    void release(const QString& deviceCode);
    // The devices holding the event's places, slot A first.
    QStringList holders(EventType event) const;
    // The event's two places, slot A's holder then slot B's (an empty text
    // for a free place).
    QStringList places(EventType event) const;
    void clear() { holders_.clear(); }
    // The places as the restore snapshot keeps them (by event raw value),
    // and taken back from it: a device holds one place of an event at most,
    // an unknown event or a third holder is left out.
    QMap<QString, QStringList> forSnapshot() const;
    void restore(const QMap<QString, QStringList>& places);

private:
    QHash<EventType, std::array<QString, 2>> holders_;
};

} // namespace corvexa
