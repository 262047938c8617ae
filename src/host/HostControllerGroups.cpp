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
    group.name = defaultGroupName(int(plan_.groups().size()) + 1);
    group.currentEvent = EventType::unassigned;
    group.status = GroupStatus::unassigned;
    plan_.groups().push_back(group);
    Q_EMIT persistentGroupsChanged();
}

void HostController::moveAthleteToGroup(const QUuid& athleteID, const QUuid& groupID)
{
    for (PersistentGroup& group : plan_.groups())
        if (group.id != groupID)
            group.athleteIDs.removeAll(athleteID);
    for (PersistentGroup& group : plan_.groups()) {
        if (group.id != groupID)
            continue;
        if (group.athleteIDs.contains(athleteID))
            group.athleteIDs.removeAll(athleteID);
        else
            group.athleteIDs.push_back(athleteID);
        break;
    }
    Q_EMIT persistentGroupsChanged();
    standOnGroupEvent(groupID);
}

void HostController::moveAthletesToGroup(const QList<QUuid>& athleteIDs, const QUuid& groupID)
{
    if (athleteIDs.isEmpty())
        return;
    // Every id leaves every other group.
    const QSet<QUuid> moving(athleteIDs.cbegin(), athleteIDs.cend());
    for (PersistentGroup& group : plan_.groups())
        if (group.id != groupID)
            group.athleteIDs.removeIf([&](const QUuid& id) { return moving.contains(id); });
    const auto target = std::find_if(plan_.groups().begin(), plan_.groups().end(),
                                     [&](const PersistentGroup& g) { return g.id == groupID; });
    if (target != plan_.groups().end()) {
        // Each id toggles in this group, one after the other: a present id
        // goes (every copy of it), an absent one is added at the end.
        QList<QUuid> members = target->athleteIDs;
        QHash<QUuid, qsizetype> latest; // an id in the group: where it was last added
        for (qsizetype i = 0; i < members.size(); ++i)
            latest.insert(members.at(i), -1); // kept where it stands
        for (const QUuid& id : athleteIDs) {
            if (latest.remove(id))
                continue;
            latest.insert(id, members.size());
            members.push_back(id);
        }
        QList<QUuid> kept;
        kept.reserve(latest.size());
        for (qsizetype i = 0; i < members.size(); ++i) {
            const auto it = latest.constFind(members.at(i));
            if (it != latest.cend() && (*it == -1 ? i < target->athleteIDs.size() : *it == i))
                kept.push_back(members.at(i));
        }
        target->athleteIDs = kept;
    }
    Q_EMIT persistentGroupsChanged();
    standOnGroupEvent(groupID);
}

void HostController::standOnGroupEvent(const QUuid& groupID)
{
    // While the groups run, a gymnast who joins a group stands on its event
    // at once: the event's judges list her (Lineup::listsOn) and the group
    // rotates once she is done too.
    if (!lineup().groupsRun())
        return;
    const auto group = std::find_if(plan_.groups().cbegin(), plan_.groups().cend(),
                                    [&](const PersistentGroup& g) { return g.id == groupID; });
    if (group != plan_.groups().cend() && isApparatusEvent(group->currentEvent))
        applyGroupToEvent(*group);
}

void HostController::setGroupEvent(const QUuid& groupID, EventType event)
{
    const auto it = std::find_if(plan_.groups().begin(), plan_.groups().end(),
                                 [&](const PersistentGroup& g) { return g.id == groupID; });
    if (it == plan_.groups().end())
        return;
    it->currentEvent = event;
    const PersistentGroup updated = *it;
    Q_EMIT persistentGroupsChanged();
    Q_EMIT groupEventSet(groupID, event);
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
    assignAthletesToEvent({athleteID}, event);
}

void HostController::assignAthletesToEvent(const QList<QUuid>& athleteIDs, EventType event)
{
    // Each id names the first athlete of the roster with it; ids of no athlete are passed over.
    const QHash<QUuid, qsizetype> positions = roster_.positions(athleteIDs);
    QList<QUuid> found;
    bool changed = false;
    for (const QUuid& id : athleteIDs) {
        const auto position = positions.constFind(id);
        if (position == positions.cend())
            continue;
        found.push_back(id);
        Athlete& athlete = roster_.athletes()[*position];
        if (!athlete.events.contains(event)) {
            athlete.events.insert(event);
            changed = true;
        }
    }
    if (changed)
        Q_EMIT athletesChanged();
    if (found.isEmpty() || !isApparatusEvent(event))
        return;
    if (plan_.hasNoActiveSession())
        releasedQueues_.append(event, found);
    // The event's judges get the list once, with every athlete given now.
    logLine(QStringLiteral("✅ Triggering syncAthletes after data ready for ") + rawValue(event));
    noteJudgeListsMayHaveChanged();
}

} // namespace corvexa
