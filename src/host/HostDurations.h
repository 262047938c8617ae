#pragma once
// The delays of one host controller: the autosave debounce, the retry of a
// write that failed, the retry of a score whose athlete is not loaded yet,
// the hold of a finalize that came before its partner's score, the spacing
// of the serialized judge syncs, the heartbeat and the start-up check. Each
// controller holds its own copy, so a test gives one controller short delays
// without touching others.

namespace corvexa {

struct HostDurations {
    int autosaveDebounceMs = 800;
    // While the score journal holds records, the debounced snapshot is not
    // put off longer than this after the first of them, or, for a big meet,
    // than this many milliseconds per MiB of the snapshot last written: the
    // journal keeps every change safe meanwhile, and a meet of thousands
    // (tens of MiB) is not written whole every few seconds while judges
    // score, so that what the snapshot costs the disk and the processor a
    // score stays the same at any size of meet.
    int journalCeilingMs = 5000;
    int journalCeilingMsPerMiB = 600;
    // While the snapshot or the journal cannot be written, the whole
    // snapshot is tried again this often, with or without changes.
    int failedWriteRetryMs = 5000;
    int scoreRetryMs = 500;
    // A judge's finalize that overtook its partner's score on the other
    // device's connection waits this long for that score.
    int finalizeHoldMs = 5000;
    int judgeSyncSpacingMs = 350;
    int heartbeatIntervalMs = 20000;
    int recoverableCheckMs = 300;
};

} // namespace corvexa
