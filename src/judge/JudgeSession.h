#pragma once
// The state of one judge device's scoring session: what the views of the
// judge end show (published fields) and the session's own bookkeeping, with
// the judge end of the link it talks to the host through.
//
// Published fields announce every assignment, also of an equal value.
//
// Teardown, in this order: the battery timer is stopped and released; every
// battery observer is removed from the NotificationCenter, in list order;
// then the host observers are removed too, and the rest is released: pending
// work items are cancelled with it and the link goes last.
//
// A new session has sound volume 1, plays connection sounds and allows the
// hello handshake; everything else is empty, false or none, and the meet
// phase is setup.
//
// Lives on the main thread. The host application never creates one.

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>

#include "judge/JudgeWorkItem.h"
#include "link/JudgeMCManager.h"
#include "model/Athlete.h"
#include "model/BroadcastState.h"
#include "model/Clock.h"
#include "model/FinalResult.h"
#include "model/JudgeAssignment.h"
#include "model/LocalJudgeProfile.h"
#include "model/MeetEnums.h"
#include "model/ScoreLog.h"

namespace corvexa {

class JudgeSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showRestoreWaiting READ showRestoreWaiting WRITE setShowRestoreWaiting NOTIFY showRestoreWaitingChanged)
    Q_PROPERTY(bool playConnectionSounds READ playConnectionSounds WRITE setPlayConnectionSounds NOTIFY playConnectionSoundsChanged)
    Q_PROPERTY(QHash<QString, double> sentDeductionsValues READ sentDeductionsValues WRITE setSentDeductionsValues NOTIFY sentDeductionsValuesChanged)
    Q_PROPERTY(bool allowHelloHandshake READ allowHelloHandshake WRITE setAllowHelloHandshake NOTIFY allowHelloHandshakeChanged)
    Q_PROPERTY(QList<corvexa::ScoreLog> scores READ scores WRITE setScores NOTIFY scoresChanged)
    Q_PROPERTY(QList<corvexa::ScoreLog> pendingScores READ pendingScores WRITE setPendingScores NOTIFY pendingScoresChanged)
    Q_PROPERTY(QList<corvexa::ScoreLog> confirmedScores READ confirmedScores WRITE setConfirmedScores NOTIFY confirmedScoresChanged)
    Q_PROPERTY(bool isAssigned READ isAssigned WRITE setIsAssigned NOTIFY isAssignedChanged)
    Q_PROPERTY(std::optional<QUuid> meetID READ meetID WRITE setMeetID NOTIFY meetIDChanged)
    Q_PROPERTY(corvexa::MeetPhase meetPhase READ meetPhase WRITE setMeetPhase NOTIFY meetPhaseChanged)
    Q_PROPERTY(bool isHostConnected READ isHostConnected WRITE setIsHostConnected NOTIFY isHostConnectedChanged)
    Q_PROPERTY(QString hostIP READ hostIP WRITE setHostIP NOTIFY hostIPChanged)
    Q_PROPERTY(QString hostDisplayName READ hostDisplayName WRITE setHostDisplayName NOTIFY hostDisplayNameChanged)
    Q_PROPERTY(std::optional<QUuid> currentAthleteID READ currentAthleteID WRITE setCurrentAthleteID NOTIFY currentAthleteIDChanged)
    Q_PROPERTY(std::optional<QString> currentAthleteName READ currentAthleteName WRITE setCurrentAthleteName NOTIFY currentAthleteNameChanged)
    Q_PROPERTY(bool isRestoring READ isRestoring WRITE setIsRestoring NOTIFY isRestoringChanged)
    Q_PROPERTY(std::optional<corvexa::LocalJudgeProfile> selectedJudgeProfile READ selectedJudgeProfile WRITE setSelectedJudgeProfile NOTIFY selectedJudgeProfileChanged)
    Q_PROPERTY(bool isHostDisconnected READ isHostDisconnected WRITE setIsHostDisconnected NOTIFY isHostDisconnectedChanged)
    Q_PROPERTY(QList<corvexa::FinalResult> finalResults READ finalResults WRITE setFinalResults NOTIFY finalResultsChanged)
    Q_PROPERTY(QList<corvexa::Athlete> allAthletes READ allAthletes WRITE setAllAthletes NOTIFY allAthletesChanged)
    Q_PROPERTY(QList<corvexa::Athlete> eventAthletes READ eventAthletes WRITE setEventAthletes NOTIFY eventAthletesChanged)
    Q_PROPERTY(std::optional<corvexa::BroadcastState> broadcastState READ broadcastState WRITE setBroadcastState NOTIFY broadcastStateChanged)
    Q_PROPERTY(bool ignoreNextBroadcastSelection READ ignoreNextBroadcastSelection WRITE setIgnoreNextBroadcastSelection NOTIFY ignoreNextBroadcastSelectionChanged)
    Q_PROPERTY(std::optional<corvexa::JudgeAssignment> assignment READ assignment WRITE setAssignment NOTIFY assignmentChanged)
    Q_PROPERTY(bool restoreCompleted READ restoreCompleted WRITE setRestoreCompleted NOTIFY restoreCompletedChanged)
    Q_PROPERTY(bool showWaitingForAssignment READ showWaitingForAssignment WRITE setShowWaitingForAssignment NOTIFY showWaitingForAssignmentChanged)
    Q_PROPERTY(QList<corvexa::LocalJudgeProfile> availableJudgeProfiles READ availableJudgeProfiles WRITE setAvailableJudgeProfiles NOTIFY availableJudgeProfilesChanged)
    Q_PROPERTY(QSet<QString> submittedVotes READ submittedVotes WRITE setSubmittedVotes NOTIFY submittedVotesChanged)

public:
    // A NotificationCenter observer token.
    using ObserverToken = quint64;

    // Builds the session of judge `judgeID` with its own judge end of the
    // link; the link's device id is the session's.
    JudgeSession(const QUuid& judgeID, const JudgeLinkOptions& linkOptions, QObject* parent = nullptr);
    ~JudgeSession() override;

    // ---- Published fields -------------------------------------------------
    bool showRestoreWaiting() const { return showRestoreWaiting_; }
    void setShowRestoreWaiting(bool value);
    bool playConnectionSounds() const { return playConnectionSounds_; }
    void setPlayConnectionSounds(bool value);
    const QHash<QString, double>& sentDeductionsValues() const { return sentDeductionsValues_; }
    void setSentDeductionsValues(const QHash<QString, double>& value);
    bool allowHelloHandshake() const { return allowHelloHandshake_; }
    void setAllowHelloHandshake(bool value);
    const QList<ScoreLog>& scores() const { return scores_; }
    void setScores(const QList<ScoreLog>& value);
    const QList<ScoreLog>& pendingScores() const { return pendingScores_; }
    void setPendingScores(const QList<ScoreLog>& value);
    // The scores the host has not confirmed, as they are sent again once the
    // link is back: in the order they were kept, each marked as made offline
    // (it waited in the queue), so that the host orders it by when it last
    // heard this device, never by the tablet's stamp.
    QList<ScoreLog> pendingScoresToResend() const;
    // The greeting this end sends the host on each connection: its device
    // id, and that it marks what waited in its queue (so the host takes its
    // entries without the mark for ones sent live).
    NetworkMessage helloMessage() const;
    const QList<ScoreLog>& confirmedScores() const { return confirmedScores_; }
    void setConfirmedScores(const QList<ScoreLog>& value);
    bool isAssigned() const { return isAssigned_; }
    void setIsAssigned(bool value);
    const std::optional<QUuid>& meetID() const { return meetID_; }
    void setMeetID(const std::optional<QUuid>& value);
    MeetPhase meetPhase() const { return meetPhase_; }
    void setMeetPhase(MeetPhase value);
    bool isHostConnected() const { return isHostConnected_; }
    void setIsHostConnected(bool value);
    const QString& hostIP() const { return hostIP_; }
    void setHostIP(const QString& value);
    const QString& hostDisplayName() const { return hostDisplayName_; }
    void setHostDisplayName(const QString& value);
    const std::optional<QUuid>& currentAthleteID() const { return currentAthleteID_; }
    void setCurrentAthleteID(const std::optional<QUuid>& value);
    const std::optional<QString>& currentAthleteName() const { return currentAthleteName_; }
    void setCurrentAthleteName(const std::optional<QString>& value);
    bool isRestoring() const { return isRestoring_; }
    void setIsRestoring(bool value);
    const std::optional<LocalJudgeProfile>& selectedJudgeProfile() const { return selectedJudgeProfile_; }
    void setSelectedJudgeProfile(const std::optional<LocalJudgeProfile>& value);
    bool isHostDisconnected() const { return isHostDisconnected_; }
    void setIsHostDisconnected(bool value);
    const QList<FinalResult>& finalResults() const { return finalResults_; }
    void setFinalResults(const QList<FinalResult>& value);
    const QList<Athlete>& allAthletes() const { return allAthletes_; }
    void setAllAthletes(const QList<Athlete>& value);
    const QList<Athlete>& eventAthletes() const { return eventAthletes_; }
    void setEventAthletes(const QList<Athlete>& value);
    const std::optional<BroadcastState>& broadcastState() const { return broadcastState_; }
    void setBroadcastState(const std::optional<BroadcastState>& value);
    bool ignoreNextBroadcastSelection() const { return ignoreNextBroadcastSelection_; }
    void setIgnoreNextBroadcastSelection(bool value);
    const std::optional<JudgeAssignment>& assignment() const { return assignment_; }
    void setAssignment(const std::optional<JudgeAssignment>& value);
    bool restoreCompleted() const { return restoreCompleted_; }
    void setRestoreCompleted(bool value);
    bool showWaitingForAssignment() const { return showWaitingForAssignment_; }
    void setShowWaitingForAssignment(bool value);
    const QList<LocalJudgeProfile>& availableJudgeProfiles() const { return availableJudgeProfiles_; }
    void setAvailableJudgeProfiles(const QList<LocalJudgeProfile>& value);
    const QSet<QString>& submittedVotes() const { return submittedVotes_; }
    void setSubmittedVotes(const QSet<QString>& value);

    // ---- The session's own fields ------------------------------------------
    const std::optional<ObserverToken>& hostDisconnectedObserver() const { return hostDisconnectedObserver_; }
    void setHostDisconnectedObserver(std::optional<ObserverToken> token) { hostDisconnectedObserver_ = token; }
    const std::optional<ObserverToken>& hostReconnectedObserver() const { return hostReconnectedObserver_; }
    void setHostReconnectedObserver(std::optional<ObserverToken> token) { hostReconnectedObserver_ = token; }

    // A slot for a sound player; the judge end plays no sounds yet, so it stays empty.
    QObject* audioPlayer() const { return audioPlayer_.get(); }
    float soundVolume() const { return soundVolume_; }
    void setSoundVolume(float volume) { soundVolume_ = volume; }

    // The timer that reads the battery, owned by the session.
    QTimer* batteryTimer() const { return batteryTimer_.get(); }
    void setBatteryTimer(std::unique_ptr<QTimer> timer) { batteryTimer_ = std::move(timer); }
    const QList<ObserverToken>& batteryObservers() const { return batteryObservers_; }
    void addBatteryObserver(ObserverToken token) { batteryObservers_.push_back(token); }

    const std::optional<Date>& lastJudgeHelloSentAt() const { return lastJudgeHelloSentAt_; }
    void setLastJudgeHelloSentAt(std::optional<Date> at) { lastJudgeHelloSentAt_ = at; }
    bool hasPushedLocalScoresAfterRestore() const { return hasPushedLocalScoresAfterRestore_; }
    void setHasPushedLocalScoresAfterRestore(bool value) { hasPushedLocalScoresAfterRestore_ = value; }
    const QSet<QUuid>& scoreIDsConfirmedByHost() const { return scoreIDsConfirmedByHost_; }
    void setScoreIDsConfirmedByHost(const QSet<QUuid>& ids) { scoreIDsConfirmedByHost_ = ids; }
    bool hasEverConnectedToHost() const { return hasEverConnectedToHost_; }
    void setHasEverConnectedToHost(bool value) { hasEverConnectedToHost_ = value; }

    // Delayed work; replacing or releasing an item cancels it.
    JudgeWorkItem* autoReconnectTask() const { return autoReconnectTask_.get(); }
    void setAutoReconnectTask(std::unique_ptr<JudgeWorkItem> task) { autoReconnectTask_ = std::move(task); }
    JudgeWorkItem* restoreTimeoutTask() const { return restoreTimeoutTask_.get(); }
    void setRestoreTimeoutTask(std::unique_ptr<JudgeWorkItem> task) { restoreTimeoutTask_ = std::move(task); }
    JudgeWorkItem* restoreTimeoutWorkItem() const { return restoreTimeoutWorkItem_.get(); }
    void setRestoreTimeoutWorkItem(std::unique_ptr<JudgeWorkItem> task) { restoreTimeoutWorkItem_ = std::move(task); }

    bool didReceiveRestoreAssignment() const { return didReceiveRestoreAssignment_; }
    void setDidReceiveRestoreAssignment(bool value) { didReceiveRestoreAssignment_ = value; }
    bool didReceiveRestoreAthletes() const { return didReceiveRestoreAthletes_; }
    void setDidReceiveRestoreAthletes(bool value) { didReceiveRestoreAthletes_ = value; }
    bool didReceiveRestoreBroadcast() const { return didReceiveRestoreBroadcast_; }
    void setDidReceiveRestoreBroadcast(bool value) { didReceiveRestoreBroadcast_ = value; }
    bool wasPreviouslyDisconnected() const { return wasPreviouslyDisconnected_; }
    void setWasPreviouslyDisconnected(bool value) { wasPreviouslyDisconnected_ = value; }
    bool restoreRequestInFlight() const { return restoreRequestInFlight_; }
    void setRestoreRequestInFlight(bool value) { restoreRequestInFlight_ = value; }
    const std::optional<Date>& lastRestoreRequestAt() const { return lastRestoreRequestAt_; }
    void setLastRestoreRequestAt(std::optional<Date> at) { lastRestoreRequestAt_ = at; }

    JudgeMCManager& mcManager() const { return *mcManager_; }
    const QUuid& judgeID() const { return judgeID_; }
    const QString& deviceID() const { return deviceID_; }

Q_SIGNALS:
    void showRestoreWaitingChanged();
    void playConnectionSoundsChanged();
    void sentDeductionsValuesChanged();
    void allowHelloHandshakeChanged();
    void scoresChanged();
    void pendingScoresChanged();
    void confirmedScoresChanged();
    void isAssignedChanged();
    void meetIDChanged();
    void meetPhaseChanged();
    void isHostConnectedChanged();
    void hostIPChanged();
    void hostDisplayNameChanged();
    void currentAthleteIDChanged();
    void currentAthleteNameChanged();
    void isRestoringChanged();
    void selectedJudgeProfileChanged();
    void isHostDisconnectedChanged();
    void finalResultsChanged();
    void allAthletesChanged();
    void eventAthletesChanged();
    void broadcastStateChanged();
    void ignoreNextBroadcastSelectionChanged();
    void assignmentChanged();
    void restoreCompletedChanged();
    void showWaitingForAssignmentChanged();
    void availableJudgeProfilesChanged();
    void submittedVotesChanged();

private:
    template <class T>
    void publish(T& field, const T& value, void (JudgeSession::*changed)())
    {
        field = value;
        Q_EMIT(this->*changed)();
    }

    // Released last: everything below may refer to the link.
    std::unique_ptr<JudgeMCManager> mcManager_;
    QUuid judgeID_;
    QString deviceID_;

    std::optional<ObserverToken> hostDisconnectedObserver_;
    std::optional<ObserverToken> hostReconnectedObserver_;
    std::unique_ptr<QObject> audioPlayer_;
    float soundVolume_ = 1.0f;
    std::unique_ptr<QTimer> batteryTimer_;
    QList<ObserverToken> batteryObservers_;
    std::optional<Date> lastJudgeHelloSentAt_;
    bool hasPushedLocalScoresAfterRestore_ = false;
    QSet<QUuid> scoreIDsConfirmedByHost_;
    bool hasEverConnectedToHost_ = false;
    std::unique_ptr<JudgeWorkItem> autoReconnectTask_;
    std::unique_ptr<JudgeWorkItem> restoreTimeoutTask_;
    bool didReceiveRestoreAssignment_ = false;
    bool didReceiveRestoreAthletes_ = false;
    bool didReceiveRestoreBroadcast_ = false;
    bool wasPreviouslyDisconnected_ = false;
    std::unique_ptr<JudgeWorkItem> restoreTimeoutWorkItem_;
    bool restoreRequestInFlight_ = false;
    std::optional<Date> lastRestoreRequestAt_;

    bool showRestoreWaiting_ = false;
    bool playConnectionSounds_ = true;
    QHash<QString, double> sentDeductionsValues_;
    bool allowHelloHandshake_ = true;
    QList<ScoreLog> scores_;
    QList<ScoreLog> pendingScores_;
    QList<ScoreLog> confirmedScores_;
    bool isAssigned_ = false;
    std::optional<QUuid> meetID_;
    MeetPhase meetPhase_ = MeetPhase::setup;
    bool isHostConnected_ = false;
    QString hostIP_;
    QString hostDisplayName_;
    std::optional<QUuid> currentAthleteID_;
    std::optional<QString> currentAthleteName_;
    bool isRestoring_ = false;
    std::optional<LocalJudgeProfile> selectedJudgeProfile_;
    bool isHostDisconnected_ = false;
    QList<FinalResult> finalResults_;
    QList<Athlete> allAthletes_;
    QList<Athlete> eventAthletes_;
    std::optional<BroadcastState> broadcastState_;
    bool ignoreNextBroadcastSelection_ = false;
    std::optional<JudgeAssignment> assignment_;
    bool restoreCompleted_ = false;
    bool showWaitingForAssignment_ = false;
    QList<LocalJudgeProfile> availableJudgeProfiles_;
    QSet<QString> submittedVotes_;
};

} // namespace corvexa
