// Judge scores as they arrive: the meet check and the queue of a pending
// restore, the device check, storage with its echo, the snapshot written at
// once and the acknowledgement; judges' corrections of their own entries;
// neutral deductions on a final; finalizes, held until the partner's score
// arrives when they came before it.
//
// What a judge device may change follows the director's word as it stands:
// new entries and deductions only under the judge id of its record and for
// the event it is assigned to now, for athletes of the roster; a score it
// kept while offline under an earlier judge id of its own lands as now when
// the device is still on that event. After a move it may still correct its
// own earlier entries, and nothing else there. Final results and finalizes
// come only from a device assigned to the event now, for athletes of the
// roster on it. A removed device has no rights left. A device's new entry
// replaces its earlier one of the athlete on the event and slot, whatever
// judge id that was under, so what the host keeps grows with the roster and
// the devices, never with what a device sends. Anything else is refused
// with one log line.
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
#include "link/JudgeMessageBounds.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/ScoreRule.h"

namespace corvexa {

bool HostController::deviceMatchesPeer(const QString& deviceID, const Peer& peer, const char* kind) const
{
    if (deviceID.isEmpty())
        return true;
    if (senderDevice(peer) == deviceID)
        return true;
    // A paired device never speaks for another one.
    logItems(QStringLiteral("⛔️ %1 ignored — device id is not the sender's:").arg(QLatin1String(kind)), deviceID,
             QStringLiteral("| peer:"), peer.displayName);
    return false;
}

std::optional<QString> HostController::senderDevice(const Peer& peer)
{
    return HostMCManager::deviceIDFromDisplayName(peer.displayName);
}

const ConnectedJudge* HostController::judgeOfDevice(const QString& deviceCode) const
{
    const qsizetype index = judgeIndexForCode(deviceCode);
    return index >= 0 ? &connectedJudges_.at(index) : nullptr;
}

const ConnectedJudge* HostController::assignedJudge(const QString& deviceCode, EventType event) const
{
    if (!isApparatusEvent(event))
        return nullptr;
    const ConnectedJudge* judge = judgeOfDevice(deviceCode);
    return judge && judge->assignedEvents.contains(event) ? judge : nullptr;
}

std::optional<ScoreRefusal> HostController::deviceEntryRefusal(ScoreLog& entry, const QString& deviceCode)
{
    if (entry.deviceID != deviceCode)
        return ScoreRefusal::otherDevice;
    if (entry.kind == ScoreEntryKind::scratch)
        return ScoreRefusal::scratchEntry;
    if (removedDevices_.contains(deviceCode))
        return ScoreRefusal::removedDevice;
    const ConnectedJudge* judge = assignedJudge(deviceCode, entry.apparatus);
    if (!judge)
        return ScoreRefusal::notOnEvent;
    // Only athletes the device lists (a scratched one is storage's to refuse).
    if (const Athlete* athlete = rosterAthlete(entry.athleteID);
        athlete && !athlete->isScratched && !isRestoringMeet_ && !isOnJudgeList(*athlete, entry.apparatus))
        return ScoreRefusal::notOnList;
    // Kept while offline under an earlier judge id of the device's own, and
    // the device is still on the event: it lands as the device's now.
    if (entry.judgeID != judge->id) {
        if (judgeGrants_.deviceOf(entry.judgeID) != deviceCode)
            return ScoreRefusal::otherJudge;
        entry.judgeID = judge->id;
    }
    // The device judges in its place on the event; a third device, while
    // the two places are held, cannot be told whose place it takes.
    const std::optional<JudgeSlot> slot = placeFor(deviceCode, entry.apparatus);
    if (!slot)
        return ScoreRefusal::noJudgePlace;
    entry.judgeSlot = slot;
    return std::nullopt;
}

bool HostController::ownsEntry(const QString& deviceCode, const ScoreLog& stored) const
{
    if (!stored.deviceID.isEmpty() && stored.deviceID != deviceCode)
        return false;
    // A removed device owns nothing any more.
    const ConnectedJudge* judge = judgeOfDevice(deviceCode);
    if (!judge || removedDevices_.contains(deviceCode))
        return false;
    return judge->id == stored.judgeID || judgeGrants_.deviceOf(stored.judgeID) == deviceCode;
}

bool HostController::isAssignedTo(const QString& deviceCode, EventType event) const
{
    return assignedJudge(deviceCode, event) != nullptr;
}

std::optional<QString> HostController::finalRefusal(const Peer& peer, const QUuid& athleteID, EventType event) const
{
    const std::optional<QString> code = senderDevice(peer);
    if (!code)
        return QStringLiteral("the sender is no judge device");
    if (removedDevices_.contains(*code))
        return QStringLiteral("the director removed the device");
    if (!isApparatusEvent(event) || !isAssignedTo(*code, event))
        return QStringLiteral("the device is not assigned to the event");
    const Athlete* athlete = rosterAthlete(athleteID);
    if (!athlete)
        return QStringLiteral("athlete not in the roster");
    if (!athlete->events.contains(event))
        return QStringLiteral("athlete not on the event");
    return std::nullopt;
}

void HostController::handleScoreMessage(const QUuid& meetID, const ScoreLog& received, const Peer& peer)
{
    const std::optional<QString> code = senderDevice(peer);
    if (!code) {
        logItems(QStringLiteral("⛔️ Score refused — the sender is no judge device:"), uuidText(received.id),
                 QStringLiteral("| peer:"), peer.displayName);
        return;
    }
    if (meetID != meet_.id) {
        if (isRestorePending()) {
            // Checked against the restored meet when the restore completes.
            if (!scoreBook_.hold(meetID, received, *code))
                return;
            logItems(QStringLiteral("⏳ Score queued until restore completes:"), uuidText(received.id));
            logLine(QStringLiteral("🛡️ restore pending window active: true"));
            logItems(QStringLiteral("📦 queued scores count:"), QString::number(scoreBook_.held().size()));
            return;
        }
        logItems(QStringLiteral("⛔️ Score ignored — wrong meet:"), uuidText(meetID), QStringLiteral("expected:"),
                 uuidText(meet_.id));
        tellScoreRefused(*code, ScoreRefusal::otherMeet, received, peer);
        return;
    }
    if (!deviceMatchesPeer(received.deviceID, peer, "score"))
        return;
    // An entry that names no device is its sender's.
    ScoreLog entry = received;
    if (entry.deviceID.isEmpty())
        entry.deviceID = *code;
    if (const std::optional<ScoreRefusal> refusal = deviceEntryRefusal(entry, *code)) {
        logItems(QStringLiteral("⛔️ Score refused — %1:").arg(refusalReason(*refusal)), uuidText(entry.id),
                 QStringLiteral("| device:"), *code);
        tellScoreRefused(*code, *refusal, entry, peer);
        return;
    }

    const ScoreOutcome outcome =
        entry.kind == ScoreEntryKind::neutralDeduction ? recordDeduction(entry) : storeScore(entry);
    if (outcome != ScoreOutcome::stored && outcome != ScoreOutcome::duplicate)
        return;
    noteScoreTaken(*code, entry.apparatus);
    // Echo first, the durable write second, the acknowledgement last. A
    // duplicate is a judge resending what it was never told is safe: when
    // the entry is not on disk yet (the last write failed, or it was stored
    // by a retry or a replay), it is written now before it is acknowledged.
    if (outcome == ScoreOutcome::stored) {
        // As received, under the judge id and in the judge place it was taken as.
        ScoreLog echoed = received;
        echoed.judgeID = entry.judgeID;
        echoed.judgeSlot = entry.judgeSlot;
        sendToAllConnected(scoreMessage(meet_.id, echoed));
    }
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

void HostController::handleScoreCorrected(const ScoreLog& entry, const Peer& peer)
{
    const ScoreLog* stored = scoreBook_.find(entry.id);
    if (!stored) {
        logLine(QStringLiteral("⚠️ scoreCorrected recibido sin original — ignorado para evitar duplicados"));
        return;
    }
    // Only the device that made the entry corrects it.
    if (!deviceMatchesPeer(stored->deviceID, peer, "scoreCorrected"))
        return;
    const std::optional<QString> code = senderDevice(peer);
    if (!code || !ownsEntry(*code, *stored)) {
        logItems(QStringLiteral("⛔️ scoreCorrected ignored — the entry is not the sender's:"), uuidText(entry.id),
                 QStringLiteral("| peer:"), peer.displayName);
        return;
    }
    // The corrected entry stays within the bounds of its own kind.
    ScoreLog merged = *stored;
    merged.correctedValue = entry.correctedValue;
    merged.correctedAt = entry.correctedAt;
    if (const std::optional<QString> violation = JudgeMessageBounds::entryViolation(merged)) {
        logItems(QStringLiteral("⛔️ scoreCorrected ignored —"), *violation, QStringLiteral("| score:"), uuidText(entry.id));
        return;
    }
    const std::optional<ScoreLog> corrected = scoreBook_.applyCorrection(entry);
    if (!corrected)
        return;
    const QUuid athleteID = corrected->athleteID;
    const EventType event = corrected->apparatus;
    Q_EMIT scoreLogsChanged();
    // A changed entry is journaled with the scores arriving with it, and
    // reaches the snapshot like every other change of the logs.
    JournalRecord record;
    record.kind = JournalRecord::Kind::correction;
    record.meetID = meet_.id;
    record.entry = *corrected;
    journalChangeSoon(record);
    scheduleAutosave(QStringLiteral("updateSession"));
    publishAthleteScoreToBoard(athleteID, event);
}

void HostController::handleScoreIssue(const ScoreIssue& issue, const Peer& peer)
{
    // A report names the entry it is about; that entry must be the sender's.
    if (issue.originalScoreID)
        if (const ScoreLog* stored = scoreBook_.find(*issue.originalScoreID)) {
            if (!deviceMatchesPeer(stored->deviceID, peer, "scoreIssue"))
                return;
            const std::optional<QString> code = senderDevice(peer);
            if (!code || !ownsEntry(*code, *stored)) {
                logItems(QStringLiteral("⛔️ scoreIssue ignored — the entry is not the sender's:"),
                         uuidText(*issue.originalScoreID), QStringLiteral("| peer:"), peer.displayName);
                return;
            }
        }
    hostCorrectScore(issue);
}

void HostController::handleUpdateFinalResult(const QUuid& athleteID, EventType event, double deduction, const Peer& peer)
{
    if (const std::optional<QString> refusal = finalRefusal(peer, athleteID, event)) {
        logItems(QStringLiteral("⛔️ updateFinalResult refused — %1:").arg(*refusal), uuidText(athleteID),
                 rawValue(event), QStringLiteral("| peer:"), peer.displayName);
        return;
    }
    if (const qsizetype position = finalResultPosition(athleteID, event); position >= 0) {
        finalResults_[position].neutralDeduction = deduction;
        finalChanges_.note(athleteID);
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
    finalChanges_.note(athleteID);
    Q_EMIT finalResultsChanged();
}

// Two judge devices send on connections of their own, so one judge's
// finalize can reach the host before the partner's score that was sent
// earlier, or the partner scores late. Such a finalize waits for the entries
// it needs (one per athlete and event of the roster, so the waits stay
// bounded by it).
void HostController::handleFinalizeScore(const QUuid& athleteID, EventType event, const Peer& peer)
{
    if (const std::optional<QString> refusal = finalRefusal(peer, athleteID, event)) {
        logItems(QStringLiteral("⛔️ finalizeScore refused — %1:").arg(*refusal), uuidText(athleteID), rawValue(event),
                 QStringLiteral("| peer:"), peer.displayName);
        return;
    }
    if (!scoreBook_.finalScoreOf(athleteID, event)) {
        // The head judge asked for the final: it is made when the second
        // score arrives, however late. The director hears of the wait at
        // once when no second device judges the event, else once it lasted.
        const AthleteEventKey key{athleteID, event};
        const quint64 hold = ++finalizeHolds_;
        heldFinalizes_.insert(key, hold);
        finalizeLog_.log(peer.displayName, QStringLiteral("⏳ Finalize held lines of ") + peer.displayName,
                         QStringLiteral("⏳ Finalize held for the partner's score: ") + uuidText(athleteID)
                             + QLatin1Char(' ') + rawValue(event));
        if (judgeDevicesOn(event) < 2) {
            tellFinalWaits(key, true);
            return;
        }
        QTimer::singleShot(durations_.finalizeHoldMs, this, [this, key, hold] {
            const auto held = heldFinalizes_.constFind(key);
            if (held != heldFinalizes_.cend() && *held == hold)
                tellFinalWaits(key, judgeDevicesOn(key.event) < 2);
        });
        return;
    }
    publishAthleteScoreToBoard(athleteID, event);
    checkGroupRotation(athleteID, event);
}

void HostController::releaseHeldFinalize(const AthleteEventKey& key)
{
    if (!heldFinalizes_.contains(key) || !scoreBook_.finalScoreOf(key.athleteID, key.event))
        return;
    heldFinalizes_.remove(key);
    logItems(QStringLiteral("✅ Held finalize applied:"), uuidText(key.athleteID), rawValue(key.event));
    publishAthleteScoreToBoard(key.athleteID, key.event);
    checkGroupRotation(key.athleteID, key.event);
    withdrawRefusal(finalWaitAction(key));
}

void HostController::followStoredEntry(const AthleteEventKey& key)
{
    if (!heldFinalizes_.contains(key) && !hasFinalizedResult(key.athleteID, key.event))
        return;
    // After the entry's echo, as a judge's correction of a final.
    QTimer::singleShot(0, this, [this, key] {
        if (heldFinalizes_.contains(key)) {
            releaseHeldFinalize(key);
            return;
        }
        if (!hasFinalizedResult(key.athleteID, key.event))
            return;
        logItems(QStringLiteral("🔁 Final made again after a new entry:"), uuidText(key.athleteID), rawValue(key.event));
        publishAthleteScoreToBoard(key.athleteID, key.event);
    });
}

ScoreOutcome HostController::recordDeduction(const ScoreLog& entry)
{
    if (scoreBook_.isDuplicate(entry))
        return ScoreOutcome::duplicate;
    const Athlete* athlete = rosterAthlete(entry.athleteID);
    if (!athlete) {
        logItems(QStringLiteral("⛔️ Deduction ignored — athlete not in the roster:"), uuidText(entry.athleteID));
        tellScoreRefused(entry.deviceID, ScoreRefusal::athleteNotInRoster, entry);
        return ScoreOutcome::ignored;
    }
    if (athlete->isScratched) {
        logLine(QStringLiteral("⛔️ Deduction ignored — athlete SCRATCHED"));
        tellScoreRefused(entry.deviceID, ScoreRefusal::athleteScratched, entry);
        return ScoreOutcome::ignored;
    }
    if (scoreBook_.storeDeduction(entry, isSessionOrMeetCompleted(entry, *athlete)) != ScoreOutcome::stored) {
        tellScoreRefused(entry.deviceID, ignoredBecause(entry, *athlete), entry);
        return ScoreOutcome::ignored;
    }
    autosaver_.noteStored(entry.id);
    Q_EMIT scoreLogsChanged();
    scheduleAutosave(QStringLiteral("updateSession"));
    // A final on the board follows the deduction, as the official results do.
    followStoredEntry({entry.athleteID, entry.apparatus});
    return ScoreOutcome::stored;
}

// ---- Assignments and the judge ids they give ---------------------------------

void HostController::noteAssignmentGiven(const ConnectedJudge& judge, const JudgeAssignment& assignment)
{
    if (judge.deviceCode && isApparatusEvent(assignment.apparatus))
        judgeGrants_.give(*judge.deviceCode, assignment.judgeID);
    if (judge.deviceCode)
        judgeLists_.told(*judge.deviceCode, isApparatusEvent(assignment.apparatus)
                                                ? std::optional<EventType>(assignment.apparatus)
                                                : std::nullopt);
}

void HostController::sendAssignment(const ConnectedJudge& judge, const JudgeAssignment& assignment, const Peer& peer)
{
    noteAssignmentGiven(judge, assignment);
    sendTo(judgeAssignmentMessage(meet_.id, assignment), peer);
}

void HostController::grantFromMeetState()
{
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.deviceCode)
            judgeGrants_.give(*judge.deviceCode, judge.id);
    for (const ScoreLog& log : scoreLogs())
        if (log.kind != ScoreEntryKind::scratch && !log.deviceID.isEmpty() && isApparatusEvent(log.apparatus))
            judgeGrants_.give(log.deviceID, log.judgeID);
}

// ---- Lookups -------------------------------------------------------------------

const Athlete* HostController::rosterAthlete(const QUuid& athleteID) const
{
    const auto build = [this] {
        rosterIndex_.clear();
        rosterIndex_.reserve(athletes_.size());
        for (qsizetype i = 0; i < athletes_.size(); ++i)
            if (!rosterIndex_.contains(athletes_.at(i).id)) // the first athlete of an id wins
                rosterIndex_.insert(athletes_.at(i).id, i);
        rosterIndexedSize_ = athletes_.size();
    };
    if (rosterIndexedSize_ != athletes_.size())
        build();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = rosterIndex_.constFind(athleteID);
        if (found == rosterIndex_.cend())
            return nullptr;
        if (*found < athletes_.size() && athletes_.at(*found).id == athleteID)
            return &athletes_.at(*found);
        build(); // the roster moved since
    }
    return nullptr;
}

void HostController::indexFinalResults(bool whole) const
{
    const auto add = [this](qsizetype i) {
        const FinalResult& result = finalResults_.at(i);
        const AthleteEventKey key{result.athleteID, result.apparatus};
        if (!finalIndex_.contains(key)) // the first result of an athlete and event wins
            finalIndex_.insert(key, i);
        finalsByAthlete_[result.athleteID].push_back(i);
    };
    if (whole || finalIndexedSize_ < 0 || finalIndexedSize_ > finalResults_.size()) {
        finalIndex_.clear();
        finalsByAthlete_.clear();
        finalIndex_.reserve(finalResults_.size());
        finalIndexedSize_ = 0;
    }
    // Results are only appended between the changes that drop the index:
    // the new ones join it.
    for (qsizetype i = finalIndexedSize_; i < finalResults_.size(); ++i)
        add(i);
    finalIndexedSize_ = finalResults_.size();
}

double HostController::finalScoreSum(const QUuid& athleteID) const
{
    indexFinalResults(false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        double sum = 0;
        bool moved = false;
        for (qsizetype position : finalsByAthlete_.value(athleteID)) {
            if (position >= finalResults_.size() || finalResults_.at(position).athleteID != athleteID) {
                moved = true;
                break;
            }
            sum += finalResults_.at(position).finalScore;
        }
        if (!moved)
            return sum;
        indexFinalResults(true); // the results moved since
    }
    return 0;
}

qsizetype HostController::finalResultPosition(const QUuid& athleteID, EventType event) const
{
    indexFinalResults(false);
    const AthleteEventKey key{athleteID, event};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = finalIndex_.constFind(key);
        if (found == finalIndex_.cend())
            return -1;
        if (*found < finalResults_.size() && finalResults_.at(*found).athleteID == athleteID
            && finalResults_.at(*found).apparatus == event)
            return *found;
        indexFinalResults(true); // the results moved since
    }
    return -1;
}

} // namespace corvexa
