// Loading a new roster, the host's notice banner and the switch of the
// meet's program.

#include "host/HostController.h"

#include <QTimer>

#include "host/HostMessages.h"
#include "model/Log.h"
#include "model/Texts.h"

namespace corvexa {

void HostController::loadAthletes(const QList<Athlete>& athletes)
{
    noteMeetLoaded();
    releasedQueues_.clear();
    QList<Athlete> roster = athletes;
    for (Athlete& athlete : roster)
        if (athlete.federationID)
            athlete.federationID = normalizedFederationID(*athlete.federationID);
    setAthletes(roster);
    logItems(QStringLiteral("DEBUG LOAD ATHLETES:"), QString::number(athletes.size()));
    // The meet's divisions stay; a level none covers gets the template of
    // its name, else a Junior and a Senior division; every athlete then
    // takes her division by the one rule (the last pass of makeAutoDivisions).
    autoApplyTemplates();
    makeAutoDivisions();
    currentIndex_ = 0;
    setLastScoredApparatus(std::nullopt);
    setWaitingForJudges(std::nullopt);

    // Every online judge device with a peer is brought up to date (none
    // while the meet is ended: it takes no scores).
    if (meetIsCompleted())
        return;
    const QList<ConnectedJudge> judges = connectedJudges_;
    for (const ConnectedJudge& judge : judges) {
        if (!judge.isOnline || !judge.peerID)
            continue;
        const Peer peer = *judge.peerID;
        const std::optional<EventType> event = currentOrAnyEvent(judge.assignedEvents);
        if (event)
            sendAssignment(judge, makeAssignment(judge, *event), peer);
        sendSyncState(peer, judge, std::nullopt);
        syncAllAthletes(peer);
        if (event && judge.deviceCode && isApparatusEvent(*event))
            pushReleasedQueue(*judge.deviceCode, peer, *event);
    }
}

void HostController::postSystemNotice(const QString& message, NoticeKind kind, double duration)
{
    logItems(QStringLiteral("📢 systemNotice ->"), message);
    BroadcastBanner banner;
    banner.id = QUuid::createUuid();
    banner.message = message;
    banner.effect = AudienceEffect::confetti;
    banner.duration = duration;
    systemNotice_ = banner;
    systemNoticeKind_ = kind;
    refusedAction_.clear();
    refusalLastsWhileLive_ = false;
    Q_EMIT systemNoticeChanged();
}

void HostController::postRefusal(const QString& message, const QString& action)
{
    postSystemNotice(message, NoticeKind::error);
    refusedAction_ = action;
}

void HostController::withdrawRefusal(const QString& action)
{
    // A final that waited is made: it leaves the notice of the finals waiting.
    if (const std::optional<AthleteEventKey> key = finalWaitKey(action)) {
        if (finalsTold_.remove(*key))
            noteLastingNoticesMayHaveChanged();
        return;
    }
    if (refusedAction_.isEmpty() || refusedAction_ != action || !systemNotice_)
        return;
    logItems(QStringLiteral("📢 systemNotice withdrawn:"), systemNotice_->message);
    setSystemNotice(std::nullopt);
}

void HostController::refuseWhileLive(const QString& action, const QString& message)
{
    postRefusal(message.isEmpty() ? localizedText(QStringLiteral("End meet first")) : message, action);
    refusalLastsWhileLive_ = true;
}

void HostController::scheduleProgramChange(GymnasticsProgram program)
{
    // Queued calls on the main queue run in order, so the last program wins.
    QMetaObject::invokeMethod(this, [this, program] { changeProgram(program); }, Qt::QueuedConnection);
}

QList<EventType> HostController::scoredEventsOutside(GymnasticsProgram program) const
{
    const QList<EventType> kept = defaultEvents(program);
    QSet<EventType> scored;
    for (const ScoreLog& log : scoreBook_.logs())
        if (log.kind == ScoreEntryKind::normal)
            scored.insert(log.apparatus);
    for (const FinalResult& result : finals_.list())
        scored.insert(result.apparatus);
    QList<EventType> outside;
    for (EventType event : meet_.events)
        if (isApparatusEvent(event) && !kept.contains(event) && scored.contains(event) && !outside.contains(event))
            outside.push_back(event);
    return outside;
}

void HostController::changeProgram(GymnasticsProgram program)
{
    const QList<EventType> events = defaultEvents(program);
    meet_.program = program;
    meet_.events = events;
    Q_EMIT meetChanged();
    setCurrentEventIndex(events.isEmpty() ? 0 : std::clamp(currentEventIndex_, 0, int(events.size()) - 1));
    const QSet<EventType> allowed(events.begin(), events.end());
    for (Athlete& athlete : roster_.athletes())
        athlete.events.intersect(allowed);
    // The judges of an event the program no longer has get its list as it is now.
    Q_EMIT athletesChanged();

    // The position moves to the new list's first event, in the phase the host had.
    const std::optional<EventType> first = events.isEmpty() ? std::nullopt : std::optional<EventType>(events.first());
    CurrentState current;
    current.currentEvent = first;
    current.phase = currentState_.phase;
    setCurrentState(current);
    BroadcastState board;
    board.meetName = meet_.name;
    board.currentEvent = first;
    board.phase = current.phase;
    setBroadcastState(board);
    scheduleAutosave(QStringLiteral("programChanged"));
}

} // namespace corvexa
