#pragma once
// What the judge devices list: the host's book of the event it told each
// device it judges and of the list each device holds, so that a change of
// the meet sends a device its list only when it differs. Which athletes an
// event's judges list is the lineup's rule (Lineup::listsOn).

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"

namespace corvexa {

// What the host told each judge device it judges, and the athlete list each
// one holds, by device code.
class JudgeListBook {
public:
    // The device was told it judges the event; none: it was told no event.
    void told(const QString& deviceCode, std::optional<EventType> event);
    // The device got the event's list.
    void got(const QString& deviceCode, EventType event, const QList<QUuid>& athleteIDs);
    // The device holds nothing the host sent it (it left, or went back to the lobby).
    void forget(const QString& deviceCode);
    void clear() { devices_.clear(); }

    // The devices told an event, with it, in the order of their codes.
    QList<QPair<QString, EventType>> toldDevices() const;
    // The list the device holds for the event: the last one it got, when
    // that was the event's; otherwise it lists nobody for it.
    QList<QUuid> holds(const QString& deviceCode, EventType event) const;

private:
    struct Device {
        std::optional<EventType> told;
        std::optional<EventType> listEvent;
        QList<QUuid> list;
    };
    QMap<QString, Device> devices_;
};

} // namespace corvexa
