// Score storage: what the host knows of one judge entry goes to the score
// book, which stores it, reports a duplicate, holds it during a restore or
// ignores it; the host retries an entry whose athlete is not loaded yet and
// makes a stored entry's athlete current. Also the replay of the entries held
// while a restore was pending.

#include "host/HostController.h"

#include <QTimer>

#include <algorithm>

#include "host/HostDurations.h"
#include "model/Log.h"

namespace corvexa {

namespace {
// An entry whose athlete never appears is given up after this many retries.
constexpr int kMaxAthleteRetries = 20;
// Entries waiting for their athletes at once, in all and from one device: a
// device that sends scores for athletes nobody loaded cannot fill the host
// with retries, nor take the room of the other judges.
constexpr qsizetype kMaxWaitingForAthletes = 256;
constexpr qsizetype kMaxWaitingForAthletesPerDevice = 32;
} // namespace

bool HostController::isSessionOrMeetCompleted(const ScoreLog& entry, const Athlete& athlete) const
{
    if (isRestoringMeet_)
        return false;
    if (meet_.phase == MeetPhase::completed && !isRecoveringFromCrash_)
        return true;
    const QUuid target = activeSessionID_.value_or(entry.sessionID);
    for (const MeetSession& session : sessions_)
        if (session.id == target) {
            if (session.status == SessionStatus::completed)
                return true;
            break;
        }
    if (activeSessionID_)
        return false;
    bool inCompleted = false;
    bool inActive = false;
    for (const MeetSession& session : sessions_) {
        if (!session.athleteIDs.contains(athlete.id))
            continue;
        inCompleted = inCompleted || session.status == SessionStatus::completed;
        inActive = inActive || session.status == SessionStatus::active;
    }
    return inCompleted && !inActive;
}

ScoreOutcome HostController::storeScore(const ScoreLog& entry)
{
    return storeScore(entry, 0);
}

ScoreOutcome HostController::storeScore(const ScoreLog& entry, int retry)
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
    ScoreContext context;
    context.activeSessionID = activeSessionID_;
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.deviceCode && *judge.deviceCode == entry.deviceID) {
            context.deviceLabel = judge.judgeLabel;
            break;
        }
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.id == entry.judgeID && !judge.isOnline) {
            logItems(QStringLiteral("⚠️ Score received from judge not marked online yet:"), uuidText(entry.judgeID));
            break;
        }
    // The athlete must be loaded; retried every 0.5 s for a while.
    const auto athlete = std::find_if(athletes_.cbegin(), athletes_.cend(),
                                      [&](const Athlete& a) { return a.id == entry.athleteID; });
    if (athlete == athletes_.cend())
        return waitForAthlete(entry, retry);
    context.athlete = &*athlete;
    context.completed = isSessionOrMeetCompleted(entry, *athlete);
    context.takesPlace = entry.judgeSlot && judgePlaces_.slotOf(entry.deviceID, entry.apparatus) == entry.judgeSlot;
    if (scoreBook_.store(entry, context) != ScoreOutcome::stored) {
        tellScoreRefused(entry.deviceID, ignoredBecause(entry, *athlete), entry);
        return ScoreOutcome::ignored;
    }
    autosaver_.noteStored(entry.id);

    // The athlete becomes current.
    currentIndex_ = int(athlete - athletes_.cbegin());
    CurrentState current = currentState_;
    current.currentAthleteID = entry.athleteID;
    if (entry.apparatus != EventType::unassigned)
        current.currentEvent = entry.apparatus;
    setCurrentState(current);
    Q_EMIT scoreLogsChanged();
    if (entry.kind != ScoreEntryKind::neutralDeduction) {
        setLastScoredApparatus(entry.apparatus);
        checkGroupRotation(entry.athleteID, entry.apparatus);
    }
    if (entry.kind != ScoreEntryKind::scratch)
        followStoredEntry({entry.athleteID, entry.apparatus});
    scheduleAutosave(QStringLiteral("updateSession"));
    return ScoreOutcome::stored;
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
        storeScore(entry, retry + 1);
    });
    return ScoreOutcome::deferred;
}

void HostController::flushQueuedScores()
{
    if (scoreBook_.held().isEmpty())
        return;
    const QList<HeldScore> queued = scoreBook_.takeHeld();
    // Scores sent for another meet than the restored one have no place in it.
    int dropped = 0;
    for (const HeldScore& held : queued) {
        if (held.meetID != meet_.id) {
            ++dropped;
            continue;
        }
        // A device's entry gets the checks of one arriving now, against the restored meet.
        ScoreLog entry = held.entry;
        if (!held.deviceCode.isEmpty()) {
            if (entry.deviceID.isEmpty())
                entry.deviceID = held.deviceCode;
            if (const std::optional<ScoreRefusal> refusal = deviceEntryRefusal(entry, held.deviceCode)) {
                logItems(QStringLiteral("⛔️ Queued score refused — %1:").arg(refusalReason(*refusal)),
                         uuidText(entry.id), QStringLiteral("| device:"), held.deviceCode);
                tellScoreRefused(held.deviceCode, *refusal, entry);
                ++dropped;
                continue;
            }
        }
        storeScore(entry);
    }
    if (const int otherMeet = int(std::count_if(queued.cbegin(), queued.cend(),
                                                [&](const HeldScore& held) { return held.meetID != meet_.id; }));
        otherMeet > 0)
        logItems(QStringLiteral("⛔️ Queued scores of another meet dropped:"), QString::number(otherMeet),
                 QStringLiteral("| restored meet:"), uuidText(meet_.id));
    logItems(QStringLiteral("♻️ flushed queued scores count:"), QString::number(queued.size() - dropped));
}

} // namespace corvexa
