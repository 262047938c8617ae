// The meet's lifecycle: starting it (federation check, live phase, the
// working groups released), ending it (judges back to the lobby, live and
// recovery state cleared) and resetting the host for a new meet. Each
// operation re-states the host's position and what the judges are shown.

#include "host/HostController.h"

#include "host/HostMessages.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/Settings.h"

namespace corvexa {

namespace {
const QString kMeetWasLiveKey = QStringLiteral("meetWasLiveOnLastLaunch");
}

void HostController::startMeet()
{
    // 1, 2. Judges are resynced even when the start is refused below.
    isReadyToSync_ = true;
    resyncAllJudges();
    // 3.
    if (meet_.federation) {
        const bool missing = std::any_of(athletes_.cbegin(), athletes_.cend(), [](const Athlete& athlete) {
            return !athlete.federationID || athlete.federationID->trimmed().isEmpty();
        });
        if (missing) {
            postSystemNotice(QStringLiteral("Some athletes are missing ") + rawValue(*meet_.federation)
                             + QStringLiteral(" ID."));
            return;
        }
    }
    // 4 to 6.
    startHeartbeat();
    setRestoreBlockedForThisLaunch(false);
    if (meet_.phase != MeetPhase::setup)
        return;
    // 7, 8.
    meet_.phase = MeetPhase::live;
    Q_EMIT meetChanged();
    releasedQueues_.clear();
    // 9. Every working group goes on its event; a group without one takes the host's.
    const QList<PersistentGroup> groups = persistentGroups_;
    for (const PersistentGroup& group : groups) {
        if (group.currentEvent == EventType::unassigned) {
            EventType event = EventType::floor;
            if (currentState_.currentEvent) {
                event = *currentState_.currentEvent;
            } else if (const QList<EventType> events = scoringEvents(); !events.isEmpty()) {
                event = events.first();
            }
            setGroupEvent(group.id, event);
        } else {
            applyGroupToEvent(group);
            if (group.currentEvent != EventType::allAround)
                appendReleasedQueue(group.id, group.currentEvent);
        }
    }
    // 10, 11. The board goes live where it stood.
    BroadcastState board = broadcastState_.value_or(BroadcastState{});
    board.meetName = meet_.name;
    board.phase = MeetPhase::live;
    setBroadcastState(board);
    sendToAllConnected(broadcastMessage(meet_.id, board));
    // 12 to 14.
    scheduleAutosave(QStringLiteral("updateSession"));
    Settings::setValue(kMeetWasLiveKey, true);
    logLine(QStringLiteral("🟢 MEET STARTED — groups activated"));
}

void HostController::endMeet()
{
    if (meet_.phase != MeetPhase::live)
        return;
    // 1, 2.
    sendToAllConnected(NetworkMessage{message::JudgeResetToLobby{meet_.id}});
    for (ConnectedJudge& judge : connectedJudges_) {
        judge.isOnline = false;
        judge.peerID.reset();
    }
    Q_EMIT connectedJudgesChanged();
    // 3, 4.
    setRestoreBlockedForThisLaunch(false);
    activeMeetID_.reset();
    meet_.phase = MeetPhase::completed;
    Q_EMIT meetChanged();
    // 5, 6.
    const std::optional<EventType> event = currentState_.currentEvent;
    CurrentState current;
    current.currentEvent = event;
    current.phase = MeetPhase::completed;
    setCurrentState(current);
    BroadcastState board;
    board.meetName = meet_.name;
    board.currentEvent = event;
    board.phase = MeetPhase::completed;
    setBroadcastState(board);
    // 7.
    setWaitingForJudges(std::nullopt);
    setLastScoredApparatus(std::nullopt);
    setActiveSessionID(std::nullopt);
    releasedQueues_.clear();
    meetResumedAfterCrash_ = false;
    judgeSync_.clear();
    scoreBook_.clearHeld();
    // 8 to 11.
    sendToAllConnected(broadcastMessage(meet_.id, board));
    Settings::setValue(kMeetWasLiveKey, false);
    MeetSnapshotManager().clear();
    logLine(QStringLiteral("✅ MEET ENDED — restore pipeline preserved"));
}

void HostController::resetForNewMeet(const QString& meetName, GymnasticsProgram program)
{
    // 1, 2.
    if (isRestoringMeet_) {
        logLine(QStringLiteral("🛡️ Blocked resetForNewMeet during restore"));
        return;
    }
    logItems(QStringLiteral("🧪 RESET HOST ID:"),
             QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(this), 16));
    // 3 to 5.
    setIsDemoMode(false);
    setActiveDocumentID(std::nullopt);
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = meetName;
    meet.lifecycle = MeetLifecycle::draft;
    meet.phase = MeetPhase::setup;
    meet.startDate = Clock::nowDate();
    meet.program = program;
    meet.events = defaultEvents(program);
    setMeet(meet);
    activeMeetID_ = meet.id;
    // 6. Nothing of the old meet stays, its payments and demo results included.
    setAthletes({});
    setSessions({});
    setPersistentGroups({});
    setScoreLogs({});
    setFinalResults({});
    setHistoricalResults({});
    setPayments({});
    demoCachedResults_.clear();
    releasedQueues_.clear();
    setActiveSessionID(std::nullopt);
    setWaitingForJudges(std::nullopt);
    setLastScoredApparatus(std::nullopt);
    currentIndex_ = 0;
    setCurrentEventIndex(0);
    // 7.
    MeetSnapshotManager().clear();
    // 8 to 10.
    const std::optional<EventType> event =
        meet.events.isEmpty() ? std::nullopt : std::optional<EventType>(meet.events.first());
    CurrentState current;
    current.currentEvent = event;
    setCurrentState(current);
    BroadcastState board;
    board.meetName = meetName;
    board.currentEvent = event;
    setBroadcastState(board);
    sendToAllConnected(broadcastMessage(meet.id, board));
    sendToAllConnected(NetworkMessage{message::NewMeetStarted{meet.id}});
}

} // namespace corvexa
