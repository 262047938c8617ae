// The score of an athlete on an event: every change of it, a judge's entry,
// a deduction, a correction or a finalize, goes to the score book's one
// function (ScoreBook::apply), and what the book did is acted on here: the
// stored entry's athlete becomes current, the director hears of a final
// already made that changed, an entry whose order with what stands cannot
// be told becomes a question for her (a lasting notice, and her choice),
// and a final made or changed goes to the results, the board and the
// tablets. Also the retry of an entry whose athlete is not loaded yet, and
// the replay of the entries held while a restore was pending.

#include "host/HostController.h"

#include <QTimer>

#include <algorithm>

#include "host/HostDurations.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetJournal.h"
#include "model/Texts.h"

namespace corvexa {

namespace {
// An entry whose athlete never appears is given up after this many retries.
constexpr int kMaxAthleteRetries = 20;
// Entries waiting for their athletes at once, in all and from one device: a
// device that sends scores for athletes nobody loaded cannot fill the host
// with retries, nor take the room of the other judges.
constexpr qsizetype kMaxWaitingForAthletes = 256;
constexpr qsizetype kMaxWaitingForAthletesPerDevice = 32;

bool blank(const std::optional<QString>& name)
{
    return !name || name->trimmed().isEmpty();
}

QString scoreText(double value)
{
    return QString::number(value, 'f', 3);
}

QString athleteName(const Athlete& athlete)
{
    return athlete.firstName + QLatin1Char(' ') + athlete.lastName;
}
} // namespace

bool HostController::isSessionOrMeetCompleted(const ScoreLog& entry, const Athlete& athlete) const
{
    if (isRestoringMeet_)
        return false;
    if (meet_.phase == MeetPhase::completed && !isRecoveringFromCrash_)
        return true;
    const QUuid target = plan_.activeID().value_or(entry.sessionID);
    for (const MeetSession& session : plan_.sessions())
        if (session.id == target) {
            if (session.status == SessionStatus::completed)
                return true;
            break;
        }
    if (plan_.activeID())
        return false;
    bool inCompleted = false;
    bool inActive = false;
    for (const MeetSession& session : plan_.sessions()) {
        if (!session.athleteIDs.contains(athlete.id))
            continue;
        inCompleted = inCompleted || session.status == SessionStatus::completed;
        inActive = inActive || session.status == SessionStatus::active;
    }
    return inCompleted && !inActive;
}

bool HostController::meetHasEnded() const
{
    return meet_.phase == MeetPhase::completed && !isRecoveringFromCrash_ && !isRestoringMeet_;
}

QStringList HostController::devicesJudging(EventType event) const
{
    QStringList codes;
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.deviceCode && !judge.deviceCode->isEmpty() && judge.assignedEvents.contains(event)
            && !removedDevices_.contains(*judge.deviceCode) && !codes.contains(*judge.deviceCode))
            codes.push_back(*judge.deviceCode);
    return codes;
}

ScoreChange HostController::entryChange(const ScoreLog& entry, const Athlete& athlete,
                                        std::optional<JudgeSlot> place) const
{
    ScoreChange change;
    change.kind = ScoreChange::Kind::entry;
    ScoreLog copy = entry;
    if (place)
        copy.judgeSlot = place;
    if (plan_.activeID())
        copy.sessionID = *plan_.activeID();
    if (blank(copy.judgeName))
        for (const ConnectedJudge& judge : connectedJudges_)
            if (judge.deviceCode && *judge.deviceCode == entry.deviceID) {
                if (!blank(judge.judgeLabel))
                    copy.judgeName = judge.judgeLabel;
                break;
            }
    if (blank(copy.judgeName) && copy.judgeSlot)
        copy.judgeName = QStringLiteral("Judge ") + rawValue(*copy.judgeSlot);
    change.entry = copy;
    change.device = entry.deviceID;
    change.place = place;
    change.judging = devicesJudging(entry.apparatus);
    change.at = Clock::nowDate();
    change.conditions.meetEnded = meetHasEnded();
    change.conditions.athleteScratched = athlete.isScratched;
    change.conditions.sessionCompleted = isSessionOrMeetCompleted(entry, athlete);
    return change;
}

ScoreChangeOutcome HostController::applyScoreChange(ScoreChange& change)
{
    scoreBook_.stamp(change);
    const quint64 questions = scoreBook_.openQuestions().revision();
    const ScoreChangeOutcome outcome = scoreBook_.apply(change);
    // A question opened, changed (its entry corrected) or closed: the
    // notices follow the book.
    const bool askedCorrected = change.kind == ScoreChange::Kind::correction && outcome.outcome == ScoreOutcome::stored
        && scoreBook_.askedEntry(change.entry.id);
    if (scoreBook_.openQuestions().revision() != questions || outcome.outcome == ScoreOutcome::undecidable
        || askedCorrected)
        Q_EMIT scoreChoicesChanged();
    if (askedCorrected) {
        // Kept by the snapshot with the question.
        scheduleAutosave(QStringLiteral("updateSession"));
        return outcome;
    }
    if (outcome.outcome != ScoreOutcome::stored || change.kind == ScoreChange::Kind::finalize)
        return outcome;
    if (change.kind == ScoreChange::Kind::entry)
        autosaver_.noteStored(change.entry.id);
    Q_EMIT scoreLogsChanged();
    const ScoreLog& entry = change.entry;
    if (change.kind == ScoreChange::Kind::entry && entry.kind != ScoreEntryKind::neutralDeduction) {
        // The athlete becomes current, unless another session than the
        // running one holds her (a late entry of the morning's).
        const QSet<QUuid>* scope = plan_.scope();
        if (const Athlete* athlete = roster_.find(entry.athleteID); athlete && (!scope || scope->contains(athlete->id))) {
            currentIndex_ = int(athlete - roster_.athletes().constData());
            CurrentState current = currentState_;
            current.currentAthleteID = entry.athleteID;
            if (entry.apparatus != EventType::unassigned)
                current.currentEvent = entry.apparatus;
            setCurrentState(current);
        }
        setLastScoredApparatus(entry.apparatus);
        checkGroupRotation(entry.athleteID, entry.apparatus);
    }
    if (outcome.finalChange)
        tellFinalChanged(*outcome.finalChange);
    scheduleAutosave(QStringLiteral("updateSession"));
    return outcome;
}

void HostController::followFinal(const AthleteEventKey& key, const ScoreChangeOutcome& outcome, bool afterEcho)
{
    if (outcome.finalMade()) {
        // The finalize that waited for this change: made now.
        finalizeHolds_.remove(key);
        logItems(QStringLiteral("✅ Held finalize applied:"), uuidText(key.athleteID), rawValue(key.event));
        withdrawRefusal(finalWaitAction(key));
    } else if (outcome.finalChanged()) {
        logItems(QStringLiteral("🔁 Final made again after a change:"), uuidText(key.athleteID), rawValue(key.event));
    } else {
        return;
    }
    // On the board, the tablets and in the results (after the entry's echo).
    const bool made = outcome.finalMade();
    const auto remake = [this, key, made] {
        remakeFinal(key);
        if (made)
            checkGroupRotation(key.athleteID, key.event);
    };
    if (afterEcho)
        QTimer::singleShot(0, this, remake);
    else
        remake();
}

void HostController::tellFinalChanged(const FinalChange& change)
{
    const Athlete* athlete = roster_.find(change.athleteID);
    const QString by = change.cause == FinalChangeCause::choice ? localizedText(QStringLiteral("final_changed_by_choice"))
        : change.by == QStringLiteral("HOST")                  ? localizedText(QStringLiteral("final_changed_by_host"))
                                                               : change.by;
    const QString text = localizedText(QStringLiteral("final_changed"))
                             .arg(athlete ? athleteName(*athlete) : uuidText(change.athleteID),
                                  displayName(change.apparatus), scoreText(change.from), scoreText(change.to), by);
    logItems(QStringLiteral("📝 Final changed:"), uuidText(change.athleteID), rawValue(change.apparatus),
             scoreText(change.from), QStringLiteral("→"), scoreText(change.to), QStringLiteral("| by:"), change.by);
    postSystemNotice(text, NoticeKind::info);
}

bool HostController::chooseScore(const QUuid& entryID, bool entryCounts)
{
    if (!chooseScoreNow(entryID, entryCounts)) {
        // A change of a choice that a later entry settled: the director
        // hears what counts instead.
        const ScoreChoice* latest = scoreBook_.openQuestions().find(entryID) ? nullptr
                                                                             : scoreBook_.latestChoiceOf(entryID);
        if (latest && latest->entryCounts != entryCounts) {
            const Athlete* athlete = roster_.find(latest->entry.athleteID);
            const AthleteEventKey key{latest->entry.athleteID, latest->entry.apparatus};
            // What counts in that judge place now: the latest entry there.
            const ScoreLog* now = nullptr;
            const std::optional<JudgeSlot> place = latest->standing.judgeSlot ? latest->standing.judgeSlot
                                                                              : latest->entry.judgeSlot;
            for (const ScoreLog* entry : scoreBook_.entriesOf(key.athleteID, key.event))
                if (entry->kind == latest->entry.kind && (!place || entry->judgeSlot == place))
                    now = entry;
            postSystemNotice(localizedText(QStringLiteral("choice_not_changed"))
                                 .arg(athlete ? athleteName(*athlete) : uuidText(key.athleteID),
                                      displayName(key.event),
                                      now ? scoreText(now->judgeValue()) : QStringLiteral("—"),
                                      now && !now->deviceID.isEmpty() ? now->deviceID : QStringLiteral("HOST")),
                             NoticeKind::error);
        }
        return false;
    }
    Q_EMIT scoreChoicesChanged();
    return true;
}

qsizetype HostController::chooseScores(const QString& deviceCode, EventType event, bool entryCounts)
{
    return cardChoices_.start({deviceCode, event}, scoreBook_.openQuestions().entriesOf({deviceCode, event}),
                              entryCounts);
}

bool HostController::chooseScoreNow(const QUuid& entryID, bool entryCounts)
{
    // An open question, or one the director settled before.
    const ScoreLog* asked = nullptr;
    if (const ScoreQuestion* open = scoreBook_.openQuestions().find(entryID))
        asked = &open->entry;
    else if (const ScoreChoice* made = scoreBook_.latestChoiceOf(entryID))
        asked = &made->entry;
    if (!asked)
        return false;
    ScoreChange change;
    change.kind = ScoreChange::Kind::choice;
    change.entry.id = entryID;
    change.entry.athleteID = asked->athleteID;
    change.entry.apparatus = asked->apparatus;
    change.entryCounts = entryCounts;
    change.at = Clock::nowDate();
    const AthleteEventKey key{change.entry.athleteID, change.entry.apparatus};
    const ScoreChangeOutcome outcome = applyScoreChange(change);
    if (outcome.outcome != ScoreOutcome::stored)
        return false;
    // The board and the tablets hear of the choice once it is safe on disk:
    // a crash before then brings the question back, and nobody has seen an
    // answer the host no longer knows.
    autosaver_.secureSoon(recordOf(change, meet_.id), [this, key, outcome, meetID = meet_.id](bool safe) {
        if (!safe)
            logItems(QStringLiteral("❌ Choice not journaled; the snapshot will hold it:"), uuidText(key.athleteID),
                     rawValue(key.event));
        if (meet_.id != meetID)
            return;
        followFinal(key, outcome, false);
        // A choice asks for no final: a final made already is shown again.
        if (outcome.stored && scoreBook_.madeFinal(key))
            publishAthleteScoreToBoard(key.athleteID, key.event);
    });
    if (!outcome.stored)
        scheduleAutosave(QStringLiteral("updateSession"));
    return true;
}

ScoreOutcome HostController::storeScore(const ScoreLog& entry)
{
    return storeScore(entry, 0, nullptr);
}

ScoreOutcome HostController::storeScore(const ScoreLog& entry, int retry, ScoreChange* applied)
{
    // While a restore is applied, entries wait for it.
    if (isRestoringMeet_) {
        if (scoreBook_.hold(meet_.id, entry))
            logItems(QStringLiteral("⏳ Score queued during restore:"), uuidText(entry.id));
        return ScoreOutcome::deferred;
    }
    if (scoreBook_.isDuplicate(entry))
        return ScoreOutcome::duplicate;
    activeMeetID_ = meet_.id;
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.id == entry.judgeID && !judge.isOnline) {
            logItems(QStringLiteral("⚠️ Score received from judge not marked online yet:"), uuidText(entry.judgeID));
            break;
        }
    // The athlete must be loaded; retried every 0.5 s for a while.
    const Athlete* athlete = roster_.find(entry.athleteID);
    if (!athlete)
        return waitForAthlete(entry, retry);
    return takeEntry(entry, *athlete, applied);
}

ScoreOutcome HostController::takeEntry(const ScoreLog& entry, const Athlete& athlete, ScoreChange* applied)
{
    ScoreChange change = entryChange(entry, athlete, judgePlaces_.slotOf(entry.deviceID, entry.apparatus));
    const ScoreChangeOutcome outcome = applyScoreChange(change);
    if (applied)
        *applied = change;
    if (outcome.outcome == ScoreOutcome::ignored)
        tellScoreRefused(entry.deviceID, ignoredBecause(entry, athlete), entry);
    followFinal({entry.athleteID, entry.apparatus}, outcome, true);
    return outcome.outcome;
}

ScoreOutcome HostController::recordDeduction(const ScoreLog& entry)
{
    return recordDeduction(entry, nullptr);
}

ScoreOutcome HostController::recordDeduction(const ScoreLog& entry, ScoreChange* applied)
{
    if (scoreBook_.isDuplicate(entry))
        return ScoreOutcome::duplicate;
    const Athlete* athlete = roster_.find(entry.athleteID);
    if (!athlete) {
        logItems(QStringLiteral("⛔️ Deduction ignored — athlete not in the roster:"), uuidText(entry.athleteID));
        tellScoreRefused(entry.deviceID, ScoreRefusal::athleteNotInRoster, entry);
        return ScoreOutcome::ignored;
    }
    return takeEntry(entry, *athlete, applied);
}

ScoreOutcome HostController::waitForAthlete(const ScoreLog& entry, int retry)
{
    if (retry == 0) {
        // The same entry sent again while it waits: its retries go on.
        if (athleteWaits_.contains(entry.id))
            return ScoreOutcome::deferred;
        const qsizetype fromDevice = std::count(athleteWaits_.cbegin(), athleteWaits_.cend(), entry.deviceID);
        if (athleteWaits_.size() >= kMaxWaitingForAthletes || fromDevice >= kMaxWaitingForAthletesPerDevice) {
            logItems(QStringLiteral("⛔️ Score refused — too many scores wait for athletes not loaded:"),
                     uuidText(entry.id), QStringLiteral("| device:"), entry.deviceID);
            tellScoreRefused(entry.deviceID, ScoreRefusal::athleteNotInRoster, entry);
            return ScoreOutcome::ignored;
        }
        // One line per entry, not per retry.
        logItems(QStringLiteral("⚠️ Athlete not loaded yet, retrying score in 0.5s"), QStringLiteral("| score:"),
                 uuidText(entry.id));
    } else if (retry >= kMaxAthleteRetries) {
        logItems(QStringLiteral("❌ Score dropped — athlete never loaded:"), uuidText(entry.id));
        tellScoreRefused(entry.deviceID, ScoreRefusal::athleteNotInRoster, entry);
        return ScoreOutcome::ignored;
    }
    athleteWaits_.insert(entry.id, entry.deviceID);
    QTimer::singleShot(durations_.scoreRetryMs, this, [this, entry, retry] {
        athleteWaits_.remove(entry.id);
        storeScore(entry, retry + 1, nullptr);
    });
    return ScoreOutcome::deferred;
}

void HostController::flushQueuedScores()
{
    if (scoreBook_.scoresQueuedDuringRestore().isEmpty())
        return;
    const QList<HeldScore> queued = scoreBook_.takeHeld();
    // Scores sent for another meet than the restored one have no place in it.
    int dropped = 0;
    for (const HeldScore& held : queued) {
        if (held.meetID != meet_.id) {
            ++dropped;
            continue;
        }
        if (!takeHeldScore(held.entry, held.deviceCode))
            ++dropped;
    }
    if (const int otherMeet = int(std::count_if(queued.cbegin(), queued.cend(),
                                                [&](const HeldScore& held) { return held.meetID != meet_.id; }));
        otherMeet > 0)
        logItems(QStringLiteral("⛔️ Queued scores of another meet dropped:"), QString::number(otherMeet),
                 QStringLiteral("| restored meet:"), uuidText(meet_.id));
    logItems(QStringLiteral("♻️ flushed queued scores count:"), QString::number(queued.size() - dropped));
}

bool HostController::takeHeldScore(const ScoreLog& held, const QString& deviceCode)
{
    // A device's entry gets the checks of one arriving now, against the restored meet.
    ScoreLog entry = held;
    if (!deviceCode.isEmpty()) {
        // One made under an earlier code of the device's tablet is the device's now.
        if (entry.deviceID.isEmpty() || isOwnCode(entry.deviceID, deviceCode))
            entry.deviceID = deviceCode;
        std::optional<ScoreRefusal> refusal = deviceEntryRefusal(entry, deviceCode);
        if (!refusal) {
            landAsNow(entry, deviceCode);
            if (!placeFor(deviceCode, entry.apparatus))
                refusal = ScoreRefusal::noJudgePlace;
        }
        if (refusal) {
            logItems(QStringLiteral("⛔️ Queued score refused — %1:").arg(refusalReason(*refusal)), uuidText(entry.id),
                     QStringLiteral("| device:"), deviceCode);
            tellScoreRefused(deviceCode, *refusal, entry);
            return false;
        }
    }
    storeScore(entry);
    return true;
}

void HostController::takeHeldMessages()
{
    if (heldMessages_.isEmpty())
        return;
    // In the order they came, each as if it arrived now from its device
    // (the restored meet's rules and places; after END MEET, refused).
    const QList<HeldMessages::Held> held = heldMessages_.take();
    int taken = 0;
    int otherMeet = 0;
    for (const HeldMessages::Held& h : held) {
        if (h.message.meetID() != meet_.id) {
            ++otherMeet;
            continue;
        }
        ++taken;
        scoreBook_.heard(h.deviceCode, h.peer.number);
        if (refusedAfterMeetEnded(h.message, h.peer))
            continue;
        if (const auto* score = h.message.get<message::Score>()) {
            // Held scores are not answered: the tablet sends again what it
            // was not told is safe, and hears then.
            takeHeldScore(score->score, h.deviceCode);
            continue;
        }
        dispatchMessage(h.message, h.peer);
    }
    if (otherMeet > 0)
        logItems(QStringLiteral("⛔️ Queued messages of another meet dropped:"), QString::number(otherMeet),
                 QStringLiteral("| restored meet:"), uuidText(meet_.id));
    logItems(QStringLiteral("♻️ taken held messages count:"), QString::number(taken));
}

QList<AthleteEventKey> HostController::waitingFinalizes() const
{
    QList<AthleteEventKey> waiting(scoreBook_.waiting().cbegin(), scoreBook_.waiting().cend());
    QList<QUuid> ids;
    ids.reserve(waiting.size());
    for (const AthleteEventKey& key : waiting)
        ids.push_back(key.athleteID);
    const QHash<QUuid, qsizetype> positions = roster_.positions(ids);
    const QList<EventType> events = allEventTypes();
    std::sort(waiting.begin(), waiting.end(), [&](const AthleteEventKey& a, const AthleteEventKey& b) {
        if (a.event != b.event)
            return events.indexOf(a.event) < events.indexOf(b.event);
        const qsizetype pa = positions.value(a.athleteID, roster_.athletes().size());
        const qsizetype pb = positions.value(b.athleteID, roster_.athletes().size());
        if (pa != pb)
            return pa < pb;
        return a.athleteID < b.athleteID;
    });
    return waiting;
}

} // namespace corvexa
