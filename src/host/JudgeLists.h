#pragma once
// What the judge devices list: the host's book of the event it told each
// device it judges and of the list each device holds, so that a change of
// the meet sends a device its list only when it differs: in whom it lists,
// in their order, or in anything the list tells of one of them (a bib
// swapped mid-rotation, a name or level mended). Which athletes an event's
// judges list is the lineup's rule (Lineup::listsOn).

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Athlete.h"
#include "model/EventType.h"

namespace corvexa {

// Whether a device holding the list `held` shows what `now` gives: the same
// athletes in the same order, each alike in every detail a list carries to
// a device (bib, name, level, club, division, ...) but her events and
// session, which say which lists she is on, not what they show of her.
bool listsShowAlike(const QList<Athlete>& held, const QList<Athlete>& now);

// What the host told each judge device it judges, and the athlete list each
// one holds, by device code.
class JudgeListBook {
public:
    // The device was told it judges the event; none: it was told no event.
    void told(const QString& deviceCode, std::optional<EventType> event);
    // The device got the event's list.
    void got(const QString& deviceCode, EventType event, const QList<Athlete>& athletes);
    // The device holds nothing the host sent it (it left, or went back to the lobby).
    void forget(const QString& deviceCode);
    void clear() { devices_.clear(); }

    // The devices told an event, with it, in the order of their codes.
    QList<QPair<QString, EventType>> toldDevices() const;
    // The list the device holds for the event: the last one it got, when
    // that was the event's; otherwise it lists nobody for it.
    QList<Athlete> holds(const QString& deviceCode, EventType event) const;

private:
    struct Device {
        std::optional<EventType> told;
        std::optional<EventType> listEvent;
        QList<Athlete> list;
    };
    QMap<QString, Device> devices_;
};

} // namespace corvexa
