/*
 * Works out who competes where from the host's state, with the session scope, the run flag and the
 * rotation copied at construction. `isDoneOn` is the base of the group questions: `groupDoneOn`
 * asks it of the members, and `nextEventOf`, `rotationDue` and `whereTheyStopped` build on that.
 * The listing questions go through `inActiveSession` and an index of group members that is built
 * on first use. `listPositions` then applies `listsOn` to the whole roster.
 */
#include "host/Lineup.h"

#include <algorithm>

#include "host/HostController.h"
#include "model/AthleteDivision.h"

namespace corvexa {

Lineup::Lineup(const HostController& host)
    : host_(host)
    , scope_(host.sessionPlan().activeSessionAthleteIDs())
    , sessionActive_(host.sessionPlan().activeID().has_value())
    , rotation_(host.scoringEvents())
{
    // Outside a live meet `groupsRun_` keeps its default of false, so group membership alone
    // neither brings an athlete into the session nor onto a judge's list.
    if (host.meet().phase != MeetPhase::live)
        return;
    groupsRun_ = !sessionActive_; // the working groups of a live meet without a session
    if (sessionActive_)
        for (const MeetSession& session : host.sessionPlan().sessions())
            if (session.id == *host.sessionPlan().activeID()) {
                // An active id that matches no session in the plan never gets here, and the groups
                // then count as not running.
                groupsRun_ = session.status == SessionStatus::active;
                break;
            }
}

QString Lineup::divisionOf(const Athlete& athlete)
{
    return corvexa::divisionOf(athlete);
}

std::optional<QUuid> Lineup::sessionOf(const QUuid& athleteID) const
{
    // `scope_` is tested as well because `inActiveSession` answers true when there is no scope,
    // which would put every athlete in the active session.
    if (sessionActive_ && scope_ && inActiveSession(athleteID))
        return host_.sessionPlan().activeID();
    for (const MeetSession& session : host_.sessionPlan().sessions())
        if (session.athleteIDs.contains(athleteID))
            return session.id;
    if (const Athlete* athlete = host_.roster().find(athleteID))
        return athlete->sessionID;
    return std::nullopt;
}

std::optional<PersistentGroup> Lineup::groupOf(const QUuid& athleteID) const
{
    for (const PersistentGroup& group : host_.sessionPlan().groups())
        if (group.athleteIDs.contains(athleteID))
            return group;
    return std::nullopt;
}

EventType Lineup::eventOf(const QUuid& athleteID) const
{
    const std::optional<PersistentGroup> group = groupOf(athleteID);
    return group ? group->currentEvent : EventType::unassigned;
}

bool Lineup::hasFinal(const QUuid& athleteID, EventType event) const
{
    return host_.finals().hasFinal(athleteID, event);
}

bool Lineup::hasFinalOnEvery(const QUuid& athleteID, const QList<EventType>& events) const
{
    // Events that are not apparatus events are passed over, so a list holding none but those, or
    // an empty one, gives true.
    return std::all_of(events.cbegin(), events.cend(), [&](EventType event) {
        return !isApparatusEvent(event) || hasFinal(athleteID, event);
    });
}

bool Lineup::isDoneOn(const QUuid& athleteID, EventType event) const
{
    const Athlete* athlete = host_.roster().find(athleteID);
    // An athlete missing from the roster counts as done, so a group still naming her is not held
    // back from rotating.
    if (!athlete || isScratched(*athlete))
        return true;
    return hasFinal(athleteID, event) || host_.hasTwoJudgeScores(athleteID, event);
}

bool Lineup::isDoneEverywhere(const QUuid& athleteID) const
{
    return std::all_of(rotation_.cbegin(), rotation_.cend(),
                       [&](EventType event) { return !isApparatusEvent(event) || isDoneOn(athleteID, event); });
}

bool Lineup::groupDoneOn(const PersistentGroup& group, EventType event) const
{
    // Each member through the results' and the score book's indexes: the
    // cost of the group, whatever the size of the meet.
    return isApparatusEvent(event) && !group.athleteIDs.isEmpty()
        && std::all_of(group.athleteIDs.cbegin(), group.athleteIDs.cend(),
                       [&](const QUuid& member) { return isDoneOn(member, event); });
}

bool Lineup::groupDoneEverywhere(const PersistentGroup& group) const
{
    return !group.athleteIDs.isEmpty() && std::all_of(rotation_.cbegin(), rotation_.cend(), [&](EventType event) {
        // `groupDoneOn` is false for an event that is not an apparatus event, so without this
        // exemption one such event in the rotation would keep the group from ever being done.
        return !isApparatusEvent(event) || groupDoneOn(group, event);
    });
}

std::optional<EventType> Lineup::nextEventOf(const PersistentGroup& group) const
{
    EventType event = group.currentEvent;
    // With a rotation P, Q, R, S and a group on Q, the events looked at are R, S and P; reaching Q
    // again ends the search. The step count bounds the loop when the group stands on no apparatus
    // event and that stop cannot apply.
    for (qsizetype step = 0; step < rotation_.size(); ++step) {
        event = nextEvent(event, rotation_);
        if (event == group.currentEvent && isApparatusEvent(event))
            break; // round the whole rotation
        if (isApparatusEvent(event) && !groupDoneOn(group, event))
            return event;
    }
    return std::nullopt;
}

bool Lineup::rotationDue(const PersistentGroup& group) const
{
    // A group standing on no apparatus event is not complete, so it is never due here, even with
    // events left.
    return isGroupComplete(group) && nextEventOf(group).has_value();
}

QList<QUuid> Lineup::groupsDue() const
{
    QList<QUuid> due;
    for (const PersistentGroup& group : host_.sessionPlan().groups())
        if (rotationDue(group))
            due.push_back(group.id);
    return due;
}

bool Lineup::groupsRun() const
{
    return groupsRun_;
}

SessionRemainder Lineup::remainderOf(const QList<PersistentGroup>& groups, const QList<QUuid>& sessionAthletes) const
{
    SessionRemainder rest;
    QHash<QUuid, bool> competed; // an athlete held by two groups is looked at once
    // The session's own athletes go first and leave their answers in `competed`, so the group pass
    // below works out only the members not yet seen.
    for (const QUuid& id : sessionAthletes) {
        const bool done = isDoneEverywhere(id);
        competed.insert(id, done);
        if (!done)
            rest.athletes.insert(id);
    }
    for (const PersistentGroup& group : groups) {
        bool left = false;
        for (const QUuid& member : group.athleteIDs) {
            auto done = competed.constFind(member);
            if (done == competed.cend())
                done = competed.insert(member, isDoneEverywhere(member));
            // The loop doesn't stop at the first unfinished member, since each of them has to
            // enter `rest.athletes`. A group that is kept goes in whole, finished members
            // included.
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

QList<PersistentGroup> Lineup::whereTheyStopped(const QList<PersistentGroup>& groups) const
{
    // Works on a copy; the groups passed in stay as they are.
    QList<PersistentGroup> placed = groups;
    for (PersistentGroup& group : placed) {
        if (!isApparatusEvent(group.currentEvent))
            continue;
        EventType event = group.currentEvent;
        for (qsizetype step = 0; step < rotation_.size(); ++step) {
            // Unlike `nextEventOf`, the search begins with the event the group stands on. A group
            // on Q that is done there but not on R is placed on R; one done all round never
            // reaches the assignment and stays on Q. An empty group is not done anywhere, so it
            // stays too.
            if (!groupDoneOn(group, event)) {
                group.currentEvent = event;
                break;
            }
            event = nextEvent(event, rotation_);
        }
    }
    return placed;
}

const Lineup::Members& Lineup::members() const
{
    // Filled once and kept for the life of this object, so a Lineup held across a change of the
    // groups would go on answering from the old members.
    if (!members_) {
        members_.emplace();
        for (const PersistentGroup& group : host_.sessionPlan().groups()) {
            // A group done everywhere competes no more: its event lists it
            // only as far as it was released there.
            const bool competes = isApparatusEvent(group.currentEvent) && !groupDoneEverywhere(group);
            for (const QUuid& id : group.athleteIDs) {
                members_->all.insert(id);
                // A set per athlete, because two groups may hold her while standing on different
                // events.
                if (competes)
                    members_->onEvent[id].insert(group.currentEvent);
            }
        }
    }
    return *members_;
}

bool Lineup::inActiveSession(const QUuid& athleteID) const
{
    if (!scope_)
        return true;
    // Membership of a group counts only while the groups run; the scope is asked first, which
    // spares building the index for athletes it already holds.
    return scope_->contains(athleteID) || (groupsRun_ && members().all.contains(athleteID));
}

bool Lineup::standsOn(const Athlete& athlete, EventType event) const
{
    return !isScratched(athlete) && athlete.events.contains(event) && (!sessionActive_ || inActiveSession(athlete.id));
}

bool Lineup::listsOn(const Athlete& athlete, EventType event) const
{
    if (isScratched(athlete))
        return false;
    if (!sessionActive_)
        return athlete.events.contains(event);
    if (!inActiveSession(athlete.id))
        return false;
    // A release is enough by itself: it is asked before the group's state and before her own
    // events, so she stays listed after her group has moved on or finished.
    const QHash<EventType, QSet<QUuid>>& released = host_.releasedQueues().releasedAthleteIDsByEvent();
    if (const auto queue = released.constFind(event); queue != released.cend() && queue->contains(athlete.id))
        return true;
    // A member of a running group on the event that is still to compete
    // somewhere, standing on the event (the director may take her off it
    // on the dashboard).
    if (!groupsRun_ || !isApparatusEvent(event) || !athlete.events.contains(event))
        return false;
    const auto events = members().onEvent.constFind(athlete.id);
    return events != members().onEvent.cend() && events->contains(event);
}

QHash<EventType, QList<qsizetype>> Lineup::listPositions(const QSet<EventType>& events) const
{
    const QList<Athlete>& roster = host_.roster().athletes();
    QHash<EventType, QList<qsizetype>> lists;
    // Each event asked for gets an entry, so an event that lists nobody yields an empty list
    // rather than a missing key.
    for (EventType event : events)
        lists.insert(event, {});
    // The roster is the outer loop, which puts the positions of each list in ascending order. They
    // are indexes into the roster as it stands and lose their meaning once it changes.
    for (qsizetype i = 0; i < roster.size(); ++i)
        for (auto it = lists.begin(); it != lists.end(); ++it)
            if (listsOn(roster.at(i), it.key()))
                it->push_back(i);
    return lists;
}

} // namespace corvexa
