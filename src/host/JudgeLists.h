#pragma once
// What the judge devices list. The rule that says which athletes the judges
// of an event list, the lists of several events made in one pass over the
// roster, and the host's book of the event it told each device it judges and
// of the list each device holds, so that a change of the meet sends a device
// its list only when it differs.

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "host/ReleasedQueues.h"
#include "model/Athlete.h"
#include "model/EventType.h"

namespace corvexa {

// Which athletes the judges of an event list, for the meet as it stands when
// the rule is made: while a session is active, the unscratched athletes it
// releases to the event (only its own athletes when the meet knows the
// session); without one, the unscratched athletes carrying the event, as the
// dashboard shows them on it. Valid while the meet stays as it was.
class JudgeListRule {
public:
    // `scope`: the active session's athletes, or null when there is no
    // session or the meet does not know it.
    JudgeListRule(bool sessionActive, const QSet<QUuid>* scope, const ReleasedQueues& queues)
        : sessionActive_(sessionActive), scope_(scope), queues_(&queues)
    {
    }
    bool lists(const Athlete& athlete, EventType event) const;

private:
    bool sessionActive_;
    const QSet<QUuid>* scope_;
    const ReleasedQueues* queues_;
};

// The lists of these events in one pass over the roster: for each event, the
// positions in the roster of the athletes it lists, in roster order.
QHash<EventType, QList<qsizetype>> judgeListPositions(const QList<Athlete>& roster, const QSet<EventType>& events,
                                                      const JudgeListRule& rule);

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
