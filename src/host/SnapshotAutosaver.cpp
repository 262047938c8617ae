#include "host/SnapshotAutosaver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"

namespace corvexa {

SnapshotAutosaver::SnapshotAutosaver(int debounceMs, int journalCeilingMs, std::function<void(const QString&)> due)
    : due_(std::move(due))
    , debounceMs_(debounceMs)
    , journalCeilingMs_(journalCeilingMs)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (due_)
            due_(pendingReason_);
    });
}

void SnapshotAutosaver::setDelays(int debounceMs, int journalCeilingMs)
{
    debounceMs_ = debounceMs;
    journalCeilingMs_ = journalCeilingMs;
}

void SnapshotAutosaver::schedule(const QString& reason)
{
    pendingReason_ = reason;
    qint64 delay = debounceMs_;
    if (journalSince_.isValid())
        delay = std::clamp<qint64>(journalCeilingMs_ - journalSince_.elapsed(), 0, delay);
    timer_.start(int(delay));
}

void SnapshotAutosaver::cancel()
{
    timer_.stop();
}

bool SnapshotAutosaver::write(const MeetSnapshot& snapshot)
{
    if (!MeetSnapshotManager().save(snapshot)) {
        lastWriteFailed_ = true;
        return false;
    }
    lastWriteFailed_ = false;
    unsaved_.clear();
    // The file on disk is now this snapshot: it decodes, and nothing read
    // before it stands any more.
    recoverable_.reset();
    probedFile_ = stampOf(MeetSnapshotManager().snapshotURL());
    probe_ = SnapshotProbe{true, snapshot.meet.phase};
    // The snapshot holds every record: the journal starts afresh over it, once the snapshot's rename is durable.
    Files::syncFolder(QFileInfo(MeetSnapshotManager().snapshotURL()).absolutePath());
    if (journal_.clear()) {
        baseMeetID_ = snapshot.meet.id;
        journalSince_.invalidate();
    } else {
        // Records of an older snapshot may remain: the next change writes
        // the whole snapshot again rather than journal over them.
        baseMeetID_.reset();
    }
    return true;
}

bool SnapshotAutosaver::canJournal(const QUuid& meetID) const
{
    return baseMeetID_ == meetID && QFileInfo::exists(MeetSnapshotManager().snapshotURL());
}

bool SnapshotAutosaver::journal(const QList<JournalRecord>& records)
{
    if (const auto error = journal_.append(records)) {
        lastWriteFailed_ = true;
        logItems(QStringLiteral("❌ Failed to journal score change:"), *error);
        return false;
    }
    lastWriteFailed_ = false;
    for (const JournalRecord& record : records)
        unsaved_.remove(record.entry.id);
    if (!journalSince_.isValid())
        journalSince_.start();
    return true;
}

void SnapshotAutosaver::secureSoon(const JournalRecord& record, std::function<void(bool)> done)
{
    waiting_.push_back({record, std::move(done)});
    if (waiting_.size() == 1)
        QMetaObject::invokeMethod(&timer_, [this] { secureWaiting(); }, Qt::QueuedConnection);
}

void SnapshotAutosaver::secureWaiting()
{
    const QList<Waiting> batch = std::exchange(waiting_, {});
    if (batch.isEmpty())
        return;
    QList<JournalRecord> records;
    records.reserve(batch.size());
    for (const Waiting& w : batch)
        records.push_back(w.record);
    const bool safe = secure_ ? secure_(records) : journal(records);
    for (const Waiting& w : batch)
        if (w.done)
            w.done(safe);
}

bool SnapshotAutosaver::needsWriteBeforeAck(ScoreOutcome outcome, const QUuid& id) const
{
    switch (outcome) {
    case ScoreOutcome::stored:
        return true;
    case ScoreOutcome::duplicate:
        return unsaved_.contains(id);
    case ScoreOutcome::deferred:
    case ScoreOutcome::ignored:
        return false;
    }
    return false;
}

SnapshotAutosaver::FileStamp SnapshotAutosaver::stampOf(const QString& path)
{
    struct stat info {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return stamp;
}

void SnapshotAutosaver::readRecoverable()
{
    Recoverable read;
    read.snapshotFile = stampOf(MeetSnapshotManager().snapshotURL());
    read.journalFile = stampOf(MeetJournal::journalURL());
    read.snapshot = MeetSnapshotManager().load();
    if (read.snapshot) {
        const JournalContents contents = journal_.read();
        if (contents.ignoredBytes > 0)
            logItems(QStringLiteral("⚠️ Score journal: torn or corrupt tail ignored | bytes:"),
                     QString::number(contents.ignoredBytes));
        if (!contents.records.isEmpty()) {
            ReplayOutcome replay = replayJournal(std::move(*read.snapshot), contents.records);
            logItems(QStringLiteral("🧾 Score journal replayed | applied:"), QString::number(replay.applied),
                     QStringLiteral("| already in snapshot:"), QString::number(replay.held),
                     QStringLiteral("| other meet:"), QString::number(replay.otherMeet));
            read.snapshot = std::move(replay.snapshot);
            read.journalHadRecords = true;
        }
    }
    probedFile_ = read.snapshotFile;
    probe_ = SnapshotProbe{read.snapshot.has_value(),
                           read.snapshot ? std::optional<MeetPhase>(read.snapshot->meet.phase) : std::nullopt};
    recoverable_ = std::move(read);
}

const std::optional<MeetSnapshot>& SnapshotAutosaver::recoverableSnapshot()
{
    const bool current = recoverable_ && recoverable_->snapshotFile == stampOf(MeetSnapshotManager().snapshotURL())
        && recoverable_->journalFile == stampOf(MeetJournal::journalURL());
    if (!current)
        readRecoverable();
    return recoverable_->snapshot;
}

void SnapshotAutosaver::releaseRecoverable()
{
    // A file found unreadable holds no memory: that much stays known.
    if (recoverable_ && recoverable_->snapshot)
        recoverable_.reset();
    keepRecoverable_ = false;
}

SnapshotAutosaver::SnapshotProbe SnapshotAutosaver::probeSnapshot()
{
    const FileStamp file = stampOf(MeetSnapshotManager().snapshotURL());
    if (probedFile_ && *probedFile_ == file)
        return probe_;
    if (!file.exists) {
        probedFile_ = file;
        probe_ = {};
        return probe_;
    }
    if (keepRecoverable_) {
        // Not decided yet: what is read now serves the offer and the resume too.
        recoverableSnapshot();
        return probe_;
    }
    const std::optional<MeetSnapshot> snapshot = MeetSnapshotManager().load();
    probedFile_ = file;
    probe_ = SnapshotProbe{snapshot.has_value(),
                           snapshot ? std::optional<MeetPhase>(snapshot->meet.phase) : std::nullopt};
    return probe_;
}

std::optional<MeetSnapshot> SnapshotAutosaver::loadForRestore()
{
    if (!recoverableSnapshot()) {
        releaseRecoverable();
        return std::nullopt;
    }
    Recoverable read = std::move(*recoverable_);
    recoverable_.reset();
    releaseRecoverable();
    // New records follow the whole ones on disk; the next written snapshot
    // holds them all and empties the journal.
    baseMeetID_ = read.snapshot->meet.id;
    if (read.journalHadRecords && !journalSince_.isValid())
        journalSince_.start();
    return std::move(read.snapshot);
}

int SnapshotAutosaver::removeInterruptedWrites()
{
    // An atomic write goes through "<name>.XXXXXX" beside the file; one that
    // a crash cut short stays behind with children's details in it.
    const QString snapshotPath = MeetSnapshotManager().snapshotURL();
    const QFileInfo info(snapshotPath);
    const QRegularExpression temporary(QStringLiteral("^") + QRegularExpression::escape(info.fileName())
                                       + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (temporary.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    if (removed > 0)
        logItems(QStringLiteral("🧹 Removed temporary files of interrupted snapshot writes:"), QString::number(removed));
    return removed;
}

} // namespace corvexa
