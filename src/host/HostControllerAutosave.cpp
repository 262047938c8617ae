// Autosave of the restore snapshot and the application lifecycle hooks.
//
// Changes of the meet ask for a debounced save (a newer request replaces the
// pending one); a stored judge score is made safe at once (a journal record
// over a written snapshot of the meet, else the whole snapshot before its
// acknowledgement), and the end of the application saves the whole snapshot
// and waits for it. Every whole snapshot is written by the autosaver's
// worker: here the meet's state is only taken as it stands. The two lifecycle hooks record whether a live meet was running, so
// that the next start knows whether a restore may follow.

#include "host/HostController.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "host/HostDurations.h"
#include "link/DeviceBindings.h"
#include "link/TlsIdentity.h"
#include "model/Files.h"
#include "model/MeetJournal.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/Settings.h"
#include "model/Texts.h"

namespace corvexa {

namespace {
const QString kMeetWasLiveKey = QStringLiteral("meetWasLiveOnLastLaunch");
}

std::optional<QString> HostController::scoreSaveFailure() const
{
    // Asked each time the lasting notices are worked out: the folder is
    // looked up only when there is a failure to name it in.
    const std::optional<QString>& journal = autosaver_.journalFailure();
    const std::optional<QString>& snapshot = autosaver_.snapshotFailure();
    if (!journal && !snapshot)
        return std::nullopt;
    const QString folder = QDir::toNativeSeparators(QFileInfo(MeetSnapshotManager().snapshotURL()).absolutePath());
    QStringList reasons;
    if (journal)
        reasons.push_back(localizedText(QStringLiteral("score_journal_not_written")).arg(folder, *journal));
    if (snapshot)
        reasons.push_back(localizedText(QStringLiteral("restore_snapshot_not_written")).arg(folder, *snapshot));
    return reasons.join(QStringLiteral("; "));
}

bool HostController::meetCountsAsLive() const
{
    return !roster_.athletes().isEmpty() && (meet_.phase == MeetPhase::live || meet_.phase == MeetPhase::locked);
}

void HostController::scheduleAutosave(const QString& reason)
{
    autosaver_.schedule(reason);
}

std::optional<MeetSnapshot> HostController::snapshotToWrite() const
{
    // Checked again when the write starts: a write folded into a later one
    // may start after the restore was blocked or the roster emptied.
    if (restoreBlockedForThisLaunch_ || isApplyingCriticalChange_ || roster_.athletes().isEmpty())
        return std::nullopt;
    // An ended meet, or one in its setup (a demo's aside), is written only
    // while no saved project holds it.
    if (meet_.phase == MeetPhase::completed && !savedProject_.endedMeetIsUnsaved())
        return std::nullopt;
    if (meet_.phase == MeetPhase::setup && !isDemoMode_ && !savedProject_.setupMeetIsUnsaved())
        return std::nullopt;
    // The writer's thread closes the places of entries that went.
    return makeSnapshot(ScoreBook::Places::leftOpen);
}

void HostController::secureChanges(const QList<JournalRecord>& records, std::function<void(bool)> done)
{
    if (!autosaver_.canJournal(meet_.id)) {
        // The acknowledgement waits for the whole snapshot; a skipped write
        // is no failure of the disk.
        if (autosave(QStringLiteral("scoreAcceptedBeforeAck"), [done](SnapshotAutosaver::WriteResult result) {
                done(result != SnapshotAutosaver::WriteResult::failed);
            }) != SnapshotWrite::started)
            done(true);
        return;
    }
    if (restoreBlockedForThisLaunch_) {
        logLine(QStringLiteral("🚫 Autosave skipped (restore blocked)"));
        done(true);
        return;
    }
    if (isApplyingCriticalChange_) {
        logLine(QStringLiteral("🧱 Autosave skipped (critical change)"));
        done(true);
        return;
    }
    autosaver_.journal(records, std::move(done));
}

void HostController::journalChange(const JournalRecord& record)
{
    if (!restoreBlockedForThisLaunch_ && !isApplyingCriticalChange_ && autosaver_.canJournal(meet_.id))
        autosaver_.journal({record});
}

void HostController::journalChangeSoon(const JournalRecord& record)
{
    if (restoreBlockedForThisLaunch_ || isApplyingCriticalChange_ || !autosaver_.canJournal(meet_.id))
        return;
    // With the scores that arrive together: one append and one sync for all.
    autosaver_.secureSoon(record, [id = record.entry.id](bool safe) {
        if (!safe)
            logItems(QStringLiteral("❌ Correction not journaled; the snapshot will hold it:"), uuidText(id));
    });
}

HostController::SnapshotWrite HostController::autosave(const QString& reason)
{
    return autosave(reason, {});
}

HostController::SnapshotWrite HostController::autosave(const QString& reason,
                                                       std::function<void(SnapshotAutosaver::WriteResult)> then)
{
    if (restoreBlockedForThisLaunch_) {
        logLine(QStringLiteral("🚫 Autosave skipped (restore blocked)"));
        return SnapshotWrite::skipped;
    }
    if (isApplyingCriticalChange_) {
        logLine(QStringLiteral("🧱 Autosave skipped (critical change)"));
        return SnapshotWrite::skipped;
    }
    if (roster_.athletes().isEmpty()) {
        logItems(QStringLiteral("⏭️ Autosave skipped (no athletes yet) reason:"), reason);
        return SnapshotWrite::skipped;
    }
    autosaver_.writeSoon([this, reason, then = std::move(then)](SnapshotAutosaver::WriteResult result) {
        if (result == SnapshotAutosaver::WriteResult::written)
            logItems(QStringLiteral("💾 Autosaved snapshot:"), reason, QStringLiteral("| athletes:"),
                     QString::number(autosaver_.writtenAthletes()), QStringLiteral("| scores:"),
                     QString::number(autosaver_.writtenEntries()));
        else if (result == SnapshotAutosaver::WriteResult::failed)
            logItems(QStringLiteral("❌ Autosave failed:"), reason);
        if (then)
            then(result);
    });
    return SnapshotWrite::started;
}

HostController::SnapshotWrite HostController::autosaveNow(const QString& reason)
{
    std::optional<SnapshotAutosaver::WriteResult> outcome;
    const SnapshotWrite write =
        autosave(reason, [&outcome](SnapshotAutosaver::WriteResult result) { outcome = result; });
    if (write != SnapshotWrite::started)
        return write;
    autosaver_.finishWrites();
    if (outcome == SnapshotAutosaver::WriteResult::written)
        return SnapshotWrite::written;
    return outcome == SnapshotAutosaver::WriteResult::failed ? SnapshotWrite::failed : SnapshotWrite::skipped;
}

bool HostController::finishSnapshotWrites()
{
    return autosaver_.finishWrites();
}

bool HostController::isRestorePending()
{
    if (isRestoringMeet_)
        return true;
    if (hasRecoveredFromCrashPrompt_)
        return false;
    if (restoreBlockedForThisLaunch_)
        return false;
    // The file is read again only when it changed since it was last read or written.
    if (autosaver_.probeSnapshot().readable)
        return true;
    return Settings::boolValue(kMeetWasLiveKey, false);
}

void HostController::checkRecoverableMeet()
{
    if (restoreBlockedForThisLaunch_)
        return;
    if (autosaver_.probeSnapshot().readable)
        logLine(QStringLiteral("🧠 Recoverable meet detected – waiting for user confirmation"));
}

std::optional<MeetPhase> HostController::recoverableMeetPhase()
{
    if (hasRecoveredFromCrashPrompt_ || restoreBlockedForThisLaunch_)
        return std::nullopt;
    // While the host runs a meet of its own nothing is offered: a resume
    // would replace it under its judges, and the snapshot on disk is then
    // the one this run wrote of it.
    if (meet_.phase == MeetPhase::live || meet_.phase == MeetPhase::locked)
        return std::nullopt;
    // A snapshot this host wrote, or one of the meet it holds (its write
    // may have landed before the host heard of it), is of the meet in
    // memory (an ended one kept until it is saved among them), never one
    // waiting for the director.
    const SnapshotAutosaver::SnapshotProbe probe = autosaver_.probeSnapshot();
    if (autosaver_.snapshotIsOwn() || probe.meetID == meet_.id)
        return std::nullopt;
    return probe.phase;
}

void HostController::readRecoverableSnapshotAhead()
{
    if (hasRecoveredFromCrashPrompt_ || restoreBlockedForThisLaunch_)
        return;
    autosaver_.readRecoverableAhead();
}

std::optional<bool> HostController::recoverableSnapshotDecodes()
{
    return autosaver_.recoverableDecodes();
}

void HostController::releaseRecoverableSnapshot()
{
    autosaver_.releaseRecoverable();
}

int HostController::removeInterruptedWrites(qint64 untouchedForMs)
{
    return int(Files::removeInterruptedWrites({MeetSnapshotManager().snapshotURL(), MeetJournal::journalURL(),
                                               DeviceBindings::defaultPath(), TlsIdentity::certificatePath(),
                                               TlsIdentity::keyPath()},
                                              untouchedForMs)
                   .size());
}

void HostController::discardRecoverableSnapshot()
{
    autosaver_.releaseRecoverable();
    autosaver_.clearSnapshot();
}

void HostController::appWillTerminate()
{
    autosaver_.cancel();
    if (!meetCountsAsLive()) {
        autosaver_.finishWrites(); // what is under way still lands
        return;
    }
    Settings::setValue(kMeetWasLiveKey, true);
    // The write under way, then the whole meet as it stands, before the end.
    autosaveNow(QStringLiteral("appWillTerminate"));
    logLine(QStringLiteral("💾 Live meet snapshot saved on terminate"));
}

void HostController::appWillResignActive()
{
    if (meetCountsAsLive()) {
        Settings::setValue(kMeetWasLiveKey, true);
        scheduleAutosave(QStringLiteral("appWillResignActive"));
        logLine(QStringLiteral("💾 Live meet marked recoverable"));
    } else {
        Settings::setValue(kMeetWasLiveKey, false);
    }
}

} // namespace corvexa
