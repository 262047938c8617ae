// Loading a new roster, the host's notice banner, the switch of the meet's
// program, and the released queues in the form the snapshot stores.

#include "host/HostController.h"

#include <QTimer>

#include "host/HostMessages.h"
#include "model/Log.h"

namespace corvexa {

void HostController::loadAthletes(const QList<Athlete>& athletes)
{
    releasedAthleteIDsByEvent_.clear();
    setAthletes(athletes);
    logItems(QStringLiteral("DEBUG LOAD ATHLETES:"), QString::number(athletes.size()));
    autoApplyTemplates();
    makeAutoDivisions();
    recomputeAgeCategories();
    currentIndex_ = 0;
    setLastScoredApparatus(std::nullopt);
    setWaitingForJudges(std::nullopt);

    // Every online judge device with a peer is brought up to date.
    const QList<ConnectedJudge> judges = connectedJudges_;
    for (const ConnectedJudge& judge : judges) {
        if (!judge.isOnline || !judge.peerID)
            continue;
        const Peer peer = *judge.peerID;
        if (const std::optional<EventType> event = currentOrAnyEvent(judge.assignedEvents))
            sendTo(judgeAssignmentMessage(meet_.id, makeAssignment(judge, *event)), peer);
        sendSyncState(peer, judge, std::nullopt);
        syncAllAthletes(peer);
        if (const std::optional<EventType> event = currentOrAnyEvent(judge.assignedEvents))
            syncAthletes(*event);
    }
}

void HostController::postSystemNotice(const QString& message)
{
    logItems(QStringLiteral("📢 systemNotice ->"), message);
    BroadcastBanner banner;
    banner.id = QUuid::createUuid();
    banner.message = message;
    banner.effect = AudienceEffect::confetti;
    banner.duration = 4.0;
    setSystemNotice(banner);
}

void HostController::scheduleProgramChange(GymnasticsProgram program)
{
    // Queued calls on the main queue run in order, so the last program wins.
    QMetaObject::invokeMethod(this, [this, program] { changeProgram(program); }, Qt::QueuedConnection);
}

void HostController::changeProgram(GymnasticsProgram program)
{
    const QList<EventType> events = defaultEvents(program);
    meet_.program = program;
    meet_.events = events;
    Q_EMIT meetChanged();
    setCurrentEventIndex(events.isEmpty() ? 0 : std::clamp(currentEventIndex_, 0, int(events.size()) - 1));
    const QSet<EventType> allowed(events.begin(), events.end());
    for (Athlete& athlete : athletes_)
        athlete.events.intersect(allowed);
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

QList<QPair<QString, QList<QUuid>>> HostController::releasedQueuesForSnapshot(const QHash<EventType, QSet<QUuid>>& queues)
{
    QList<QPair<QString, QList<QUuid>>> pairs;
    for (auto it = queues.cbegin(); it != queues.cend(); ++it)
        pairs.push_back({rawValue(it.key()), QList<QUuid>(it.value().cbegin(), it.value().cend())});
    return pairs;
}

} // namespace corvexa
