#pragma once
// The write-ahead journal beside the restore snapshot: every change of the
// score logs that a judge's acknowledgement depends on is appended as one
// self-checking record and synced to disk before the acknowledgement goes
// out. The snapshot is still written whole on its debounce; once a written
// snapshot is durable, the journal is cut up to the position that snapshot
// covers, and the records appended after it stay. A restore loads the
// snapshot and replays the records it does not hold yet (a record it holds
// already, left by a crash before the cut, changes nothing).
//
// A record on disk: the payload's length (4 bytes, big-endian), the first 8
// bytes of the payload's SHA-256, then the payload, one JSON object:
//   {"kind": "score"|"deduction"|"correction"|"scratch"|"finalize"|"places"|"choice",
//    "meetID": "...", "entry": {score log}, "scratched": true|false (scratch
//    only), "entryCounts": true|false (choice only), "device": "...", "place": "A"|"B", "judging": ["...", ..],
//    "at": seconds}
// where the last four, written since the score book decides by them, are
// optional (older journals have none of them).
// Reading stops at the first record that is cut short or fails its check (a
// write that a crash interrupted); whatever follows it is ignored.
//
// One thread at a time. The journal keeps no file open between calls.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/MeetSnapshot.h"
#include "model/ScoreBook.h"
#include "model/ScoreChange.h"
#include "model/ScoreLog.h"

namespace corvexa {

struct JournalRecord {
    // places: the judge places of the event `entry.apparatus` as they stand
    // after the director assigned, moved or removed a device, slot A first
    // (an empty code for a free place), in `judging`. It changes no score.
    // choice: the director chose whether the entry of a question (its id,
    // athlete and event in `entry`) counts (`entryCounts`).
    enum class Kind { score, deduction, correction, scratch, finalize, places, choice };
    Kind kind = Kind::score;
    // The meet the change belongs to; a restore of another meet ignores it.
    QUuid meetID;
    // The entry as the change gave it to the score book: the judge score or
    // deduction, the corrected entry, the scratch marker; for a finalize its
    // athlete and event. (In older journals: the entry as it was stored.)
    ScoreLog entry;
    // A scratch: whether the marker's athlete is scratched after it.
    bool scratched = false;
    // A choice: the question's entry counts.
    bool entryCounts = false;
    // What the score book decided the change by (ScoreChange): the sending
    // device (empty for the director), the judge place it held, the devices
    // that judged the event, and when the change reached the host. A record
    // without `at` is an older journal's: its entry counted when it came.
    QString device;
    std::optional<JudgeSlot> place;
    QStringList judging;
    std::optional<Date> at;
};

// The change a record stands for, as the score book takes it.
ScoreChange changeOf(const JournalRecord& record);
// The record of a change (of the meet).
JournalRecord recordOf(const ScoreChange& change, const QUuid& meetID);

// The payload and the record as written (length, check, payload).
QByteArray encodeJournalPayload(const JournalRecord& record);
QByteArray encodeJournalRecord(const JournalRecord& record);

struct JournalContents {
    QList<JournalRecord> records;
    // Bytes of whole, valid records from the start of the file.
    qint64 validBytes = 0;
    // Bytes after the last valid record (a torn or corrupt tail).
    qint64 ignoredBytes = 0;
};

// The records of a journal's bytes, up to the first one that is cut short or
// fails its check.
JournalContents parseJournal(const QByteArray& bytes);

// What a replay did to a snapshot.
struct ReplayOutcome {
    MeetSnapshot snapshot;
    // The score book of the snapshot's logs and state after the replay
    // (ScoreBook::ofSnapshot), for a restore to take whole.
    std::optional<ScoreBook> book;
    int applied = 0; // records the snapshot did not hold yet
    int held = 0;    // records the snapshot held already
    int otherMeet = 0;
};

// Applies to the snapshot, in order, the records of its meet, each through
// the score book's one function (ScoreBook::apply) as the change was applied
// live: a score or deduction the snapshot holds already, a correction it
// holds, a scratch marker it holds, a finalize whose final it holds change
// nothing. A scratch also sets its athlete's state, a score stored from a
// device in its judge place gives the device that place; the finals the
// replay made are finalized in the snapshot's final results.
ReplayOutcome replayJournal(MeetSnapshot snapshot, const QList<JournalRecord>& records);

class MeetJournal {
public:
    static constexpr const char* fileName = "corvexa_meet_journal.bin";
    // A record longer than this is taken for a corrupt length.
    static constexpr qint64 kMaxRecordSize = 1024 * 1024;

    // The journal's path: beside the restore snapshot.
    static QString journalURL();

    // Appends the record and syncs it to disk (fdatasync). On failure the
    // file is cut back to its last whole record and the error text returned;
    // a later append writes over what a failed one left.
    std::optional<QString> append(const JournalRecord& record);
    // The same for several records: one write, one sync. On success `start`
    // (when given) hears where in the file the first of them begins.
    std::optional<QString> append(const QList<JournalRecord>& records, qint64* start = nullptr);
    // The same for records already encoded (encodeJournalRecord, one after
    // another), so that appends asked for apart can share one write and sync.
    std::optional<QString> appendEncoded(const QByteArray& bytes, qint64* start = nullptr);

    // Empties the journal and syncs the emptied file (fdatasync); false
    // (with a log line) when it could not be cut.
    bool clear();
    // Where the whole records end: the position a snapshot taken now covers.
    // Read from the file when this object does not know it yet.
    qint64 position();
    // Removes the records before `position` (a snapshot that holds them is
    // durable) and keeps those after it: emptied when nothing follows,
    // otherwise the records that follow replace the file atomically. A crash
    // at any instant leaves either the old journal or the new one. False
    // (with a log line) when it could not be cut; the journal is then whole.
    bool cutTo(qint64 position);
    // The steps of a cut that keeps records, for tests that stop it there as
    // a crash would: the kept records written and synced to a temporary
    // file, then renamed over the journal.
    enum class CutStep { written, renamed };
    static void setCutHook(std::function<bool(CutStep)> hook);
    // Hears each sync a cut makes, on the thread that cuts, with the path of
    // what was synced (a file, or the folder of a rename).
    static void setCutSyncHook(std::function<void(const QString&)> hook);
    // Runs before each append's sync, on the thread that appends (tests
    // hold an append there, as a slow disk would).
    static void setAppendHook(std::function<void()> hook);
    // Removes the file, ignoring any failure.
    void remove();

    // The records on disk (none when the file is missing or unreadable).
    JournalContents read() const;

    // Bytes of whole records this object knows the file holds.
    std::optional<qint64> knownSize() const { return goodSize_; }

private:
    std::optional<qint64> goodSize_;
};

} // namespace corvexa
