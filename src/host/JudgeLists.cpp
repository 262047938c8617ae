#include "host/JudgeLists.h"

namespace corvexa {

bool JudgeListRule::lists(const Athlete& athlete, EventType event) const
{
    if (athlete.isScratched)
        return false;
    if (!sessionActive_)
        return athlete.events.contains(event);
    const QHash<EventType, QSet<QUuid>>& released = queues_->byEvent();
    const auto queue = released.constFind(event);
    if (queue == released.cend() || !queue->contains(athlete.id))
        return false;
    return !scope_ || scope_->contains(athlete.id);
}

QHash<EventType, QList<qsizetype>> judgeListPositions(const QList<Athlete>& roster, const QSet<EventType>& events,
                                                      const JudgeListRule& rule)
{
    QHash<EventType, QList<qsizetype>> lists;
    for (EventType event : events)
        lists.insert(event, {});
    for (qsizetype i = 0; i < roster.size(); ++i)
        for (auto it = lists.begin(); it != lists.end(); ++it)
            if (rule.lists(roster.at(i), it.key()))
                it->push_back(i);
    return lists;
}

void JudgeListBook::told(const QString& deviceCode, std::optional<EventType> event)
{
    devices_[deviceCode].told = event;
}

void JudgeListBook::got(const QString& deviceCode, EventType event, const QList<QUuid>& athleteIDs)
{
    Device& device = devices_[deviceCode];
    device.listEvent = event;
    device.list = athleteIDs;
}

void JudgeListBook::forget(const QString& deviceCode)
{
    devices_.remove(deviceCode);
}

QList<QPair<QString, EventType>> JudgeListBook::toldDevices() const
{
    QList<QPair<QString, EventType>> told;
    for (auto it = devices_.cbegin(); it != devices_.cend(); ++it)
        if (it->told)
            told.push_back({it.key(), *it->told});
    return told;
}

QList<QUuid> JudgeListBook::holds(const QString& deviceCode, EventType event) const
{
    const auto device = devices_.constFind(deviceCode);
    if (device == devices_.cend() || device->listEvent != event)
        return {};
    return device->list;
}

} // namespace corvexa
