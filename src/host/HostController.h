#pragma once
// The one object that owns and runs the live meet on the host: the meet and
// its roster, scores and results, the rotation groups and sessions, the judge
// devices with their sync, the released athlete queues, and the restore
// snapshot. It owns the host end of the judge link and hears of judge
// messages and peers only through named notifications. It lives on the main
// thread and never calls a view; views read its published fields and call its
// operations.
//
// The implementation is split by concern:
//   HostController.cpp          construction and the published fields
//   HostControllerAutosave.cpp  autosave and the application lifecycle hooks
//   HostControllerJudges.cpp    judge devices, peers and the heartbeat
//   HostControllerRoster.cpp    remembered devices and the director's judge roster
//   HostControllerSync.cpp      judge synchronisation
//   HostControllerJudgeLists.cpp what each judge device lists, sent when it changes
//   HostControllerRouting.cpp   restore routing and the snapshot build
//   HostControllerRestore.cpp   restore from the snapshot
//   HostControllerScores.cpp    score storage and the replay of held scores
//   HostControllerRotation.cpp  rotation groups on their events
//   HostControllerMessages.cpp  the link's notifications and judge messages
//   HostControllerIntake.cpp    judge scores, corrections and finals as they arrive
//   HostControllerPlaces.cpp    the judge places of each event and the devices holding them
//   HostControllerRefusals.cpp  what the director and a device hear of a score not taken or a final waiting
//   HostControllerNotices.cpp   the notices of conditions that last, worked out from the meet's state
//   HostControllerCorrections.cpp  the host's score corrections and scratches
//   HostControllerFinals.cpp    final scores, the live board and banners
//   HostControllerGroups.cpp    building the working groups and giving events
//   HostControllerAthletes.cpp  roster loading, notices and the program switch
//   HostControllerDivisions.cpp age divisions and the athletes' age categories
//   HostControllerSessions.cpp  sessions: creation, activation and deletion
//   HostControllerLifecycle.cpp starting, ending and resetting the meet
//   HostControllerDocuments.cpp meet documents and athlete records
//   HostControllerSaving.cpp    the meet document that the save command writes
//   HostControllerExports.cpp   the athlete and score-audit CSV texts
//   HostControllerDemo.cpp      demo mode's entry point (the sample meet: DemoMeet)

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "model/BackgroundWork.h"
#include "host/CardChoices.h"
#include "host/DemoMeet.h"
#include "host/HeldMessages.h"
#include "host/HostDurations.h"
#include "host/NoticeKind.h"
#include "host/JudgeGrants.h"
#include "host/JudgeLists.h"
#include "host/Lineup.h"
#include "host/JudgePlaces.h"
#include "host/MeetDay.h"
#include "host/JudgeSyncQueue.h"
#include "host/LastingNotice.h"
#include "host/MeetResults.h"
#include "host/ReleasedQueues.h"
#include "host/PublicDocument.h"
#include "host/SavedProject.h"
#include "model/FinalResults.h"
#include "model/Roster.h"
#include "model/SessionPlan.h"
#include "model/ScoreBook.h"
#include "host/ScoreRefusal.h"
#include "host/SnapshotAutosaver.h"
#include "link/HostLinkServer.h"
#include "model/AgeDivision.h"
#include "model/AgeDivisionTemplate.h"
#include "model/AudienceEffect.h"
#include "model/MeetEnums.h"
#include "model/ScoreIssue.h"
#include "model/ScoreChange.h"
#include "model/Athlete.h"
#include "model/BroadcastBanner.h"
#include "model/BroadcastState.h"
#include "model/ConnectedJudge.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "model/CurrentState.h"
#include "model/EventType.h"
#include "model/ChangeTrail.h"
#include "model/FinalResult.h"
#include "model/LogBurst.h"
#include "model/JudgeAssignment.h"
#include "model/JudgeBatteryStatus.h"
#include "model/Judge.h"
#include "model/Meet.h"
#include "model/MeetDocument.h"
#include "model/MeetPublicPayload.h"
#include "model/MeetSession.h"
#include "model/MeetSnapshot.h"
#include "model/PaymentRecord.h"
#include "model/Peer.h"
#include "model/PersistentGroup.h"
#include "model/RankedAthlete.h"
#include "model/ResultPlacings.h"
#include "model/ResultRow.h"
#include "model/ScoreLog.h"
#include "model/TeamAwardEntry.h"

namespace corvexa {

class HostMCManager;
class ResultsPublishing;
struct NetworkMessage;
struct RankingSources;

// A division that holds more athletes than the director asked for.
// Hellos from another device for a judge device's code, which the link
// refused for want of the device's key.
struct DeviceCodeClaim {
    int attempts = 0;
    // The address of the latest one, and when it came.
    QString address;
    Date at = 0;
};

struct AgeDivisionSplitSuggestion {
    QUuid id; // new for every suggestion
    AgeDivision division;
    int athleteCount = 0;
};

// The events of a set in event order: a stable order wherever a rule takes
// "any one" event of a set or walks one.
QList<EventType> sortedEvents(const QSet<EventType>& events);

class HostController : public QObject {
    Q_OBJECT
    // Published fields: every assignment announces a change, also of an equal value.
    // Fields that only the controller changes are read-only to the property system too.
    Q_PROPERTY(bool hasRecoveredFromCrashPrompt READ hasRecoveredFromCrashPrompt NOTIFY hasRecoveredFromCrashPromptChanged)
    Q_PROPERTY(corvexa::CurrentState currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(bool isBroadcastingResults READ isBroadcastingResults WRITE setIsBroadcastingResults NOTIFY isBroadcastingResultsChanged)
    Q_PROPERTY(std::optional<corvexa::BroadcastState> broadcastState READ broadcastState NOTIFY broadcastStateChanged)
    Q_PROPERTY(QList<corvexa::FinalResult> finalResults READ finalResultsField NOTIFY finalResultsChanged)
    Q_PROPERTY(std::optional<corvexa::EventType> lastScoredApparatus READ lastScoredApparatus NOTIFY lastScoredApparatusChanged)
    Q_PROPERTY(std::optional<double> currentSessionStartTime READ currentSessionStartTime WRITE setCurrentSessionStartTime NOTIFY currentSessionStartTimeChanged)
    Q_PROPERTY(QString currentEditingSessionName READ currentEditingSessionName WRITE setCurrentEditingSessionName NOTIFY currentEditingSessionNameChanged)
    Q_PROPERTY(bool isDemoMode READ isDemoMode NOTIFY isDemoModeChanged)
    Q_PROPERTY(std::optional<corvexa::BroadcastBanner> systemNotice READ systemNotice WRITE setSystemNotice NOTIFY systemNoticeChanged)
    Q_PROPERTY(QList<corvexa::PersistentGroup> persistentGroups READ persistentGroupsField WRITE setPersistentGroups NOTIFY persistentGroupsChanged)
    Q_PROPERTY(QSet<QString> rememberedDeviceCodes READ rememberedDeviceCodes NOTIFY rememberedDeviceCodesChanged)
    Q_PROPERTY(std::optional<QUuid> activeDocumentID READ activeDocumentID WRITE setActiveDocumentID NOTIFY activeDocumentIDChanged)
    Q_PROPERTY(QHash<QString, corvexa::JudgeBatteryStatus> judgeBatteries READ judgeBatteries NOTIFY judgeBatteriesChanged)
    Q_PROPERTY(QList<corvexa::MeetSession> sessions READ sessionsField WRITE setSessions NOTIFY sessionsChanged)
    Q_PROPERTY(bool rememberJudgeDevices READ rememberJudgeDevices NOTIFY rememberJudgeDevicesChanged)
    Q_PROPERTY(std::optional<QUuid> activeSessionID READ activeSessionIDField NOTIFY activeSessionIDChanged)
    Q_PROPERTY(bool restoreBlockedForThisLaunch READ restoreBlockedForThisLaunch WRITE setRestoreBlockedForThisLaunch NOTIFY restoreBlockedForThisLaunchChanged)
    Q_PROPERTY(QList<corvexa::ConnectedJudge> connectedJudges READ connectedJudges NOTIFY connectedJudgesChanged)
    Q_PROPERTY(int currentEventIndex READ currentEventIndex NOTIFY currentEventIndexChanged)
    Q_PROPERTY(corvexa::Meet meet READ meet WRITE setMeet NOTIFY meetChanged)
    Q_PROPERTY(QList<corvexa::AgeDivision> ageDivisions READ ageDivisions WRITE setAgeDivisions NOTIFY ageDivisionsChanged)
    Q_PROPERTY(QList<corvexa::Athlete> athletes READ athletesField WRITE setAthletes NOTIFY athletesChanged)
    Q_PROPERTY(QList<corvexa::PaymentRecord> payments READ payments WRITE setPayments NOTIFY paymentsChanged)
    Q_PROPERTY(QList<corvexa::ScoreLog> scoreLogs READ scoreLogsField NOTIFY scoreLogsChanged)
    Q_PROPERTY(std::optional<QString> waitingForJudges READ waitingForJudges NOTIFY waitingForJudgesChanged)
    Q_PROPERTY(bool judgeSelectionMode READ judgeSelectionMode NOTIFY judgeSelectionModeChanged)
    Q_PROPERTY(QList<corvexa::FinalResult> historicalResults READ historicalResults NOTIFY historicalResultsChanged)
    Q_PROPERTY(QList<corvexa::Judge> judges READ judges NOTIFY judgesChanged)
    Q_PROPERTY(std::optional<QString> scoreSaveFailure READ scoreSaveFailure NOTIFY scoreSaveFailureChanged)

public:
    // Builds the controller for `meet` with `currentEvent` as the host's event;
    // creates the host transport, which starts listening at once.
    HostController(const Meet& meet, EventType currentEvent, QObject* parent = nullptr);
    // The same with the link's listening options given (tests listen on the
    // loopback address only).
    HostController(const Meet& meet, EventType currentEvent, const HostLinkOptions& linkOptions,
                   QObject* parent = nullptr);
    // The same with this controller's own delays (tests shorten them).
    HostController(const Meet& meet, EventType currentEvent, const HostLinkOptions& linkOptions,
                   const HostDurations& durations, QObject* parent = nullptr);
    ~HostController() override;

    // ---- Published fields -------------------------------------------------
    bool hasRecoveredFromCrashPrompt() const { return hasRecoveredFromCrashPrompt_; }
    const CurrentState& currentState() const { return currentState_; }
    bool isBroadcastingResults() const { return isBroadcastingResults_; }
    void setIsBroadcastingResults(bool value);
    const std::optional<BroadcastState>& broadcastState() const { return broadcastState_; }
    // The final results with the rule of what a final is (model/FinalResults.h).
    const FinalResults& finals() const { return finals_; }
    std::optional<EventType> lastScoredApparatus() const { return lastScoredApparatus_; }
    std::optional<Date> currentSessionStartTime() const { return currentSessionStartTime_; }
    void setCurrentSessionStartTime(std::optional<Date> value);
    const QString& currentEditingSessionName() const { return currentEditingSessionName_; }
    void setCurrentEditingSessionName(const QString& value);
    bool isDemoMode() const { return isDemoMode_; }
    const std::optional<BroadcastBanner>& systemNotice() const { return systemNotice_; }
    // A notice set here is a success notice.
    void setSystemNotice(const std::optional<BroadcastBanner>& value);
    // What the shown notice reports: a success, a piece of information, or
    // an error (a failure or a refused action), which stays until closed.
    NoticeKind systemNoticeKind() const { return systemNoticeKind_; }
    void setPersistentGroups(const QList<PersistentGroup>& value);
    const QSet<QString>& rememberedDeviceCodes() const { return rememberedDeviceCodes_; }
    std::optional<QUuid> activeDocumentID() const { return activeDocumentID_; }
    void setActiveDocumentID(std::optional<QUuid> value);
    const QHash<QString, JudgeBatteryStatus>& judgeBatteries() const { return judgeBatteries_; }
    // Another device tried to pair with a device code bound to a judge
    // device's key: by device code, what the director is told of it. An entry
    // goes with Remove Judge of the device.
    const QHash<QString, DeviceCodeClaim>& deviceCodeClaims() const { return deviceCodeClaims_; }
    // Whether the judge device with this code is bound to a key on this host
    // (it pairs only with it), and whether the director has assigned it now:
    // the devices whose place among the paired is kept.
    bool isBoundJudgeDevice(const QString& deviceCode) const;
    bool isAssignedJudgeDevice(const QString& deviceCode) const;
    // Whether the device with this code paired anew, as for the first time,
    // because the host's file of judge device pairings could not be read at
    // start (the director was told in a notice); until the director removes it.
    bool isJudgeDevicePairedAnew(const QString& deviceCode) const;
    // The device codes whose pairing is never forgotten to make room for a
    // new code: those this meet has seen (on the Judges panel, assigned now
    // or before), and every one while another run's restore snapshot, which
    // may still be resumed, is on disk.
    DeviceBindings::Kept keptJudgeDeviceCodes();
    // The sessions, the active one and the working groups (model/SessionPlan.h).
    const SessionPlan& sessionPlan() const { return plan_; }
    void setSessions(const QList<MeetSession>& value);
    bool rememberJudgeDevices() const { return rememberJudgeDevices_; }
    bool restoreBlockedForThisLaunch() const { return restoreBlockedForThisLaunch_; }
    void setRestoreBlockedForThisLaunch(bool value);
    const QList<ConnectedJudge>& connectedJudges() const { return connectedJudges_; }
    int currentEventIndex() const { return currentEventIndex_; }
    const Meet& meet() const { return meet_; }
    void setMeet(const Meet& value);
    const QList<AgeDivision>& ageDivisions() const { return ageDivisions_; }
    void setAgeDivisions(const QList<AgeDivision>& value);
    // The roster with its lookups (model/Roster.h).
    const Roster& roster() const { return roster_; }
    void setAthletes(const QList<Athlete>& value);
    const QList<PaymentRecord>& payments() const { return payments_; }
    void setPayments(const QList<PaymentRecord>& value);
    const std::optional<QString>& waitingForJudges() const { return waitingForJudges_; }
    bool judgeSelectionMode() const { return judgeSelectionMode_; }
    const QList<FinalResult>& historicalResults() const { return historicalResults_; }
    const QList<Judge>& judges() const { return judges_; }

    // ---- Fields that are not published ------------------------------------
    HostMCManager& mcManager() const { return *mcManager_; }
    bool isReadyToSync() const { return isReadyToSync_; }
    const QHash<QString, Date>& lastHelloAtByDevice() const { return lastHelloAtByDevice_; }
    const ScoreBook& scoreBook() const { return scoreBook_; }
    // What judge devices sent for the meet a restore may bring back, held
    // until the director answers "Resume Last Meet?".
    const HeldMessages& heldMessages() const { return heldMessages_; }
    bool isRestoringMeet() const { return isRestoringMeet_; }
    bool isRecoveringFromCrash() const { return isRecoveringFromCrash_; }
    bool isApplyingCriticalChange() const { return isApplyingCriticalChange_; }
    std::optional<QUuid> activeMeetID() const { return activeMeetID_; }
    const ReleasedQueues& releasedQueues() const { return releasedQueues_; }
    bool meetResumedAfterCrash() const { return meetResumedAfterCrash_; }
    const JudgeSyncQueue& judgeSync() const { return judgeSync_; }
    // A save that is due, under way or asked for: not on disk yet.
    bool hasPendingAutosave() const { return autosaver_.isPending() || autosaver_.isWriting(); }
    const SnapshotAutosaver& autosaver() const { return autosaver_; }
    const QString& rememberedAssignmentsKey() const { return rememberedAssignmentsKey_; }
    int currentIndex() const { return currentIndex_; }
    const QTimer* heartbeatTimer() const { return heartbeatTimer_.data(); }
    // This controller's delays; a change applies to the delays started after it.
    const HostDurations& durations() const { return durations_; }
    void setDurations(const HostDurations& durations);

    // ---- Scoring events -----------------------------------------------------
    // The meet's events without allAround and unassigned, in the meet's order
    // (duplicates kept); the program's default events when none remain.
    QList<EventType> scoringEvents() const;

    // ---- Autosave and the application lifecycle ----------------------------
    // Replaces the pending debounced save by a new one 0.8 s from now.
    void scheduleAutosave(const QString& reason);
    // What became of a save at once: handed to the writer (started), or
    // skipped; written or failed once waited for.
    enum class SnapshotWrite { written, skipped, failed, started };
    // Takes the restore snapshot now and hands it to the autosaver's worker
    // (started), unless restore is blocked or there are no athletes
    // (skipped). Its outcome is logged when the write ends.
    SnapshotWrite autosave(const QString& reason);
    // The same, waiting for the write under way and this one: written, or
    // failed when the file could not be written.
    SnapshotWrite autosaveNow(const QString& reason);
    // Waits for the snapshot writes under way; whether the last one succeeded.
    bool finishSnapshotWrites();
    // Why scores cannot be saved, while the snapshot or the score journal
    // cannot be written: which file, its folder and the system's error. None
    // once each failing one has been written again (or the meet's files went).
    // Announced at every failed write and when the failure ends.
    std::optional<QString> scoreSaveFailure() const;
    // Whether a restore of the meet from the snapshot may still come.
    bool isRestorePending();
    // Logs whether a snapshot waits for the director's decision.
    void checkRecoverableMeet();
    // The phase of the meet in the snapshot waiting for the director's
    // decision; none when there is no readable snapshot or the decision was
    // made (resumed, or restore blocked). Only the snapshot's meet is read
    // for it, from the head of the file.
    std::optional<MeetPhase> recoverableMeetPhase();
    // The resume offer is shown: the whole snapshot is decoded on a worker
    // meanwhile, which tells whether it decodes, and kept for the resume; it
    // is read again only when it changed.
    void readRecoverableSnapshotAhead();
    // Whether the snapshot waiting for the director decodes as a whole (the
    // phase above comes from its head): no value while it is still being
    // decoded on a worker thread, recoverableSnapshotRead tells when that
    // ends. One that does not decode has been kept aside with a notice.
    std::optional<bool> recoverableSnapshotDecodes();
    // Frees the snapshot kept for the resume (no offer is made); a later
    // resume reads it again.
    void releaseRecoverableSnapshot();
    // The director discarded the unfinished meet: the snapshot and its
    // journal are removed and nothing of them is kept.
    void discardRecoverableSnapshot();
    // The project last saved or opened, whether the meet holds changes it
    // has not, and an ended meet's restore files kept until it is saved or
    // let go (host/SavedProject.h).
    const SavedProject& savedProject() const { return savedProject_; }
    SavedProject& savedProject() { return savedProject_; }
    // Removes the temporary files that a host killed while it wrote one of
    // its data folder's files left beside it (the snapshot, the score
    // journal, the judge devices' pairings, the judge link's certificate and
    // key), those untouched for at least `untouchedForMs`; how many went.
    // Run at start by the one host that holds the data folder's lock,
    // before a host controller reads or writes any of them.
    static int removeInterruptedWrites(qint64 untouchedForMs);

    // ---- Judge devices and peers -------------------------------------------
    ConnectedJudge upsertJudgeSlot(const QString& deviceCode, const Peer& peer);
    void refreshJudgeRoster();
    bool isHostReady() const;
    // The device's live peer: the transport's map first, then the display names.
    std::optional<Peer> resolveJudgePeer(const QString& deviceCode) const;
    QList<QPair<ConnectedJudge, Peer>> judgePeersForEvent(EventType event);
    // The hello of a judge device.
    void handleJudgeHello(const QString& deviceCode, const Peer& peer);
    // Starts the 20-second heartbeat, replacing a running one.
    void startHeartbeat();
    // One heartbeat tick: online marks follow the transport.
    void heartbeat();

    // ---- Remembered devices and the director's roster ----------------------
    // Device code to remembered events, read afresh from the host settings.
    QHash<QString, QList<EventType>> loadRememberedAssignments() const;
    void restoreRememberedJudges();
    ConnectedJudge makeRememberedJudge(const QString& deviceCode, const QList<EventType>& events) const;
    void applyRememberedEvent(qsizetype index);
    void assignJudgeToEvent(const ConnectedJudge& judge, const QString& label, EventType event);
    void setJudgeLabel(const QUuid& judgeID, const QString& label);
    void removeJudge(const ConnectedJudge& judge);
    // Whether `record` is the device `given` stands for: the same device code,
    // or, for a device without one, the same record.
    static bool isSameJudgeDevice(const ConnectedJudge& record, const ConnectedJudge& given);
    int onlineJudges(EventType event) const;
    void sendMeetMode(bool judgeSelectsGymnast);

    // ---- Judge synchronisation ----------------------------------------------
    bool fullSyncJudge(const QString& deviceCode);
    void syncPendingJudgesSerially();
    void flushPendingJudgeSync(const QString& deviceCode);
    // The devices waiting for a full sync (the hellos held while the host was
    // not ready among them) are answered in turn once the host is ready,
    // whatever made it so: looked at one turn of the event loop after the
    // meet, its roster or its active session changed.
    void noteReadinessMayHaveChanged();
    void answerHeldHello(const QString& deviceCode);
    void syncAllAthletes(const Peer& peer);
    void sendSyncState(const Peer& peer, const ConnectedJudge& judge, const std::optional<JudgeAssignment>& assignment);
    std::optional<JudgeAssignment> syncAssignment(const std::optional<JudgeAssignment>& assignment,
                                                  const ConnectedJudge& judge) const;
    std::optional<EventType> resolveJudgeEvent(const QString& deviceCode, const ConnectedJudge& judge) const;
    void resyncAllJudges();
    void resyncJudge(const ConnectedJudge& judge);
    QList<Athlete> sessionAthletesOnEvent(EventType event) const;
    void addAthleteAndSync(const Athlete& athlete);
    void activateAthlete(const Athlete& athlete, EventType event);
    void sendMeetResumed();

    // ---- What each judge device lists ------------------------------------------
    // One function of the meet gives every event's list (Lineup::listsOn):
    // while a session is active, the athletes it releases to the event and
    // the members of its running groups on it; without one, the athletes
    // the dashboard shows on it. A device lists the event it was last told
    // it judges. After any change of the meet the devices whose list
    // differs from the one they hold get it, once per turn of the event
    // loop; no operation sends lists of its own, only a device's own sync
    // sends its list in its place among the sync's messages.
    // The event's list, in roster order.
    QList<Athlete> releasedAthletes(EventType event) const;
    // Sends each connected device that was told an event the event's list,
    // when it differs from the list the device holds (in whom, their order,
    // or anything it tells of one of them).
    void pushReleasedQueues();
    // A group rotated to the event: its judges get the event's list with
    // the turn's other changes (noteJudgeListsMayHaveChanged), and the
    // rotation is logged with the size of the event's released queue.
    void notifyJudgesOfRotation(EventType event);
    // Once the changes of this turn of the event loop are done: the groups
    // whose members are all done rotate (rotateDueGroups), then pushReleasedQueues.
    void noteJudgeListsMayHaveChanged();
    // Takes the athlete off the event, and out of its released queue.
    void withdrawAthleteFromEvent(const QUuid& athleteID, EventType event);

    // ---- Restore routing and the snapshot build ------------------------------
    void syncActiveSessionGroups();
    // What a rebuild of the athletes' events does with the events they stand on.
    enum class EarlierEvents {
        dropped, // a session starts: its athletes stand on their groups' events only
        kept,    // a restore: groups that rotated leave their earlier events in place
    };
    void rebuildAthleteEventsFromGroups(EarlierEvents earlier = EarlierEvents::dropped);
    void trimReleasedQueuesToActiveSession();
    void seedMissingReleasedQueues();
    void stabilizeLiveRouting();
    void restoreReleasedQueues(const QMap<QString, QList<QUuid>>& queues);
    ConnectedJudge restoredConnectedJudge(const ConnectedJudgeSnapshot& snapshot,
                                          const QHash<QString, ConnectedJudge>& liveByCode,
                                          const QHash<QString, QList<EventType>>& remembered) const;
    // The meet as it stands; for the autosaver's writer, with the score
    // logs' open places left for its thread to close.
    MeetSnapshot makeSnapshot(ScoreBook::Places places = ScoreBook::Places::closed) const;
    void saveRotationSnapshot();

    // ---- Restore from the snapshot -------------------------------------------
    // Reads the snapshot where it is not at hand yet, on the calling thread.
    void resumeFromSnapshot();
    // The director's Resume: the snapshot is decoded on a worker thread,
    // never on this one. Resumes at once when the reading that the offer
    // started has ended; else once it ends (or once one started here does),
    // on a later turn of the event loop. `done` runs after the resume, or
    // after its refusal (already restored, restore blocked, no snapshot),
    // with false; neither runs once the controller has gone. A Resume that
    // waits belongs to the meet it was offered for: another load (a project
    // opened, a new meet, a roster loaded) drops it at once, and `done` runs
    // then with true; the reading's end then applies nothing. The dropped
    // meet is not lost: its snapshot and journal are kept aside under names
    // of their own ("<name>-not-resumed-<time>"), which the notice that
    // tells of the drop names, and nothing written later replaces them.
    void resumeFromSnapshotWhenRead(std::function<void(bool dropped)> done = {});
    // Whether a Resume waits for the snapshot's reading.
    bool isResumeWaiting() const { return !waitingResumes_.isEmpty(); }
    // Applies the snapshot to every live field. `book`, the score book of
    // the snapshot's own logs made when it was read (ScoreBook::ofLogs), is
    // taken in place of making it again here.
    void applySnapshot(const MeetSnapshot& snapshot, std::optional<ScoreBook> book = std::nullopt);
    void mergeJudgesIntoRestore(const QHash<QString, ConnectedJudge>& liveByCode,
                                const QHash<QString, QList<EventType>>& remembered);
    QList<Athlete> athletesForActiveSession() const;
    // Rebuilds the final results from the score logs, keeping earlier finalized flags.
    void rebuildFinalResultsFromLogs();
    // The rebuild after a restore, with its log line.
    void rebuildFinalResults();

    // ---- Score storage ---------------------------------------------------------
    // Stores one judge entry; the dispatcher chooses its reply from the outcome.
    ScoreOutcome storeScore(const ScoreLog& entry);
    // Entries retried now because their athletes are not loaded (bounded).
    qsizetype scoresWaitingForAthletes() const { return athleteWaits_.size(); }
    bool isSessionOrMeetCompleted(const ScoreLog& entry, const Athlete& athlete) const;
    bool hasTwoJudgeScores(const QUuid& athleteID, EventType event) const;
    // Replays the scores held while a restore was pending that were sent for
    // the restored meet, and drops the others; no judge is answered.
    void flushQueuedScores();
    // Takes, in the order they came, the messages held while the restore
    // was pending, as if they arrived now (held scores are not answered).
    void takeHeldMessages();
    // Stores a neutral deduction, replacing the earlier one: stored,
    // duplicate (its id is stored already) or ignored.
    ScoreOutcome recordDeduction(const ScoreLog& entry);
    // The judge ids given to the judge devices, with their events.
    const JudgeGrants& judgeGrants() const { return judgeGrants_; }
    // The judge places of the events and the devices holding them.
    const JudgePlaces& judgePlaces() const { return judgePlaces_; }
    // What the judges' link is in the middle of, as the restore snapshot and
    // the saved project keep it (HostControllerRecord.cpp).
    MeetLinkRecord linkRecord() const;
    // Whether the device, on the event now, holds no place there and can
    // take none: both are held by other devices that still judge the event.
    // Its scores there are refused until one of them goes.
    bool lacksJudgePlace(const QString& deviceCode, EventType event) const;
    // The judge devices on the event that hold one of its two places, or
    // take a free one with their first score (only those online, when
    // asked); never more than two. With fewer than two no final is made on
    // the event: each waits for a second judge's score.
    int judgeDevicesInPlace(EventType event, bool onlineOnly) const;
    // The scoring events with fewer than two such devices, online or not.
    QList<EventType> eventsShortOfJudges() const;

    // ---- Conditions that last (HostControllerNotices.cpp) -----------------------
    // The notices of what stays wrong, as last worked out: one per device
    // and cause, each while its cause lasts. They are worked out afresh from
    // the meet's state once per turn of the event loop after any change,
    // and lastingNoticesChanged tells when the list differs.
    const QList<LastingNotice>& lastingNotices() const { return lastingNotices_; }
    // The same list worked out now from the meet as it stands.
    QList<LastingNotice> lastingNoticesNow() const;
    // The director closes a notice that may be closed (closable); the others stay.
    void closeLastingNotice(const QString& key);
    // The director's choice on a question of the score book (an entry whose
    // order with what stands in its place the host cannot tell, named in a
    // lasting notice): whether the entry counts, else what stands stays.
    // Journaled; a final it changes is told and made again. A choice made
    // before is changed the same way, while what it chose between still
    // stands there (no later entry took the place). False when it changes
    // nothing.
    bool chooseScore(const QUuid& entryID, bool entryCounts);
    // The same choice on every question open of the device on the event
    // (one card), each as chooseScore: the first ones now, the others a
    // slice each turn of the event loop (CardChoices); how many it takes.
    qsizetype chooseScores(const QString& deviceCode, EventType event, bool entryCounts);
    // Whether part of such an answer on the card is still to be made.
    bool isAnsweringCard(const QString& deviceCode, EventType event) const
    {
        return cardChoices_.isAnswering({deviceCode, event});
    }

    // ---- What the judges' link is in the middle of ------------------------------
    // The athletes and events whose final waits for a partner's score (a
    // finalize asked for and held), in event order, then the athlete's
    // roster position. A restart keeps them.
    QList<AthleteEventKey> waitingFinalizes() const;
    // The judge place (slot A or B) the device holds on the event; none when
    // it holds none. A restart keeps each device's place.
    std::optional<JudgeSlot> judgePlaceOf(const QString& deviceCode, EventType event) const;
    // The device codes holding the event's places, slot A first (an empty
    // text for a free place).
    QStringList judgePlaceHolders(EventType event) const;

    // ---- Host corrections and scratches -------------------------------------------
    void hostCorrectScore(const ScoreIssue& issue);
    // Scratches the athlete with the bib, or takes her scratch back; a bib
    // that no athlete or more than one holds changes nothing (logged): the
    // director picks the athlete, and toggleScratchOf takes her.
    void toggleScratch(int bib);
    void toggleScratchOf(const QUuid& athleteID);
    // The one path of a scratch, from the scratch panel or "Descalificada"
    // in the athlete editor: the flag, its marker in the score log (journaled
    // and saved), and her group, which may rotate now (scratched she is
    // done) or lists her again (back from a scratch).
    void setScratched(const QUuid& athleteID, bool scratched);

    // ---- Final scores and the live board ---------------------------------------
    void publishAthleteScoreToBoard(const QUuid& athleteID, EventType event);
    void submitFinal(const Athlete& athlete, EventType event, double finalScore, double deduction);
    void applyFinalResult(const QUuid& athleteID, EventType event, const QUuid& sessionID, double finalScore,
                          double deduction);
    double neutralDeductionTotal(const QUuid& athleteID, EventType event) const;

    // ---- Broadcast banners -------------------------------------------------------
    void sendBroadcastBanner(const QString& message, AudienceEffect effect, double duration);

    // ---- Roster, notices and the program ------------------------------------------
    void loadAthletes(const QList<Athlete>& athletes);
    // The notice banner for `duration` seconds (errors stay until closed);
    // kNoticeStays: until the director closes it or a newer one replaces it.
    void postSystemNotice(const QString& message, NoticeKind kind = NoticeKind::success,
                          double duration = kNoticeSeconds);
    // An error notice that refuses `action` (the operation's name, e.g.
    // "startMeet"): it goes by itself once withdrawRefusal tells that the
    // action succeeded or its cause is gone, unless a newer notice replaced
    // it or the director closed it.
    void postRefusal(const QString& message, const QString& action);
    void withdrawRefusal(const QString& action);
    // Refuses `action` because the meet is live (by default "End meet
    // first"): the notice goes also once the meet is no longer live.
    void refuseWhileLive(const QString& action, const QString& message = {});
    // The refusals of startMeet (a missing membership id) go once the roster or the federation mends it.
    static inline const QString kStartMeetAction = QStringLiteral("startMeet");
    // START MEET refused while several confirmed sessions wait and the
    // working groups hold nobody: the notice goes once a session is deployed.
    static inline const QString kDeployFirstAction = QStringLiteral("startMeetDeployFirst");
    // Athletes not removed while a session is active: the notice goes once none is.
    static inline const QString kRemoveAthletesAction = QStringLiteral("removeAthletes");
    // A publish refused for want of results: its notice goes once a final score exists.
    static inline const QString kPublishResultsAction = QStringLiteral("publishResults");
    static constexpr double kNoticeSeconds = 4.0;
    static constexpr double kNoticeStays = std::numeric_limits<double>::infinity();
    void scheduleProgramChange(GymnasticsProgram program);
    void changeProgram(GymnasticsProgram program);
    // The meet's events that hold scores and the program has not: a switch
    // to it takes them out of the meet's events (in event order).
    QList<EventType> scoredEventsOutside(GymnasticsProgram program) const;

    // ---- Age divisions -------------------------------------------------------------
    void applyDivisionTemplate(AgeDivisionTemplate divisionTemplate);
    void recomputeAgeCategories();
    QList<AgeDivisionSplitSuggestion> divisionSplitSuggestions(int threshold) const;
    // Switches the first division with this id on or off, in place, and
    // sets the athletes' categories again: a switched-off division takes nobody.
    void setAgeDivisionActive(const QUuid& divisionID, bool isActive);
    // The athlete's division by the meet's one rule (AgeDivisionPlacement).
    QString ageCategory(const Athlete& athlete) const;
    void autoApplyTemplates();
    // A Junior and a Senior division for each roster level no division covers.
    void makeAutoDivisions();
    // Sets the category of the first athlete with this id.
    void recomputeAgeCategory(const QUuid& athleteID);
    // Console lines for athletes without a category or in another level's
    // division, once the full passes of this turn are done, written by the worker.
    void logAgeCategoryMismatches();
    // A suggestion only for a division with more unscratched athletes than `threshold`.
    std::optional<AgeDivisionSplitSuggestion> splitSuggestion(const AgeDivision& division, int threshold) const;

    // ---- Rotation groups -------------------------------------------------------
    void addGroup();
    static QString defaultGroupName(int count);
    void moveAthleteToGroup(const QUuid& athleteID, const QUuid& groupID);
    // moveAthleteToGroup for each id in turn, in one pass over the groups and
    // with one change announced: a card's "Select Filtered" over thousands.
    void moveAthletesToGroup(const QList<QUuid>& athleteIDs, const QUuid& groupID);
    void setGroupEvent(const QUuid& groupID, EventType event);
    void assignAthleteToEvent(const QUuid& athleteID, EventType event);
    // The same for many athletes at once: one change of the roster, the
    // released queue grown by all of them, and one list sent to the event's
    // judges (one log line), whatever the number of athletes.
    void assignAthletesToEvent(const QList<QUuid>& athleteIDs, EventType event);
    void applyGroupToEvent(const PersistentGroup& group);
    // While the running session's groups run, the group's members stand on
    // its event (one who joined mid-session among them).
    void standOnGroupEvent(const QUuid& groupID);
    bool shouldReleaseGroup(const QUuid& groupID) const;
    void appendReleasedQueue(const QUuid& groupID, EventType event);
    // The athlete's group rotates when the lineup says it is due.
    void checkGroupRotation(const QUuid& athleteID, EventType event);
    // The group goes to the next event of its rotation it is still to
    // compete on (Lineup::nextEventOf); a group that has competed on every
    // event stays where it is: it is done.
    void rotateGroup(const QUuid& groupID);
    // In a live meet, every working group whose members are all done on its
    // event rotates, however they came to be done (a score, a scratch by
    // either path, a member leaving the group).
    void rotateDueGroups();
    // Who competes where, worked out from the meet as it stands (Lineup.h).
    Lineup lineup() const { return Lineup(*this); }
    // What is left of the session: of the running one, its working groups
    // as they stand; of any other, the groups it stores.
    SessionRemainder remainderOfSession(const QUuid& sessionID) const;

    // ---- Sessions ---------------------------------------------------------------
    // Where the meet and each session stand, and what each may do next: what
    // every window offers and every session operation checks.
    MeetDay meetDay() const;
    MeetStage meetStage() const;
    // Stores the working groups as a new planned session and empties them.
    void createSession(const QString& name, std::optional<Date> startTime);
    // Whether an open session (planned, deployed or running) lists the
    // athlete; a session that END MEET stopped holds nobody, so that the
    // athletes it has left can be put into a new session.
    bool isAthleteInOpenSession(const QUuid& athleteID) const;
    // The athlete's events become exactly the scoring events.
    void assignAllEvents(const QUuid& athleteID);
    // The same for many athletes at once: one change of the roster.
    void assignAllEvents(const QList<QUuid>& athleteIDs);
    // Deploys the session, when the meet's day allows it: a planned one, or
    // one that END MEET stopped (deployed again, its groups where they
    // stopped and those that have competed held back). It becomes the active
    // session, its groups the working groups, released, with host and judges
    // aligned; an ended meet waits for its START MEET again.
    void activateSession(const QUuid& sessionID);
    // Removes the session (not a completed one) with its working groups; for
    // the active one, or one END MEET stopped, also its scores, and the meet
    // goes back to setup.
    void deleteSession(const QUuid& sessionID);
    // The scores that deleteSession would take with the session (those of
    // the active one; a session in any other status takes none).
    qsizetype scoresTakenByDeleting(const QUuid& sessionID) const;

    // ---- Meet lifecycle ------------------------------------------------------------
    // Checks federation ids, goes live and releases the working groups. After
    // END MEET it takes up the session END MEET stopped, when there is one.
    void startMeet();
    // When live: judges back to the lobby, meet completed, recovery state cleared.
    void endMeet();
    // Replaces the meet by a new empty one and tells the judges.
    void resetForNewMeet(const QString& meetName, GymnasticsProgram program);

    // ---- Documents and athlete records ---------------------------------------------
    // Why an athlete could not be saved; `description` is shown to the director.
    struct AthleteError {
        enum Kind { duplicateBib, duplicateFederationID };
        Kind kind = duplicateBib;
        QString description;
    };
    // Replaces the live meet by the document.
    void loadDocument(const MeetDocument& document);
    // Reads and decodes a project file on the worker, one at a time: false,
    // and nothing done, while another is being read. projectFileRead brings
    // the document, or none when the file could not be read or decoded
    // (logged); nothing of the meet changes until the caller loads it.
    bool readProjectFile(const QString& path);
    bool isReadingProject() const { return isReadingProject_; }
    // Replaces the roster entry with the same id (its federation id trimmed)
    // and recomputes its category; an error, with nothing changed, when its
    // bib or federation id belongs to another athlete.
    std::optional<AthleteError> saveAthlete(const Athlete& athlete);
    // Takes the athletes with these ids off the roster.
    void removeAthletes(const QSet<QUuid>& athleteIDs);
    // The first problem of an athlete record, or none when it is acceptable.
    std::optional<QString> validateAthlete(const Athlete& athlete) const;

    // The meet carries a name of its own: trimmed, not empty and not the
    // localized "New Meet". The save and publish commands ask first.
    bool isMeetRenamed() const;

    // ---- Results lists ---------------------------------------------------------------
    // Every results list of the meet, worked out from the meet as it stands
    // (host/MeetResults.h).
    MeetResults& results() { return results_; }
    const MeetResults& results() const { return results_; }

    // ---- Publishing the results ------------------------------------------------------
    // The publish of this meet's results, what became of its uploads, the
    // upload itself and the seams the application fills.
    ResultsPublishing& publishing() { return *publishing_; }
    const ResultsPublishing& publishing() const { return *publishing_; }

    // ---- Documents and exports -----------------------------------------------------------
    // The meet as the Save Project command writes it.
    MeetDocument makeMeetDocument() const;
    // Writes the document as a project file on the worker (encoding and the
    // atomic owner-only write), one at a time: false, and nothing done, while
    // another is being written. projectFileSaved tells the outcome; once the
    // file is written, the document counts as saved, so what changed since
    // it was taken stays unsaved.
    bool saveProjectFile(const MeetDocument& document, const QString& path);
    bool isSavingProject() const { return isSavingProject_; }
    QString makeAthletesCSV() const;
    QString makeScoreAuditCSV() const;

    // ---- Demo mode ------------------------------------------------------------------------
    // Fills an empty meet with sample athletes, sessions, groups and judge
    // entries and turns demo mode on; refused while the roster holds athletes.
    void startDemoMode();
    // The sample meet, its sample scores and the scores it keeps.
    DemoMeet& demo() { return demo_; }
    const DemoMeet& demo() const { return demo_; }

    // ---- Messages from judges ---------------------------------------------------
    void handleMessage(const NetworkMessage& message, const Peer& peer);
    // A message that changes a score or a final, for the meet a pending
    // restore may bring back, is held until the director answers; one for
    // another meet is refused and told. False when it is neither.
    bool holdForRestore(const NetworkMessage& message, const Peer& peer);
    // What a message does, once it is logged and its device heard.
    void dispatchMessage(const NetworkMessage& message, const Peer& peer);
    // A held score of the restored meet, checked as one arriving now.
    bool takeHeldScore(const ScoreLog& held, const QString& deviceCode);
    void handlePeerConnected(const Peer& peer);
    void handlePeerDisconnected(const Peer& peer);

public Q_SLOTS:
    // Connected to QCoreApplication::aboutToQuit by the constructor.
    void appWillTerminate();
    // The application connects this to its state becoming inactive.
    void appWillResignActive();

Q_SIGNALS:
    // setGroupEvent put the group on the event (the director's choice, or a
    // group without one at the start of the meet); rotation does not.
    void groupEventSet(const QUuid& groupID, corvexa::EventType event);
    // A reading of the unfinished meet's snapshot ended (see recoverableSnapshotDecodes).
    void recoverableSnapshotRead();
    void hasRecoveredFromCrashPromptChanged();
    void currentStateChanged();
    void isBroadcastingResultsChanged();
    void broadcastStateChanged();
    void finalResultsChanged();
    void lastScoredApparatusChanged();
    void currentSessionStartTimeChanged();
    void currentEditingSessionNameChanged();
    void isDemoModeChanged();
    void systemNoticeChanged();
    void persistentGroupsChanged();
    void rememberedDeviceCodesChanged();
    void activeDocumentIDChanged();
    void judgeBatteriesChanged();
    void deviceCodeClaimsChanged();
    void sessionsChanged();
    void rememberJudgeDevicesChanged();
    void activeSessionIDChanged();
    void restoreBlockedForThisLaunchChanged();
    void connectedJudgesChanged();
    void currentEventIndexChanged();
    void meetChanged();
    void ageDivisionsChanged();
    void athletesChanged();
    void paymentsChanged();
    void scoreLogsChanged();
    // The questions open for the director or her choices changed.
    void scoreChoicesChanged();
    void waitingForJudgesChanged();
    void judgeSelectionModeChanged();
    void historicalResultsChanged();
    void judgesChanged();
    void scoreSaveFailureChanged();
    void lastingNoticesChanged();
    void publicUploadStatesChanged();
    void isPublishingChanged();
    void isSavingProjectChanged();
    void isReadingProjectChanged();
    void projectFileRead(const QString& path, const std::optional<corvexa::MeetDocument>& document);
    // A project file written (no error) or not (the error's text).
    void projectFileSaved(const corvexa::MeetDocument& document, const std::optional<QString>& error);
    // One per publish that ran: the local copy's path, or none.
    void resultsPublished(const std::optional<QString>& path);

private:
    // The read functions of the published fields kept in the member
    // classes, for the property system only: code reads finals(),
    // sessionPlan(), roster() and scoreBook().
    const QList<FinalResult>& finalResultsField() const { return finals_.list(); }
    const QList<PersistentGroup>& persistentGroupsField() const { return plan_.groups(); }
    const QList<MeetSession>& sessionsField() const { return plan_.sessions(); }
    std::optional<QUuid> activeSessionIDField() const { return plan_.activeID(); }
    const QList<Athlete>& athletesField() const { return roster_.athletes(); }
    const QList<ScoreLog>& scoreLogsField() const { return scoreBook_.logs(); }
    // Setters of published fields that only the controller writes: views and
    // tests reach these fields through the operations.
    void setHasRecoveredFromCrashPrompt(bool value);
    void setRememberedDeviceCodes(const QSet<QString>& value);
    void setRememberJudgeDevices(bool value);
    void setJudgeSelectionMode(bool value);
    void setHistoricalResults(const QList<FinalResult>& value);
    void setJudges(const QList<Judge>& value);
    void setJudgeBatteries(const QHash<QString, JudgeBatteryStatus>& value);
    void setCurrentState(const CurrentState& value);
    void setLastScoredApparatus(std::optional<EventType> value);
    void setCurrentEventIndex(int value);
    void setWaitingForJudges(const std::optional<QString>& value);
    void setBroadcastState(const std::optional<BroadcastState>& value);
    void setFinalResults(const QList<FinalResult>& value);
    void setIsDemoMode(bool value);
    void setActiveSessionID(std::optional<QUuid> value);
    void setConnectedJudges(const QList<ConnectedJudge>& value);
    void setScoreLogs(const QList<ScoreLog>& value);

    // Another meet or roster was loaded: a Resume that waits is dropped,
    // and the meet it was for kept aside.
    void noteMeetLoaded();

    // storeScore and recordDeduction, telling the change they applied.
    ScoreOutcome storeScore(const ScoreLog& entry, int retry, ScoreChange* applied);
    ScoreOutcome recordDeduction(const ScoreLog& entry, ScoreChange* applied);
    // An entry whose athlete is not loaded: retried a while, within bounds.
    ScoreOutcome waitForAthlete(const ScoreLog& entry, int retry);
    // The cases of the dispatcher that carry scores.
    void handleScoreMessage(const QUuid& meetID, const ScoreLog& entry, const Peer& peer);
    void handleScoreCorrected(const ScoreLog& entry, const Peer& peer);
    void handleScoreIssue(const ScoreIssue& issue, const Peer& peer);
    void handleUpdateFinalResult(const QUuid& athleteID, EventType event, double deduction, const Peer& peer);
    // A judge's finalize: the final at once when the host holds enough
    // entries, else held for the partner's score that it overtook.
    void handleFinalizeScore(const QUuid& athleteID, EventType event, const Peer& peer);
    // ---- The score of an athlete on an event (HostControllerScores.cpp) ----
    // The one way a score changes: the change goes to the score book
    // (ScoreBook::apply), and what the book did is acted on here: a stored
    // entry makes its athlete current (in the running session), the
    // director hears of a final already made that changed (athlete, event,
    // old and new), an entry whose order with the one that stands cannot be
    // told becomes a question in a lasting notice, and a final made or
    // changed goes to the results, the board and the tablets (after the
    // entry's echo). The change is first given the host's facts (when it
    // came, its place in the order of arrival: ScoreBook::stamp), so that
    // the caller journals it as it was applied. Refusals are the caller's
    // to tell.
    ScoreChangeOutcome applyScoreChange(ScoreChange& change);
    // The change a judge entry is for the score book: stamped with the
    // active session, named after its device or slot when the judge gave no
    // name, with the place its device holds, the devices judging its event,
    // the time now and the conditions of its athlete.
    ScoreChange entryChange(const ScoreLog& entry, const Athlete& athlete, std::optional<JudgeSlot> place) const;
    // A judge's entry (a score or a deduction) for an athlete of the roster
    // goes to the score book through applyScoreChange; an entry that does
    // not count is told to its device, and a final made or changed follows
    // the entry's echo. The change is given back in `applied`, when asked.
    ScoreOutcome takeEntry(const ScoreLog& entry, const Athlete& athlete, ScoreChange* applied);
    // The devices that judge the event now (assigned to it, not removed).
    QStringList devicesJudging(EventType event) const;
    // The meet was ended: no device message changes a score or a final.
    bool meetHasEnded() const;
    // What follows an outcome with a final made or changed: the final is
    // made again, after the entry's echo (`afterEcho`) or at once.
    void followFinal(const AthleteEventKey& key, const ScoreChangeOutcome& outcome, bool afterEcho);
    // A final made that changed (or was made by the entry a finalize waited
    // for) goes to the results, and to the board and the tablets while the
    // meet is live and the athlete in the running session.
    void remakeFinal(const AthleteEventKey& key);
    // Whether finals are made: the board, the host or the meet is live.
    bool meetCountsAsLiveForFinals() const;
    // Whether the athlete belongs on the live board: in the running
    // session, or any athlete while none runs.
    bool onLiveBoard(const QUuid& athleteID) const;
    // The director hears of a made final that changed.
    void tellFinalChanged(const FinalChange& change);
    // One choice of chooseScore, without the signal.
    bool chooseScoreNow(const QUuid& entryID, bool entryCounts);
    // Journals a finalize (held or made) with the changes arriving with it.
    void journalFinalize(const ScoreChange& change);
    // Tells the director that the athlete's final on the event waits for a
    // second judge's score: at once when no second device judges the event,
    // else once the wait has lasted. The finals waiting on one event share
    // one notice, which says what the director can do as the event's
    // devices stand; a final leaves it when it is made, its athlete is
    // scratched or leaves the event, and the notice goes while no device
    // judges the event.
    void tellFinalWaits(const AthleteEventKey& key, bool onlyDevice);
    // The name under which that notice is withdrawn.
    static QString finalWaitAction(const AthleteEventKey& key);
    // Finalizes waiting, and the notices of them, are forgotten (another meet,
    // or the meet ended).
    void forgetHeldFinalizes();
    // ---- Judge places (HostControllerPlaces.cpp) ----
    // The device's place on the event, given now when it holds none and one
    // is free; none when both are held by devices that still judge the event.
    std::optional<JudgeSlot> placeFor(const QString& deviceCode, EventType event, JudgeSlot wanted = JudgeSlot::A);
    // Whether the device judges the event now: assigned to it and not removed.
    bool stillJudges(const QString& deviceCode, EventType event) const;
    // The judge devices on the event now.
    int judgeDevicesOn(EventType event) const;
    // The places as a restored or loaded meet shows them: each device on its
    // event keeps the slot its entries there carry; where two claim one
    // slot, the second takes the other and its entries are given that slot.
    void placesFromMeetState();
    // After the places were restored: a device on its event that holds none
    // there takes the place its latest entry there was made in, when free.
    void placesOfEntriesWhereFree();
    // Journals the places of every event whose places differ from these
    // (JudgePlaces::forSnapshot before the director's change), so that a
    // crash before the next snapshot keeps them.
    void journalPlacesChangedSince(const QMap<QString, QStringList>& before);
    // While live, the snapshot written soon: what the director said of a
    // device that the journal does not hold (`what` names it in the log).
    void writeDirectorsWordSoon(const QString& what);
    // ---- Scores not taken (HostControllerRefusals.cpp) ----
    // The director hears of the device's first score refused for the cause
    // in a notice that lasts until the director assigns or removes the
    // device, or the meet starts or ends (one refused for want of a place,
    // until the device holds one and a score of it is taken); where a
    // message the device knows can tell it, the device is answered too: its
    // assignment when it scored an event it does not judge, the end of the
    // meet when it scored after it (the end of the meet to every message
    // refused for it, not only the first).
    void tellScoreRefused(const QString& deviceCode, ScoreRefusal cause, const ScoreLog& entry,
                          const std::optional<Peer>& peer = std::nullopt);
    // After END MEET a device message that would change a score or a final
    // (of this meet) is refused here, whoever sent it and whatever it names:
    // the device is answered each time, the director told once, and the log
    // holds a device's first refusal and then counts. True when refused.
    bool refusedAfterMeetEnded(const NetworkMessage& message, const Peer& peer);
    // Why storage ignored the entry of the athlete: scratched, or its session
    // or the meet completed.
    ScoreRefusal ignoredBecause(const ScoreLog& entry, const Athlete& athlete) const;
    void forgetRefusalsOf(const QString& deviceCode);
    // A score of the device on the event was taken: a refusal for want of
    // a place there is over.
    void noteScoreTaken(const QString& deviceCode, EventType event);
    // The text of a refused score's notice, from the entry first refused
    // for the cause and the meet as it stands.
    QString refusalNoticeText(const QString& deviceCode, ScoreRefusal cause, const ScoreLog& entry) const;
    // The athlete and event a finalWaitAction names, none for another name.
    static std::optional<AthleteEventKey> finalWaitKey(const QString& action);
    // ---- Conditions that last (HostControllerNotices.cpp) ----
    // The notices are worked out again once the changes of this turn of the
    // event loop are done.
    void noteLastingNoticesMayHaveChanged();
    void updateLastingNotices();
    // Connects every change of the meet's state to the notices' update.
    void watchLastingConditions();
    // An upload of the results that failed, with what its notice says; the
    // results online, until they change or the director closes the notice.
    // False, with a log line, when a message names a device other than the
    // sending peer's (a sender naming code after code gets its first line
    // and the rest counted, as other refused floods).
    bool deviceMatchesPeer(const QString& deviceID, const Peer& peer, const char* kind);
    void logOtherDevicesCode(const char* kind, const QString& deviceID, const Peer& peer);
    // Whether a message about an entry made under `entryDevice` (a correction
    // or an edit request) comes from that device, under its code now or an
    // earlier one of its tablet. When not, the message is refused as a score
    // in another code's name is (tellScoreRefused, ScoreRefusal::otherDevice).
    bool speaksForEntryDevice(const QString& entryDevice, const ScoreLog& about, const Peer& peer, const char* kind);
    // Whether the code is the device's own: its code now, or one its tablet
    // paired under before (its key showed it, DeviceBindings::formerCodes).
    bool isOwnCode(const QString& code, const QString& deviceCode) const;
    // The meet's state for a snapshot write, unless it is not to be written
    // now (restore blocked, a critical change, no athletes).
    std::optional<MeetSnapshot> snapshotToWrite() const;
    // autosave, with what became of the write.
    SnapshotWrite autosave(const QString& reason, std::function<void(SnapshotAutosaver::WriteResult)> then);
    // ---- What a judge device may change (HostControllerIntake.cpp) ----
    // The device code of the sending peer, none for a peer that is no judge device.
    static std::optional<QString> senderDevice(const Peer& peer);
    // The device's record when the director has it on the event now, else null.
    const ConnectedJudge* assignedJudge(const QString& deviceCode, EventType event) const;
    // Why the device may not store the entry (its own, with its device id
    // filled in), or none; the athlete's roster check is storage's. Only
    // checks: the place the device judges in is placeFor's to give.
    std::optional<ScoreRefusal> deviceEntryRefusal(const ScoreLog& entry, const QString& deviceCode) const;
    // An entry kept offline under an earlier judge id of the device's own,
    // and the device still on the event: it lands under its judge id now.
    void landAsNow(ScoreLog& entry, const QString& deviceCode) const;
    // Whether the stored entry is the device's own: made under its judge id
    // now or one given to it before, naming no other device than itself
    // (under its code now or an earlier one), and the device has not been
    // removed.
    bool ownsEntry(const QString& deviceCode, const ScoreLog& stored) const;
    // Whether the device is assigned to the event now.
    bool isAssignedTo(const QString& deviceCode, EventType event) const;
    // Why a device's final result or finalize for the athlete on the event
    // is refused, or none.
    std::optional<QString> finalRefusal(const Peer& peer, const QUuid& athleteID, EventType event) const;
    // Sends a judge device its assignment; the judge id it carries is the
    // device's for the event from then on.
    void sendAssignment(const ConnectedJudge& judge, const JudgeAssignment& assignment, const Peer& peer);
    void noteAssignmentGiven(const ConnectedJudge& judge, const JudgeAssignment& assignment);
    // The judge ids that a restored or loaded meet shows its devices held:
    // the devices' records and the entries stored from each device.
    void grantFromMeetState();
    // Journals a change of the logs together with the scores arriving with
    // it, when the journal may be used; the debounced snapshot follows in any case.
    void journalChangeSoon(const JournalRecord& record);
    // Makes a change of the score logs safe on disk before a judge hears of
    // it, then tells `done` whether it is: a journal record over a written
    // snapshot of this meet, else the whole snapshot (skipped like any
    // autosave), whose write the acknowledgement waits for.
    void secureChanges(const QList<JournalRecord>& records, std::function<void(bool)> done);
    // Journals a change of the logs that no acknowledgement waits for, when
    // the journal may be used; the debounced snapshot follows in any case.
    void journalChange(const JournalRecord& record);
    // Helpers shared by the files of the controller.
    qsizetype judgeIndexForCode(const QString& deviceCode) const;
    // The device's judge record as it stands, or null.
    const ConnectedJudge* judgeOfDevice(const QString& deviceCode) const;
    qsizetype judgeIndexForPeer(const Peer& peer) const;
    bool isConnected(const Peer& peer) const;
    QList<Peer> connectedPeers() const;
    // Every send of the meet goes through these two: a device the director
    // removed and has not assigned since gets none of them (its link stays
    // open, so that it shows again for the director to assign).
    void sendToAllConnected(const NetworkMessage& message);
    void sendTo(const NetworkMessage& message, const Peer& peer);
    bool isRemovedDevicePeer(const Peer& peer) const;
    bool meetCountsAsLive() const;
    // The host's current event when the set holds it, else the first of the set.
    std::optional<EventType> currentOrAnyEvent(const QSet<EventType>& events) const;
    JudgeAssignment makeAssignment(const ConnectedJudge& judge, EventType event) const;
    // Sends the device the event's list as it stands, empty or not, and
    // notes that the device holds it; the number of athletes in the list.
    qsizetype pushReleasedQueue(const QString& deviceCode, const Peer& peer, EventType event);
    // In a resync, the list of the event the device's sync state tells it.
    void giveSyncStateList(const ConnectedJudge& judge, const Peer& peer);
    // The meet was ended: it takes no scores, and no device is given an
    // assignment, until another session is deployed and started.
    bool meetIsCompleted() const { return meet_.phase == MeetPhase::completed; }
    // The event of the first working group that has one, else the first scoring event.
    EventType hostEventForWorkingGroups() const;
    void registerObservers();
    // The link has handed everything sent to the peer to the network: a full
    // sync owed to its device goes out now.
    void handlePeerDrained(const Peer& peer);
    // The host's operations the demo meet changes the meet with.
    DemoMeet::Changes demoChanges();
    // makeMeetDocument without its log lines.
    MeetDocument buildMeetDocument() const;
    // The meet's one record, given back by one path for the restore
    // snapshot and the saved project alike (HostControllerRecord.cpp): what
    // the judges' link is in the middle of (linkRecord; the score book's
    // part is its own: ScoreBook::exportLinkTo, takeLink); the judge devices
    // as kept.
    void takeLinkRecord(const MeetLinkRecord& record);
    QList<ConnectedJudgeSnapshot> keptJudgeDevices(Date now) const;
    QList<ConnectedJudge> judgeDevicesOfRecord(const QList<ConnectedJudgeSnapshot>& kept,
                                               const QHash<QString, ConnectedJudge>& liveByCode,
                                               const QHash<QString, QList<EventType>>& remembered) const;

    // Published fields, in declaration order.
    bool hasRecoveredFromCrashPrompt_ = false;
    CurrentState currentState_;
    bool isBroadcastingResults_ = false;
    std::optional<BroadcastState> broadcastState_;
    FinalResults finals_;
    std::optional<EventType> lastScoredApparatus_;
    std::optional<Date> currentSessionStartTime_;
    QString currentEditingSessionName_;
    bool isDemoMode_ = false;
    std::optional<BroadcastBanner> systemNotice_;
    // The action the shown notice refuses (postRefusal); empty for any other notice.
    QString refusedAction_;
    // The shown refusal lasts only while the meet is live (refuseWhileLive).
    bool refusalLastsWhileLive_ = false;
    // Under a federation, some athlete has no membership id (the meet cannot start).
    bool athletesMissFederationID() const;
    NoticeKind systemNoticeKind_ = NoticeKind::success;
    QSet<QString> rememberedDeviceCodes_;
    std::optional<QUuid> activeDocumentID_;
    QHash<QString, JudgeBatteryStatus> judgeBatteries_;
    QHash<QString, DeviceCodeClaim> deviceCodeClaims_;
    // Codes of the devices the director removed and has not assigned since:
    // they may change nothing.
    QSet<QString> removedDevices_;
    // Another device's hello for a bound code was refused.
    void noteDeviceCodeClaim(const QString& deviceCode, const QString& address);
    // Tells the director that the judge device pairings could not be read at start.
    void tellLostDeviceBindings();
    // "HOST RECEIVED MESSAGE" and like lines, per device and kind of message.
    LogBurstLimiter receivedLog_;
    SessionPlan plan_;
    bool rememberJudgeDevices_ = false;
    bool restoreBlockedForThisLaunch_ = false;
    QList<ConnectedJudge> connectedJudges_;
    int currentEventIndex_ = 0;
    Meet meet_;
    QList<AgeDivision> ageDivisions_;
    Roster roster_;
    QList<PaymentRecord> payments_;
    std::optional<QString> waitingForJudges_;
    bool judgeSelectionMode_ = false;
    QList<FinalResult> historicalResults_;
    QList<Judge> judges_;

    HostDurations durations_;
    // Fields that are not published, in declaration order.
    std::unique_ptr<HostMCManager> mcManager_;
    // Made in the constructor; a child of the controller.
    ResultsPublishing* publishing_ = nullptr;
    bool isReadyToSync_ = false;
    QHash<QString, Date> lastHelloAtByDevice_;
    // The score logs with their rules.
    ScoreBook scoreBook_;
    // The director's answers on whole cards still being made.
    CardChoices cardChoices_{[this](const QUuid& id, bool counts) {
                                 return scoreBook_.openQuestions().find(id) && chooseScoreNow(id, counts);
                             },
                             [this] { Q_EMIT scoreChoicesChanged(); }};
    HeldMessages heldMessages_;
    // Demo mode's sample meet and the event scores it keeps.
    DemoMeet demo_{roster_, plan_, scoreBook_, demoChanges()};
    bool isRestoringMeet_ = false;
    bool isRecoveringFromCrash_ = false;
    bool isApplyingCriticalChange_ = false;
    std::optional<QUuid> activeMeetID_;
    // Every results list of the meet; demo mode adds its own results.
    MeetResults results_{meet_, roster_, plan_, finals_, scoreBook_,
                         {[this] { return isDemoMode_; },
                          [this](EventType event) { return demo_.cachedResults(event); }}};
    ReleasedQueues releasedQueues_;
    // What each judge device was told it judges and the list it holds.
    JudgeListBook judgeLists_;
    bool judgeListSyncQueued_ = false;
    // Devices shown an empty roster (the active session deleted) that get
    // the roster again with their lists.
    QSet<QString> allAthletesOwed_;
    bool meetResumedAfterCrash_ = false;
    JudgeSyncQueue judgeSync_;
    // Whether the host was ready when last looked at, and whether a look is due.
    bool wasHostReady_ = false;
    bool readinessLookQueued_ = false;
    // Entries waiting for their athletes to be loaded, with their devices.
    QHash<QUuid, QString> athleteWaits_;
    QString rememberedAssignmentsKey_ = QStringLiteral("rememberedJudgeAssignments");
    int currentIndex_ = 0;
    QPointer<QTimer> heartbeatTimer_;
    // The judge ids given to the judge devices.
    JudgeGrants judgeGrants_;
    // The finalizes waiting for a partner's score (the score book keeps
    // them), each with the number of its hold, so that a newer hold of the
    // same athlete and event outlives the older one's timer.
    QHash<AthleteEventKey, quint64> finalizeHolds_;
    quint64 finalizeHoldCount_ = 0;
    // The judge places of the events.
    JudgePlaces judgePlaces_;
    // The causes of refused scores the director was told of, per device.
    // Per device, the entry first refused for each cause: the notice of it
    // lasts until the director assigns or removes the device, or the meet
    // starts or ends (one for want of a place, until a score is taken).
    QHash<QString, QHash<ScoreRefusal, ScoreLog>> refusalsTold_;
    // The finals the director is to hear wait (at once when their event has
    // one judge device, else once the wait has lasted), while they wait.
    QSet<AthleteEventKey> finalsTold_;
    // "⏳ Finalize held" lines, per device, however many it sends.
    LogBurstLimiter finalizeLog_;
    // Lines of refused or held floods, per device and kind: messages refused
    // after END MEET, greetings while the host is not ready, messages in
    // another device's name. The first, then counts.
    LogBurstLimiter meetEndedLog_{1, 10000};
    // The notices of conditions that last, as last worked out.
    QList<LastingNotice> lastingNotices_;
    bool lastingNoticesQueued_ = false;
    // Counts every change of what the public results are made of.
    quint64 resultsRevision_ = 0;
    // The snapshot's debounce, the score journal and the acknowledgement rule.
    SnapshotAutosaver autosaver_;
    // The meet's project as last saved, opened or made.
    SavedProject savedProject_{meet_, autosaver_, [this] { return buildMeetDocument(); },
                               [this] { return isDemoMode_; }};
    // The `done` of each Resume that waits for the snapshot's reading; a
    // load of another meet drops them (noteMeetLoaded).
    QList<std::shared_ptr<std::function<void(bool)>>> waitingResumes_;
    bool isSavingProject_ = false;
    bool mismatchLogQueued_ = false;
    bool isReadingProject_ = false;
    // The worker for whole-meet work; declared last, so that it goes first
    // and no result of it arrives at a half-destroyed controller.
    BackgroundWork background_{this};
};

} // namespace corvexa
