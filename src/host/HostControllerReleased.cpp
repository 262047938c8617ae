// Released queue delivery: the athlete list that the judges of an event
// receive, which peers receive it, and the pushes of one or every queue.

#include "host/HostController.h"

#include "host/HostMessages.h"
#include "link/HostMCManager.h"
#include "model/Log.h"

namespace corvexa {

// Every list and count of an event comes through this walk, so the two cannot disagree. Athletes
// come in roster order. The reference handed to take points into athletes_, so the callback must
// copy what it keeps and must not change the roster while the walk runs.
void HostController::forEachReleasedAthlete(EventType event, const std::function<void(const Athlete&)>& take) const
{
    // Without a session the judges of an event get what the dashboard shows
    // on it: every unscratched athlete carrying the event, however it was
    // given (a drop, the filter window, the editor, an import, a group).
    if (hasNoActiveSession()) {
        for (const Athlete& athlete : athletes_)
            if (!athlete.isScratched && athlete.events.contains(event))
                take(athlete);
        return;
    }
    // With a session active the released queue decides, and an empty one yields nobody, even if
    // athletes carry the event.
    const QSet<QUuid> released = releasedQueues_.queue(event);
    if (released.isEmpty())
        return;
    // No scope means no narrowing by session. With A, B and C released, B scratched and a scope of
    // A and B, only A is taken: B falls at the scratch check, C at the scope check.
    const std::optional<QSet<QUuid>> scope = activeSessionAthleteIDs();
    for (const Athlete& athlete : athletes_) {
        if (athlete.isScratched || !released.contains(athlete.id))
            continue;
        if (scope && !scope->contains(athlete.id))
            continue;
        take(athlete);
    }
}

QList<Athlete> HostController::releasedAthletes(EventType event) const
{
    QList<Athlete> list;
    forEachReleasedAthlete(event, [&list](const Athlete& athlete) { list.push_back(athlete); });
    return list;
}

// Counts by the same walk without copying an athlete, so it equals the size of releasedAthletes
// for the event.
qsizetype HostController::releasedAthleteCount(EventType event) const
{
    qsizetype count = 0;
    forEachReleasedAthlete(event, [&count](const Athlete&) { ++count; });
    return count;
}

// Falls back step by step: the assigned apparatus events in sorted order, then whatever
// currentOrAnyEvent picks from the assignment, then the first event remembered for the device
// code. An empty result means that nothing is known of the judge's event, and releasedQueuePeers
// does not take it as a reason to leave the judge out.
QList<EventType> HostController::pushEventsForJudge(const ConnectedJudge& judge) const
{
    QList<EventType> events;
    for (EventType event : sortedEvents(judge.assignedEvents))
        if (isApparatusEvent(event))
            events.push_back(event);
    if (!events.isEmpty())
        return events;
    if (const std::optional<EventType> any = currentOrAnyEvent(judge.assignedEvents))
        return {*any};
    if (judge.deviceCode) {
        const QList<EventType> remembered = loadRememberedAssignments().value(*judge.deviceCode);
        if (!remembered.isEmpty())
            return {remembered.first()};
    }
    return {};
}

QList<Peer> HostController::releasedQueuePeers(EventType event)
{
    refreshJudgeRoster();
    QList<Peer> peers;
    for (const ConnectedJudge& judge : connectedJudges_) {
        // Only a judge known to be on other events is passed over; one without any event gets the
        // queue too.
        const QList<EventType> events = pushEventsForJudge(judge);
        if (!events.isEmpty() && !events.contains(event))
            continue;
        if (!judge.deviceCode)
            continue;
        // Two records may resolve to one peer, which must get the list only once.
        if (const std::optional<Peer> peer = resolveJudgePeer(*judge.deviceCode); peer && !peers.contains(*peer))
            peers.push_back(*peer);
    }
    if (!peers.isEmpty())
        return peers;
    // No judge of the event is known: every connected peer that the link
    // registered as a judge device gets the queue, never another kind of peer.
    for (const Peer& peer : connectedPeers()) {
        if (peer.displayName.startsWith(QStringLiteral("HOST-")))
            continue;
        if (!mcManager_->judgeDeviceIDForPeer(peer))
            continue;
        if (!peers.contains(peer))
            peers.push_back(peer);
    }
    return peers;
}

void HostController::pushReleasedQueue(EventType event, const Peer& peer)
{
    if (!isConnected(peer)) {
        logItems(QStringLiteral("⏸️ pushReleasedQueue skipped — peer not connected:"), peer.displayName);
        return;
    }
    const QList<Athlete> list = releasedAthletes(event);
    sendTo(eventAthletesListMessage(meet_.id, event, list), peer);
    logItems(QStringLiteral("📡 eventAthletesList →"), peer.displayName, rawValue(event), QString::number(list.size()),
             QStringLiteral("athletes"));
}

// A peer with a judge record gets just the queues of its own events, and nothing goes to the
// others. Without a peer, or with one that has no record, every released queue goes out to all its
// judges.
void HostController::pushReleasedQueues(const std::optional<Peer>& peer)
{
    if (peer) {
        const qsizetype index = judgeIndexForPeer(*peer);
        if (index >= 0) {
            for (EventType event : pushEventsForJudge(connectedJudges_.at(index)))
                pushReleasedQueue(event, *peer);
            return;
        }
    }
    for (EventType event : releasedQueues_.events())
        sendReleasedQueue(event);
}

void HostController::sendReleasedQueue(EventType event)
{
    // The roster and queues are replaced piece by piece during a restore, so a list sent now could
    // mix two meets. applySnapshot syncs the waiting devices once it is done.
    if (isRestoringMeet_) {
        logItems(QStringLiteral("⏸️ Released queue broadcast skipped during restore:"), rawValue(event));
        return;
    }
    const QList<Athlete> list = releasedAthletes(event);
    QList<Peer> peers;
    for (const Peer& peer : releasedQueuePeers(event))
        if (isConnected(peer))
            peers.push_back(peer);
    if (peers.isEmpty()) {
        logItems(QStringLiteral("⏸️ Released queue not sent — no connected judges for"), rawValue(event));
        return;
    }
    const NetworkMessage message = eventAthletesListMessage(meet_.id, event, list);
    for (const Peer& peer : peers)
        sendTo(message, peer);
    logItems(QStringLiteral("📡 Released queue sent for ") + rawValue(event) + QStringLiteral(": ")
                 + QString::number(list.size()) + QStringLiteral(" athletes"),
             QStringLiteral("| connected judges:"), QString::number(peers.size()));
}

void HostController::notifyJudgesOfRotation(EventType event)
{
    sendReleasedQueue(event);
    // This is the raw size of the queue; the list sent may be shorter, since scratched athletes
    // and those outside the session are left out.
    logItems(QStringLiteral("📡 Rotation notify judges for"), rawValue(event), QStringLiteral("| queue:"),
             QString::number(releasedQueues_.queue(event).size()));
}

// Takes the athlete off both sources of the list: the athlete's own events, which count without a
// session, and the released queue, which counts during one. The sending comes last because it
// reads both. An unknown id changes and sends nothing.
void HostController::withdrawAthleteFromEvent(const QUuid& athleteID, EventType event)
{
    const auto athlete = std::find_if(athletes_.begin(), athletes_.end(),
                                      [&](const Athlete& a) { return a.id == athleteID; });
    if (athlete == athletes_.end())
        return;
    athlete->events.remove(event);
    Q_EMIT athletesChanged();
    releasedQueues_.withdraw(athleteID, event);
    sendReleasedQueue(event);
}

// A scratched athlete is on no list, so scratching one shows up in listChanges as leaving every
// apparatus event held before.
QSet<EventType> HostController::listedEvents(const Athlete& athlete)
{
    QSet<EventType> events;
    if (athlete.isScratched)
        return events;
    for (EventType event : athlete.events)
        if (isApparatusEvent(event))
            events.insert(event);
    return events;
}

QSet<EventType> HostController::listChanges(const Athlete& before, const Athlete& after)
{
    QSet<EventType> changed;
    addChangedEvents(changed, listedEvents(before), listedEvents(after));
    return changed;
}

// Adds the events found in just one of the two sets: was {A, B} and is {B, C} add A and C. What
// changed already holds is kept, so the changes of several athletes can be gathered in one set.
void HostController::addChangedEvents(QSet<EventType>& changed, const QSet<EventType>& was, const QSet<EventType>& is)
{
    for (EventType event : was)
        if (!is.contains(event))
            changed.insert(event);
    for (EventType event : is)
        if (!was.contains(event))
            changed.insert(event);
}

void HostController::syncChangedEventLists(const QSet<EventType>& events)
{
    // While a session is active the released queues decide the lists, and
    // an athlete's events change none of them.
    if (!hasNoActiveSession())
        return;
    // Sorted, because a QSet has no fixed order and the syncs should run in the same order each
    // time.
    for (EventType event : sortedEvents(events)) {
        if (!isApparatusEvent(event))
            continue;
        logLine(QStringLiteral("✅ Triggering syncAthletes after data ready for ") + rawValue(event));
        syncAthletes(event);
    }
}

} // namespace corvexa
