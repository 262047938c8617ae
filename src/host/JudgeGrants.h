#pragma once
// The judge ids the host has given its judge devices, with the events given
// under each: what a device may enter scores and deductions under. A device
// keeps every id it was given, so entries it kept while offline under an
// earlier assignment still land; an id belongs to the first device it was
// given to and to no other. Each question is one lookup.

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"

namespace corvexa {

class JudgeGrants {
public:
    // The device holds the judge id for the event from now on. An id given
    // to another device before stays that device's.
    void give(const QString& deviceCode, const QUuid& judgeID, EventType event);
    // Whether the device was given the judge id for the event.
    bool allows(const QString& deviceCode, const QUuid& judgeID, EventType event) const;
    // The device the judge id was given to.
    std::optional<QString> deviceOf(const QUuid& judgeID) const;
    // The event of the device's latest assignment.
    std::optional<EventType> latestEvent(const QString& deviceCode) const;
    qsizetype size() const { return byJudge_.size(); }

private:
    struct Grant {
        QString deviceCode;
        QSet<EventType> events;
    };
    QHash<QUuid, Grant> byJudge_;
    QHash<QString, EventType> latest_;
};

} // namespace corvexa
