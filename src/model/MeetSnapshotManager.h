#pragma once
// Where the restore snapshot lives, and its saving, loading and clearing.
// Every operation is a synchronous file operation. The manager holds no
// state: any instance serves. writeFile and decodeFile touch nothing but the
// file, so they may run on a worker thread.

#include <QString>

#include <functional>
#include <optional>

#include "model/MeetSnapshot.h"

namespace corvexa {

class MeetSnapshotManager {
public:
    static constexpr const char* fileName = "corvexa_meet_snapshot.json";
    // A user-defaults key declared with the manager; nothing reads or writes it.
    static constexpr const char* invalidatedKey = "corvexa_meet_invalidated";

    // The snapshot file's path: the "Corvexa" folder of the application
    // support folder (created when missing), then `fileName`.
    QString snapshotURL() const;

    // Encodes the snapshot and replaces the file atomically, owner-only (it
    // holds children's medical and contact details). Logs
    // "💾 Meet snapshot saved", or "❌ Failed to save snapshot:" and the
    // error, in which case the previous file stays whole. True when saved.
    bool save(const MeetSnapshot& snapshot) const;

    // The steps of one write, in order: the text encoded, written to a
    // temporary file beside the snapshot, that file synced, renamed over the
    // snapshot, and the folder synced (the rename made durable).
    enum class WriteStep { encoded, written, synced, renamed, folderSynced };
    // Runs after each step; false stops the write there and leaves the files
    // as they stand, as a crash at that instant would (tests only).
    using StepHook = std::function<bool(WriteStep)>;
    // Encodes the snapshot and writes it to `path` atomically and durably,
    // owner-only: only once the file's data and the folder's entry are
    // synced does it count as written. No log line; the error text on
    // failure (a failed sync included), when the previous file stays whole
    // or, past the rename, the new file may not be durable yet.
    static std::optional<QString> writeFile(const QString& path, const MeetSnapshot& snapshot,
                                            const StepHook& hook = {});

    // Removes the file and the score journal beside it, ignoring any
    // failure; always logs "🗑 Snapshot cleared".
    void clear() const;

    // The saved snapshot. No file: no value, silently. A file that cannot be
    // read or decoded (truncated, not JSON, wrong shape): no value and
    // "❌ Failed to load snapshot:" with the error; the file is left as it is.
    std::optional<MeetSnapshot> load() const;

    // The file at `path` decoded, without a log line: the error text in
    // `error` when there is no file or it cannot be read or decoded. Read up
    // to Files::kMaxStoredFileSize, well above any snapshot the host writes.
    // Touches nothing but the file, so it may run on any thread.
    //
    // The roster, the score logs and the final results are decoded item by
    // item as the text is read, so the file's text is never held as a whole
    // tree. Checking alone (`keep` false), every item is decoded and let go:
    // the snapshot comes back without them, and the memory it takes is the
    // file's text and little more.
    static std::optional<MeetSnapshot> decodeFile(const QString& path, QString& error, bool keep = true);

    // The snapshot's meet alone, read from the head of the file: a snapshot
    // written here begins with it, so the rest is not decoded. A file that
    // begins otherwise is decoded whole. No value, with the error text in
    // `error`, when there is no file or its meet cannot be read.
    std::optional<Meet> loadMeet(QString& error) const;
};

} // namespace corvexa
