/*
 * Answers what a meet and its sessions may do next, from one set of facts handed over at
 * construction and never changed here. The meet's stage is worked out once; a session's stage then
 * follows from it, the active session id and the session's stored status. Telling a stopped
 * session from a completed one needs the remainder callback, so the list of stopped sessions is
 * built on first use and kept. The START MEET and deploy questions build on these stages.
 */
#include "host/MeetDay.h"

#include <algorithm>

#include "model/EventType.h"

namespace corvexa {

// Whether a session is deployed counts only in setup. In the other phases the phase alone decides,
// so a completed meet that still has an active session id is ended, not deployed.
MeetStage meetStageOf(MeetPhase phase, bool sessionDeployed)
{
    switch (phase) {
    case MeetPhase::setup: return sessionDeployed ? MeetStage::deployed : MeetStage::preparing;
    case MeetPhase::live: return MeetStage::live;
    case MeetPhase::completed: return MeetStage::ended;
    case MeetPhase::locked: return MeetStage::locked;
    }
    return MeetStage::preparing;
}

// The stage is read from facts_ because the parameter has been moved from by then; this relies on
// facts_ being declared before stage_.
MeetDay::MeetDay(Facts facts)
    : facts_(std::move(facts))
    , stage_(meetStageOf(facts_.phase, facts_.activeSessionID.has_value()))
{
}

const QList<QPair<QUuid, SessionRemainder>>& MeetDay::stopped() const
{
    if (stopped_)
        return *stopped_;
    // A session still marked active that does not run was ended by END MEET:
    // stopped while it has athletes to compete that no open session holds.
    stopped_.emplace();
    const std::optional<MeetSession> running = runningSession();
    for (const MeetSession& session : std::as_const(facts_.sessions)) {
        // With no callback set, no session counts as stopped, and stageOf reports these sessions
        // as completed.
        if (session.status != SessionStatus::active || (running && running->id == session.id) || !facts_.remainderOf)
            continue;
        SessionRemainder rest = facts_.remainderOf(session);
        if (rest.isEmpty())
            continue;
        // One athlete taken is enough: with five left and one of them in a planned session, the
        // whole session stays off the list and reads as completed.
        const bool taken = std::any_of(rest.athletes.cbegin(), rest.athletes.cend(),
                                       [&](const QUuid& id) { return isInOpenSession(id, session.id); });
        if (!taken)
            stopped_->push_back({session.id, std::move(rest)});
    }
    return *stopped_;
}

// Gives nothing once the meet has ended or is locked, even with an active id still set, and
// nothing when that id matches no session in the list.
std::optional<MeetSession> MeetDay::runningSession() const
{
    if ((stage_ != MeetStage::deployed && stage_ != MeetStage::live) || !facts_.activeSessionID)
        return std::nullopt;
    for (const MeetSession& session : facts_.sessions)
        if (session.id == *facts_.activeSessionID)
            return session;
    return std::nullopt;
}

SessionStage MeetDay::stageOf(const MeetSession& session) const
{
    // The active id is tested before the stored status, so a session still marked planned reads as
    // deployed while the meet waits. After the meet has ended the id no longer counts and the
    // status decides.
    if (facts_.activeSessionID && session.id == *facts_.activeSessionID) {
        if (stage_ == MeetStage::deployed)
            return SessionStage::deployed;
        if (stage_ == MeetStage::live)
            return SessionStage::running;
    }
    switch (session.status) {
    case SessionStatus::planned: return SessionStage::planned;
    case SessionStatus::completed: return SessionStage::completed;
    case SessionStatus::active: break;
    }
    const QList<QPair<QUuid, SessionRemainder>>& stoppedOnes = stopped();
    const bool isStopped = std::any_of(stoppedOnes.cbegin(), stoppedOnes.cend(),
                                       [&](const auto& entry) { return entry.first == session.id; });
    return isStopped ? SessionStage::stopped : SessionStage::completed;
}

bool MeetDay::allows(SessionMove move, const MeetSession& session) const
{
    // Locked overrules the session's own stage: a planned session still reads as planned but
    // allows no move.
    if (stage_ == MeetStage::locked)
        return false;
    const SessionStage stage = stageOf(session);
    switch (move) {
    case SessionMove::deploy: return stage == SessionStage::planned;
    case SessionMove::deployAgain: return stage == SessionStage::stopped;
    case SessionMove::remove: return stage != SessionStage::completed;
    case SessionMove::regroup:
        return stage == SessionStage::planned || stage == SessionStage::deployed || stage == SessionStage::running;
    }
    return false;
}

SessionRemainder MeetDay::remainderOf(const QUuid& sessionID) const
{
    for (const auto& [id, rest] : stopped())
        if (id == sessionID)
            return rest;
    return {};
}

// A stopped session holds nobody, which is what lets a new session take its athletes.
bool MeetDay::holdsAthletes(const MeetSession& session) const
{
    const std::optional<MeetSession> running = runningSession();
    return session.status == SessionStatus::planned || (running && running->id == session.id);
}

bool MeetDay::isInOpenSession(const QUuid& athleteID, const std::optional<QUuid>& except) const
{
    const std::optional<MeetSession> running = runningSession();
    for (const MeetSession& session : facts_.sessions) {
        if (except && session.id == *except)
            continue;
        // stopped() calls this method while its list is still being filled, so asking stageOf here
        // would read a half-built list.
        const bool open = session.status == SessionStatus::planned || (running && running->id == session.id);
        if (open && session.athleteIDs.contains(athleteID))
            return true;
    }
    return false;
}

bool MeetDay::mayStart() const
{
    switch (stage_) {
    // True here even when several planned sessions wait and no group holds an athlete;
    // plannedToDeployFirst shows that case.
    case MeetStage::preparing:
    case MeetStage::deployed: return true;
    case MeetStage::ended: return resumedByStart().has_value();
    case MeetStage::live:
    case MeetStage::locked: return false;
    }
    return false;
}

std::optional<MeetSession> MeetDay::resumedByStart() const
{
    // With one stopped session START MEET knows which to take up; with more
    // (a meet saved that way) the director deploys one again.
    if (stage_ != MeetStage::ended || stopped().size() != 1)
        return std::nullopt;
    for (const MeetSession& session : facts_.sessions)
        if (session.id == stopped().first().first)
            return session;
    return std::nullopt;
}

QList<MeetSession> MeetDay::plannedToDeployFirst() const
{
    // Only while START MEET would run the working groups and they hold nobody.
    if (stage_ != MeetStage::preparing)
        return {};
    // A single athlete in one working group is enough to leave the planned sessions out.
    const bool anyoneGrouped = std::any_of(facts_.workingGroups.cbegin(), facts_.workingGroups.cend(),
                                           [](const PersistentGroup& group) { return !group.athleteIDs.isEmpty(); });
    if (anyoneGrouped)
        return {};
    QList<MeetSession> planned;
    for (const MeetSession& session : facts_.sessions)
        if (stageOf(session) == SessionStage::planned)
            planned.push_back(session);
    return planned;
}

std::optional<MeetSession> MeetDay::deployedByStart() const
{
    const QList<MeetSession> planned = plannedToDeployFirst();
    // Two planned sessions give the same answer as none, since neither can be preferred.
    return planned.size() == 1 ? std::optional<MeetSession>(planned.first()) : std::nullopt;
}

// With A running, B stopped, and C and D planned, deploying C returns A and B, while D stays
// planned. Deploying B again returns only A, because the session itself is skipped.
QList<MeetSession> MeetDay::completedByDeploying(const MeetSession& session) const
{
    QList<MeetSession> completed;
    for (const MeetSession& other : facts_.sessions) {
        if (other.id == session.id)
            continue;
        const SessionStage stage = stageOf(other);
        if (stage == SessionStage::deployed || stage == SessionStage::running || stage == SessionStage::stopped)
            completed.push_back(other);
    }
    return completed;
}

std::optional<PersistentGroup> MeetDay::competingGroup(const QUuid& groupID) const
{
    if (stage_ != MeetStage::live)
        return std::nullopt;
    // The first group with the id settles it: if its current event is no apparatus, the answer is
    // nothing.
    for (const PersistentGroup& group : facts_.workingGroups)
        if (group.id == groupID)
            return isApparatus(group.currentEvent) ? std::optional<PersistentGroup>(group) : std::nullopt;
    return std::nullopt;
}

} // namespace corvexa
