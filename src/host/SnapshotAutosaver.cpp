#include "host/SnapshotAutosaver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"

namespace corvexa {

namespace {
// Every write copies the meet's lists (tens of megabytes at a big meet), and
// so does the main thread when it changes a list that a starting write still
// shares. With the allocator's defaults, blocks that large are mapped afresh
// each time and every page of them faulted in again, which costs tens of
// milliseconds at 6,000 athletes; kept for reuse, a copy costs a few. The
// link gives the memory back to the system once the judges have gone.
void keepLargeBlocksForReuse()
{
#ifdef __GLIBC__
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(once);
#endif
}
} // namespace

SnapshotAutosaver::SnapshotAutosaver(int debounceMs, int journalCeilingMs, std::function<void(const QString&)> due,
                                     int retryMs)
    : due_(std::move(due))
    , debounceMs_(debounceMs)
    , journalCeilingMs_(journalCeilingMs)
{
    keepLargeBlocksForReuse();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (due_)
            due_(pendingReason_);
    });
    // Nobody may change anything for a long while (a quiet spell of the
    // meet): the files are tried again without waiting for the next change.
    retryTimer_.setInterval(retryMs);
    QObject::connect(&retryTimer_, &QTimer::timeout, [this] {
        if (!lastWriteFailed()) {
            retryTimer_.stop();
            return;
        }
        if (due_)
            due_(kRetryReason);
    });
}

void SnapshotAutosaver::setRetryDelay(int retryMs)
{
    retryTimer_.setInterval(retryMs);
}

void SnapshotAutosaver::setDelays(int debounceMs, int journalCeilingMs, int journalCeilingMsPerMiB)
{
    debounceMs_ = debounceMs;
    journalCeilingMs_ = journalCeilingMs;
    journalCeilingMsPerMiB_ = journalCeilingMsPerMiB;
}

qint64 SnapshotAutosaver::journalCeilingMs() const
{
    const qint64 bySize = qint64(double(writtenBytes_) / (1024.0 * 1024.0) * journalCeilingMsPerMiB_);
    return std::max<qint64>(journalCeilingMs_, bySize);
}

void SnapshotAutosaver::schedule(const QString& reason)
{
    pendingReason_ = reason;
    qint64 delay = debounceMs_;
    if (journalSince_.isValid())
        delay = std::clamp<qint64>(journalCeilingMs() - journalSince_.elapsed(), 0, delay);
    timer_.start(int(delay));
}

void SnapshotAutosaver::cancel()
{
    timer_.stop();
}

namespace {
MeetSnapshotManager::StepHook& writeHook()
{
    static MeetSnapshotManager::StepHook hook;
    return hook;
}
} // namespace

void SnapshotAutosaver::setWriteHook(MeetSnapshotManager::StepHook hook)
{
    writeHook() = std::move(hook);
}

namespace {
std::function<void()>& readHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void SnapshotAutosaver::setReadHook(std::function<void()> hook)
{
    readHook() = std::move(hook);
}

struct SnapshotAutosaver::Write {
    quint64 number = 0;
    // Handed to the worker; it lets go of it once written.
    MeetSnapshot snapshot;
    QUuid meetID;
    MeetPhase phase = MeetPhase::setup;
    qsizetype athletes = 0;
    qsizetype entries = 0;
    // The last journal append asked for when the snapshot was taken: the
    // snapshot holds its records and every earlier one's.
    quint64 journalThrough = 0;
    // The entries not on disk yet when the snapshot was taken.
    QSet<QUuid> unsaved;
    // Since the first record no earlier written snapshot holds, as it stood.
    QElapsedTimer journalSince;
    QList<std::function<void(WriteResult)>> done;
    std::optional<QString> error; // written by the worker, read once it has finished
};

void SnapshotAutosaver::writeSoon(std::function<void(WriteResult)> done)
{
    writeAsked_ = true;
    if (done)
        askedDone_.push_back(std::move(done));
    if (!writing_)
        startWrite();
}

void SnapshotAutosaver::startWrite()
{
    if (writing_ || !writeAsked_)
        return;
    writeAsked_ = false;
    QList<std::function<void(WriteResult)>> done = std::exchange(askedDone_, {});
    std::optional<MeetSnapshot> snapshot = source_ ? source_() : std::nullopt;
    if (!snapshot) {
        for (const auto& d : done)
            d(WriteResult::skipped);
        return;
    }
    auto write = std::make_unique<Write>();
    write->number = ++writeNumber_;
    write->meetID = snapshot->meet.id;
    write->phase = snapshot->meet.phase;
    write->athletes = snapshot->athletes.size();
    write->entries = snapshot->standingEntries();
    write->snapshot = std::move(*snapshot);
    write->journalThrough = journal_.lastAppend();
    write->unsaved = unsaved_;
    // Records journaled from now on are not in this snapshot: their clock starts afresh.
    write->journalSince = std::exchange(journalSince_, QElapsedTimer());
    write->done = std::move(done);
    Write* state = write.get();
    const QString path = MeetSnapshotManager().snapshotURL();
    const MeetSnapshotManager::StepHook hook = writeHook();
    const quint64 number = state->number;
    writing_ = std::move(write);
    writer_.run([state, path, hook] {
        // The snapshot shares its lists with the live meet. Whichever side
        // changes a shared list first copies it whole: the worker makes its
        // own copies at once, so that the next score, final or rotation does
        // not copy the whole meet on the main thread while this write runs.
        // The score logs first: every score changes them. The places of
        // entries that went, left open, close in the same copy.
        MeetSnapshot& own = state->snapshot;
        own.closeOpenPlaces();
        own.scoreLogs.detach();
        own.athletes.detach();
        own.finalResults.detach();
        own.persistentGroups.detach();
        own.judges.detach();
        own.sessions.detach();
        state->error = MeetSnapshotManager::writeFile(path, state->snapshot, hook);
        state->snapshot = MeetSnapshot(); // its share of the lists goes here, not on the main thread
    }, [this, number] {
        if (writing_ && writing_->number == number)
            finishWrite();
    });
}

void SnapshotAutosaver::finishWrite()
{
    if (!writing_)
        return;
    const std::unique_ptr<Write> write = std::move(writing_);
    writer_.waitForDone();
    WriteResult result = WriteResult::written;
    if (write->error) {
        result = WriteResult::failed;
        logItems(QStringLiteral("❌ Failed to save snapshot:"), *write->error);
        noteWrite(snapshotFailure_, write->error);
        // Its records are still only in the journal, which stays whole.
        if (write->journalSince.isValid()
            && (!journalSince_.isValid() || write->journalSince.elapsed() > journalSince_.elapsed()))
            journalSince_ = write->journalSince;
    } else {
        logLine(QStringLiteral("💾 Meet snapshot saved"));
        noteWrite(snapshotFailure_, std::nullopt);
        for (const QUuid& id : std::as_const(write->unsaved))
            unsaved_.remove(id);
        // The file on disk is now this snapshot: it decodes, and nothing read
        // before it stands any more.
        recoverable_.reset();
        probedFile_ = stampOf(MeetSnapshotManager().snapshotURL());
        probe_ = SnapshotProbe{true, write->phase, write->meetID};
        writtenBytes_ = probedFile_->size;
        // The records it holds go, those journaled since it was taken stay;
        // the changes journaled from now on follow the cut.
        baseMeetID_ = write->meetID;
        journal_.cutThrough(write->journalThrough, [this, meetID = write->meetID, number = write->number](bool cut) {
            // Not cut: records of an older snapshot may remain, and the next
            // change writes the whole snapshot again rather than journal over them.
            if (cut) {
                baseMeetID_ = meetID;
                // Appends failing before the snapshot was taken no longer
                // stand: what they held is in it.
                if (number >= journalFailureHeldFrom_)
                    noteWrite(journalFailure_, std::nullopt);
            } else {
                baseMeetID_.reset();
            }
        });
    }
    writtenAthletes_ = write->athletes;
    writtenEntries_ = write->entries;
    for (const auto& d : std::as_const(write->done))
        d(result);
    // The writes asked for meanwhile, as one.
    startWrite();
}

bool SnapshotAutosaver::finishWrites()
{
    do {
        while (writing_)
            finishWrite();
        // What the journal hears may ask for another write.
        journal_.finish();
    } while (writing_);
    return !lastWriteFailed();
}

void SnapshotAutosaver::clearSnapshot()
{
    cancel();
    // A write still to come would bring the meet back (also one asked for
    // by those told of the write under way); that one lands before the files go.
    for (;;) {
        writeAsked_ = false;
        for (const auto& done : std::exchange(askedDone_, {}))
            done(WriteResult::skipped);
        if (!writing_)
            break;
        finishWrite();
    }
    journal_.remove();
    journal_.finish();
    baseMeetID_.reset();
    journalSince_.invalidate();
    MeetSnapshotManager().clear();
    // The failed writes were of the meet whose files went.
    noteWrite(snapshotFailure_, std::nullopt);
    noteWrite(journalFailure_, std::nullopt);
}

bool SnapshotAutosaver::canJournal(const QUuid& meetID) const
{
    return baseMeetID_ == meetID && QFileInfo::exists(MeetSnapshotManager().snapshotURL());
}

void SnapshotAutosaver::journal(const QList<JournalRecord>& records, std::function<void(bool)> done)
{
    // The next snapshot is due within the ceiling of the first record it does not hold.
    if (!journalSince_.isValid())
        journalSince_.start();
    QList<QUuid> ids;
    ids.reserve(records.size());
    for (const JournalRecord& record : records)
        ids.push_back(record.entry.id);
    // The writes taken from now on hold these records' entries.
    const quint64 heldFrom = writeNumber_ + 1;
    journal_.append(records, [this, ids = std::move(ids), done = std::move(done), heldFrom](std::optional<QString> error) {
        if (error) {
            logItems(QStringLiteral("❌ Failed to journal score change:"), *error);
            journalFailureHeldFrom_ = std::max(journalFailureHeldFrom_, heldFrom);
        } else {
            for (const QUuid& id : ids)
                unsaved_.remove(id);
        }
        noteWrite(journalFailure_, error);
        if (done)
            done(!error);
    });
}

void SnapshotAutosaver::noteWrite(std::optional<QString>& failure, const std::optional<QString>& error)
{
    const bool ended = failure && !error;
    failure = error;
    if (!lastWriteFailed())
        retryTimer_.stop();
    else if (!retryTimer_.isActive())
        retryTimer_.start();
    if ((error || ended) && failuresChanged_)
        failuresChanged_();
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
    const auto tell = [batch](bool safe) {
        for (const Waiting& w : batch)
            if (w.done)
                w.done(safe);
    };
    if (secure_)
        secure_(records, tell);
    else
        journal(records, tell);
}

bool SnapshotAutosaver::needsWriteBeforeAck(ScoreOutcome outcome, const QUuid& id) const
{
    switch (outcome) {
    case ScoreOutcome::stored:
    case ScoreOutcome::superseded:
    case ScoreOutcome::undecidable:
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

struct SnapshotAutosaver::Reading {
    FileStamp snapshotFile;
    FileStamp journalFile;
    bool keep = true; // the decoded snapshot is kept for a resume
    QThread* thread = nullptr;
    ReadOutcome outcome; // written by the thread, read once it has finished
};

SnapshotAutosaver::~SnapshotAutosaver()
{
    // The write under way ends, and its journal cut is made; nobody hears of
    // it. No further write starts: its source may already be gone (the quit
    // path asks for its last write before this).
    writeAsked_ = false;
    askedDone_.clear();
    if (writing_) {
        writing_->done.clear();
        finishWrite();
    }
    if (reading_) {
        reading_->thread->wait();
        delete reading_->thread;
    }
}

SnapshotAutosaver::ReadOutcome SnapshotAutosaver::readFiles(const QString& snapshotPath, const QString& journalPath,
                                                            bool keep, const std::function<void()>& hook)
{
    if (hook)
        hook();
    ReadOutcome outcome;
    QString error;
    outcome.snapshot = MeetSnapshotManager::decodeFile(snapshotPath, error, keep);
    if (!outcome.snapshot) {
        outcome.lines.push_back(QStringLiteral("❌ Failed to load snapshot: ") + error);
        return outcome;
    }
    // A check keeps nothing of the meet: the journal is read with the
    // snapshot that is kept, and the score book of its logs made here, off
    // the main thread, for the resume to take whole.
    if (!keep)
        return outcome;
    const auto withBook = [&outcome]() -> ReadOutcome {
        outcome.book = ScoreBook::ofSnapshot(*outcome.snapshot);
        return std::move(outcome);
    };
    if (!QFileInfo::exists(journalPath))
        return withBook();
    const Files::ReadResult bytes = Files::readAll(journalPath);
    if (!bytes.bytes) {
        outcome.lines.push_back(QStringLiteral("❌ Failed to read the score journal: ") + bytes.error);
        return withBook();
    }
    const JournalContents contents = parseJournal(*bytes.bytes);
    if (contents.ignoredBytes > 0)
        outcome.lines.push_back(QStringLiteral("⚠️ Score journal: torn or corrupt tail ignored | bytes: ")
                                + QString::number(contents.ignoredBytes));
    if (!contents.records.isEmpty()) {
        ReplayOutcome replay = replayJournal(std::move(*outcome.snapshot), contents.records);
        outcome.lines.push_back(QStringLiteral("🧾 Score journal replayed | applied: %1 | already in snapshot: %2 | other meet: %3")
                                    .arg(replay.applied)
                                    .arg(replay.held)
                                    .arg(replay.otherMeet));
        outcome.snapshot = std::move(replay.snapshot);
        outcome.book = std::move(replay.book);
        outcome.journalHadRecords = true;
        return outcome;
    }
    return withBook();
}

void SnapshotAutosaver::takeReading(ReadOutcome outcome, const FileStamp& snapshotFile, const FileStamp& journalFile)
{
    for (const QString& line : std::as_const(outcome.lines))
        logLine(line);
    Recoverable read;
    read.snapshotFile = snapshotFile;
    read.journalFile = journalFile;
    read.readable = outcome.snapshot.has_value();
    read.journalHadRecords = outcome.journalHadRecords;
    // What the probe knows follows, unless the file changed since.
    if (!probedFile_ || *probedFile_ == snapshotFile) {
        probedFile_ = snapshotFile;
        probe_ = SnapshotProbe{read.readable,
                               read.readable ? std::optional<MeetPhase>(outcome.snapshot->meet.phase) : std::nullopt,
                               read.readable ? std::optional<QUuid>(outcome.snapshot->meet.id) : std::nullopt};
    }
    if (keepRecoverable_) {
        read.snapshot = std::move(outcome.snapshot);
        read.book = std::move(outcome.book);
    }
    recoverable_ = std::move(read);
    if (!recoverable_->readable && stampOf(MeetSnapshotManager().snapshotURL()) == snapshotFile)
        keepAside();
    if (read_)
        read_();
    // What waits for the snapshot looks again on a turn of its own, once
    // whoever took this reading is done with it.
    if (!afterRead_.isEmpty())
        QTimer::singleShot(0, &timer_, [this] { serveAfterRead(); });
}

void SnapshotAutosaver::keepAside()
{
    // A file that cannot even be opened is left where it is: nothing here
    // can tell it from one that a passing fault keeps shut.
    QFile file(MeetSnapshotManager().snapshotURL());
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.close();
    const std::optional<KeptAside> aside = moveAside(QStringLiteral("unreadable"));
    if (aside && keptAside_)
        keptAside_(*aside);
}

std::optional<SnapshotAutosaver::KeptAside> SnapshotAutosaver::keepAsideNotResumed()
{
    if (!QFileInfo::exists(MeetSnapshotManager().snapshotURL()))
        return std::nullopt;
    return moveAside(QStringLiteral("not-resumed"));
}

std::optional<SnapshotAutosaver::KeptAside> SnapshotAutosaver::moveAside(const QString& why)
{
    const QString path = MeetSnapshotManager().snapshotURL();
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString stamp = Files::asideStamp();
    int n = 1;
    while (QFileInfo::exists(folder.filePath(Files::asideName(info, stamp, n, why))))
        ++n;
    const QString aside = Files::asideName(info, stamp, n, why);
    const bool unreadable = why == QStringLiteral("unreadable");
    if (!QFile::rename(path, folder.filePath(aside))) {
        logItems(unreadable ? QStringLiteral("❌ Failed to keep the unreadable snapshot aside:")
                            : QStringLiteral("❌ Failed to keep the snapshot of the meet not resumed aside:"),
                 info.fileName());
        return std::nullopt;
    }
    // The journal's records belong to that snapshot: they go with it.
    const QFileInfo journal(MeetJournal::journalURL());
    const QString journalAside = journal.exists() ? Files::asideName(journal, stamp, n, why) : QString();
    journal_.remove(journalAside.isEmpty() ? QString() : folder.filePath(journalAside));
    journal_.finish();
    Files::syncFolder(folder.absolutePath());
    logItems(unreadable ? QStringLiteral("🗃️ Unreadable snapshot kept aside as:")
                        : QStringLiteral("🗃️ Snapshot of the meet not resumed kept aside as:"),
             aside);
    probedFile_ = stampOf(path);
    probe_ = {};
    Recoverable gone;
    gone.snapshotFile = *probedFile_;
    gone.journalFile = stampOf(MeetJournal::journalURL());
    recoverable_ = gone;
    return KeptAside{folder.absolutePath(), aside, journalAside};
}

void SnapshotAutosaver::readRecoverable()
{
    const QString snapshotPath = MeetSnapshotManager().snapshotURL();
    const QString journalPath = MeetJournal::journalURL();
    const FileStamp snapshotFile = stampOf(snapshotPath);
    const FileStamp journalFile = stampOf(journalPath);
    const bool keep = std::exchange(keepRecoverable_, true); // the caller wants it
    takeReading(readFiles(snapshotPath, journalPath, true, readHook()), snapshotFile, journalFile);
    keepRecoverable_ = keep;
}

void SnapshotAutosaver::startReading(const FileStamp& snapshotFile, bool keep)
{
    const QString snapshotPath = MeetSnapshotManager().snapshotURL();
    const QString journalPath = MeetJournal::journalURL();
    auto reading = std::make_unique<Reading>();
    reading->snapshotFile = snapshotFile;
    reading->journalFile = stampOf(journalPath);
    reading->keep = keep;
    Reading* state = reading.get();
    // Decoding touches nothing but the two files and its own result.
    state->thread = QThread::create([state, snapshotPath, journalPath, hook = readHook()] {
        state->outcome = readFiles(snapshotPath, journalPath, state->keep, hook);
    });
    QObject::connect(state->thread, &QThread::finished, &timer_, [this, state] {
        if (reading_.get() == state)
            finishReading();
    });
    reading_ = std::move(reading);
    state->thread->start(QThread::LowPriority);
}

void SnapshotAutosaver::finishReading()
{
    if (!reading_)
        return;
    const std::unique_ptr<Reading> reading = std::move(reading_);
    reading->thread->wait();
    delete reading->thread;
    reading->thread = nullptr;
    const bool keep = keepRecoverable_;
    keepRecoverable_ = keep && reading->keep;
    takeReading(std::move(reading->outcome), reading->snapshotFile, reading->journalFile);
    keepRecoverable_ = keep;
}

const std::optional<MeetSnapshot>& SnapshotAutosaver::recoverableSnapshot()
{
    finishReading();
    const bool current = recoverable_ && recoverable_->snapshotFile == stampOf(MeetSnapshotManager().snapshotURL())
        && recoverable_->journalFile == stampOf(MeetJournal::journalURL());
    if (!current || (recoverable_->readable && !recoverable_->snapshot))
        readRecoverable();
    return recoverable_->snapshot;
}

std::optional<bool> SnapshotAutosaver::recoverableDecodes()
{
    const FileStamp file = stampOf(MeetSnapshotManager().snapshotURL());
    if (reading_ && reading_->snapshotFile == file)
        return std::nullopt;
    finishReading(); // an older reading, of a file that is gone
    if (recoverable_ && recoverable_->snapshotFile == file
        && recoverable_->journalFile == stampOf(MeetJournal::journalURL()))
        return recoverable_->readable;
    if (!probeSnapshot().readable)
        return false;
    // Decoded on the worker thread to know; the snapshot is kept for the
    // resume while it is to be kept, so that one decoding serves both.
    startReading(file, keepRecoverable_);
    return std::nullopt;
}

bool SnapshotAutosaver::recoverableAtHand() const
{
    return recoverable_ && recoverable_->snapshotFile == stampOf(MeetSnapshotManager().snapshotURL())
        && recoverable_->journalFile == stampOf(MeetJournal::journalURL())
        && (!recoverable_->readable || recoverable_->snapshot);
}

void SnapshotAutosaver::whenRecoverableRead(std::function<void()> then)
{
    keepRecoverable_ = true; // wanted now, whatever was released before
    afterRead_.push_back(std::move(then));
    serveAfterRead();
}

void SnapshotAutosaver::serveAfterRead()
{
    // The end of the reading under way looks again (takeReading); waiting
    // for it here would hold the calling thread.
    if (afterRead_.isEmpty() || reading_)
        return;
    if (!recoverableAtHand() && probeSnapshot().readable) {
        startReading(*probedFile_, true);
        return;
    }
    const QList<std::function<void()>> waiting = std::exchange(afterRead_, {});
    for (const std::function<void()>& then : waiting)
        then();
}

void SnapshotAutosaver::releaseRecoverable()
{
    // What was read stays known; only the snapshot's memory goes (a reading
    // under way keeps nothing either).
    if (recoverable_) {
        recoverable_->snapshot.reset();
        recoverable_->book.reset();
    }
    keepRecoverable_ = false;
}

SnapshotAutosaver::SnapshotProbe SnapshotAutosaver::probeSnapshot()
{
    const FileStamp file = stampOf(MeetSnapshotManager().snapshotURL());
    if (probedFile_ && *probedFile_ == file)
        return probe_;
    probedFile_ = file;
    if (!file.exists) {
        probe_ = {};
        return probe_;
    }
    // Judged by its meet, read from its head; the whole file follows on a
    // worker thread while it may still be offered and resumed.
    QString error;
    const std::optional<Meet> meet = MeetSnapshotManager().loadMeet(error);
    if (!meet) {
        logItems(QStringLiteral("❌ Failed to load snapshot:"), error);
        probe_ = {};
        Recoverable unreadable;
        unreadable.snapshotFile = file;
        unreadable.journalFile = stampOf(MeetJournal::journalURL());
        recoverable_ = unreadable;
        keepAside();
        return probe_;
    }
    probe_ = SnapshotProbe{true, meet->phase, meet->id};
    return probe_;
}

void SnapshotAutosaver::readRecoverableAhead()
{
    if (!keepRecoverable_ || !probeSnapshot().readable)
        return;
    const FileStamp file = *probedFile_;
    const bool read = recoverable_ && recoverable_->snapshotFile == file && recoverable_->snapshot;
    if (read || (reading_ && reading_->snapshotFile == file))
        return;
    finishReading(); // an older reading, of a file that is gone
    startReading(file);
}

std::optional<MeetSnapshot> SnapshotAutosaver::loadForRestore(std::optional<ScoreBook>* book)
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
    if (book)
        *book = std::move(read.book);
    return std::move(read.snapshot);
}

int SnapshotAutosaver::removeInterruptedWrites()
{
    // An atomic write goes through "<name>.XXXXXX" beside the file; one that
    // a crash cut short stays behind with children's details in it.
    return int(Files::removeInterruptedWrites({MeetSnapshotManager().snapshotURL(), MeetJournal::journalURL()}).size());
}

} // namespace corvexa
