// Autosave of the restore snapshot and the application lifecycle hooks.
//
// Changes of the meet ask for a debounced save (a newer request replaces the
// pending one); a stored judge score is made safe at once (a journal record
// over a written snapshot of the meet, else the whole snapshot), and the end
// of the application saves the whole snapshot at once. The two lifecycle hooks record whether a live meet was running, so
// that the next start knows whether a restore may follow.

#include "host/HostController.h"

#include <QPointer>
#include <QTimer>

#include "host/HostDurations.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/Settings.h"

namespace corvexa {

namespace {
const QString kMeetWasLiveKey = QStringLiteral("meetWasLiveOnLastLaunch");
}

bool HostController::meetCountsAsLive() const
{
    return !athletes_.isEmpty() && (meet_.phase == MeetPhase::live || meet_.phase == MeetPhase::locked);
}

void HostController::scheduleAutosave(const QString& reason)
{
    autosaver_.schedule(reason);
}

bool HostController::writeSnapshotNow()
{
    return autosaver_.write(makeSnapshot());
}

HostController::SnapshotWrite HostController::secureChanges(const QList<JournalRecord>& records)
{
    if (!autosaver_.canJournal(meet_.id))
        return autosave(QStringLiteral("scoreAcceptedBeforeAck"));
    if (restoreBlockedForThisLaunch_) {
        logLine(QStringLiteral("🚫 Autosave skipped (restore blocked)"));
        return SnapshotWrite::skipped;
    }
    if (isApplyingCriticalChange_) {
        logLine(QStringLiteral("🧱 Autosave skipped (critical change)"));
        return SnapshotWrite::skipped;
    }
    return autosaver_.journal(records) ? SnapshotWrite::written : SnapshotWrite::failed;
}

void HostController::journalChange(const JournalRecord& record)
{
    if (!restoreBlockedForThisLaunch_ && !isApplyingCriticalChange_ && autosaver_.canJournal(meet_.id))
        autosaver_.journal(record);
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
    if (restoreBlockedForThisLaunch_) {
        logLine(QStringLiteral("🚫 Autosave skipped (restore blocked)"));
        return SnapshotWrite::skipped;
    }
    if (isApplyingCriticalChange_) {
        logLine(QStringLiteral("🧱 Autosave skipped (critical change)"));
        return SnapshotWrite::skipped;
    }
    if (athletes_.isEmpty()) {
        logItems(QStringLiteral("⏭️ Autosave skipped (no athletes yet) reason:"), reason);
        return SnapshotWrite::skipped;
    }
    if (!writeSnapshotNow()) {
        logItems(QStringLiteral("❌ Autosave failed:"), reason);
        return SnapshotWrite::failed;
    }
    logItems(QStringLiteral("💾 Autosaved snapshot:"), reason, QStringLiteral("| athletes:"),
             QString::number(athletes_.size()), QStringLiteral("| scores:"), QString::number(scoreLogs().size()));
    return SnapshotWrite::written;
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
    return autosaver_.probeSnapshot().phase;
}

void HostController::releaseRecoverableSnapshot()
{
    autosaver_.releaseRecoverable();
}

void HostController::discardRecoverableSnapshot()
{
    autosaver_.releaseRecoverable();
    MeetSnapshotManager().clear();
}

void HostController::appWillTerminate()
{
    autosaver_.cancel();
    if (!meetCountsAsLive())
        return;
    Settings::setValue(kMeetWasLiveKey, true);
    autosave(QStringLiteral("appWillTerminate"));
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
