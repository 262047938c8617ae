#pragma once
// The restore snapshot's autosaver, owned by the host controller: the
// debounce of the whole snapshot's writing, the write-ahead journal of the
// changes an acknowledgement depends on, the entries that are not safe on
// disk yet, the last write failure, and the rule that decides when a judge's
// "scoreAck" may go.
//
// Durability costs what one change costs: a stored score is appended to the
// journal and synced (a few hundred bytes), not written with the whole meet.
// The journal is only used over a snapshot of the same meet that this
// autosaver wrote or restored; otherwise the whole snapshot is written first.
//
// The whole snapshot is never encoded or written on the main thread: a write
// takes the meet's state as it stands (the host's implicitly shared lists, a
// cheap copy) with the journal's position, and a worker thread encodes it,
// writes it atomically and syncs it. Only once it is durable is the journal
// cut up to that position; the records appended meanwhile stay. One write at
// a time: the writes asked for while one is under way are folded into the
// next, which takes the state as it stands when it starts. The worker
// touches nothing but the snapshot file. The journal file is written by a
// thread of its own (appends, cuts, removal, in the order asked), so that no
// sync of the disk ever holds the main thread.
//
// It knows nothing of the link or the meet's rules: the host controller
// gives the snapshot and the records and asks for the writes.

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "host/HostDurations.h"
#include "host/JournalThread.h"
#include "model/ScoreBook.h"
#include "model/BackgroundWork.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshot.h"
#include "model/MeetSnapshotManager.h"

namespace corvexa {

class SnapshotAutosaver {
public:
    // `due` runs when a debounced save falls due, with the latest reason,
    // and, while the last write of the snapshot or the journal failed, every
    // `retryMs` with the reason kRetryReason: the whole snapshot written
    // again brings both files back (the journal is cut after it).
    SnapshotAutosaver(int debounceMs, int journalCeilingMs, std::function<void(const QString&)> due,
                      int retryMs = HostDurations{}.failedWriteRetryMs);
    static inline const QString kRetryReason = QStringLiteral("retryFailedWrite");
    // Waits for a reading still under way.
    ~SnapshotAutosaver();

    // ---- The debounce ---------------------------------------------------------
    // Replaces the pending save by one `debounceMs` from now; while the
    // journal holds records, never later than the ceiling after the first
    // of them, so that a busy meet still gets its snapshot.
    void schedule(const QString& reason);
    void cancel();
    bool isPending() const { return timer_.isActive(); }
    void setDelays(int debounceMs, int journalCeilingMs, int journalCeilingMsPerMiB = 0);
    // The ceiling: `journalCeilingMs`, or `journalCeilingMsPerMiB` for each
    // MiB of the snapshot this autosaver last wrote, whichever is longer.
    qint64 journalCeilingMs() const;
    void setRetryDelay(int retryMs);
    // Whether a write is tried again by itself: while the last one failed.
    bool isRetrying() const { return retryTimer_.isActive(); }

    // ---- Writes ---------------------------------------------------------------
    // Where a write's snapshot comes from: the meet as it stands, or no
    // value when no snapshot is to be written now (the write is skipped).
    // Its open places (MeetSnapshot::openPlaces) close on the writer's thread.
    void setSource(std::function<std::optional<MeetSnapshot>()> source) { source_ = std::move(source); }
    enum class WriteResult { written, failed, skipped };
    // Asks for the whole snapshot to be written: taken and handed to the
    // worker at once when no write is under way, else folded into the next
    // write, taken when the one under way is done. `done` hears (on the main
    // thread) what became of a write whose snapshot was taken after this
    // call. Once written, every entry stored before it counts as saved, the
    // journal is cut up to its position and may be used over it.
    void writeSoon(std::function<void(WriteResult)> done = {});
    // Whether a write is under way or asked for.
    bool isWriting() const { return writing_ != nullptr || writeAsked_; }
    // Waits for the write under way and the one asked for after it, and for
    // the journal's work (the end of the application); whether the last
    // write succeeded.
    bool finishWrites();
    // The athletes and entries of the snapshot whose write just ended, while
    // its `done` calls run.
    qsizetype writtenAthletes() const { return writtenAthletes_; }
    qsizetype writtenEntries() const { return writtenEntries_; }
    // Runs on the worker after each step of every write (tests stop a write
    // there, as a crash would). Set before writes begin.
    static void setWriteHook(MeetSnapshotManager::StepHook hook);
    // Whether a change of this meet may go to the journal: a snapshot of the
    // meet written (or restored) by this autosaver is on disk, and the
    // journal holds nothing older than it.
    bool canJournal(const QUuid& meetID) const;
    // Whether the snapshot on disk, when there is one, is one this autosaver
    // wrote or restored (else it is another run's, the director's to resume).
    bool snapshotIsOwn() const { return baseMeetID_.has_value(); }
    // Appends the records and syncs them (one write, one sync) on the
    // journal's thread; once they are on disk their entries count as saved,
    // and `done` hears (on the main thread) whether they are. Logs the failure.
    void journal(const QList<JournalRecord>& records, std::function<void(bool safe)> done = {});
    // Waits for the journal's work asked so far, and delivers its outcomes.
    void finishJournal() { journal_.finish(); }
    // Ends the meet's files: no write asked for is made, the one under way
    // ends, and then the snapshot and the journal are removed.
    void clearSnapshot();

    // ---- Changes whose acknowledgement waits ---------------------------------------
    // Queues a change; once the messages that arrived with it are handled,
    // the queued changes are made safe together through `secure` (judges
    // scoring at once share one sync instead of queueing behind each
    // other's), then each `done` hears whether its change is safe: at once
    // for a journal record, once the snapshot is written when the change
    // needs a whole snapshot.
    void secureSoon(const JournalRecord& record, std::function<void(bool safe)> done);
    // `secure` makes the records safe and then calls its second argument,
    // at once or later, with whether they are.
    using Secure = std::function<void(const QList<JournalRecord>&, std::function<void(bool safe)>)>;
    void setSecure(Secure secure) { secure_ = std::move(secure); }
    // The same for a `secure` that knows at once.
    void setSecure(std::function<bool(const QList<JournalRecord>&)> secure)
    {
        secure_ = [secure = std::move(secure)](const QList<JournalRecord>& records, std::function<void(bool)> done) {
            done(secure(records));
        };
    }
    bool hasChangesWaiting() const { return !waiting_.isEmpty(); }

    // ---- Entries and the acknowledgement ---------------------------------------
    // A stored entry that is not on disk yet.
    void noteStored(const QUuid& id) { unsaved_.insert(id); }
    bool isUnsaved(const QUuid& id) const { return unsaved_.contains(id); }
    // Whether the snapshot's last write or the journal's last append failed.
    // The two are kept apart: a good append does not hide a snapshot that
    // still cannot be written, nor a written snapshot a journal that cannot
    // be appended to (its cut, a write of the journal, clears that one).
    bool lastWriteFailed() const { return snapshotFailure_ || journalFailure_; }
    // Why the last failing writes failed (the system's error), each while it
    // lasts; both go when the meet's files are cleared.
    const std::optional<QString>& snapshotFailure() const { return snapshotFailure_; }
    const std::optional<QString>& journalFailure() const { return journalFailure_; }
    // Hears (on the main thread) every failed write, and the end of the last failure.
    void setOnFailuresChanged(std::function<void()> told) { failuresChanged_ = std::move(told); }
    // Whether an entry must be written before its acknowledgement: a newly
    // stored one always, and one answered without counting (superseded or
    // undecidable: what it told of its device's clock), a resent duplicate
    // while it is not on disk yet.
    bool needsWriteBeforeAck(ScoreOutcome outcome, const QUuid& id) const;

    // ---- Restore and start ---------------------------------------------------------
    // The snapshot on disk with the journal's records that it does not hold
    // yet; one log line for a torn or corrupt tail, which is ignored. The
    // journal may then be used over it. The snapshot decoded at start-up is
    // handed over when neither file changed since, and forgotten here; with
    // it, into `book` when one is given, the score book of its logs that the
    // reading's thread made (none when the snapshot was read otherwise).
    std::optional<MeetSnapshot> loadForRestore(std::optional<ScoreBook>* book = nullptr);

    // The snapshot on disk with the journal's records, decoded once and kept
    // (for the resume offer and the resume) while neither file changes; no
    // value when there is none or it does not decode (logged once). Waits
    // for the reading that readRecoverableAhead started, when it is still
    // under way; reads the files itself when none was started.
    const std::optional<MeetSnapshot>& recoverableSnapshot();
    // Runs `then` once the snapshot as the files stand is at hand, so that
    // loadForRestore neither decodes nor waits: at once when it is (or when
    // there is nothing readable to decode); else once the reading under way
    // has ended, or one started here on a worker thread. Never within this
    // call when it waits; never after the autosaver has gone.
    void whenRecoverableRead(std::function<void()> then);
    // Begins decoding the snapshot on a worker thread, when a readable one
    // was probed and is neither read nor being read, and it is still to be
    // kept: the resume offer asks for it as it is shown, so that the start
    // pays for the snapshot's meet alone and the resume waits for little.
    // The same reading tells whether the whole file decodes.
    void readRecoverableAhead();
    // Forgets the kept snapshot (its memory); what is known of the file stays.
    void releaseRecoverable();
    // Whether the whole snapshot file as it stands decodes, with the
    // journal's records: no value while a reading of it is under way on the
    // worker thread (setOnRead hears when a reading ends); one that is not
    // known yet is started then, keeping the snapshot while it is to be kept
    // (one decoding serves the check and the resume). A file that does not
    // decode is kept aside by then.
    std::optional<bool> recoverableDecodes();
    void setOnRead(std::function<void()> read) { read_ = std::move(read); }
    // Runs at the start of every reading of the snapshot's files, on the
    // thread that reads (tests hold a reading there, and see where it ran).
    // Set before readings begin.
    static void setReadHook(std::function<void()> hook);

    // What is known of the snapshot file: whether it can be read, and its
    // meet's phase. Looked at again only when the file changed since it was
    // last read or written here. A changed file is judged by its meet, read
    // from its head at once ("❌ Failed to load snapshot:" when that fails);
    // the rest is decoded when it is read (readRecoverableAhead, or the
    // resume). A snapshot that turns out not to decode is then logged and no
    // longer counts as readable.
    struct SnapshotProbe {
        bool readable = false;
        std::optional<MeetPhase> phase;
        // The meet the snapshot holds.
        std::optional<QUuid> meetID;
    };
    SnapshotProbe probeSnapshot();

    // Removes the temporary files of snapshot writes and journal cuts that
    // a crash interrupted; how many went.
    static int removeInterruptedWrites();

    // A snapshot file that exists but cannot be read or decoded is moved
    // aside (with the journal beside it) under a name of its own, so that
    // no new meet's snapshot ever replaces it; this hears where: the folder,
    // the snapshot's new file name and the journal's (empty when there was
    // no journal).
    struct KeptAside {
        QString folder;
        QString snapshot;
        QString journal;
    };
    void setOnKeptAside(std::function<void(const KeptAside&)> told) { keptAside_ = std::move(told); }
    // Moves the snapshot on disk (and its journal) aside as one of a meet
    // the director did not resume, "<name>-not-resumed-<time>", readable as
    // it stands and never written over; where, or no value when there was
    // no snapshot or it could not be moved (logged). Nothing is told.
    std::optional<KeptAside> keepAsideNotResumed();

private:
    QTimer timer_;
    QString pendingReason_;
    // Runs while a write failure lasts.
    QTimer retryTimer_;
    std::function<void(const QString&)> due_;
    int debounceMs_;
    int journalCeilingMs_;
    int journalCeilingMsPerMiB_ = 0;
    // The size of the snapshot file last written here.
    qint64 writtenBytes_ = 0;
    // Since the first record of the journal that no written snapshot holds.
    QElapsedTimer journalSince_;
    JournalThread journal_;
    std::optional<QUuid> baseMeetID_;
    std::optional<QString> snapshotFailure_;
    std::optional<QString> journalFailure_;
    std::function<void()> failuresChanged_;
    // Records the outcome of a write of the snapshot or the journal, and tells.
    void noteWrite(std::optional<QString>& failure, const std::optional<QString>& error);
    QSet<QUuid> unsaved_;
    struct Waiting {
        JournalRecord record;
        std::function<void(bool)> done;
    };
    QList<Waiting> waiting_;
    Secure secure_;
    void secureWaiting();

    // The writer's thread stays from one write to the next, so that the
    // memory it copies the meet into stays warm.
    BackgroundWork writer_{&timer_, BackgroundWork::Thread::stays};
    // The write under way on the writer's thread, and the one asked for after it.
    struct Write;
    std::unique_ptr<Write> writing_;
    quint64 writeNumber_ = 0;
    // The first write whose snapshot holds every entry of the failed
    // journal appends: one taken after the last of them was asked for. An
    // earlier write, still under way when an append failed, does not end
    // the journal's failure.
    quint64 journalFailureHeldFrom_ = 0;
    bool writeAsked_ = false;
    QList<std::function<void(WriteResult)>> askedDone_;
    std::function<std::optional<MeetSnapshot>()> source_;
    qsizetype writtenAthletes_ = 0;
    qsizetype writtenEntries_ = 0;
    void startWrite();
    void finishWrite();
    std::function<void(const KeptAside&)> keptAside_;
    std::function<void()> read_;
    // Moves an unreadable snapshot file (and its journal) aside and tells.
    void keepAside();
    // Moves the snapshot file and its journal aside as "<name>-<why>-<time>".
    std::optional<KeptAside> moveAside(const QString& why);

    // A file as the system last showed it: a change of content, size or
    // identity (an atomic write makes a new file) changes the stamp.
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    static FileStamp stampOf(const QString& path);
    struct Recoverable {
        FileStamp snapshotFile;
        FileStamp journalFile;
        bool readable = false;
        std::optional<MeetSnapshot> snapshot; // while kept
        std::optional<ScoreBook> book;        // of the kept snapshot's logs
        bool journalHadRecords = false;
    };
    // What one reading of the two files gave, with its log lines.
    struct ReadOutcome {
        std::optional<MeetSnapshot> snapshot;
        // The score book of a kept snapshot's logs, made by the same thread.
        std::optional<ScoreBook> book;
        bool journalHadRecords = false;
        QStringList lines;
    };
    // Without `keep`, only whether the snapshot decodes: it comes back
    // without its roster, logs and results, and the journal is not read.
    static ReadOutcome readFiles(const QString& snapshotPath, const QString& journalPath, bool keep,
                                 const std::function<void()>& hook);
    // The last snapshot read, valid for the files as they stood then.
    std::optional<Recoverable> recoverable_;
    // Whether a newly read snapshot is kept: until the first release or resume.
    bool keepRecoverable_ = true;
    // What is known of the snapshot file, with the file's stamp then.
    std::optional<FileStamp> probedFile_;
    SnapshotProbe probe_;
    void readRecoverable();
    void takeReading(ReadOutcome outcome, const FileStamp& snapshotFile, const FileStamp& journalFile);
    void startReading(const FileStamp& snapshotFile, bool keep = true);
    void finishReading();
    // The reading under way on a worker thread, with what it gives.
    struct Reading;
    std::unique_ptr<Reading> reading_;
    // What waits for the snapshot to be at hand (whenRecoverableRead).
    QList<std::function<void()>> afterRead_;
    // Whether the reading last taken covers the files as they stand, with
    // the snapshot kept when it decodes.
    bool recoverableAtHand() const;
    void serveAfterRead();
};

} // namespace corvexa
