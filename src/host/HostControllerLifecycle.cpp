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
#include "model/Texts.h"

namespace corvexa {

namespace {
const QString kMeetWasLiveKey = QStringLiteral("meetWasLiveOnLastLaunch");
}

void HostController::startMeet()
{
    // Judges are resynced even when the start is refused below.
    isReadyToSync_ = true;
    noteReadinessMayHaveChanged();
    resyncAllJudges();
    // Under a federation every athlete needs a membership id to start.
    if (athletesMissFederationID()) {
        postRefusal(QStringLiteral("Some athletes are missing ") + rawValue(*meet_.federation) + QStringLiteral(" ID."),
                    kStartMeetAction);
        return;
    }
    withdrawRefusal(kStartMeetAction);
    // Sessions confirmed and none deployed, with nobody in the working
    // groups: the start would give every tablet an empty list. The one
    // planned session is deployed first; of several, the director deploys one.
    const MeetDay day = meetDay();
    if (const QList<MeetSession> planned = day.plannedToDeployFirst(); planned.size() > 1) {
        QStringList names;
        for (const MeetSession& session : planned)
            names.push_back(QStringLiteral("“") + session.name + QStringLiteral("”"));
        logItems(QStringLiteral("⛔️ START MEET refused — no session deployed of:"), names.join(QStringLiteral(", ")));
        postRefusal(localizedText(QStringLiteral("No session is deployed, and the groups hold no athlete: the judges "
                                                 "would get empty lists. Deploy one of %1 under Edit > Session Flow, "
                                                 "then start the meet."))
                        .arg(names.join(QStringLiteral(", "))),
                    kDeployFirstAction);
        return;
    }
    withdrawRefusal(kDeployFirstAction);
    refusalsTold_.clear();
    if (const std::optional<MeetSession> confirmed = day.deployedByStart()) {
        logItems(QStringLiteral("▶️ START MEET deploys the confirmed session:"), confirmed->name);
        activateSession(confirmed->id);
    }
    // After END MEET, the session it stopped goes on where it stopped.
    if (const std::optional<MeetSession> stopped = day.resumedByStart()) {
        logItems(QStringLiteral("▶️ START MEET takes up the stopped session:"), stopped->name);
        activateSession(stopped->id);
    }
    // The heartbeat runs and a restore may be offered again; only a meet in
    // setup goes live.
    startHeartbeat();
    setRestoreBlockedForThisLaunch(false);
    if (meet_.phase != MeetPhase::setup)
        return;
    // The meet goes live with fresh released queues.
    meet_.phase = MeetPhase::live;
    Q_EMIT meetChanged();
    releasedQueues_.clear();
    // Every working group goes on its event; a group without one takes the
    // host's; a group that has competed on every event stays where it is.
    const QList<PersistentGroup> groups = plan_.groups();
    for (const PersistentGroup& group : groups) {
        if (lineup().groupDoneEverywhere(group))
            continue;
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
    // The board goes live where it stood.
    BroadcastState board = broadcastState_.value_or(BroadcastState{});
    board.meetName = meet_.name;
    board.phase = MeetPhase::live;
    setBroadcastState(board);
    sendToAllConnected(broadcastMessage(meet_.id, board));
    // The start is saved and remembered for the next launch.
    scheduleAutosave(QStringLiteral("updateSession"));
    Settings::setValue(kMeetWasLiveKey, true);
    logLine(QStringLiteral("🟢 MEET STARTED — groups activated"));
}

bool HostController::athletesMissFederationID() const
{
    return meet_.federation && std::any_of(roster_.athletes().cbegin(), roster_.athletes().cend(), [](const Athlete& athlete) {
               return !athlete.federationID || athlete.federationID->trimmed().isEmpty();
           });
}

void HostController::endMeet()
{
    // Only a live meet ends, as the meet's day says.
    if (!meetDay().mayEnd())
        return;
    // Judges go back to the lobby; their cards go on showing their links as
    // they are (a device stays online for as long as its link does).
    sendToAllConnected(NetworkMessage{message::JudgeResetToLobby{meet_.id}});
    judgeLists_.clear();
    // The meet is completed and no longer the active one.
    setRestoreBlockedForThisLaunch(false);
    activeMeetID_.reset();
    meet_.phase = MeetPhase::completed;
    Q_EMIT meetChanged();
    // The host and the board show the completed meet on its last event.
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
    // Live and recovery state is cleared.
    setWaitingForJudges(std::nullopt);
    setLastScoredApparatus(std::nullopt);
    setActiveSessionID(std::nullopt);
    releasedQueues_.clear();
    meetResumedAfterCrash_ = false;
    judgeSync_.clear();
    scoreBook_.clearHeld();
    heldMessages_.clear();
    forgetHeldFinalizes();
    refusalsTold_.clear();
    // The judges see the board; the next launch does not take the meet for a
    // live one.
    sendToAllConnected(broadcastMessage(meet_.id, board));
    Settings::setValue(kMeetWasLiveKey, false);
    // An ended meet that no saved project holds is never only in memory: its
    // snapshot is written now in its ended state (the journal is cut once it
    // is) and kept, with its changes, until it is saved; the next start
    // offers it. One saved since needs them no more.
    if (savedProject_.endedMeetIsUnsaved()) {
        autosaver_.cancel();
        autosave(QStringLiteral("endMeet"));
        logLine(QStringLiteral("💾 Ended meet not saved as a project: its restore snapshot is kept until it is"));
    } else {
        autosaver_.clearSnapshot();
    }
    logLine(QStringLiteral("✅ MEET ENDED — restore pipeline preserved"));
}

void HostController::resetForNewMeet(const QString& meetName, GymnasticsProgram program)
{
    // Never while a restore is under way.
    if (isRestoringMeet_) {
        logLine(QStringLiteral("🛡️ Blocked resetForNewMeet during restore"));
        return;
    }
    noteMeetLoaded();
    logItems(QStringLiteral("🧪 RESET HOST ID:"),
             QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(this), 16));
    // A fresh draft meet with the program's default events.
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
    // Nothing of the old meet stays, its payments and demo results included;
    // nothing of it waits.
    forgetHeldFinalizes();
    setAthletes({});
    setSessions({});
    setPersistentGroups({});
    setScoreLogs({});
    setFinalResults({});
    setHistoricalResults({});
    setPayments({});
    demo_.forgetCached();
    releasedQueues_.clear();
    judgePlaces_.clear();
    removedDevices_.clear();
    forgetHeldFinalizes();
    refusalsTold_.clear();
    setActiveSessionID(std::nullopt);
    setWaitingForJudges(std::nullopt);
    setLastScoredApparatus(std::nullopt);
    currentIndex_ = 0;
    setCurrentEventIndex(0);
    // The old meet's snapshot goes, with any save of it still pending.
    autosaver_.clearSnapshot();
    // The host stands on the first event, and the judges learn of the new meet.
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
    judgeLists_.clear();
    // A new meet holds nothing to lose yet.
    savedProject_.takeCurrent();
}

} // namespace corvexa
