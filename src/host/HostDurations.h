#pragma once
// Every delay of the host controller in one place: the autosave debounce,
// the retry of a score whose athlete is not loaded yet, the spacing of the
// serialized judge syncs, the heartbeat and the start-up check.

namespace corvexa {

struct HostDurations {
    int autosaveDebounceMs = 800;
    int scoreRetryMs = 500;
    int judgeSyncSpacingMs = 350;
    int heartbeatIntervalMs = 20000;
    int recoverableCheckMs = 300;
};

// The durations in force. Tests may shorten them here and nowhere else.
HostDurations& hostDurations();

} // namespace corvexa
