#pragma once
// The bounds of what a judge device may send the host. Every text field the
// host reads has a length bound, every number it reads a range no real score,
// deduction, date or battery level leaves; a field the host never reads (a
// finalize's own figure) refuses nothing. A message past any of them comes from a broken or
// hostile device: the host refuses it whole, with one log line, and neither
// stores nor acknowledges anything of it.
//
// Kinds that only the host sends (lists, sync states, ...) are not checked
// here: the host never acts on them, and the packet bound keeps them small.

#include <QString>

#include <optional>

#include "link/LinkHello.h"
#include "link/NetworkMessage.h"

namespace corvexa {

struct JudgeMessageBounds {
    // A judge's or editor's name, a profile's name (characters).
    static constexpr qsizetype maxNameLength = 200;
    // A correction's reason, a score report's note, a banner's text.
    static constexpr qsizetype maxReasonLength = 500;
    // A device code: it travels in the peer's display name, which is cut to
    // 63 bytes of UTF-8.
    static constexpr qsizetype maxDeviceIDLength = maxDisplayNameBytes;
    // A score entry is kept in the snapshot, the full sync and the meet's
    // files, so its own texts fit real use and no more: a judge's name or
    // the name the director gave the device (cut to this on the host), who
    // corrected it, and why. At these bounds, and in three-byte characters,
    // a device that fills a 6,000-athlete meet with an entry and a
    // deduction each adds a few MB to what an honest one does.
    static constexpr qsizetype maxEntryNameLength = 32;
    static constexpr qsizetype maxEntryReasonLength = 64;
    // The correction history a judge entry carries: none. Neither end of the
    // link makes one (a judge corrects by "scoreCorrected", the host by its
    // own corrections), so a history from a device is refused.
    static constexpr qsizetype maxCorrections = 0;
    // A score, a corrected score: from 0 to well above the
    // highest mark of any programme (open-ended difficulty stays under 20).
    static constexpr double maxScore = 30;
    // A neutral deduction, in points or (above 10) in hundredths of a point;
    // its sign is not trusted, so only its size is bounded.
    static constexpr double maxDeduction = 100;
    // Dates are seconds from 2001-01-01; this is about 300 years either way.
    static constexpr double maxDateMagnitude = 1e10;
    // A banner's duration in seconds.
    static constexpr double maxBannerSeconds = 3600;
    // A battery level in percent; devices that cannot tell report -1.
    static constexpr int minBatteryLevel = -1;
    static constexpr int maxBatteryLevel = 100;

    // Why the message is refused, or nothing when it is within every bound.
    static std::optional<QString> violation(const NetworkMessage& message);
    // The same for one score entry as a judge sends it.
    static std::optional<QString> entryViolation(const ScoreLog& entry);
};

} // namespace corvexa
