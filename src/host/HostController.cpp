// Construction of the host controller, the shared event test, the scoring
// events, and the small helpers that talk to the host transport.

#include "host/HostController.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>

#include "host/HostDurations.h"
#include "host/HostMessages.h"
#include "host/PairedPlaces.h"
#include "host/ResultsPublishing.h"
#include "link/HostMCManager.h"
#include "model/Log.h"
#include "model/NotificationCenter.h"
#include "model/Settings.h"
#include "model/Texts.h"

namespace corvexa {

QList<EventType> sortedEvents(const QSet<EventType>& events)
{
    // The few events there are, each looked up in turn: walking the set
    // itself goes through all its buckets, which costs far more, and this
    // runs for every device each time the notices are worked out.
    static const QList<EventType> inOrder = [] {
        QList<EventType> all = allEventTypes();
        std::sort(all.begin(), all.end());
        return all;
    }();
    QList<EventType> list;
    for (qsizetype i = 0; i < inOrder.size() && list.size() < events.size(); ++i)
        if (events.contains(inOrder[i]))
            list.push_back(inOrder[i]);
    return list;
}

HostController::HostController(const Meet& meet, EventType currentEvent, QObject* parent)
    : HostController(meet, currentEvent, HostLinkOptions::fromSettings(), parent)
{
}

HostController::HostController(const Meet& meet, EventType currentEvent, const HostLinkOptions& linkOptions,
                               QObject* parent)
    : HostController(meet, currentEvent, linkOptions, HostDurations{}, parent)
{
}

HostController::HostController(const Meet& meet, EventType currentEvent, const HostLinkOptions& linkOptions,
                               const HostDurations& durations, QObject* parent)
    : QObject(parent)
    , durations_(durations)
    , judgeSync_(durations.judgeSyncSpacingMs)
    , autosaver_(durations.autosaveDebounceMs, durations.journalCeilingMs,
                 [this](const QString& reason) { autosave(reason); }, durations.failedWriteRetryMs)
{
    autosaver_.setDelays(durations.autosaveDebounceMs, durations.journalCeilingMs, durations.journalCeilingMsPerMiB);
    autosaver_.setSecure([this](const QList<JournalRecord>& records, std::function<void(bool)> done) {
        secureChanges(records, std::move(done));
    });
    autosaver_.setSource([this] { return snapshotToWrite(); });
    autosaver_.setOnFailuresChanged([this] { Q_EMIT scoreSaveFailureChanged(); });
    // A snapshot that cannot be read is kept aside with its journal; the
    // director hears where.
    autosaver_.setOnKeptAside([this](const SnapshotAutosaver::KeptAside& aside) {
        const QString folder = QDir::toNativeSeparators(aside.folder);
        postSystemNotice(aside.journal.isEmpty()
                             ? localizedText(QStringLiteral("snapshot_kept_aside")).arg(aside.snapshot, folder)
                             : localizedText(QStringLiteral("snapshot_and_journal_kept_aside"))
                                   .arg(aside.snapshot, folder, aside.journal),
                         NoticeKind::error);
    });
    autosaver_.setOnRead([this] { Q_EMIT recoverableSnapshotRead(); });
    // Flags from the user defaults.
    rememberJudgeDevices_ = Settings::boolValue(QStringLiteral("rememberJudgeDevices"), false);
    const bool meetWasLive = Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), false);
    meet_ = meet;
    // The host transport, listening at once.
    mcManager_ = std::make_unique<HostMCManager>(linkOptions);
    // Devices the director has assigned keep their place on the link; the
    // director hears when the join code is being guessed.
    mcManager_->linkServer()->setPlaceReservation(
        [this](const QString& code) { return keepsPairedPlace(connectedJudges_, code); });
    // The pairings of the devices this meet has seen never make room for new codes.
    mcManager_->linkServer()->setBindingsKept([this] { return keptJudgeDeviceCodes(); });
    // Pairings that could not be read at start: every device pairs again.
    tellLostDeviceBindings();
    connect(mcManager_.get(), &HostMCManager::isJoinCodeBeingGuessedChanged, this, [this] {
        if (mcManager_->isJoinCodeBeingGuessed())
            postSystemNotice(localizedText(QStringLiteral("join_code_guessing")), NoticeKind::error);
    });
    // The position of the host's event (the first when the meet lacks it).
    currentEventIndex_ = std::max<int>(0, int(meet_.events.indexOf(currentEvent)));
    // Position and board start in the phase setup, whatever the meet's phase.
    currentState_ = CurrentState{};
    BroadcastState board;
    board.meetName = meet_.name;
    board.phase = MeetPhase::setup;
    broadcastState_ = board;
    // The active session's athletes are looked up again after a change of the sessions.
    for (auto changed : {&HostController::sessionsChanged, &HostController::activeSessionIDChanged})
        connect(this, changed, this, [this] { plan_.forgetScope(); });
    // Every change that may change what a judge device lists has the devices
    // compared with it once the turn's changes are done.
    for (auto changed : {&HostController::athletesChanged, &HostController::sessionsChanged,
                         &HostController::activeSessionIDChanged, &HostController::persistentGroupsChanged,
                         &HostController::meetChanged})
        connect(this, changed, this, &HostController::noteJudgeListsMayHaveChanged);
    // The link's notifications.
    registerObservers();
    // Publishing the results, from the meet as it stands at each publish.
    ResultsPublishing::HeldMeet held;
    held.sources = [this] { return results_.publicDocumentSources(); };
    held.id = [this] { return meet_.id; };
    held.isRenamed = [this] { return isMeetRenamed(); };
    held.slug = [this] { return results_.publicSlug(); };
    held.resultsRevision = [this] { return resultsRevision_; };
    held.notice = [this](const QString& text, NoticeKind kind, bool stays) {
        if (stays)
            postSystemNotice(text, kind, kNoticeStays);
        else
            postSystemNotice(text, kind);
    };
    held.refusal = [this](const QString& text) { postRefusal(text, kPublishResultsAction); };
    held.lastingNoticesMayHaveChanged = [this] { noteLastingNoticesMayHaveChanged(); };
    publishing_ = new ResultsPublishing(background_, std::move(held), this);
    connect(publishing_, &ResultsPublishing::publicUploadStatesChanged, this,
            &HostController::publicUploadStatesChanged);
    connect(publishing_, &ResultsPublishing::isPublishingChanged, this, &HostController::isPublishingChanged);
    connect(publishing_, &ResultsPublishing::resultsPublished, this, &HostController::resultsPublished);
    // The notices of conditions that last follow the meet's state.
    watchLastingConditions();
    // A change of the roster, the divisions, the payments, the groups or the
    // sessions of a live meet (or of an ended one no saved project holds)
    // reaches the restore snapshot on the debounce of a score, so an athlete
    // added at the scorers' table is never lost to a crash. A meet in its
    // setup is kept from its first change the same way, its header and
    // devices too (a live meet writes those on the director's word).
    // A meet in its setup that a change may have to keep: cheap enough for
    // every change; whether the saved project holds the setup as it stands
    // is looked at once the write falls due (snapshotToWrite).
    const auto setupMayBeKept = [this] {
        return meet_.phase == MeetPhase::setup && !roster_.athletes().isEmpty() && !isDemoMode_;
    };
    for (auto changed : {&HostController::athletesChanged, &HostController::persistentGroupsChanged,
                         &HostController::sessionsChanged, &HostController::ageDivisionsChanged,
                         &HostController::paymentsChanged})
        connect(this, changed, this, [this, setupMayBeKept] {
            if (!isRestoringMeet_ && (meetCountsAsLive() || savedProject_.endedMeetIsUnsaved() || setupMayBeKept()))
                scheduleAutosave(QStringLiteral("rosterChanged"));
        });
    for (auto changed : {&HostController::meetChanged, &HostController::connectedJudgesChanged})
        connect(this, changed, this, [this, setupMayBeKept] {
            if (!isRestoringMeet_ && setupMayBeKept())
                scheduleAutosave(QStringLiteral("setupChanged"));
        });
    // The hellos held while the host was not ready are answered once it is.
    for (auto changed : {&HostController::meetChanged, &HostController::athletesChanged,
                         &HostController::activeSessionIDChanged})
        connect(this, changed, this, &HostController::noteReadinessMayHaveChanged);
    // A start refused for a missing membership id: its notice goes once
    // the roster or the meet's federation no longer misses one.
    for (auto changed : {&HostController::athletesChanged, &HostController::meetChanged})
        connect(this, changed, this, [this] {
            if (refusedAction_ == kStartMeetAction && !athletesMissFederationID())
                withdrawRefusal(kStartMeetAction);
        });
    // "No results to publish" goes once a final score exists (looked for
    // only while that notice is shown).
    for (auto changed : {&HostController::scoreLogsChanged, &HostController::finalResultsChanged,
                         &HostController::athletesChanged, &HostController::meetChanged})
        connect(this, changed, this, [this] {
            if (refusedAction_ == kPublishResultsAction && systemNotice_ && results_.hasPublicResults())
                withdrawRefusal(kPublishResultsAction);
        });
    // Athletes refused removal while a session was active: the notice goes
    // once no session is.
    connect(this, &HostController::activeSessionIDChanged, this, [this] {
        if (refusedAction_ == kRemoveAthletesAction && !refusalLastsWhileLive_ && plan_.hasNoActiveSession())
            withdrawRefusal(kRemoveAthletesAction);
        // "Deploy a session first" goes once one is.
        if (plan_.activeID())
            withdrawRefusal(kDeployFirstAction);
    });
    // "End meet first" goes once the meet is no longer live (ended, or
    // another meet in its place).
    connect(this, &HostController::meetChanged, this, [this] {
        if (refusalLastsWhileLive_ && meet_.phase != MeetPhase::live)
            withdrawRefusal(refusedAction_);
    });
    logLine(QStringLiteral("🧠 HostController INIT"));
    // The application's end. Its becoming inactive is connected by the
    // application, which knows the GUI (see appWillResignActive).
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HostController::appWillTerminate);
    // While a restore may follow, the judges are told nothing yet: the board
    // they would get could be replaced by the restored meet's.
    // The snapshot is decoded here once (with the journal's records) and
    // kept for the check below, the resume offer and the resume.
    bool waitForRestore = meetWasLive;
    if (!waitForRestore && !restoreBlockedForThisLaunch_)
        waitForRestore = autosaver_.probeSnapshot().readable;
    if (waitForRestore)
        logLine(QStringLiteral("🧠 Host waiting for possible restore"));
    else
        sendToAllConnected(broadcastMessage(meet_.id, *broadcastState_));
    // A short while later, a line in the log when a snapshot waits for the director.
    QTimer::singleShot(durations_.recoverableCheckMs, this, [this] { checkRecoverableMeet(); });
    // Remembered judge devices (only while remembering is on).
    if (rememberJudgeDevices_)
        restoreRememberedJudges();
    // The heartbeat, after the work already queued.
    QTimer::singleShot(0, this, [this] { startHeartbeat(); });
    // The meet as it starts holds nothing to lose.
    savedProject_.takeCurrent();
}

HostController::~HostController() = default;

void HostController::setDurations(const HostDurations& durations)
{
    durations_ = durations;
    autosaver_.setDelays(durations.autosaveDebounceMs, durations.journalCeilingMs, durations.journalCeilingMsPerMiB);
    autosaver_.setRetryDelay(durations.failedWriteRetryMs);
    judgeSync_.setSpacingMs(durations.judgeSyncSpacingMs);
}

QList<EventType> HostController::scoringEvents() const
{
    return scoringEventsOf(meet_);
}

bool HostController::isMeetRenamed() const
{
    return corvexa::isMeetRenamed(meet_);
}

bool HostController::isRemovedDevicePeer(const Peer& peer) const
{
    if (removedDevices_.isEmpty())
        return false;
    const std::optional<QString> code = senderDevice(peer);
    return code && removedDevices_.contains(*code);
}

void HostController::sendTo(const NetworkMessage& message, const Peer& peer)
{
    if (isRemovedDevicePeer(peer))
        return;
    mcManager_->send(message, {peer});
}

void HostController::sendToAllConnected(const NetworkMessage& message)
{
    QList<Peer> peers = mcManager_->connectedPeers();
    if (!removedDevices_.isEmpty())
        peers.removeIf([this](const Peer& peer) { return isRemovedDevicePeer(peer); });
    mcManager_->send(message, peers);
}

} // namespace corvexa
