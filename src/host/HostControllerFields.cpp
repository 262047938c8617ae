// The published fields of the host controller: every assignment announces a
// change, also of an equal value, so that views redraw.

#include "host/HostController.h"

namespace corvexa {

// The value is stored before the signal goes out, here and in the setters below, because a
// directly connected slot runs inside the emit and must read the new value.
void HostController::setHasRecoveredFromCrashPrompt(bool value)
{
    hasRecoveredFromCrashPrompt_ = value;
    Q_EMIT hasRecoveredFromCrashPromptChanged();
}

void HostController::setCurrentState(const CurrentState& value)
{
    currentState_ = value;
    Q_EMIT currentStateChanged();
}

void HostController::setIsBroadcastingResults(bool value)
{
    isBroadcastingResults_ = value;
    Q_EMIT isBroadcastingResultsChanged();
}

// Stores and announces the state on the host alone; submitFinal sends it to the judge devices
// itself. With no value, whether finals are accepted rests on currentState_ and meet_, since
// meetCountsAsLiveForFinals needs just one of the three phases to be live.
void HostController::setBroadcastState(const std::optional<BroadcastState>& value)
{
    broadcastState_ = value;
    Q_EMIT broadcastStateChanged();
}

void HostController::setFinalResults(const QList<FinalResult>& value)
{
    finals_.replace(value);
    // The finals made are the finalized results.
    scoreBook_.setMadeFinals(value);
    // Announced once both the results and the score book are updated: remakeFinal and the delayed
    // step of submitFinal ask the book, not finals_, for the score to record.
    Q_EMIT finalResultsChanged();
}

void HostController::setLastScoredApparatus(std::optional<EventType> value)
{
    lastScoredApparatus_ = value;
    Q_EMIT lastScoredApparatusChanged();
}

void HostController::setCurrentSessionStartTime(std::optional<Date> value)
{
    currentSessionStartTime_ = value;
    Q_EMIT currentSessionStartTimeChanged();
}

void HostController::setCurrentEditingSessionName(const QString& value)
{
    currentEditingSessionName_ = value;
    Q_EMIT currentEditingSessionNameChanged();
}

void HostController::setIsDemoMode(bool value)
{
    isDemoMode_ = value;
    Q_EMIT isDemoModeChanged();
}

// Each call resets the kind to success and forgets the refused action, also when no value is
// given. A caller that wants another kind has to set it after this call, or it is overwritten.
void HostController::setSystemNotice(const std::optional<BroadcastBanner>& value)
{
    systemNoticeKind_ = NoticeKind::success;
    systemNotice_ = value;
    refusedAction_.clear();
    refusalLastsWhileLive_ = false;
    Q_EMIT systemNoticeChanged();
}

void HostController::setPersistentGroups(const QList<PersistentGroup>& value)
{
    plan_.setGroups(value);
    Q_EMIT persistentGroupsChanged();
}

void HostController::setRememberedDeviceCodes(const QSet<QString>& value)
{
    rememberedDeviceCodes_ = value;
    Q_EMIT rememberedDeviceCodesChanged();
}

void HostController::setActiveDocumentID(std::optional<QUuid> value)
{
    activeDocumentID_ = value;
    Q_EMIT activeDocumentIDChanged();
}

void HostController::setJudgeBatteries(const QHash<QString, JudgeBatteryStatus>& value)
{
    judgeBatteries_ = value;
    Q_EMIT judgeBatteriesChanged();
}

void HostController::setSessions(const QList<MeetSession>& value)
{
    plan_.setSessions(value);
    Q_EMIT sessionsChanged();
}

void HostController::setRememberJudgeDevices(bool value)
{
    rememberJudgeDevices_ = value;
    Q_EMIT rememberJudgeDevicesChanged();
}

// With no active session, submitFinal and remakeFinal record a final under the meet's own id
// instead.
void HostController::setActiveSessionID(std::optional<QUuid> value)
{
    plan_.setActiveID(value);
    Q_EMIT activeSessionIDChanged();
}

void HostController::setRestoreBlockedForThisLaunch(bool value)
{
    restoreBlockedForThisLaunch_ = value;
    Q_EMIT restoreBlockedForThisLaunchChanged();
}

// judgeOfDevice and assignedJudge hand out pointers into this list, so one fetched before the call
// must not be used after it.
void HostController::setConnectedJudges(const QList<ConnectedJudge>& value)
{
    connectedJudges_ = value;
    Q_EMIT connectedJudgesChanged();
}

void HostController::setCurrentEventIndex(int value)
{
    currentEventIndex_ = value;
    Q_EMIT currentEventIndexChanged();
}

// handleScoreMessage compares a score's meet id with meet_.id, so once a meet with another id is
// set, scores sent for the earlier one are refused.
void HostController::setMeet(const Meet& value)
{
    meet_ = value;
    Q_EMIT meetChanged();
}

void HostController::setAgeDivisions(const QList<AgeDivision>& value)
{
    ageDivisions_ = value;
    Q_EMIT ageDivisionsChanged();
}

void HostController::setAthletes(const QList<Athlete>& value)
{
    roster_.replace(value);
    Q_EMIT athletesChanged();
}

void HostController::setPayments(const QList<PaymentRecord>& value)
{
    payments_ = value;
    Q_EMIT paymentsChanged();
}

// neutralDeductionTotal and the audit CSV read the entries from the score book, so they follow
// this call; the results in finals_ are not recomputed here.
void HostController::setScoreLogs(const QList<ScoreLog>& value)
{
    scoreBook_.setLogs(value);
    Q_EMIT scoreLogsChanged();
}

void HostController::setWaitingForJudges(const std::optional<QString>& value)
{
    waitingForJudges_ = value;
    Q_EMIT waitingForJudgesChanged();
}

void HostController::setJudgeSelectionMode(bool value)
{
    judgeSelectionMode_ = value;
    Q_EMIT judgeSelectionModeChanged();
}

void HostController::setHistoricalResults(const QList<FinalResult>& value)
{
    historicalResults_ = value;
    Q_EMIT historicalResultsChanged();
}

void HostController::setJudges(const QList<Judge>& value)
{
    judges_ = value;
    Q_EMIT judgesChanged();
}
} // namespace corvexa
