// Building the working groups: adding groups, moving athletes between them,
// giving a group or a single athlete an event, and the demo groups.

#include "host/HostController.h"

#include "model/Log.h"
#include "model/Texts.h"

namespace corvexa {

QString HostController::defaultGroupName(int count)
{
    return localizedText(QStringLiteral("Group")) + QLatin1Char(' ') + QString::number(count);
}

void HostController::addGroup()
{
    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = defaultGroupName(int(persistentGroups_.size()) + 1);
    group.currentEvent = EventType::unassigned;
    group.status = GroupStatus::unassigned;
    persistentGroups_.push_back(group);
    Q_EMIT persistentGroupsChanged();
}

void HostController::moveAthleteToGroup(const QUuid& athleteID, const QUuid& groupID)
{
    for (PersistentGroup& group : persistentGroups_)
        if (group.id != groupID)
            group.athleteIDs.removeAll(athleteID);
    for (PersistentGroup& group : persistentGroups_) {
        if (group.id != groupID)
            continue;
        if (group.athleteIDs.contains(athleteID))
            group.athleteIDs.removeAll(athleteID);
        else
            group.athleteIDs.push_back(athleteID);
        break;
    }
    Q_EMIT persistentGroupsChanged();
}

void HostController::setGroupEvent(const QUuid& groupID, EventType event)
{
    const auto it = std::find_if(persistentGroups_.begin(), persistentGroups_.end(),
                                 [&](const PersistentGroup& g) { return g.id == groupID; });
    if (it == persistentGroups_.end())
        return;
    it->currentEvent = event;
    const PersistentGroup updated = *it;
    Q_EMIT persistentGroupsChanged();
    logItems(QStringLiteral("🛠️ Group event manually set:"), updated.name, QStringLiteral("→"), rawValue(event));
    if (isApparatusEvent(event)) {
        applyGroupToEvent(updated);
        if (shouldReleaseGroup(groupID))
            appendReleasedQueue(groupID, event);
    }
    scheduleAutosave(QStringLiteral("updateSession"));
}

void HostController::assignAthleteToEvent(const QUuid& athleteID, EventType event)
{
    const auto athlete = std::find_if(athletes_.begin(), athletes_.end(), [&](const Athlete& a) { return a.id == athleteID; });
    if (athlete == athletes_.end())
        return;
    if (!athlete->events.contains(event)) {
        athlete->events.insert(event);
        Q_EMIT athletesChanged();
    }
    if (!isApparatusEvent(event))
        return;
    if (hasNoActiveSession())
        releasedQueues_.append(event, {athleteID});
    logLine(QStringLiteral("✅ Triggering syncAthletes after data ready for ") + rawValue(event));
    syncAthletes(event);
}

PersistentGroup HostController::makeDemoGroup(int index, const QList<Athlete>& athletes)
{
    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = localizedText(QStringLiteral("Group %lld")).replace(QStringLiteral("%lld"), QString::number(index + 1));
    for (const Athlete& athlete : athletes)
        group.athleteIDs.push_back(athlete.id);
    group.currentEvent = EventType::unassigned;
    group.status = GroupStatus::unassigned;
    return group;
}

} // namespace corvexa
