// Judge scores as they arrive: the meet check and the queue of a pending
// restore, the device check, storage with its echo, the snapshot written at
// once and the acknowledgement; judges' corrections of their own entries;
// neutral deductions on a final; finalizes, held for a short while when they
// overtook the partner's score.
//
// "scoreAck" tells a judge device that the host holds its score safely, so it
// goes out only after the score is on disk: a synced record of the score
// journal beside a snapshot of the meet, or the snapshot itself when none was
// written yet (or after its writing was deliberately skipped). When the write fails the judge keeps the
// entry and sends it again; the resent entry is then a duplicate, and the
// write is tried again before it is acknowledged. The same holds for an
// entry that was stored without an answer (by the retry of an athlete not
// loaded yet, or the replay after a restore): its duplicate is acknowledged
// only once a snapshot holding it has been written.

#include "host/HostController.h"

#include <QTimer>

#include "host/HostMessages.h"
#include "link/HostMCManager.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/ScoreRule.h"

namespace corvexa {

bool HostController::deviceMatchesPeer(const QString& deviceID, const Peer& peer, const char* kind) const
{
    if (deviceID.isEmpty())
        return true;
    if (HostMCManager::deviceIDFromDisplayName(peer.displayName) == deviceID)
        return true;
    // A paired device never speaks for another one.
    logItems(QStringLiteral("⛔️ %1 ignored — device id is not the sender's:").arg(QLatin1String(kind)), deviceID,
             QStringLiteral("| peer:"), peer.displayName);
    return false;
}

void HostController::handleScoreMessage(const QUuid& meetID, const ScoreLog& entry, const Peer& peer)
{
    if (meetID != meet_.id) {
        if (isRestorePending()) {
            if (!scoreBook_.hold(meetID, entry))
                return;
            logItems(QStringLiteral("⏳ Score queued until restore completes:"), uuidText(entry.id));
            logLine(QStringLiteral("🛡️ restore pending window active: true"));
            logItems(QStringLiteral("📦 queued scores count:"), QString::number(scoreBook_.held().size()));
            return;
        }
        logItems(QStringLiteral("⛔️ Score ignored — wrong meet:"), uuidText(meetID), QStringLiteral("expected:"),
                 uuidText(meet_.id));
        return;
    }
    if (!deviceMatchesPeer(entry.deviceID, peer, "score"))
        return;

    const ScoreOutcome outcome =
        entry.kind == ScoreEntryKind::neutralDeduction ? recordDeduction(entry) : storeScore(entry);
    if (outcome != ScoreOutcome::stored && outcome != ScoreOutcome::duplicate)
        return;
    // Echo first, the durable write second, the acknowledgement last. A
    // duplicate is a judge resending what it was never told is safe: when
    // the entry is not on disk yet (the last write failed, or it was stored
    // by a retry or a replay), it is written now before it is acknowledged.
    if (outcome == ScoreOutcome::stored)
        sendToAllConnected(scoreMessage(meet_.id, entry));
    if (!autosaver_.needsWriteBeforeAck(outcome, entry.id)) {
        sendTo(scoreAckMessage(entry.id), peer);
        return;
    }
    JournalRecord record;
    record.kind = entry.kind == ScoreEntryKind::neutralDeduction ? JournalRecord::Kind::deduction
                                                                 : JournalRecord::Kind::score;
    record.meetID = meet_.id;
    const ScoreLog* stored = scoreBook_.find(entry.id);
    record.entry = stored ? *stored : entry;
    // Scores that arrive together are made safe together, then acknowledged.
    autosaver_.secureSoon(record, [this, id = entry.id, peer](bool safe) {
        if (!safe) {
            logItems(QStringLiteral("❌ scoreAck withheld — snapshot not written:"), uuidText(id));
            return;
        }
        sendTo(scoreAckMessage(id), peer);
    });
}

void HostController::handleScoreCorrected(const ScoreLog& entry)
{
    const std::optional<ScoreLog> corrected = scoreBook_.applyCorrection(entry);
    if (!corrected) {
        logLine(QStringLiteral("⚠️ scoreCorrected recibido sin original — ignorado para evitar duplicados"));
        return;
    }
    const QUuid athleteID = corrected->athleteID;
    const EventType event = corrected->apparatus;
    Q_EMIT scoreLogsChanged();
    // A changed entry is journaled, and reaches the snapshot like every other
    // change of the logs.
    JournalRecord record;
    record.kind = JournalRecord::Kind::correction;
    record.meetID = meet_.id;
    record.entry = *corrected;
    journalChange(record);
    scheduleAutosave(QStringLiteral("updateSession"));
    publishAthleteScoreToBoard(athleteID, event);
}

void HostController::handleUpdateFinalResult(const QUuid& athleteID, EventType event, double deduction)
{
    for (FinalResult& result : finalResults_)
        if (result.athleteID == athleteID && result.apparatus == event) {
            result.neutralDeduction = deduction;
            Q_EMIT finalResultsChanged();
            return;
        }
    FinalResult result;
    result.id = QUuid::createUuid();
    result.athleteID = athleteID;
    result.apparatus = event;
    result.finalScore = 0;
    result.timestamp = Clock::nowDate();
    result.sessionID = activeSessionID_.value_or(QUuid::createUuid());
    result.neutralDeduction = deduction;
    result.isFinalized = false;
    finalResults_.push_back(result);
    Q_EMIT finalResultsChanged();
}

// Two judge devices send on connections of their own, so one judge's
// finalize can reach the host before the partner's score that was sent
// earlier. Such a finalize waits, for a bounded time, for the entries it
// needs; a finalize for an athlete or an event the meet cannot score is not
// held.
void HostController::handleFinalizeScore(const QUuid& athleteID, EventType event)
{
    const bool known = std::any_of(athletes_.cbegin(), athletes_.cend(), [&](const Athlete& a) { return a.id == athleteID; });
    if (known && isApparatusEvent(event) && !computeFinalScore(athleteID, event, scoreLogs())) {
        const AthleteEventKey key{athleteID, event};
        const quint64 hold = ++finalizeHolds_;
        heldFinalizes_.insert(key, hold);
        logItems(QStringLiteral("⏳ Finalize held for the partner's score:"), uuidText(athleteID), rawValue(event));
        QTimer::singleShot(durations_.finalizeHoldMs, this, [this, key, hold] {
            const auto held = heldFinalizes_.constFind(key);
            if (held == heldFinalizes_.cend() || *held != hold)
                return;
            heldFinalizes_.erase(held);
            logItems(QStringLiteral("⌛️ Finalize dropped — the partner's score never arrived:"), uuidText(key.athleteID),
                     rawValue(key.event));
        });
        return;
    }
    publishAthleteScoreToBoard(athleteID, event);
    checkGroupRotation(athleteID, event);
}

void HostController::releaseHeldFinalize(const AthleteEventKey& key)
{
    if (!heldFinalizes_.contains(key) || !computeFinalScore(key.athleteID, key.event, scoreLogs()))
        return;
    heldFinalizes_.remove(key);
    logItems(QStringLiteral("✅ Held finalize applied:"), uuidText(key.athleteID), rawValue(key.event));
    publishAthleteScoreToBoard(key.athleteID, key.event);
    checkGroupRotation(key.athleteID, key.event);
}

ScoreOutcome HostController::recordDeduction(const ScoreLog& entry)
{
    const auto athlete = std::find_if(athletes_.cbegin(), athletes_.cend(),
                                      [&](const Athlete& a) { return a.id == entry.athleteID; });
    const bool completed = athlete != athletes_.cend() && isSessionOrMeetCompleted(entry, *athlete);
    if (scoreBook_.storeDeduction(entry, completed) != ScoreOutcome::stored)
        return ScoreOutcome::ignored;
    Q_EMIT scoreLogsChanged();
    scheduleAutosave(QStringLiteral("updateSession"));
    return ScoreOutcome::stored;
}

} // namespace corvexa
