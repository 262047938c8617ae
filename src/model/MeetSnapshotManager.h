#pragma once
// Where the restore snapshot lives, and its saving, loading and clearing.
// Main thread only; every operation is a synchronous file operation. The
// manager holds no state: any instance serves.

#include <QString>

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

    // Removes the file and the score journal beside it, ignoring any
    // failure; always logs "🗑 Snapshot cleared".
    void clear() const;

    // The saved snapshot. No file: no value, silently. A file that cannot be
    // read or decoded (truncated, not JSON, wrong shape): no value and
    // "❌ Failed to load snapshot:" with the error; the file is left as it is.
    std::optional<MeetSnapshot> load() const;
};

} // namespace corvexa
