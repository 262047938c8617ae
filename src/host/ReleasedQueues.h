#pragma once
// The athletes released to the judges of each event: a value with the rules
// that keep it. A queue is a set of athlete ids. Trimming or withdrawing
// never leaves an empty queue behind; a snapshot may bring one, and it is
// kept as the snapshot had it.

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

#include "model/EventType.h"

namespace corvexa {

class ReleasedQueues {
public:
    // The queues of a snapshot, keyed by event raw text (empty ones too);
    // unknown keys are left out.
    static ReleasedQueues fromSnapshot(const QMap<QString, QList<QUuid>>& queues);
    // Each event's raw text with its ids, as a snapshot keeps them.
    QList<QPair<QString, QList<QUuid>>> forSnapshot() const;

    const QHash<EventType, QSet<QUuid>>& releasedAthleteIDsByEvent() const { return releasedAthleteIDsByEvent_; }
    QSet<QUuid> queue(EventType event) const { return releasedAthleteIDsByEvent_.value(event); }
    // The event has athletes released to it.
    bool isReleased(EventType event) const { return !releasedAthleteIDsByEvent_.value(event).isEmpty(); }
    // The events that have a queue, in event order.
    QList<EventType> events() const;
    // How many events have a queue.
    qsizetype size() const { return releasedAthleteIDsByEvent_.size(); }
    bool isEmpty() const { return releasedAthleteIDsByEvent_.isEmpty(); }
    void clear() { releasedAthleteIDsByEvent_.clear(); }

    // Releases the athletes to the event, in addition to those released already.
    void append(EventType event, const QList<QUuid>& athleteIDs);
    // Keeps only the athletes of `scope`; queues left empty go.
    void trim(const QSet<QUuid>& scope);
    // Gives the event these athletes when it has no queue yet (nothing when there are none).
    void seed(EventType event, const QSet<QUuid>& athleteIDs);
    // Takes the athlete off the event's queue; a queue left empty goes.
    void withdraw(const QUuid& athleteID, EventType event);

    friend bool operator==(const ReleasedQueues& a, const ReleasedQueues& b)
    {
        return a.releasedAthleteIDsByEvent_ == b.releasedAthleteIDsByEvent_;
    }

private:
    QHash<EventType, QSet<QUuid>> releasedAthleteIDsByEvent_;
};

} // namespace corvexa
