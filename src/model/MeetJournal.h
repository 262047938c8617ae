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
//   {"kind": "score"|"deduction"|"correction"|"scratch", "meetID": "...",
//    "entry": {score log}, "scratched": true|false (scratch only)}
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
#include "model/ScoreLog.h"

namespace corvexa {

struct JournalRecord {
    enum class Kind { score, deduction, correction, scratch };
    Kind kind = Kind::score;
    // The meet the change belongs to; a restore of another meet ignores it.
    QUuid meetID;
    // The entry as it is stored after the change: the stored judge score or
    // deduction, the corrected entry, the scratch marker.
    ScoreLog entry;
    // A scratch: whether the marker's athlete is scratched after it.
    bool scratched = false;
};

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
    int applied = 0; // records the snapshot did not hold yet
    int held = 0;    // records the snapshot held already
    int otherMeet = 0;
};

// Applies to the snapshot, in order, the records of its meet that it does
// not hold yet: a score or deduction whose entry is missing is put in place
// (replacing the judge's earlier entry of the athlete on the event, or the
// earlier deduction); a correction replaces the entry with its id; a scratch
// whose marker is missing appends the marker and sets the athlete's state.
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
