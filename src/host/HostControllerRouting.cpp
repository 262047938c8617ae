// Restore routing and the snapshot build: the active session and its scope,
// the consistency of groups, athletes' events and released queues after a
// snapshot is applied, the judge records rebuilt from the snapshot, and the
// snapshot itself.

#include "host/HostController.h"

#include <algorithm>

#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/ScoreRule.h"

namespace corvexa {

void HostController::syncActiveSessionGroups()
{
    // The session keeps the groups it was saved with (its start events, which
    // its reports print); only working groups that are missing come from it.
    const std::optional<MeetSession> session = plan_.active();
    if (session && plan_.groups().isEmpty() && !session->groups.isEmpty())
        setPersistentGroups(session->groups);
}

void HostController::rebuildAthleteEventsFromGroups(EarlierEvents earlier)
{
    const std::optional<QSet<QUuid>> scope = plan_.activeSessionAthleteIDs();
    const auto inScope = [&](const QUuid& id) { return !scope || scope->contains(id); };
    // The roster is read through const access and written only where an
    // athlete's events do change: the list is shared with the snapshot it
    // came from (and with the views), and a write copies all of it.
    const QList<Athlete>& roster = roster_.athletes();
    QHash<QUuid, qsizetype> indexByID;
    indexByID.reserve(roster.size());
    for (qsizetype i = roster.size() - 1; i >= 0; --i)
        indexByID.insert(roster.at(i).id, i); // backwards: the first athlete of an id wins
    const auto give = [&](const QUuid& id, EventType event) {
        if (!isApparatusEvent(event) || !inScope(id))
            return;
        if (const auto found = indexByID.constFind(id); found != indexByID.cend() && !roster.at(*found).events.contains(event))
            roster_.athletes()[*found].events.insert(event);
    };
    if (earlier == EarlierEvents::dropped) {
        for (qsizetype i = 0; i < roster.size(); ++i)
            if (inScope(roster.at(i).id) && !roster.at(i).events.isEmpty())
                roster_.athletes()[i].events.clear();
    } else {
        // A group on its second event has left its first one, which its
        // athletes still stand on; the snapshot keeps it. A snapshot written
        // after a restore that had dropped those events still holds the
        // athletes' entries: an event comes back where the athlete's own
        // judges' scores make a result. A deduction, a scratch marker, a
        // lone entry (as one sent for the wrong athlete) or a final result
        // that no scores hold up puts no one on an event.
        // Each athlete's entries on an event come from the score book's index.
        QList<EventType> apparatus = allEventTypes();
        apparatus.removeIf([](EventType event) { return !isApparatusEvent(event); });
        for (auto it = indexByID.cbegin(); it != indexByID.cend(); ++it) {
            if (!inScope(it.key()))
                continue;
            for (EventType event : std::as_const(apparatus)) {
                if (roster.at(*it).events.contains(event))
                    continue; // already on it
                const std::optional<double> score = scoreBook_.finalScoreOf(it.key(), event);
                if (score && *score > 0)
                    give(it.key(), event);
            }
        }
    }
    for (const PersistentGroup& group : plan_.groups())
        for (const QUuid& id : group.athleteIDs)
            give(id, group.currentEvent);
    Q_EMIT athletesChanged();
}

void HostController::trimReleasedQueuesToActiveSession()
{
    const std::optional<QSet<QUuid>> scope = plan_.activeSessionAthleteIDs();
    if (!scope)
        return;
    releasedQueues_.trim(*scope);
}

void HostController::seedMissingReleasedQueues()
{
    const std::optional<QSet<QUuid>> scope = plan_.activeSessionAthleteIDs();
    QList<EventType> groupEvents;
    for (const PersistentGroup& group : plan_.groups())
        if (isApparatusEvent(group.currentEvent) && !groupEvents.contains(group.currentEvent))
            groupEvents.push_back(group.currentEvent);
    for (EventType event : groupEvents) {
        if (releasedQueues_.isReleased(event))
            continue;
        QSet<QUuid> kept;
        for (const PersistentGroup& group : plan_.groups()) {
            if (group.currentEvent != event)
                continue;
            for (const QUuid& id : group.athleteIDs) {
                const auto athlete = std::find_if(roster_.athletes().cbegin(), roster_.athletes().cend(),
                                                  [&](const Athlete& a) { return a.id == id; });
                if (athlete == roster_.athletes().cend() || athlete->isScratched)
                    continue;
                if (scope && !scope->contains(id))
                    continue;
                kept.insert(id);
            }
        }
        releasedQueues_.seed(event, kept);
    }
}

void HostController::stabilizeLiveRouting()
{
    syncActiveSessionGroups();
    rebuildAthleteEventsFromGroups(EarlierEvents::kept);
    trimReleasedQueuesToActiveSession();
    seedMissingReleasedQueues();
    logLine(QStringLiteral("✅ Live routing state stabilized after restore"));
}

void HostController::restoreReleasedQueues(const QMap<QString, QList<QUuid>>& queues)
{
    releasedQueues_ = ReleasedQueues::fromSnapshot(queues);
    noteJudgeListsMayHaveChanged();
}

ConnectedJudge HostController::restoredConnectedJudge(const ConnectedJudgeSnapshot& snapshot,
                                                      const QHash<QString, ConnectedJudge>& liveByCode,
                                                      const QHash<QString, QList<EventType>>& remembered) const
{
    const QString& code = snapshot.deviceCode;
    const auto live = liveByCode.constFind(code);
    const bool hasLive = live != liveByCode.constEnd();
    QList<EventType> events = snapshot.assignedEvents;
    if (events.isEmpty())
        events = remembered.value(code);

    QStringList eventTexts;
    for (EventType event : events)
        eventTexts.push_back(rawValue(event));
    logItems(QStringLiteral("♻️ HOST restored device assignment:"), code,
             QStringLiteral("[") + eventTexts.join(QStringLiteral(", ")) + QStringLiteral("]"));

    ConnectedJudge judge;
    judge.id = snapshot.id;
    judge.peerID = hasLive ? live->peerID : std::nullopt;
    judge.deviceName = hasLive ? live->deviceName : code;
    judge.deviceCode = code;
    judge.meetID = meet_.id;
    judge.assignedEvents = QSet<EventType>(events.begin(), events.end());
    if (!snapshot.judgeLabel.isEmpty())
        judge.judgeLabel = snapshot.judgeLabel;
    judge.isOnline = hasLive && live->isOnline;
    return judge;
}

MeetSnapshot HostController::makeSnapshot(ScoreBook::Places places) const
{
    const Date now = Clock::nowDate();
    MeetSnapshot snapshot;
    snapshot.meet = meet_;
    snapshot.currentState = currentState_;
    snapshot.broadcastState = broadcastState_;
    snapshot.athletes = roster_.athletes();
    // The logs with the state of their finals, the devices' clocks and the
    // changes of made finals.
    scoreBook_.exportTo(snapshot, places);
    // What the link is in the middle of, and the devices, as a saved project keeps them.
    static_cast<MeetLinkRecord&>(snapshot) = linkRecord();
    snapshot.judges = keptJudgeDevices(now);
    snapshot.finalResults = finals_.list();
    snapshot.persistentGroups = plan_.groups();
    snapshot.currentEventIndex = currentEventIndex_;
    for (const auto& [event, ids] : releasedQueues_.forSnapshot())
        snapshot.releasedAthleteQueues.insert(event, ids);
    snapshot.sessions = plan_.sessions();
    snapshot.activeSessionID = plan_.activeID();
    snapshot.savedAt = now;
    // The director's setup beyond the meet header.
    snapshot.ageDivisions = ageDivisions_;
    snapshot.payments = payments_;
    return snapshot;
}

void HostController::saveRotationSnapshot()
{
    if (restoreBlockedForThisLaunch_) {
        logLine(QStringLiteral("🚫 isolated rotation snapshot skipped (restore blocked)"));
        return;
    }
    // Written by the autosaver's worker; the rotation does not wait for it.
    autosaver_.writeSoon([](SnapshotAutosaver::WriteResult result) {
        if (result == SnapshotAutosaver::WriteResult::written)
            logLine(QStringLiteral("💾 Meet snapshot saved after isolated rotation"));
        else if (result == SnapshotAutosaver::WriteResult::failed)
            logLine(QStringLiteral("❌ Rotation snapshot failed"));
    });
}

} // namespace corvexa
