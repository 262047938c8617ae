#pragma once
// What the host can tell of each judge device's clock, and so of when an
// entry was made by it. It decides no score: which entry counts follows what
// the host itself saw (ScoreQuestion.h); a tablet's time may be shown. A device stamps its entries with its own clock
// (`submittedAt`), which may be off the host's by any amount (an hour is
// common): two devices' stamps cannot be compared as they stand.
//
// Every entry that reaches the host is a reading: its arrival on the host's
// clock less its stamp is the device's offset plus the time the entry took to
// arrive, never less than the offset. The smallest such lag a device has
// shown is taken for its offset: it comes from an entry that arrived live, a
// moment after it was made. An entry made while the device was offline shows
// a larger lag, and its time on the host's clock is its stamp plus the
// device's offset, however late it arrived.
//
// So an entry was made at most at its stamp plus its device's offset, and at
// least `kLiveSlack` earlier, the time a live entry may take to arrive. Of
// two entries of one device, its own stamps tell the order. Of two devices'
// entries, one was made later only where the two spans do not meet; where
// they meet, or a device has never been read, the order cannot be told.
//
// A device whose every entry so far was made offline shows a lag larger than
// its offset, and its entries seem made later than they were: the host has
// no way to see that until the device sends one live.
//
// Only a few of each device's readings are kept (the smallest lags, which are
// the ones that tell), so what is kept grows with the devices, never with
// what they send; and the outcome does not depend on the order the readings
// came in.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "model/Clock.h"
#include "model/Json.h"
#include "model/ScoreLog.h"

namespace corvexa {

struct ClockReading {
    Date submittedAt = 0; // on the device's clock
    Date lag = 0;         // arrival on the host's clock less submittedAt

    friend bool operator==(const ClockReading&, const ClockReading&) = default;
};

class JudgeClocks {
public:
    // How long a live entry may take to reach the host.
    static constexpr Date kLiveSlack = 5;
    // Readings kept per device, and devices kept in all.
    static constexpr qsizetype kReadingsKept = 4;
    static constexpr qsizetype kDevicesKept = 512;

    // An entry of the device stamped `submittedAt` reached the host at
    // `receivedAt` (host clock). A device past the bound of devices is not
    // read (its entries' order with other devices' cannot be told).
    void note(const QString& deviceCode, Date submittedAt, Date receivedAt);

    // The device's offset (host clock less device clock) as far as the host
    // can tell; none before its first reading.
    std::optional<Date> offsetOf(const QString& deviceCode) const;

    // When the entry was made on the host's clock: at most `latest`, at
    // least `earliest`; none when its device has not been read.
    struct Made {
        Date earliest = 0;
        Date latest = 0;
    };
    std::optional<Made> madeAt(const ScoreLog& entry) const;

    enum class Order { later, earlier, unknown };
    // Whether `a` was made after `b`. Entries of one device (or both of
    // none) go by their stamps, a tie taken for later (the later of two
    // equal stamps came second on the device's one connection); others by
    // madeAt.
    Order compare(const ScoreLog& a, const ScoreLog& b) const;

    const QHash<QString, QList<ClockReading>>& readings() const { return readings_; }
    void setReadings(const QHash<QString, QList<ClockReading>>& readings);
    bool isEmpty() const { return readings_.isEmpty(); }
    void clear() { readings_.clear(); }

    friend bool operator==(const JudgeClocks&, const JudgeClocks&) = default;

private:
    // Per device, its readings with the smallest lags, smallest first.
    QHash<QString, QList<ClockReading>> readings_;
};

template <>
struct JsonCodec<ClockReading> {
    static Json encode(const ClockReading& v);
    static ClockReading decode(const Json& j, const std::string& path);
};

// {"<device code>": [{"submittedAt": .., "lag": ..}, ..], ..}, devices in
// the order of their codes.
template <>
struct JsonCodec<JudgeClocks> {
    static Json encode(const JudgeClocks& v);
    static JudgeClocks decode(const Json& j, const std::string& path);
};

} // namespace corvexa
