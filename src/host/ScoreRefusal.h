#pragma once
// Why the host did not take a judge device's score. Each cause has the
// reason its log line gives; the director hears of a device's first score
// refused for a cause in a notice (HostControllerRefusals.cpp).

#include <QHashFunctions>
#include <QString>

namespace corvexa {

enum class ScoreRefusal {
    otherMeet,          // sent for another meet than the host's
    otherDevice,        // names another device than its sender
    scratchEntry,       // a scratch marker, which only the director makes
    removedDevice,      // the director removed the device
    notOnEvent,         // the device is not assigned to the entry's event
    notOnList,          // the athlete is not on the list the device's event has now
    otherJudge,         // under a judge id the device was never given
    noJudgePlace,       // both judge places of the event are held by other devices
    meetEnded,          // the meet is completed
    sessionCompleted,   // the entry's session is completed
    athleteScratched,   // the athlete is scratched
    athleteNotInRoster, // the athlete is not on the roster
};

inline size_t qHash(ScoreRefusal refusal, size_t seed = 0) noexcept
{
    return ::qHash(int(refusal), seed);
}

// The reason as log lines give it ("⛔️ Score refused — <reason>:").
QString refusalReason(ScoreRefusal refusal);

} // namespace corvexa
