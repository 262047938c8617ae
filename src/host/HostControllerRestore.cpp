// Restore of a live meet (or of an ended one that no saved project held)
// from the restore snapshot, on the director's word:
// the resume, the application of the snapshot to every live field, the merge
// of restored, remembered and live judge devices, the rebuilt final results,
// and what the judges are sent afterwards.

#include "host/HostController.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QDir>
#include <QFileInfo>

#include "link/HostMCManager.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/ScoreRule.h"
#include "model/Settings.h"
#include "model/Texts.h"

namespace corvexa {

void HostController::resumeFromSnapshot()
{
    isReadyToSync_ = true;
    if (hasRecoveredFromCrashPrompt_) {
        logLine(QStringLiteral("⏭️ Resume skipped: already restored"));
        return;
    }
    if (restoreBlockedForThisLaunch_) {
        logLine(QStringLiteral("⏭️ Resume skipped: restore blocked"));
        return;
    }
    // The snapshot with the journaled changes it does not hold yet.
    std::optional<ScoreBook> book;
    const std::optional<MeetSnapshot> snapshot = autosaver_.loadForRestore(&book);
    if (!snapshot) {
        logLine(QStringLiteral("⚠️ Resume skipped: no snapshot"));
        return;
    }
    logLine(QStringLiteral("🧠 Resuming meet from snapshot (user confirmed)"));
    isRestoringMeet_ = true;
    isRecoveringFromCrash_ = true;
    applySnapshot(*snapshot, std::move(book));
    // An ended meet comes back ended (kept because no saved project held
    // it): no longer the active one, as END MEET left it.
    if (meet_.phase == MeetPhase::completed)
        activeMeetID_.reset();
    else
        activeMeetID_ = meet_.id;
    setHasRecoveredFromCrashPrompt(true);
    Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), false);
    isRecoveringFromCrash_ = false;
    // The resumed meet is written whole at once, which empties the score
    // journal: the journal never carries one run's records into the next.
    // Should the write fail, the journal goes on over the old snapshot.
    autosave(QStringLiteral("resumeFromSnapshot"));
}

void HostController::resumeFromSnapshotWhenRead(std::function<void(bool dropped)> done)
{
    // Refused without a look at the files.
    if (hasRecoveredFromCrashPrompt_ || restoreBlockedForThisLaunch_) {
        resumeFromSnapshot();
        if (done)
            done(false);
        return;
    }
    // Held here until the reading ends, unless another load drops it first.
    auto waiting = std::make_shared<std::function<void(bool)>>(done ? std::move(done) : [](bool) {});
    waitingResumes_.push_back(waiting);
    autosaver_.whenRecoverableRead([this, waiting] {
        if (!waitingResumes_.removeOne(waiting)) {
            // Dropped meanwhile, and told so then: what was read is kept for nothing.
            if (waitingResumes_.isEmpty())
                releaseRecoverableSnapshot();
            return;
        }
        resumeFromSnapshot();
        (*waiting)(false);
    });
}

void HostController::noteMeetLoaded()
{
    // What devices sent for the meet the restore would have brought back has
    // no place in the meet loaded instead (they are told of the new meet).
    if (!heldMessages_.isEmpty()) {
        logItems(QStringLiteral("⛔️ Messages held for the restore dropped — another meet was loaded:"),
                 QString::number(heldMessages_.size()));
        heldMessages_.clear();
    }
    if (waitingResumes_.isEmpty())
        return;
    // The snapshot would be applied over what the director loaded since.
    logLine(QStringLiteral("⏭️ Resume dropped: another meet was loaded since it was asked for"));
    // Nothing of the meet the director meant to resume is lost: its files go
    // aside before the load removes or writes the meet's files, and the
    // director is told where they are.
    const QString dropped = localizedText(QStringLiteral("resume_dropped"));
    const QString snapshot = MeetSnapshotManager().snapshotURL();
    if (const std::optional<SnapshotAutosaver::KeptAside> aside = autosaver_.keepAsideNotResumed()) {
        const QString folder = QDir::toNativeSeparators(aside->folder);
        postSystemNotice(aside->journal.isEmpty()
                             ? localizedText(QStringLiteral("resume_dropped_snapshot_aside")).arg(aside->snapshot, folder)
                             : localizedText(QStringLiteral("resume_dropped_kept_aside"))
                                   .arg(aside->snapshot, folder, aside->journal),
                         NoticeKind::info, kNoticeStays);
    } else if (QFileInfo::exists(snapshot)) {
        // Could not be moved (the folder takes no change): it stays as it is.
        postSystemNotice(localizedText(QStringLiteral("resume_dropped_left"))
                             .arg(QFileInfo(snapshot).fileName(),
                                  QDir::toNativeSeparators(QFileInfo(snapshot).absolutePath())),
                         NoticeKind::error);
    } else {
        postSystemNotice(dropped, NoticeKind::info, kNoticeStays);
    }
    for (const auto& waiting : std::exchange(waitingResumes_, {}))
        (*waiting)(true);
}

void HostController::applySnapshot(const MeetSnapshot& snapshot, std::optional<ScoreBook> book)
{
    // Scores that arrive meanwhile are held, and no judge is synced, until the restore is done.
    isRestoringMeet_ = true;
    isReadyToSync_ = false;
    // Every device is synced in full once the restore is done.
    judgeLists_.clear();
    restoreReleasedQueues(snapshot.releasedAthleteQueues);
    // The meet, its position and its board, all in the phase the board last showed.
    Meet meet = snapshot.meet;
    activeMeetID_ = meet.id;
    const MeetPhase phase = snapshot.broadcastState ? snapshot.broadcastState->phase : snapshot.currentState.phase;
    CurrentState current = snapshot.currentState;
    current.phase = phase;
    setCurrentState(current);
    if (snapshot.broadcastState) {
        BroadcastState board = *snapshot.broadcastState;
        board.phase = phase;
        setBroadcastState(board);
    }
    meet.phase = phase;
    setMeet(meet);
    // The rest of the snapshot; every restored entry counts as processed.
    setJudges(meet.judges);
    setAthletes(snapshot.athletes);
    // The divisions as the director left them; a snapshot of an older build
    // kept none, and they are made again from the roster, as for a project
    // of an older build.
    if (snapshot.ageDivisions) {
        setAgeDivisions(*snapshot.ageDivisions);
    } else {
        autoApplyTemplates();
        makeAutoDivisions();
    }
    setPayments(snapshot.payments);
    // Nothing waits or was told of the meet the restore replaces.
    forgetHeldFinalizes();
    // The score book of these very logs, with the state of their finals
    // (the finalizes waiting, the finals made), the judge devices' clocks and
    // the changes of made finals, is taken whole: made when the snapshot was
    // read, else here.
    const bool bookTaken = book && book->logs().constData() == snapshot.scoreLogs.constData()
        && book->logs().size() == snapshot.scoreLogs.size();
    cardChoices_.clear();
    scoreBook_.adoptLogs(bookTaken ? std::move(*book) : ScoreBook::ofSnapshot(snapshot));
    Q_EMIT scoreLogsChanged();
    const quint64 logsRevision = scoreBook_.revision();
    setFinalResults(snapshot.finalResults);
    setPersistentGroups(snapshot.persistentGroups);
    setCurrentEventIndex(snapshot.currentEventIndex);
    setSessions(snapshot.sessions);
    setActiveSessionID(snapshot.activeSessionID);
    if (scoreBook_.revision() != logsRevision)
        scoreBook_.markLogsProcessed();
    stabilizeLiveRouting();
    // The judge devices: restored records keep a live device's peer, and the
    // remembered and live devices that the snapshot lacks are merged in.
    const QHash<QString, QList<EventType>> remembered = loadRememberedAssignments();
    refreshJudgeRoster();
    QHash<QString, ConnectedJudge> liveByCode;
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.deviceCode && !judge.deviceCode->isEmpty() && !liveByCode.contains(*judge.deviceCode))
            liveByCode.insert(*judge.deviceCode, judge); // the first record of a code wins
    setConnectedJudges(judgeDevicesOfRecord(snapshot.judges, liveByCode, remembered));
    mergeJudgesIntoRestore(liveByCode, remembered);
    refreshJudgeRoster();
    // Nothing was told of the meet the restore replaced; the judge ids,
    // places and removals the devices had go on, and the finalizes that
    // wait are told, as for an opened project.
    refusalsTold_.clear();
    takeLinkRecord(snapshot);
    // Every known device waits for a full sync.
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.deviceCode && !judge.deviceCode->isEmpty())
            judgeSync_.add(*judge.deviceCode);
    for (auto it = remembered.cbegin(); it != remembered.cend(); ++it)
        if (!it.key().isEmpty())
            judgeSync_.add(it.key());
    logItems(QStringLiteral("📦 Restored athletes:"), QString::number(roster_.athletes().size()));
    logItems(QStringLiteral("📊 Restored scores:"), QString::number(scoreBook_.logs().size()));
    logItems(QStringLiteral("🎯 Restored phase:"), rawValue(meet_.phase));
    logItems(QStringLiteral("📦 Restored sessions:"), QString::number(plan_.sessions().size()));
    logItems(QStringLiteral("📦 Restored activeSessionID:"),
             plan_.activeID() ? uuidText(*plan_.activeID()) : QStringLiteral("nil"));
    logItems(QStringLiteral("📦 Restored released queues:"), QString::number(releasedQueues_.size()));
    for (const MeetSession& session : plan_.sessions())
        logItems(QStringLiteral("📦 Session:"), session.name, QStringLiteral("| athletes:"),
                 QString::number(session.athleteIDs.size()), QStringLiteral("| status:"), rawValue(session.status));
    isRestoringMeet_ = false;
    isReadyToSync_ = true;
    meetResumedAfterCrash_ = true;
    // The scores held meanwhile are stored now, then the results follow the logs.
    flushQueuedScores();
    takeHeldMessages();
    rebuildFinalResults();
    // The judges hear that the meet goes on, and each waiting device is synced in turn.
    refreshJudgeRoster();
    sendMeetResumed();
    syncPendingJudgesSerially();
    if (connectedPeers().isEmpty())
        logLine(QStringLiteral("⚠️ Restore finished but no judges connected — waiting for reconnect to deliver sync"));
    const QStringList pending = judgeSync_.pendingInOrder();
    logItems(QStringLiteral("✅ Restore finished — host ready | judges:"), QString::number(connectedJudges_.size()),
             QStringLiteral("| scoreLogs:"), QString::number(scoreBook_.logs().size()), QStringLiteral("| processedScoreIDs:"),
             QString::number(scoreBook_.processedIDs().size()), QStringLiteral("| finalResults:"),
             QString::number(finals_.list().size()), QStringLiteral("| released queues:"),
             QString::number(releasedQueues_.size()), QStringLiteral("| pending sync:"),
             QStringLiteral("[") + pending.join(QStringLiteral(", ")) + QStringLiteral("]"));
    logLine(QStringLiteral("🛡️ restore pending window active: false"));
    logItems(QStringLiteral("📦 queued scores count:"), QString::number(scoreBook_.scoresQueuedDuringRestore().size()));
}

void HostController::mergeJudgesIntoRestore(const QHash<QString, ConnectedJudge>& liveByCode,
                                            const QHash<QString, QList<EventType>>& remembered)
{
    QStringList rememberedCodes = remembered.keys();
    rememberedCodes.sort();
    for (const QString& code : rememberedCodes) {
        if (code.isEmpty())
            continue;
        const QList<EventType> events = remembered.value(code);
        const qsizetype index = judgeIndexForCode(code);
        if (index >= 0) {
            ConnectedJudge& judge = connectedJudges_[index];
            if (judge.assignedEvents.isEmpty() && !events.isEmpty())
                judge.assignedEvents = QSet<EventType>(events.begin(), events.end());
            continue;
        }
        ConnectedJudge judge;
        judge.id = QUuid::createUuid();
        if (const auto live = liveByCode.constFind(code); live != liveByCode.constEnd()) {
            judge.peerID = live->peerID;
            judge.deviceName = live->deviceName;
            judge.judgeLabel = live->judgeLabel;
            judge.isOnline = live->isOnline;
        } else {
            judge.deviceName = code;
        }
        judge.deviceCode = code;
        judge.meetID = meet_.id;
        judge.assignedEvents = QSet<EventType>(events.begin(), events.end());
        connectedJudges_.push_back(judge);
        logItems(QStringLiteral("♻️ Merged remembered judge into restore:"), code);
    }
    QStringList liveCodes = liveByCode.keys();
    liveCodes.sort();
    for (const QString& code : liveCodes) {
        const ConnectedJudge& live = liveByCode[code];
        const qsizetype index = judgeIndexForCode(code);
        if (index >= 0) {
            if (live.peerID) {
                ConnectedJudge& judge = connectedJudges_[index];
                judge.peerID = live.peerID;
                judge.isOnline = true;
                judge.deviceName = live.deviceName;
            }
            continue;
        }
        connectedJudges_.push_back(live);
        logItems(QStringLiteral("♻️ Merged live peer into restore:"), code);
    }
    Q_EMIT connectedJudgesChanged();
}

QList<Athlete> HostController::athletesForActiveSession() const
{
    const std::optional<QSet<QUuid>> scope = plan_.activeSessionAthleteIDs();
    if (!scope)
        return roster_.athletes();
    QList<Athlete> list;
    for (const Athlete& athlete : roster_.athletes())
        if (scope->contains(athlete.id))
            list.push_back(athlete);
    return list;
}

void HostController::rebuildFinalResultsFromLogs()
{
    // A result is finalized where the score book holds the final made (the
    // results last set, and every final made or changed since).
    // The score rule and the deduction only look at the entries of one
    // athlete and event: each pair's entries, in list order (from the score
    // book's index), give them the same answer as the whole log.
    const QUuid sessionID = plan_.activeID().value_or(meet_.id);
    const Date now = Clock::nowDate(); // the moment of writing, one for the whole rebuild
    QList<FinalResult> rebuilt;
    rebuilt.reserve(finals_.list().size());
    for (const Athlete& athlete : std::as_const(roster_.athletes())) {
        for (EventType event : std::as_const(meet_.events)) {
            if (event == EventType::unassigned)
                continue;
            // A pair comes back when its score is above 0, and a final made
            // at 0.00 (a score the judges gave) when its entries still give
            // 0.00; finalized where a final was made. A pair nobody
            // finalized comes back not finalized: no final, as it was none
            // while the meet ran.
            const std::optional<double> made = scoreBook_.madeFinal({athlete.id, event});
            const std::optional<double> final = scoreBook_.finalScoreOf(athlete.id, event);
            if (!final || !(*final > 0 || (made && *made == 0 && *final == 0)))
                continue;
            const double score = *final;
            FinalResult result;
            result.id = QUuid::createUuid();
            result.athleteID = athlete.id;
            result.apparatus = event;
            result.finalScore = score;
            result.timestamp = now;
            result.sessionID = sessionID;
            result.neutralDeduction = neutralDeductionFor(athlete.id, event, scoreBook_.entriesOf(athlete.id, event));
            result.isFinalized = made.has_value();
            rebuilt.push_back(result);
        }
    }
    setFinalResults(rebuilt);
    logItems(QStringLiteral("✅ Rebuilt finalResults:"), QString::number(finals_.list().size()));
}

void HostController::rebuildFinalResults()
{
    rebuildFinalResultsFromLogs();
    const std::optional<QUuid> athlete =
        broadcastState_ && broadcastState_->currentAthleteID ? broadcastState_->currentAthleteID : currentState_.currentAthleteID;
    const std::optional<EventType> event =
        broadcastState_ && broadcastState_->currentEvent ? broadcastState_->currentEvent : currentState_.currentEvent;
    const bool live = athlete && event && *event != EventType::unassigned;
    logLine(QStringLiteral("♻️ Restore: rebuilt finalResults (") + QString::number(finals_.list().size())
            + (live ? QStringLiteral(") + live broadcast") : QStringLiteral(")")));
}

} // namespace corvexa
