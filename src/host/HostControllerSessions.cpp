// Sessions: a planned session made from the working groups, the test that
// keeps an athlete in one open session, giving an athlete every scoring
// event, activating a session (which re-aligns the host's position, the
// released queues and the judges), and deleting one (deleting the active one
// takes the meet back to setup and removes that session's scores).

#include "host/HostController.h"

#include "host/HostMessages.h"
#include "model/Log.h"

#include <algorithm>

namespace corvexa {

void HostController::createSession(const QString& name, std::optional<Date> startTime)
{
    plan_.sessions().push_back(MeetSession::fromWorkingGroups(name, startTime, currentSessionStartTime_, plan_.groups()));
    Q_EMIT sessionsChanged();
    setPersistentGroups({});
}

MeetStage HostController::meetStage() const
{
    return meetStageOf(meet_.phase, plan_.activeID().has_value());
}

MeetDay HostController::meetDay() const
{
    MeetDay::Facts facts;
    facts.phase = meet_.phase;
    facts.sessions = plan_.sessions();
    facts.activeSessionID = plan_.activeID();
    facts.workingGroups = plan_.groups();
    facts.remainderOf = [this](const MeetSession& session) {
        return lineup().remainderOf(session.groups, session.athleteIDs);
    };
    return MeetDay(std::move(facts));
}

bool HostController::isAthleteInOpenSession(const QUuid& athleteID) const
{
    // Planned sessions and the one that runs; never a session END MEET
    // stopped, whose athletes may go on in a new one.
    return meetDay().isInOpenSession(athleteID);
}

void HostController::assignAllEvents(const QUuid& athleteID)
{
    assignAllEvents(QList<QUuid>{athleteID});
}

void HostController::assignAllEvents(const QList<QUuid>& athleteIDs)
{
    const QHash<QUuid, qsizetype> positions = roster_.positions(athleteIDs);
    if (positions.isEmpty())
        return;
    const QList<EventType> events = scoringEvents();
    const QSet<EventType> all(events.begin(), events.end());
    for (const qsizetype position : positions)
        roster_.athletes()[position].events = all;
    // Each event's judges get the list once, with every athlete given now.
    Q_EMIT athletesChanged();
}

EventType HostController::hostEventForWorkingGroups() const
{
    for (const PersistentGroup& group : plan_.groups())
        if (group.currentEvent != EventType::unassigned)
            return group.currentEvent;
    const QList<EventType> events = scoringEvents();
    return events.isEmpty() ? EventType::floor : events.first();
}

void HostController::activateSession(const QUuid& sessionID)
{
    // An unknown session changes nothing.
    const auto found = std::find_if(plan_.sessions().cbegin(), plan_.sessions().cend(),
                                    [&](const MeetSession& s) { return s.id == sessionID; });
    if (found == plan_.sessions().cend())
        return;
    // A planned session is deployed; one END MEET stopped is deployed again;
    // no other (a completed session stays completed).
    const MeetDay day = meetDay();
    const bool again = day.stageOf(*found) == SessionStage::stopped;
    if (!day.allows(again ? SessionMove::deployAgain : SessionMove::deploy, *found)) {
        logItems(QStringLiteral("⛔️ Session not deployed — it is not planned or stopped:"), found->name);
        return;
    }
    // Deployed again, its groups go on where they stopped; its athletes keep
    // the events their scores stand on.
    const QList<PersistentGroup> storedGroups = again ? lineup().whereTheyStopped(found->groups) : found->groups;
    const QString name = found->name;
    // The next session of an ended meet: the meet waits for its START MEET,
    // as it did for the first session.
    if (meet_.phase == MeetPhase::completed) {
        meet_.phase = MeetPhase::setup;
        Q_EMIT meetChanged();
        logItems(QStringLiteral("🔁 Meet ready for its next session:"), name);
    }
    // It becomes the one active session, its stored groups the working groups,
    // with the released queues started afresh.
    releasedQueues_.clear();
    corvexa::activateSession(plan_.sessions(), sessionID);
    Q_EMIT sessionsChanged();
    setPersistentGroups(storedGroups);
    setActiveSessionID(sessionID);
    // The session's athletes stand on their groups' events, released to the
    // judges; a group that has competed on every event is released no more.
    rebuildAthleteEventsFromGroups(again ? EarlierEvents::kept : EarlierEvents::dropped);
    const QList<PersistentGroup> groups = plan_.groups();
    for (const PersistentGroup& group : groups)
        if (isApparatusEvent(group.currentEvent) && !lineup().groupDoneEverywhere(group))
            appendReleasedQueue(group.id, group.currentEvent);
    // Every online judge gets the whole unscratched roster; each event's
    // judges get its list as the session releases it once this turn is done.
    const NetworkMessage roster = allAthletesListMessage(meet_.id, roster_.unscratched());
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.isOnline && judge.peerID)
            sendTo(roster, *judge.peerID);
    // The host's position follows the session's groups.
    const EventType event = hostEventForWorkingGroups();
    CurrentState current;
    current.currentEvent = event;
    current.phase = meet_.phase;
    setCurrentState(current);
    BroadcastState board;
    board.meetName = meet_.name;
    board.currentEvent = event;
    board.phase = meet_.phase;
    setBroadcastState(board);
    sendToAllConnected(broadcastMessage(meet_.id, board));
    // The judges enter meet mode and the change is saved.
    sendMeetMode(true);
    scheduleAutosave(QStringLiteral("updateSession"));
    if (again)
        logItems(QStringLiteral("▶️ Session deployed again where it stopped:"), name);
    logItems(QStringLiteral("🎯 Session activated -> Host event aligned to:"), rawValue(event));
}

qsizetype HostController::scoresTakenByDeleting(const QUuid& sessionID) const
{
    const bool active = std::any_of(plan_.sessions().cbegin(), plan_.sessions().cend(), [&](const MeetSession& s) {
        return s.id == sessionID && s.status == SessionStatus::active;
    });
    if (!active)
        return 0;
    const QList<ScoreLog>& logs = scoreBook_.logs();
    return std::count_if(logs.cbegin(), logs.cend(), [&](const ScoreLog& log) {
        return log.sessionID == sessionID && log.kind != ScoreEntryKind::scratch;
    });
}

void HostController::deleteSession(const QUuid& sessionID)
{
    const auto found = std::find_if(plan_.sessions().cbegin(), plan_.sessions().cend(),
                                    [&](const MeetSession& s) { return s.id == sessionID; });
    if (found == plan_.sessions().cend())
        return;
    const MeetSession session = *found;
    // A completed session stays: its results belong to the meet.
    if (!meetDay().allows(SessionMove::remove, session)) {
        logItems(QStringLiteral("⛔️ Session not deleted — it is completed:"), session.name);
        return;
    }
    // Its groups go with it: those it stores, and, while it runs, the
    // working groups, which are its own.
    const QSet<QUuid> itsGroups = [&] {
        QSet<QUuid> ids;
        for (const PersistentGroup& group : session.groups)
            ids.insert(group.id);
        return ids;
    }();
    const bool runs = plan_.activeID() == sessionID;
    QList<PersistentGroup> working = plan_.groups();
    working.removeIf([&](const PersistentGroup& group) { return runs || itsGroups.contains(group.id); });
    if (working.size() != plan_.groups().size())
        setPersistentGroups(working);
    if (session.status == SessionStatus::active) {
        const QSet<QUuid> members(session.athleteIDs.cbegin(), session.athleteIDs.cend());
        // The session's athletes leave their events; its scores and results go.
        for (Athlete& athlete : roster_.athletes())
            if (members.contains(athlete.id))
                athlete.events.clear();
        Q_EMIT athletesChanged();
        scoreBook_.removeIf([&](const ScoreLog& log) { return log.sessionID == sessionID; });
        Q_EMIT scoreLogsChanged();
        finals_.removeSession(sessionID);
        scoreBook_.setMadeFinals(finals_.list());
        Q_EMIT finalResultsChanged();
        releasedQueues_.clear();
        // Judges with an event are shown empty lists and a waiting board.
        for (const ConnectedJudge& judge : connectedJudges_) {
            if (!judge.isOnline || !judge.peerID || judge.assignedEvents.isEmpty())
                continue;
            const EventType event = sortedEvents(judge.assignedEvents).first();
            BroadcastState waiting;
            waiting.meetName = meet_.name;
            waiting.currentEvent = event;
            waiting.phase = MeetPhase::setup;
            sendTo(allAthletesListMessage(meet_.id, {}), *judge.peerID);
            sendTo(eventAthletesListMessage(meet_.id, event, {}), *judge.peerID);
            sendTo(broadcastMessage(meet_.id, waiting), *judge.peerID);
            if (judge.deviceCode) {
                judgeLists_.got(*judge.deviceCode, event, {});
                allAthletesOwed_.insert(*judge.deviceCode);
            }
        }
        // The host waits for another session; once this turn is done, the
        // judges get the roster and the lists it has for their events then.
        noteJudgeListsMayHaveChanged();
        setWaitingForJudges(QStringLiteral("Waiting for redeploy"));
        setActiveSessionID(std::nullopt);
        setLastScoredApparatus(std::nullopt);
        setCurrentSessionStartTime(std::nullopt);
        releasedQueues_.clear();
        setCurrentState(CurrentState{});
        BroadcastState board;
        board.meetName = meet_.name;
        board.phase = MeetPhase::setup;
        setBroadcastState(board);
        meet_.phase = MeetPhase::setup;
        Q_EMIT meetChanged();
        sendMeetMode(false);
        sendToAllConnected(broadcastMessage(meet_.id, board));
    }
    // The session leaves the list, active or not.
    plan_.sessions().removeIf([&](const MeetSession& s) { return s.id == sessionID; });
    Q_EMIT sessionsChanged();
}

} // namespace corvexa
