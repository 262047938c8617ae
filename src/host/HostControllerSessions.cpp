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
    sessions_.push_back(MeetSession::fromWorkingGroups(name, startTime, currentSessionStartTime_, persistentGroups_));
    Q_EMIT sessionsChanged();
    setPersistentGroups({});
}

bool HostController::isAthleteInOpenSession(const QUuid& athleteID) const
{
    return std::any_of(sessions_.cbegin(), sessions_.cend(), [&](const MeetSession& session) {
        return session.status != SessionStatus::completed && session.athleteIDs.contains(athleteID);
    });
}

void HostController::assignAllEvents(const QUuid& athleteID)
{
    assignAllEvents(QList<QUuid>{athleteID});
}

void HostController::assignAllEvents(const QList<QUuid>& athleteIDs)
{
    const QHash<QUuid, qsizetype> positions = rosterPositions(athleteIDs);
    if (positions.isEmpty())
        return;
    const QList<EventType> events = scoringEvents();
    const QSet<EventType> all(events.begin(), events.end());
    for (const qsizetype position : positions)
        athletes_[position].events = all;
    // Each event's judges get the list once, with every athlete given now.
    Q_EMIT athletesChanged();
}

EventType HostController::hostEventForWorkingGroups() const
{
    for (const PersistentGroup& group : persistentGroups_)
        if (group.currentEvent != EventType::unassigned)
            return group.currentEvent;
    const QList<EventType> events = scoringEvents();
    return events.isEmpty() ? EventType::floor : events.first();
}

void HostController::activateSession(const QUuid& sessionID)
{
    // An unknown session changes nothing.
    const auto found = std::find_if(sessions_.cbegin(), sessions_.cend(),
                                    [&](const MeetSession& s) { return s.id == sessionID; });
    if (found == sessions_.cend())
        return;
    const QList<PersistentGroup> storedGroups = found->groups;
    // The next session of an ended meet: the meet waits for its START MEET,
    // as it did for the first session.
    if (meet_.phase == MeetPhase::completed) {
        meet_.phase = MeetPhase::setup;
        Q_EMIT meetChanged();
        logItems(QStringLiteral("🔁 Meet ready for its next session:"), found->name);
    }
    // It becomes the one active session, its stored groups the working groups,
    // with the released queues started afresh.
    releasedQueues_.clear();
    corvexa::activateSession(sessions_, sessionID);
    Q_EMIT sessionsChanged();
    setPersistentGroups(storedGroups);
    setActiveSessionID(sessionID);
    // The session's athletes stand on their groups' events, released to the judges.
    rebuildAthleteEventsFromGroups();
    const QList<PersistentGroup> groups = persistentGroups_;
    for (const PersistentGroup& group : groups)
        if (isApparatusEvent(group.currentEvent))
            appendReleasedQueue(group.id, group.currentEvent);
    // Every online judge gets the whole unscratched roster; each event's
    // judges get its list as the session releases it once this turn is done.
    const NetworkMessage roster = allAthletesListMessage(meet_.id, unscratchedAthletes());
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
    logItems(QStringLiteral("🎯 Session activated -> Host event aligned to:"), rawValue(event));
}

qsizetype HostController::scoresTakenByDeleting(const QUuid& sessionID) const
{
    const bool active = std::any_of(sessions_.cbegin(), sessions_.cend(), [&](const MeetSession& s) {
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
    const auto found = std::find_if(sessions_.cbegin(), sessions_.cend(),
                                    [&](const MeetSession& s) { return s.id == sessionID; });
    if (found == sessions_.cend())
        return;
    const MeetSession session = *found;
    if (session.status == SessionStatus::active) {
        const QSet<QUuid> members(session.athleteIDs.cbegin(), session.athleteIDs.cend());
        // The session's athletes leave their events; its scores and results go.
        for (Athlete& athlete : athletes_)
            if (members.contains(athlete.id))
                athlete.events.clear();
        Q_EMIT athletesChanged();
        scoreBook_.removeIf([&](const ScoreLog& log) { return log.sessionID == sessionID; });
        Q_EMIT scoreLogsChanged();
        finalResults_.removeIf([&](const FinalResult& result) { return result.sessionID == sessionID; });
        scoreBook_.setMadeFinals(finalResults_);
        finalIndexedSize_ = -1;
        finalChanges_.reset();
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
            if (judge.deviceCode)
                judgeLists_.got(*judge.deviceCode, event, {});
        }
        // The host waits for another session; once this turn is done, the
        // judges get the lists it has for their events then.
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
    sessions_.removeIf([&](const MeetSession& s) { return s.id == sessionID; });
    Q_EMIT sessionsChanged();
}

} // namespace corvexa
