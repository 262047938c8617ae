/*
 * Holds the state of a judge's session and tells listeners when it is assigned. Each published
 * setter hands its field and signal to publish(), which stores the value and then emits, so a
 * directly connected handler already reads the new value. The setters are independent: none
 * updates a related field, so callers keep related fields in step themselves. Two methods build
 * what goes to the host from this state but send nothing, and the destructor ends the timer and
 * the observers before the fields are released.
 */
#include "judge/JudgeSession.h"

#include "model/NotificationCenter.h"

namespace corvexa {

// The link and the session take the device id from the same options, so the greeting carries the
// id the link was configured with.
JudgeSession::JudgeSession(const QUuid& judgeID, const JudgeLinkOptions& linkOptions, QObject* parent)
    : QObject(parent)
    , mcManager_(std::make_unique<JudgeMCManager>(linkOptions))
    , judgeID_(judgeID)
    , deviceID_(linkOptions.deviceID)
{
}

JudgeSession::~JudgeSession()
{
    // The timer goes first, so it cannot fire while the observers are being removed. It may be
    // null when none was set.
    if (batteryTimer_) {
        batteryTimer_->stop();
        batteryTimer_.reset();
    }
    auto& center = NotificationCenter::instance();
    // as_const keeps the loop from detaching the shared list.
    for (const ObserverToken token : std::as_const(batteryObservers_))
        center.removeObserver(token);
    batteryObservers_.clear();
    // A host observer's handler may refer to this session, so it goes with it.
    if (hostDisconnectedObserver_)
        center.removeObserver(*hostDisconnectedObserver_);
    if (hostReconnectedObserver_)
        center.removeObserver(*hostReconnectedObserver_);
    hostDisconnectedObserver_.reset();
    hostReconnectedObserver_.reset();
}

void JudgeSession::setShowRestoreWaiting(bool value)
{
    // There is no check for an equal value, so a directly connected handler that calls the same
    // setter unconditionally would recurse without end.
    publish(showRestoreWaiting_, value, &JudgeSession::showRestoreWaitingChanged);
}

void JudgeSession::setPlayConnectionSounds(bool value)
{
    publish(playConnectionSounds_, value, &JudgeSession::playConnectionSoundsChanged);
}

void JudgeSession::setSentDeductionsValues(const QHash<QString, double>& value)
{
    publish(sentDeductionsValues_, value, &JudgeSession::sentDeductionsValuesChanged);
}

void JudgeSession::setAllowHelloHandshake(bool value)
{
    publish(allowHelloHandshake_, value, &JudgeSession::allowHelloHandshakeChanged);
}

void JudgeSession::setScores(const QList<ScoreLog>& value)
{
    publish(scores_, value, &JudgeSession::scoresChanged);
}

void JudgeSession::setPendingScores(const QList<ScoreLog>& value)
{
    // Moving a score from pending to confirmed takes two setter calls, and listeners to the first
    // signal see the state in between.
    publish(pendingScores_, value, &JudgeSession::pendingScoresChanged);
}

QList<ScoreLog> JudgeSession::pendingScoresToResend() const
{
    // Marks a copy: with three scores pending, the caller gets three marked ones while
    // pendingScores_ stays as it was and no signal is sent. The queue is not emptied, so a second
    // call returns the same scores.
    QList<ScoreLog> queued = pendingScores_;
    for (ScoreLog& entry : queued)
        entry.madeOffline = true;
    return queued;
}

NetworkMessage JudgeSession::helloMessage() const
{
    // The true flag promises the marking that pendingScoresToResend() does; change the two
    // together.
    return NetworkMessage{message::JudgeHello{deviceID_, true}};
}

void JudgeSession::setConfirmedScores(const QList<ScoreLog>& value)
{
    publish(confirmedScores_, value, &JudgeSession::confirmedScoresChanged);
}

void JudgeSession::setIsAssigned(bool value)
{
    publish(isAssigned_, value, &JudgeSession::isAssignedChanged);
}

void JudgeSession::setMeetID(const std::optional<QUuid>& value)
{
    publish(meetID_, value, &JudgeSession::meetIDChanged);
}

void JudgeSession::setMeetPhase(MeetPhase value)
{
    publish(meetPhase_, value, &JudgeSession::meetPhaseChanged);
}

void JudgeSession::setIsHostConnected(bool value)
{
    // Does not touch isHostDisconnected_. Both flags start false, so neither can be derived from
    // the other.
    publish(isHostConnected_, value, &JudgeSession::isHostConnectedChanged);
}

void JudgeSession::setHostIP(const QString& value)
{
    publish(hostIP_, value, &JudgeSession::hostIPChanged);
}

void JudgeSession::setHostDisplayName(const QString& value)
{
    publish(hostDisplayName_, value, &JudgeSession::hostDisplayNameChanged);
}

void JudgeSession::setCurrentAthleteID(const std::optional<QUuid>& value)
{
    // The name is published separately, so a handler of this signal still reads the previous name
    // if the id is set first.
    publish(currentAthleteID_, value, &JudgeSession::currentAthleteIDChanged);
}

void JudgeSession::setCurrentAthleteName(const std::optional<QString>& value)
{
    publish(currentAthleteName_, value, &JudgeSession::currentAthleteNameChanged);
}

void JudgeSession::setIsRestoring(bool value)
{
    publish(isRestoring_, value, &JudgeSession::isRestoringChanged);
}

void JudgeSession::setSelectedJudgeProfile(const std::optional<LocalJudgeProfile>& value)
{
    publish(selectedJudgeProfile_, value, &JudgeSession::selectedJudgeProfileChanged);
}

void JudgeSession::setIsHostDisconnected(bool value)
{
    publish(isHostDisconnected_, value, &JudgeSession::isHostDisconnectedChanged);
}

void JudgeSession::setFinalResults(const QList<FinalResult>& value)
{
    publish(finalResults_, value, &JudgeSession::finalResultsChanged);
}

void JudgeSession::setAllAthletes(const QList<Athlete>& value)
{
    publish(allAthletes_, value, &JudgeSession::allAthletesChanged);
}

void JudgeSession::setEventAthletes(const QList<Athlete>& value)
{
    publish(eventAthletes_, value, &JudgeSession::eventAthletesChanged);
}

void JudgeSession::setBroadcastState(const std::optional<BroadcastState>& value)
{
    publish(broadcastState_, value, &JudgeSession::broadcastStateChanged);
}

void JudgeSession::setIgnoreNextBroadcastSelection(bool value)
{
    // setBroadcastState() neither reads nor clears this flag; whoever acts on it must reset it.
    publish(ignoreNextBroadcastSelection_, value, &JudgeSession::ignoreNextBroadcastSelectionChanged);
}

void JudgeSession::setAssignment(const std::optional<JudgeAssignment>& value)
{
    publish(assignment_, value, &JudgeSession::assignmentChanged);
}

void JudgeSession::setRestoreCompleted(bool value)
{
    publish(restoreCompleted_, value, &JudgeSession::restoreCompletedChanged);
}

void JudgeSession::setShowWaitingForAssignment(bool value)
{
    publish(showWaitingForAssignment_, value, &JudgeSession::showWaitingForAssignmentChanged);
}

void JudgeSession::setAvailableJudgeProfiles(const QList<LocalJudgeProfile>& value)
{
    publish(availableJudgeProfiles_, value, &JudgeSession::availableJudgeProfilesChanged);
}

void JudgeSession::setSubmittedVotes(const QSet<QString>& value)
{
    // Replaces the whole set, so adding one vote means passing a copy of the current set with the
    // vote inserted.
    publish(submittedVotes_, value, &JudgeSession::submittedVotesChanged);
}

} // namespace corvexa
