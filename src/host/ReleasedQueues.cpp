/*
 * Keeps one set of athlete ids per event in a hash, filled from a snapshot or by append and seed,
 * and narrowed by trim and withdraw. The sets drop duplicates and keep no order, so ids may leave
 * in another order than they came. Events are sorted on the way out, since the hash has no order
 * of its own either.
 */
#include "host/ReleasedQueues.h"

#include <algorithm>

#include "model/RawEnum.h"

namespace corvexa {

ReleasedQueues ReleasedQueues::fromSnapshot(const QMap<QString, QList<QUuid>>& queues)
{
    ReleasedQueues out;
    for (auto it = queues.cbegin(); it != queues.cend(); ++it)
        if (const std::optional<EventType> event = fromRaw<EventType>(it.key()))
            out.releasedAthleteIDsByEvent_[*event] = QSet<QUuid>(it.value().cbegin(), it.value().cend());
    return out;
}

QList<QPair<QString, QList<QUuid>>> ReleasedQueues::forSnapshot() const
{
    QList<QPair<QString, QList<QUuid>>> pairs;
    for (EventType event : events()) {
        const QSet<QUuid>& ids = releasedAthleteIDsByEvent_[event];
        pairs.push_back({rawValue(event), QList<QUuid>(ids.cbegin(), ids.cend())});
    }
    return pairs;
}

QList<EventType> ReleasedQueues::events() const
{
    QList<EventType> list(releasedAthleteIDsByEvent_.keyBegin(), releasedAthleteIDsByEvent_.keyEnd());
    std::sort(list.begin(), list.end());
    return list;
}

void ReleasedQueues::append(EventType event, const QList<QUuid>& athleteIDs)
{
    // Returns before operator[] below, which would create an empty queue for the event.
    if (athleteIDs.isEmpty())
        return;
    QSet<QUuid>& queue = releasedAthleteIDsByEvent_[event];
    for (const QUuid& id : athleteIDs)
        queue.insert(id);
}

void ReleasedQueues::trim(const QSet<QUuid>& scope)
{
    for (auto it = releasedAthleteIDsByEvent_.begin(); it != releasedAthleteIDsByEvent_.end();) {
        it.value().intersect(scope);
        // erase returns the next entry, so only the other branch advances; an empty queue that a
        // snapshot brought goes here too.
        if (it.value().isEmpty())
            it = releasedAthleteIDsByEvent_.erase(it);
        else
            ++it;
    }
}

void ReleasedQueues::seed(EventType event, const QSet<QUuid>& athleteIDs)
{
    // A queue that a snapshot left empty counts as not released, so it is filled here.
    if (isReleased(event) || athleteIDs.isEmpty())
        return;
    releasedAthleteIDsByEvent_[event] = athleteIDs;
}

void ReleasedQueues::withdraw(const QUuid& athleteID, EventType event)
{
    const auto queue = releasedAthleteIDsByEvent_.find(event);
    if (queue == releasedAthleteIDsByEvent_.end())
        return;
    queue->remove(athleteID);
    if (queue->isEmpty())
        releasedAthleteIDsByEvent_.erase(queue);
}

} // namespace corvexa
