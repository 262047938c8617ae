// Score storage: one judge entry stored, reported as a duplicate, deferred
// (held during a restore, or retried while its athlete is not loaded) or
// ignored; and the replay of the entries held while a restore was pending.

#include "host/HostController.h"

#include <QTimer>

#include "host/HostDurations.h"
#include "model/Log.h"

namespace corvexa {

namespace {
// An entry whose athlete never appears is given up after this many retries.
constexpr int kMaxAthleteRetries = 20;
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

int HostController::storeScore(const ScoreLog& entry)
{
    return storeScore(entry, 0);
}

int HostController::storeScore(const ScoreLog& entry, int retry)
{
    // 1. Held while a restore is applied.
    if (isRestoringMeet_) {
        const bool queued = std::any_of(scoresQueuedDuringRestore_.cbegin(), scoresQueuedDuringRestore_.cend(),
                                        [&](const ScoreLog& s) { return s.id == entry.id; });
        if (!queued) {
            scoresQueuedDuringRestore_.push_back(entry);
            logItems(QStringLiteral("⏳ Score queued during restore:"), uuidText(entry.id));
        }
        return ScoreDeferred;
    }
    // 2. Known id.
    if (processedScoreIDs_.contains(entry.id)) {
        const bool stored = std::any_of(scoreLogs_.cbegin(), scoreLogs_.cend(),
                                        [&](const ScoreLog& s) { return s.id == entry.id; });
        if (stored)
            return ScoreDuplicate;
        logItems(QStringLiteral("⚠️ Score ID known but missing from logs — re-accepting:"), uuidText(entry.id));
        processedScoreIDs_.remove(entry.id);
    }
    // 3 to 7.
    activeMeetID_ = meet_.id;
    const ConnectedJudge* device = nullptr;
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.deviceCode && *judge.deviceCode == entry.deviceID) {
            device = &judge;
            break;
        }
    ScoreLog copy = entry;
    if (activeSessionID_)
        copy.sessionID = *activeSessionID_;
    const auto blank = [](const std::optional<QString>& name) { return !name || name->trimmed().isEmpty(); };
    if (blank(copy.judgeName) && device && device->judgeLabel && !device->judgeLabel->isEmpty())
        copy.judgeName = device->judgeLabel;
    if (blank(copy.judgeName) && copy.judgeSlot)
        copy.judgeName = QStringLiteral("Judge ") + rawValue(*copy.judgeSlot);
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.id == entry.judgeID && !judge.isOnline) {
            logItems(QStringLiteral("⚠️ Score received from judge not marked online yet:"), uuidText(entry.judgeID));
            break;
        }
    // 8. The athlete must be loaded; retried every 0.5 s for a while.
    const auto athlete = std::find_if(athletes_.cbegin(), athletes_.cend(),
                                      [&](const Athlete& a) { return a.id == entry.athleteID; });
    if (athlete == athletes_.cend()) {
        if (retry >= kMaxAthleteRetries) {
            logItems(QStringLiteral("❌ Score dropped — athlete never loaded:"), uuidText(entry.id));
            return ScoreIgnored;
        }
        logLine(QStringLiteral("⚠️ Athlete not loaded yet, retrying score in 0.5s"));
        QTimer::singleShot(durations_.scoreRetryMs, this, [this, entry, retry] { storeScore(entry, retry + 1); });
        return ScoreDeferred;
    }
    // 9, 10.
    if (athlete->isScratched && entry.kind != ScoreEntryKind::scratch) {
        logLine(QStringLiteral("⛔️ Score ignored — athlete SCRATCHED"));
        return ScoreIgnored;
    }
    if (isSessionOrMeetCompleted(entry, *athlete)) {
        logLine(QStringLiteral("⛔️ Score ignored — session or meet completed"));
        return ScoreIgnored;
    }
    // 11. The athlete becomes current.
    currentIndex_ = int(athlete - athletes_.cbegin());
    CurrentState current = currentState_;
    current.currentAthleteID = entry.athleteID;
    if (entry.apparatus != EventType::unassigned)
        current.currentEvent = entry.apparatus;
    setCurrentState(current);
    // 12. A judge's new score replaces its earlier one; a deduction never removes a judge's score.
    if (entry.kind != ScoreEntryKind::neutralDeduction) {
        const QString key = entry.judgeIdentityKey();
        scoreLogs_.removeIf([&](const ScoreLog& s) {
            return s.kind == ScoreEntryKind::normal && s.athleteID == entry.athleteID && s.apparatus == entry.apparatus
                && s.judgeIdentityKey() == key;
        });
    }
    // 13.
    processedScoreIDs_.insert(entry.id);
    unsavedScoreIDs_.insert(entry.id);
    // 14. A neutral deduction replaces the earlier one.
    if (copy.kind == ScoreEntryKind::neutralDeduction) {
        scoreLogs_.removeIf([&](const ScoreLog& s) {
            return s.kind == ScoreEntryKind::neutralDeduction && s.athleteID == entry.athleteID
                && s.apparatus == entry.apparatus;
        });
        scoreLogs_.push_back(copy);
        Q_EMIT scoreLogsChanged();
        logItems(QStringLiteral("🟡 Deduction received:"), QString::number(copy.value));
        scheduleAutosave(QStringLiteral("updateSession"));
        return ScoreStored;
    }
    // 15.
    scoreLogs_.push_back(copy);
    Q_EMIT scoreLogsChanged();
    logItems(QStringLiteral("✅ Score stored:"), QString::number(copy.value), QStringLiteral("| judgeKey:"),
             copy.judgeIdentityKey(), QStringLiteral("| logs:"), QString::number(scoreLogs_.size()));
    setLastScoredApparatus(entry.apparatus);
    checkGroupRotation(entry.athleteID, entry.apparatus);
    scheduleAutosave(QStringLiteral("updateSession"));
    return ScoreStored;
}

void HostController::flushQueuedScores()
{
    if (scoresQueuedDuringRestore_.isEmpty())
        return;
    const QList<ScoreLog> queued = scoresQueuedDuringRestore_;
    scoresQueuedDuringRestore_.clear();
    for (const ScoreLog& entry : queued)
        storeScore(entry);
    logItems(QStringLiteral("♻️ flushed queued scores count:"), QString::number(queued.size()));
}

} // namespace corvexa
