// Judge synchronisation: the full sync of one device, the serialized sync of
// waiting devices, the athlete lists and the sync state, the event a
// (re)connecting judge scores, the resync of every judge, and athlete
// activation.

#include "host/HostController.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "host/HostDurations.h"
#include "host/HostMessages.h"
#include "link/HostMCManager.h"
#include "model/Log.h"

namespace corvexa {

std::optional<EventType> HostController::currentOrAnyEvent(const QSet<EventType>& events) const
{
    if (currentState_.currentEvent && events.contains(*currentState_.currentEvent))
        return currentState_.currentEvent;
    const QList<EventType> sorted = sortedEvents(events);
    if (sorted.isEmpty())
        return std::nullopt;
    return sorted.first();
}

JudgeAssignment HostController::makeAssignment(const ConnectedJudge& judge, EventType event) const
{
    JudgeAssignment assignment;
    assignment.judgeID = judge.id;
    assignment.judgeName = judge.judgeLabel.value_or(QStringLiteral("Judge"));
    assignment.apparatus = event;
    assignment.meetName = meet_.name;
    return assignment;
}

bool HostController::fullSyncJudge(const QString& deviceCode)
{
    // A device the director removed is owed nothing until it is assigned
    // again, and that assignment brings it in step.
    if (removedDevices_.contains(deviceCode)) {
        receivedLog_.log(deviceCode + QStringLiteral("\nremoved sync"),
                         QStringLiteral("⏸️ Judge sync withheld — removed device ") + deviceCode,
                         QStringLiteral("⏸️ Judge sync withheld — the director removed the device: ") + deviceCode);
        return true;
    }
    if (!isHostReady())
        return false;
    if (judgeSync_.isInProgress(deviceCode)) {
        logItems(QStringLiteral("⏭️ Restore sync already in progress:"), deviceCode);
        return false;
    }
    refreshJudgeRoster();
    const std::optional<Peer> peer = resolveJudgePeer(deviceCode);
    if (!peer) {
        logItems(QStringLiteral("⏳ Judge sync skipped — peer not live yet:"), deviceCode);
        return false;
    }
    // One full sync on its way per device: asked again before the network has
    // taken the last one (a device that stopped reading, or greets in a loop),
    // the device is owed the next, built when the last one has gone.
    if (judgeSync_.isOnItsWay(deviceCode, *peer) && mcManager_->unsentBytes(*peer) > 0) {
        if (!judgeSync_.isOwed(deviceCode))
            logItems(QStringLiteral("⏭️ Full sync still on its way; the next follows once it has gone:"), deviceCode);
        judgeSync_.owe(deviceCode);
        return true;
    }
    judgeSync_.begin(deviceCode);
    logItems(QStringLiteral("🔄 Single restore sync starting:"), deviceCode);
    upsertJudgeSlot(deviceCode, *peer);
    const qsizetype index = judgeIndexForCode(deviceCode);
    connectedJudges_[index].peerID = *peer;
    connectedJudges_[index].isOnline = true;
    applyRememberedEvent(index);
    Q_EMIT connectedJudgesChanged();
    const ConnectedJudge judge = connectedJudges_.at(index);

    const std::optional<EventType> event = resolveJudgeEvent(deviceCode, judge);
    if (!event || !isApparatusEvent(*event)) {
        logItems(QStringLiteral("⏳ Judge sync skipped — no live event resolved:"), deviceCode);
        judgeSync_.finish(deviceCode);
        return false;
    }
    logItems(QStringLiteral("🧭 Reconnect sync event resolution:"), deviceCode, QStringLiteral("resolved:"),
             rawValue(*event));

    const JudgeAssignment assignment = makeAssignment(judge, *event);
    sendAssignment(judge, assignment, *peer);
    syncAllAthletes(*peer);
    if (const qsizetype listed = pushReleasedQueue(deviceCode, *peer, *event); listed > 0) {
        logItems(QStringLiteral("📡 reconnect eventAthletesList:"), deviceCode, rawValue(*event),
                 QString::number(listed));
    } else {
        logItems(QStringLiteral("⏸️ reconnect eventAthletesList empty for"), deviceCode, rawValue(*event));
    }
    logItems(QStringLiteral("🧭 sendSyncState assignment override:"), deviceCode, rawValue(*event));
    sendSyncState(*peer, judge, assignment);

    judgeSync_.finish(deviceCode);
    if (mcManager_->unsentBytes(*peer) > 0)
        judgeSync_.markOnItsWay(deviceCode, *peer);
    logItems(QStringLiteral("✅ Reconnect transport stable:"), deviceCode);
    logItems(QStringLiteral("✅ Full sync messages queued for:"), deviceCode, QStringLiteral("| event:"), rawValue(*event),
             QStringLiteral("| host scores:"), QString::number(scoreBook_.logs().size()), QStringLiteral("| connected:"),
             QString::number(connectedPeers().size()));
    return true;
}

void HostController::handlePeerDrained(const Peer& peer)
{
    // Sent again since the report: that send's own report follows.
    if (mcManager_->unsentBytes(peer) > 0)
        return;
    for (const QString& code : judgeSync_.drained(peer)) {
        logItems(QStringLiteral("🔄 Owed full sync starting:"), code);
        if (fullSyncJudge(code)) {
            judgeSync_.remove(code);
        } else {
            judgeSync_.add(code);
            logItems(QStringLiteral("⏳ Owed full sync deferred:"), code);
        }
    }
}

void HostController::syncPendingJudgesSerially()
{
    if (!isReadyToSync_ || isRestoringMeet_)
        return;
    // The waiting devices are answered here: the next look at the host's
    // readiness finds nothing new.
    wasHostReady_ = isHostReady();
    refreshJudgeRoster();
    const QStringList codes = judgeSync_.pendingInOrder();
    if (codes.isEmpty())
        return;
    logItems(QStringLiteral("🔄 Serialized pending judge sync starting:"), QString::number(codes.size()),
             QStringLiteral("[") + codes.join(QStringLiteral(", ")) + QStringLiteral("]"));
    for (const auto& [code, delayMs] : judgeSync_.schedule()) {
        // The context object drops the flush when the controller is gone.
        QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, deviceCode = code] { flushPendingJudgeSync(deviceCode); });
    }
}

void HostController::noteReadinessMayHaveChanged()
{
    if (readinessLookQueued_)
        return;
    readinessLookQueued_ = true;
    // One look per turn of the event loop, once the change is complete (a
    // project opens in many steps, each of them announced).
    QTimer::singleShot(0, this, [this] {
        readinessLookQueued_ = false;
        const bool ready = isHostReady();
        const bool becameReady = ready && !wasHostReady_;
        wasHostReady_ = ready;
        if (!becameReady || judgeSync_.judgesPendingFullSync().isEmpty())
            return;
        refreshJudgeRoster();
        const QStringList codes = judgeSync_.pendingInOrder();
        logItems(QStringLiteral("🔄 Host ready — answering held judge hellos:"), QString::number(codes.size()),
                 QStringLiteral("[") + codes.join(QStringLiteral(", ")) + QStringLiteral("]"));
        for (const auto& [code, delayMs] : judgeSync_.schedule())
            QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, deviceCode = code] { answerHeldHello(deviceCode); });
    });
}

void HostController::answerHeldHello(const QString& deviceCode)
{
    // Answered meanwhile (a hello of its own), or the host is no longer ready:
    // a later readiness answers it.
    if (!judgeSync_.isPending(deviceCode) || !isHostReady())
        return;
    if (!resolveJudgePeer(deviceCode)) {
        logItems(QStringLiteral("⏳ Held hello not answered — transport not ready:"), deviceCode);
        return;
    }
    if (fullSyncJudge(deviceCode))
        judgeSync_.remove(deviceCode);
    else
        logItems(QStringLiteral("⏳ Held hello answer deferred:"), deviceCode);
}

void HostController::flushPendingJudgeSync(const QString& deviceCode)
{
    if (!isReadyToSync_ || isRestoringMeet_)
        return;
    if (!resolveJudgePeer(deviceCode)) {
        logItems(QStringLiteral("⏳ Serialized flush skipped — transport not ready:"), deviceCode);
        return;
    }
    if (fullSyncJudge(deviceCode))
        judgeSync_.remove(deviceCode);
    else
        logItems(QStringLiteral("⏳ Serialized flush deferred:"), deviceCode);
}

void HostController::syncAllAthletes(const Peer& peer)
{
    const QList<Athlete> list = roster_.unscratched();
    if (list.isEmpty()) {
        logLine(QStringLiteral("⏭️ syncAllAthletes skipped: no athletes ready yet"));
        return;
    }
    sendTo(allAthletesListMessage(meet_.id, list), peer);
}

std::optional<JudgeAssignment> HostController::syncAssignment(const std::optional<JudgeAssignment>& assignment,
                                                              const ConnectedJudge& judge) const
{
    if (assignment)
        return assignment;
    const std::optional<EventType> event = currentOrAnyEvent(judge.assignedEvents);
    if (!event)
        return std::nullopt;
    return makeAssignment(judge, *event);
}

void HostController::sendSyncState(const Peer& peer, const ConnectedJudge& judge,
                                   const std::optional<JudgeAssignment>& assignment)
{
    if (isRestoringMeet_ || !isHostReady()) {
        if (judge.deviceCode)
            judgeSync_.add(*judge.deviceCode);
        // The device is answered once the host is ready, also when that
        // comes later in this same turn (a session deployed and started at once).
        wasHostReady_ = false;
        noteReadinessMayHaveChanged();
        return;
    }
    ConnectedJudge entry = judge;
    for (const ConnectedJudge& candidate : connectedJudges_)
        if (candidate.id == judge.id) {
            entry = candidate;
            break;
        }
    BroadcastState state;
    state.meetName = broadcastState_ ? broadcastState_->meetName : meet_.name;
    state.currentEvent = broadcastState_ && broadcastState_->currentEvent ? broadcastState_->currentEvent
                                                                           : currentState_.currentEvent;
    state.phase = broadcastState_ ? broadcastState_->phase : currentState_.phase;
    state.timerRemaining = broadcastState_ ? broadcastState_->timerRemaining : std::nullopt;
    const std::optional<JudgeAssignment> given = syncAssignment(assignment, entry);
    if (given)
        noteAssignmentGiven(entry, *given);
    else if (entry.deviceCode)
        judgeLists_.told(*entry.deviceCode, std::nullopt);
    sendTo(syncStateMessage(meet_.id, given, state, roster_.unscratched(), scoreBook_.logs()), peer);
}

std::optional<EventType> HostController::resolveJudgeEvent(const QString& /*deviceCode*/,
                                                          const ConnectedJudge& judge) const
{
    QList<EventType> candidates;
    for (EventType event : sortedEvents(judge.assignedEvents))
        if (isApparatusEvent(event))
            candidates.push_back(event);
    const QList<PersistentGroup> groups = plan_.activeSessionGroups();
    QList<EventType> groupEvents;
    for (const PersistentGroup& group : groups)
        if (isApparatusEvent(group.currentEvent) && !groupEvents.contains(group.currentEvent))
            groupEvents.push_back(group.currentEvent);
    const auto isReleased = [&](EventType event) { return releasedQueues_.isReleased(event); };
    const auto isGroupEvent = [&](EventType event) { return groupEvents.contains(event); };
    const auto groupCount = [&](EventType event) {
        return std::count_if(groups.begin(), groups.end(), [&](const PersistentGroup& g) { return g.currentEvent == event; });
    };
    // A device is told only an event its record holds (the director's
    // assignment, or the event remembered for its code): one without any
    // waits for the director, as its card on the Judges panel says.
    if (candidates.isEmpty())
        return std::nullopt;
    const QList<EventType>& pool = candidates;

    // The live event, when the device may score it and athletes stand on it.
    std::optional<EventType> live = broadcastState_ ? broadcastState_->currentEvent : std::nullopt;
    if (!live)
        live = currentState_.currentEvent;
    if (live && isApparatusEvent(*live) && pool.contains(*live) && (isReleased(*live) || isGroupEvent(*live)))
        return live;

    // Else an event of the pool that has groups and released athletes, then
    // one with released athletes, then one with groups; the most groups
    // wins, ties keep the first.
    const auto pick = [&](const std::function<bool(EventType)>& qualifies) -> std::optional<EventType> {
        std::optional<EventType> choice;
        for (EventType event : pool) {
            if (!qualifies(event))
                continue;
            if (!choice || groupCount(event) > groupCount(*choice))
                choice = event;
        }
        return choice;
    };
    if (auto e = pick([&](EventType ev) { return isGroupEvent(ev) && isReleased(ev); }))
        return e;
    if (auto e = pick(isReleased))
        return e;
    if (auto e = pick(isGroupEvent))
        return e;

    // Else the device's only event.
    if (candidates.size() == 1)
        return candidates.first();

    // Else the first of the pool in ascending raw-text order.
    QList<EventType> sorted = pool;
    std::stable_sort(sorted.begin(), sorted.end(), [](EventType a, EventType b) { return rawValue(a) < rawValue(b); });
    return sorted.first();
}

void HostController::resyncAllJudges()
{
    if (!isReadyToSync_) {
        logLine(QStringLiteral("⚠️ resync skipped: host not ready"));
        return;
    }
    refreshJudgeRoster();
    const QList<ConnectedJudge> judges = connectedJudges_;
    for (const ConnectedJudge& judge : judges) {
        if (!judge.deviceCode)
            continue;
        std::optional<Peer> peer = judge.peerID;
        if (!peer)
            peer = mcManager_->peerForJudgeDevice(*judge.deviceCode);
        if (!peer || !isConnected(*peer))
            continue;
        logItems(QStringLiteral("🔄 Resync judge:"), *judge.deviceCode);
        syncAllAthletes(*peer);
        giveSyncStateList(judge, *peer);
        sendSyncState(*peer, judge, std::nullopt);
    }
}

void HostController::resyncJudge(const ConnectedJudge& judgeArgument)
{
    // A copy: the caller may hand in an element of the roster, which the refresh changes.
    const ConnectedJudge judge = judgeArgument;
    logItems(QStringLiteral("🔄 Resync judge:"), judge.deviceCode.value_or(QStringLiteral("?")));
    refreshJudgeRoster();
    ConnectedJudge entry = judge;
    for (const ConnectedJudge& candidate : connectedJudges_)
        if (candidate.id == judge.id) {
            entry = candidate;
            break;
        }
    std::optional<Peer> peer = entry.peerID;
    if (entry.deviceCode)
        if (const std::optional<Peer> live = resolveJudgePeer(*entry.deviceCode))
            peer = live;
    if (!peer) {
        logLine(QStringLiteral("⚠️ Judge offline"));
        return;
    }
    syncAllAthletes(*peer);
    sendSyncState(*peer, entry, std::nullopt);
    giveSyncStateList(entry, *peer);
}

void HostController::giveSyncStateList(const ConnectedJudge& judge, const Peer& peer)
{
    // Only when the sync state goes out, telling the device that event.
    const std::optional<JudgeAssignment> assignment = syncAssignment(std::nullopt, judge);
    if (judge.deviceCode && assignment && isApparatusEvent(assignment->apparatus) && !isRestoringMeet_
        && isHostReady())
        pushReleasedQueue(*judge.deviceCode, peer, assignment->apparatus);
}

QList<Athlete> HostController::sessionAthletesOnEvent(EventType event) const
{
    const Lineup lineup = this->lineup();
    QList<Athlete> list;
    for (const Athlete& athlete : roster_.athletes())
        if (lineup.standsOn(athlete, event))
            list.push_back(athlete);
    return list;
}

void HostController::addAthleteAndSync(const Athlete& athlete)
{
    roster_.athletes().push_back(athlete);
    if (athlete.federationID)
        roster_.athletes().last().federationID = normalizedFederationID(*athlete.federationID);
    // Her age category from the meet's age divisions, as every athlete's
    // (loaded, or saved in the editor) gets it: one added late falls in her
    // division, not under "Unassigned".
    roster_.athletes().last().ageCategory = ageCategory(roster_.athletes().last());
    // The judges of the athlete's events get their lists once this turn is done.
    Q_EMIT athletesChanged();
    for (EventType event : sortedEvents(athlete.events))
        if (isApparatusEvent(event))
            logLine(QStringLiteral("✅ Triggering syncAthletes after data ready for ") + rawValue(event));
    if (currentState_.currentEvent) {
        const QList<Athlete> onEvent = sessionAthletesOnEvent(*currentState_.currentEvent);
        if (onEvent.size() == 1)
            activateAthlete(onEvent.first(), *currentState_.currentEvent);
    }
}

void HostController::activateAthlete(const Athlete& athlete, EventType event)
{
    const auto it = std::find_if(roster_.athletes().cbegin(), roster_.athletes().cend(), [&](const Athlete& a) { return a.id == athlete.id; });
    if (it == roster_.athletes().cend())
        return;
    meet_.phase = MeetPhase::live;
    Q_EMIT meetChanged();
    currentIndex_ = int(it - roster_.athletes().cbegin());
    setLastScoredApparatus(std::nullopt);
    setWaitingForJudges(std::nullopt);
    CurrentState current;
    current.currentAthleteID = athlete.id;
    current.currentEvent = event;
    current.phase = MeetPhase::live;
    setCurrentState(current);
    BroadcastState state;
    state.meetName = meet_.name;
    state.currentAthleteID = athlete.id;
    state.currentAthleteName = athlete.firstName + QLatin1Char(' ') + athlete.lastName;
    state.currentEvent = event;
    state.phase = MeetPhase::live;
    setBroadcastState(state);
    sendToAllConnected(broadcastMessage(meet_.id, state));
    scheduleAutosave(QStringLiteral("activateAthlete"));
}

void HostController::sendMeetResumed()
{
    if (!broadcastState_)
        return;
    if (connectedPeers().isEmpty()) {
        logLine(QStringLiteral("⏸️ Meet resumed broadcast skipped — no judges connected yet"));
        return;
    }
    sendToAllConnected(broadcastMessage(meet_.id, *broadcastState_));
    logLine(QStringLiteral("📡 Meet resumed broadcast sent to judges"));
}

} // namespace corvexa
