// Rotation groups on their events: applying a group to its event, releasing
// its athletes to the event's judges, and rotating a group to the next
// scoring event once every member is done.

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
        if (const Athlete* athlete = rosterAthlete(id)) {
            const qsizetype position = athlete - athletes_.constData();
            if (!athlete->events.contains(event))
                athletes_[position].events.insert(event);
        }
    Q_EMIT athletesChanged();
    logItems(QStringLiteral("🔄 Group applied to event:"), group.name, QStringLiteral("→"), rawValue(event));
}

bool HostController::shouldReleaseGroup(const QUuid& groupID) const
{
    const bool exists = std::any_of(persistentGroups_.cbegin(), persistentGroups_.cend(),
                                    [&](const PersistentGroup& g) { return g.id == groupID; });
    if (!exists)
        return false;
    if (hasNoActiveSession())
        return true;
    if (meet_.phase != MeetPhase::live)
        return false;
    const std::optional<MeetSession> session = activeSession();
    if (!session || session->status != SessionStatus::active)
        return false;
    return std::any_of(session->groups.cbegin(), session->groups.cend(),
                       [&](const PersistentGroup& g) { return g.id == groupID; });
}

void HostController::appendReleasedQueue(const QUuid& groupID, EventType event)
{
    const auto group = std::find_if(persistentGroups_.cbegin(), persistentGroups_.cend(),
                                    [&](const PersistentGroup& g) { return g.id == groupID; });
    if (group == persistentGroups_.cend())
        return;
    const PersistentGroup applied = *group;
    applyGroupToEvent(applied);
    QList<QUuid> released;
    for (const QUuid& id : applied.athleteIDs) {
        const auto athlete = std::find_if(athletes_.cbegin(), athletes_.cend(), [&](const Athlete& a) { return a.id == id; });
        if (athlete != athletes_.cend() && !athlete->isScratched)
            released.push_back(id);
    }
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

bool HostController::isGroupComplete(const PersistentGroup& group) const
{
    return isApparatusEvent(group.currentEvent) && groupCompetedOn(group, group.currentEvent);
}

bool HostController::hasCompetedOn(const QUuid& athleteID, EventType event) const
{
    // A scratched member is done: she competes no more.
    const Athlete* athlete = rosterAthlete(athleteID);
    if (!athlete || athlete->isScratched)
        return true;
    return hasFinalizedResult(athleteID, event) || hasTwoJudgeScores(athleteID, event);
}

bool HostController::hasCompeted(const QUuid& athleteID) const
{
    const QList<EventType> events = scoringEvents();
    return std::all_of(events.cbegin(), events.cend(),
                       [&](EventType event) { return !isApparatusEvent(event) || hasCompetedOn(athleteID, event); });
}

bool HostController::groupCompetedOn(const PersistentGroup& group, EventType event) const
{
    // Each member through the results' and the score book's indexes: the
    // cost of the group, whatever the size of the meet.
    return isApparatusEvent(event)
        && std::all_of(group.athleteIDs.cbegin(), group.athleteIDs.cend(),
                       [&](const QUuid& member) { return hasCompetedOn(member, event); });
}

SessionRemainder HostController::remainderOf(const QList<PersistentGroup>& groups,
                                             const QList<QUuid>& sessionAthletes) const
{
    SessionRemainder rest;
    QHash<QUuid, bool> competed; // an athlete held by two groups is looked at once
    for (const QUuid& id : sessionAthletes) {
        const bool done = hasCompeted(id);
        competed.insert(id, done);
        if (!done)
            rest.athletes.insert(id);
    }
    for (const PersistentGroup& group : groups) {
        bool left = false;
        for (const QUuid& member : group.athleteIDs) {
            auto done = competed.constFind(member);
            if (done == competed.cend())
                done = competed.insert(member, hasCompeted(member));
            if (!*done) {
                left = true;
                rest.athletes.insert(member);
            }
        }
        if (left)
            rest.groups.push_back(group);
    }
    return rest;
}

SessionRemainder HostController::remainderOfSession(const QUuid& sessionID) const
{
    for (const MeetSession& session : sessions_) {
        if (session.id != sessionID)
            continue;
        const bool runs = activeSessionID_ == sessionID
            && (meet_.phase == MeetPhase::setup || meet_.phase == MeetPhase::live);
        return remainderOf(runs ? persistentGroups_ : session.groups, session.athleteIDs);
    }
    return {};
}

void HostController::checkGroupRotation(const QUuid& athleteID, EventType event)
{
    for (const PersistentGroup& group : persistentGroups_) {
        if (group.currentEvent != event || !group.athleteIDs.contains(athleteID))
            continue;
        if (isGroupComplete(group))
            rotateGroup(group.id);
        return;
    }
}

void HostController::rotateGroup(const QUuid& groupID)
{
    if (isRestoringMeet_) {
        logItems(QStringLiteral("🛡️ Rotation blocked during restore:"), uuidText(groupID));
        return;
    }
    const auto it = std::find_if(persistentGroups_.begin(), persistentGroups_.end(),
                                 [&](const PersistentGroup& g) { return g.id == groupID; });
    if (it == persistentGroups_.end())
        return;
    const EventType next = nextEvent(it->currentEvent, scoringEvents());
    it->currentEvent = next;
    const PersistentGroup rotated = *it;
    Q_EMIT persistentGroupsChanged();
    applyGroupToEvent(rotated);
    if (shouldReleaseGroup(groupID))
        appendReleasedQueue(groupID, next);
    saveRotationSnapshot();
    // The judges of the next event hear of it with the turn's other changes.
    noteJudgeListsMayHaveChanged();
    logItems(QStringLiteral("🔄 Group rotated to:"), rawValue(next));
}

} // namespace corvexa
