// Rotation groups on their events: applying a group to its event, releasing
// its athletes to the event's judges, and rotating a group to the next
// scoring event it is still to compete on once every member is done there
// (the lineup says when, Lineup.h).

#include "host/HostController.h"

#include "model/Log.h"

namespace corvexa {

void HostController::applyGroupToEvent(const PersistentGroup& group)
{
    const EventType event = group.currentEvent;
    if (!isApparatusEvent(event))
        return;
    // Each member found by the roster's index, not by a pass over the roster.
    for (const QUuid& id : group.athleteIDs)
        if (const Athlete* athlete = roster_.find(id)) {
            const qsizetype position = athlete - roster_.athletes().constData();
            if (!athlete->events.contains(event))
                roster_.athletes()[position].events.insert(event);
        }
    Q_EMIT athletesChanged();
    logItems(QStringLiteral("🔄 Group applied to event:"), group.name, QStringLiteral("→"), rawValue(event));
}

bool HostController::shouldReleaseGroup(const QUuid& groupID) const
{
    const bool exists = std::any_of(plan_.groups().cbegin(), plan_.groups().cend(),
                                    [&](const PersistentGroup& g) { return g.id == groupID; });
    if (!exists)
        return false;
    if (plan_.hasNoActiveSession())
        return true;
    if (meet_.phase != MeetPhase::live)
        return false;
    const std::optional<MeetSession> session = plan_.active();
    if (!session || session->status != SessionStatus::active)
        return false;
    return std::any_of(session->groups.cbegin(), session->groups.cend(),
                       [&](const PersistentGroup& g) { return g.id == groupID; });
}

void HostController::appendReleasedQueue(const QUuid& groupID, EventType event)
{
    const auto group = std::find_if(plan_.groups().cbegin(), plan_.groups().cend(),
                                    [&](const PersistentGroup& g) { return g.id == groupID; });
    if (group == plan_.groups().cend())
        return;
    const PersistentGroup applied = *group;
    applyGroupToEvent(applied);
    QList<QUuid> released;
    // Each member by the roster's index, not by a pass over the roster.
    for (const QUuid& id : applied.athleteIDs)
        if (const Athlete* athlete = roster_.find(id); athlete && !athlete->isScratched)
            released.push_back(id);
    if (released.isEmpty()) {
        logItems(QStringLiteral("⚠️ No athletes to append for"), rawValue(event));
        return;
    }
    releasedQueues_.append(event, released);
    noteJudgeListsMayHaveChanged();
    logItems(QStringLiteral("📦 Queue appended to ") + rawValue(event) + QStringLiteral(":"),
             QString::number(released.size()));
}

bool HostController::hasTwoJudgeScores(const QUuid& athleteID, EventType event) const
{
    // The athlete's entries on the event, from the score book's index: a
    // score costs the same at any size of meet.
    const ScoreLog* first = nullptr;
    for (const ScoreLog* log : scoreBook_.entriesOf(athleteID, event)) {
        if (log->kind != ScoreEntryKind::normal)
            continue;
        if (!first)
            first = log;
        else if (!sameJudgeIdentity(*log, *first))
            return true;
    }
    return false;
}

SessionRemainder HostController::remainderOfSession(const QUuid& sessionID) const
{
    for (const MeetSession& session : plan_.sessions()) {
        if (session.id != sessionID)
            continue;
        const bool runs = plan_.activeID() == sessionID
            && (meet_.phase == MeetPhase::setup || meet_.phase == MeetPhase::live);
        return lineup().remainderOf(runs ? plan_.groups() : session.groups, session.athleteIDs);
    }
    return {};
}

void HostController::checkGroupRotation(const QUuid& athleteID, EventType event)
{
    for (const PersistentGroup& group : plan_.groups()) {
        if (group.currentEvent != event || !group.athleteIDs.contains(athleteID))
            continue;
        if (lineup().rotationDue(group))
            rotateGroup(group.id);
        return;
    }
}

void HostController::rotateDueGroups()
{
    if (isRestoringMeet_ || meet_.phase != MeetPhase::live)
        return;
    // A rotation changes no other group's members or scores: the groups due
    // now are every group that rotates.
    for (const QUuid& groupID : lineup().groupsDue())
        rotateGroup(groupID);
}

void HostController::rotateGroup(const QUuid& groupID)
{
    if (isRestoringMeet_) {
        logItems(QStringLiteral("🛡️ Rotation blocked during restore:"), uuidText(groupID));
        return;
    }
    const auto it = std::find_if(plan_.groups().begin(), plan_.groups().end(),
                                 [&](const PersistentGroup& g) { return g.id == groupID; });
    if (it == plan_.groups().end())
        return;
    // A group that has competed on every event is done: it stays, and its
    // judges are not sent it again.
    const std::optional<EventType> after = lineup().nextEventOf(*it);
    if (!after) {
        logItems(QStringLiteral("🏁 Group done on every event:"), it->name);
        return;
    }
    const EventType next = *after;
    const EventType left = it->currentEvent;
    if (isApparatusEvent(left) && shouldReleaseGroup(groupID)) {
        // Whoever competed on the event the group leaves stays on its list, a
        // gymnast ticked into the group there too: her final, made after the
        // rotation, is taken as the others' are.
        const Lineup standing = lineup();
        QList<QUuid> competed;
        for (const QUuid& id : it->athleteIDs)
            if (const Athlete* athlete = roster_.find(id); athlete && !athlete->isScratched && standing.isDoneOn(id, left))
                competed.push_back(id);
        releasedQueues_.append(left, competed);
    }
    it->currentEvent = next;
    const PersistentGroup rotated = *it;
    Q_EMIT persistentGroupsChanged();
    applyGroupToEvent(rotated);
    if (shouldReleaseGroup(groupID))
        appendReleasedQueue(groupID, next);
    saveRotationSnapshot();
    // The judges of the next event hear of it with the turn's other changes.
    notifyJudgesOfRotation(next);
    logItems(QStringLiteral("🔄 Group rotated to:"), rawValue(next));
}

} // namespace corvexa
