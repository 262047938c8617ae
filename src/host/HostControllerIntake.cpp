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
// roster on it, from a device that holds a judge place there. A removed
// device has no rights left. After END MEET no device message changes a
// score or a final: each is refused and told before it comes here
// (refusedAfterMeetEnded). Which entry counts is the
// score book's one rule (ScoreBook::apply): a device's new entry replaces
// its earlier one of the athlete on the event, so what the host keeps grows
// with the roster and the devices, never with what a device sends. Anything
// else is refused with one log line.
//
// "scoreAck" tells a judge device that the host holds its score safely, so it
// goes out only after the score is on disk: a synced record of the score
// journal beside a snapshot of the meet, or the snapshot itself when none was
// written yet (or after its writing was deliberately skipped). An entry that
// does not count (made before what stands, or not to be ordered with it) is
// answered all the same, once it is journaled, so that the tablet stops
// resending it; a resend gets the same answer. When the write fails the judge keeps the
// entry and sends it again; the resent entry is then a duplicate, and the
// write is tried again before it is acknowledged. The same holds for an
// entry that was stored without an answer (by the retry of an athlete not
// loaded yet, or the replay after a restore): its duplicate is acknowledged
// only once a snapshot holding it has been written.

#include "host/HostController.h"

#include <QTimer>

#include "host/HostMessages.h"
#include "link/HostLinkServer.h"
#include "link/HostMCManager.h"
#include "link/JudgeMessageBounds.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetJournal.h"
#include "model/ScoreChoices.h"
#include "model/ScoreRule.h"
#include "model/Texts.h"

namespace corvexa {

namespace {
// A final's athlete and event, as a finalize or a refusal names them.
ScoreLog entryNaming(const QUuid& athleteID, EventType event)
{
    ScoreLog named;
    named.athleteID = athleteID;
    named.apparatus = event;
    return named;
}
} // namespace

bool HostController::deviceMatchesPeer(const QString& deviceID, const Peer& peer, const char* kind)
{
    if (deviceID.isEmpty())
        return true;
    if (senderDevice(peer) == deviceID)
        return true;
    // A paired device never speaks for another one.
    logOtherDevicesCode(kind, deviceID, peer);
    return false;
}

void HostController::logOtherDevicesCode(const char* kind, const QString& deviceID, const Peer& peer)
{
    // Bounded by the sender and kind, whatever codes it names.
    const QString refused = QStringLiteral("⛔️ %1 ignored — device id is not the sender's:").arg(QLatin1String(kind));
    meetEndedLog_.log(peer.displayName + QStringLiteral("\nother device\n") + QLatin1String(kind),
                      refused + QStringLiteral(" from ") + peer.displayName,
                      refused + u' ' + deviceID + QStringLiteral(" | peer: ") + peer.displayName);
}

bool HostController::speaksForEntryDevice(const QString& entryDevice, const ScoreLog& about, const Peer& peer,
                                          const char* kind)
{
    // One in another code's name (a tablet paired again under a new code
    // without the key that shows it is the same, or another device) is
    // refused as a score in that name is: the director told naming both
    // codes, the device answered with who it is now.
    const std::optional<QString> code = senderDevice(peer);
    if ((code && isOwnCode(entryDevice, *code)) || deviceMatchesPeer(entryDevice, peer, kind))
        return true;
    if (code)
        tellScoreRefused(*code, ScoreRefusal::otherDevice, about, peer);
    return false;
}

bool HostController::isOwnCode(const QString& code, const QString& deviceCode) const
{
    if (code == deviceCode)
        return true;
    const HostLinkServer* server = mcManager_->linkServer();
    return server && !code.isEmpty() && server->deviceBindings().formerCodes(deviceCode).contains(code);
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

std::optional<ScoreRefusal> HostController::deviceEntryRefusal(const ScoreLog& entry, const QString& deviceCode) const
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
    if (const Athlete* athlete = roster_.find(entry.athleteID);
        athlete && !athlete->isScratched && !isRestoringMeet_ && !lineup().listsOn(*athlete, entry.apparatus))
        return ScoreRefusal::notOnList;
    // Under an earlier judge id, only one of the device's own (given to it
    // under an earlier code of its tablet too).
    if (entry.judgeID != judge->id && !isOwnCode(judgeGrants_.deviceOf(entry.judgeID).value_or(QString()), deviceCode))
        return ScoreRefusal::otherJudge;
    return std::nullopt;
}

void HostController::landAsNow(ScoreLog& entry, const QString& deviceCode) const
{
    if (const ConnectedJudge* judge = assignedJudge(deviceCode, entry.apparatus); judge && entry.judgeID != judge->id)
        entry.judgeID = judge->id;
}

bool HostController::ownsEntry(const QString& deviceCode, const ScoreLog& stored) const
{
    if (!stored.deviceID.isEmpty() && !isOwnCode(stored.deviceID, deviceCode))
        return false;
    // A removed device owns nothing any more.
    const ConnectedJudge* judge = judgeOfDevice(deviceCode);
    if (!judge || removedDevices_.contains(deviceCode))
        return false;
    return judge->id == stored.judgeID || isOwnCode(judgeGrants_.deviceOf(stored.judgeID).value_or(QString()), deviceCode);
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
    // A device without a judge place there is not one of the event's two judges.
    if (!judgePlaces_.slotOf(*code, event))
        return QStringLiteral("the device holds no judge place on the event");
    const Athlete* athlete = roster_.find(athleteID);
    if (!athlete)
        return QStringLiteral("athlete not in the roster");
    if (!athlete->events.contains(event))
        return QStringLiteral("athlete not on the event");
    if (!lineup().listsOn(*athlete, event))
        return QStringLiteral("the athlete is not on the event's list");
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
        // A score of the meet that a restore may still bring back was held
        // for the restore before it came here (holdForRestore); any other
        // meet's has no place here, whether or not a restore may come: the
        // tablet keeps it and the director hears.
        logItems(QStringLiteral("⛔️ Score ignored — wrong meet:"), uuidText(meetID), QStringLiteral("expected:"),
                 uuidText(meet_.id));
        tellScoreRefused(*code, ScoreRefusal::otherMeet, received, peer);
        return;
    }
    // An entry that names no device is its sender's; one made under an
    // earlier code of the sender's tablet (paired again under a new code,
    // as its key showed) is the device's now. One in the name of any other
    // device is refused, and the director told naming both codes.
    ScoreLog entry = received;
    if (!isOwnCode(entry.deviceID, *code) && !entry.deviceID.isEmpty()) {
        logOtherDevicesCode("score", entry.deviceID, peer);
        tellScoreRefused(*code, ScoreRefusal::otherDevice, entry, peer);
        return;
    }
    entry.deviceID = *code;
    std::optional<ScoreRefusal> refusal = deviceEntryRefusal(entry, *code);
    if (!refusal) {
        landAsNow(entry, *code);
        // The device judges in its place on the event; a third device,
        // while the two places are held, cannot be told whose place it takes.
        if (const std::optional<JudgeSlot> place = placeFor(*code, entry.apparatus))
            entry.judgeSlot = place;
        else
            refusal = ScoreRefusal::noJudgePlace;
    }
    if (refusal) {
        logItems(QStringLiteral("⛔️ Score refused — %1:").arg(refusalReason(*refusal)), uuidText(entry.id),
                 QStringLiteral("| device:"), *code);
        tellScoreRefused(*code, *refusal, entry, peer);
        return;
    }

    ScoreChange change;
    const ScoreOutcome outcome = entry.kind == ScoreEntryKind::neutralDeduction ? recordDeduction(entry, &change)
                                                                               : storeScore(entry, 0, &change);
    if (outcome == ScoreOutcome::deferred || outcome == ScoreOutcome::ignored)
        return;
    noteScoreTaken(*code, entry.apparatus);
    // Echo first, the durable write second, the acknowledgement last. A
    // duplicate is a judge resending what it was never told is safe: when
    // the entry is not on disk yet (the last write failed, or it was stored
    // by a retry or a replay), it is written now before it is acknowledged.
    // An entry that does not count is journaled (what it told of its
    // device's clock) and answered the same way.
    const ScoreLog* stored = scoreBook_.find(entry.id);
    if (outcome == ScoreOutcome::stored && stored) {
        // As received, under the judge id and in the judge place it was taken as.
        ScoreLog echoed = received;
        echoed.deviceID = stored->deviceID;
        echoed.judgeID = stored->judgeID;
        echoed.judgeSlot = stored->judgeSlot;
        sendToAllConnected(scoreMessage(meet_.id, echoed));
    }
    if (!autosaver_.needsWriteBeforeAck(outcome, entry.id)) {
        sendTo(scoreAckMessage(entry.id), peer);
        return;
    }
    JournalRecord record;
    if (outcome == ScoreOutcome::duplicate) {
        // Stored earlier without an answer: journaled as it stands.
        const Athlete* athlete = roster_.find(entry.athleteID);
        const ScoreLog& kept = stored ? *stored : entry;
        ScoreChange again = athlete ? entryChange(kept, *athlete, kept.judgeSlot) : ScoreChange{};
        again.entry = kept;
        record = recordOf(again, meet_.id);
    } else {
        record = recordOf(change, meet_.id);
    }
    // Scores that arrive together are made safe together, then acknowledged.
    autosaver_.secureSoon(record, [this, id = entry.id, peer](bool safe) {
        if (!safe) {
            logItems(QStringLiteral("❌ scoreAck withheld — snapshot not written:"), uuidText(id));
            return;
        }
        sendTo(scoreAckMessage(id), peer);
    });
}

namespace {

// A correction of an entry that counts no more (replaced in its place, kept
// out by a choice that cannot change now, or asked about and settled by a
// later entry), or of one the host never took, from the device that made
// it: nothing is changed. A correction gets no acknowledgement, so the
// device is answered with what the host holds (its full sync: that entry is
// not among the scores), and the director hears what was not taken.
void refuseCorrectionOfNoEntry(HostController& host, const ScoreLog& entry, const QString& code)
{
    const bool noMore = countsNoMore(host.scoreBook(), entry.id);
    if (noMore)
        logItems(QStringLiteral("⛔️ scoreCorrected refused — the entry no longer counts:"), uuidText(entry.id),
                 QStringLiteral("| device:"), code);
    else
        logLine(QStringLiteral("⚠️ scoreCorrected recibido sin original — ignorado para evitar duplicados"));
    host.fullSyncJudge(code);
    const Athlete* athlete = host.roster().find(entry.athleteID);
    host.postSystemNotice(localizedText(noMore ? QStringLiteral("correction_refused_counts_no_more")
                                               : QStringLiteral("correction_refused_no_entry"))
                              .arg(code,
                                   athlete ? athlete->firstName + QLatin1Char(' ') + athlete->lastName
                                           : localizedText(QStringLiteral("Unknown Athlete")),
                                   displayName(entry.apparatus),
                                   QString::number(entry.correctedValue.value_or(entry.value), 'f', 3)),
                          NoticeKind::error);
}

} // namespace

void HostController::handleScoreCorrected(const ScoreLog& entry, const Peer& peer)
{
    // The stored entry, the one the director is asked about, or one her
    // choice keeps out while it can still count: a correction of it follows
    // it (shown in the question, which is asked again for one kept out;
    // counted when chosen).
    const ScoreLog* stored = scoreBook_.find(entry.id);
    if (!stored)
        stored = scoreBook_.askedEntry(entry.id);
    const bool asked = stored && !scoreBook_.find(entry.id);
    if (!stored)
        stored = keptOutEntry(scoreBook_, entry.id);
    if (!stored) {
        if (const std::optional<QString> code = senderDevice(peer); code && isOwnCode(entry.deviceID, *code))
            refuseCorrectionOfNoEntry(*this, entry, *code);
        else
            logLine(QStringLiteral("⚠️ scoreCorrected recibido sin original — ignorado para evitar duplicados"));
        return;
    }
    const bool keptOut = !asked && !scoreBook_.find(entry.id);
    // Only the device that made the entry corrects it (under its code now
    // or an earlier one of its tablet).
    if (!speaksForEntryDevice(stored->deviceID, *stored, peer, "scoreCorrected"))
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
    ScoreChange change;
    change.kind = ScoreChange::Kind::correction;
    change.entry = entry;
    change.device = *code;
    change.place = judgePlaces_.slotOf(*code, stored->apparatus);
    change.judging = devicesJudging(stored->apparatus);
    change.at = Clock::nowDate();
    change.conditions.meetEnded = meetHasEnded();
    const ScoreChangeOutcome outcome = applyScoreChange(change);
    if (outcome.outcome != ScoreOutcome::stored || !outcome.stored)
        return;
    // A changed entry is journaled with the scores arriving with it (as it
    // stands after the correction), and reaches the snapshot like every
    // other change of the logs.
    change.entry = *outcome.stored;
    journalChangeSoon(recordOf(change, meet_.id));
    // An entry asked about counts in no final until the director chooses it.
    if (asked || keptOut) {
        logItems(QStringLiteral("❓ Correction of an entry the director is asked about — shown in the question:"),
                 uuidText(entry.id), QStringLiteral("| device:"), *code);
        return;
    }
    // The final follows the correction: made again, or made now when the
    // entries give one.
    const AthleteEventKey key{outcome.stored->athleteID, outcome.stored->apparatus};
    if (!scoreBook_.finalScoreOf(key.athleteID, key.event))
        return;
    if (!meetCountsAsLiveForFinals()) {
        followFinal(key, outcome, false);
        return;
    }
    if (!scoreBook_.madeFinal(key)) {
        ScoreChange made;
        made.kind = ScoreChange::Kind::finalize;
        made.entry = entryNaming(key.athleteID, key.event);
        made.device = *code;
        made.place = change.place;
        made.judging = change.judging;
        made.at = change.at;
        applyScoreChange(made);
        journalFinalize(made);
    }
    publishAthleteScoreToBoard(key.athleteID, key.event);
}

void HostController::handleScoreIssue(const ScoreIssue& issue, const Peer& peer)
{
    // A report names the entry it is about; that entry must be the sender's
    // (under its code now or an earlier one of its tablet).
    const ScoreLog* about = issue.originalScoreID ? scoreBook_.find(*issue.originalScoreID) : nullptr;
    if (about) {
        if (!speaksForEntryDevice(about->deviceID, *about, peer, "scoreIssue"))
            return;
        const std::optional<QString> code = senderDevice(peer);
        if (!code || !ownsEntry(*code, *about)) {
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
    // Her result there takes the deduction; without one, a result not
    // finalized, of 0, holds it.
    FinalResult result;
    result.id = QUuid::createUuid();
    result.athleteID = athleteID;
    result.apparatus = event;
    result.timestamp = Clock::nowDate();
    result.sessionID = plan_.activeID().value_or(QUuid::createUuid());
    result.neutralDeduction = deduction;
    finals_.setDeduction(result);
    Q_EMIT finalResultsChanged();
}

// Two judge devices send on connections of their own, so one judge's
// finalize can reach the host before the partner's score that was sent
// earlier, or the partner scores late. Such a finalize waits in the score
// book for the entries it needs (one per athlete and event of the roster,
// so the waits stay bounded by it), and a restart keeps it.
void HostController::handleFinalizeScore(const QUuid& athleteID, EventType event, const Peer& peer)
{
    const std::optional<QString> code = senderDevice(peer);
    if (const std::optional<QString> refusal = finalRefusal(peer, athleteID, event)) {
        logItems(QStringLiteral("⛔️ finalizeScore refused — %1:").arg(*refusal), uuidText(athleteID), rawValue(event),
                 QStringLiteral("| peer:"), peer.displayName);
        return;
    }
    if (!meetCountsAsLiveForFinals()) {
        logLine(QStringLiteral("⛔️ Not live (authoritative) — score ignored"));
        return;
    }
    ScoreChange change;
    change.kind = ScoreChange::Kind::finalize;
    change.entry = entryNaming(athleteID, event);
    change.device = *code;
    change.place = judgePlaces_.slotOf(*code, event);
    change.judging = devicesJudging(event);
    change.at = Clock::nowDate();
    const ScoreChangeOutcome outcome = applyScoreChange(change);
    if (outcome.outcome != ScoreOutcome::stored)
        return;
    journalFinalize(change);
    if (outcome.waiting) {
        // The head judge asked for the final: it is made when the second
        // score arrives, however late. The director hears of the wait at
        // once when no second device judges the event, else once it lasted.
        const AthleteEventKey key{athleteID, event};
        const quint64 hold = ++finalizeHoldCount_;
        finalizeHolds_.insert(key, hold);
        finalizeLog_.log(peer.displayName, QStringLiteral("⏳ Finalize held lines of ") + peer.displayName,
                         QStringLiteral("⏳ Finalize held for the partner's score: ") + uuidText(athleteID)
                             + QLatin1Char(' ') + rawValue(event));
        if (judgeDevicesOn(event) < 2) {
            tellFinalWaits(key, true);
            return;
        }
        QTimer::singleShot(durations_.finalizeHoldMs, this, [this, key, hold] {
            const auto held = finalizeHolds_.constFind(key);
            if (held != finalizeHolds_.cend() && *held == hold && scoreBook_.isWaiting(key))
                tellFinalWaits(key, judgeDevicesOn(key.event) < 2);
        });
        return;
    }
    // A wait told before is over.
    finalizeHolds_.remove({athleteID, event});
    withdrawRefusal(finalWaitAction({athleteID, event}));
    publishAthleteScoreToBoard(athleteID, event);
    checkGroupRotation(athleteID, event);
    scheduleAutosave(QStringLiteral("updateSession"));
}

void HostController::journalFinalize(const ScoreChange& change)
{
    journalChangeSoon(recordOf(change, meet_.id));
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
    for (const ScoreLog& log : scoreBook_.logs())
        if (log.kind != ScoreEntryKind::scratch && !log.deviceID.isEmpty() && isApparatusEvent(log.apparatus))
            judgeGrants_.give(log.deviceID, log.judgeID);
}

} // namespace corvexa
