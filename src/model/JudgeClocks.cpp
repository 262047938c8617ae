/*
 * Estimates each device's clock offset from the smallest lags seen and uses it to place entries on
 * the host's clock. Readings come in one at a time through note or in bulk through setReadings,
 * and both leave a device's list sorted, free of duplicates and bounded. offsetOf relies on that
 * order, madeAt builds on offsetOf, and compare on madeAt.
 */
#include "model/JudgeClocks.h"


#include <algorithm>
#include <cmath>

namespace corvexa {

namespace {

// Equal lags fall back to the stamp, so two different readings never tie and the ones kept do not
// depend on arrival order.
bool smaller(const ClockReading& a, const ClockReading& b)
{
    if (a.lag != b.lag)
        return a.lag < b.lag;
    return a.submittedAt < b.submittedAt;
}

} // namespace

void JudgeClocks::note(const QString& deviceCode, Date submittedAt, Date receivedAt)
{
    // A stamp of 1000 received at 4602 gives a lag of 3602.
    const Date lag = receivedAt - submittedAt;
    // A lag that is NaN would break the sorted order that upper_bound needs.
    if (deviceCode.isEmpty() || !std::isfinite(lag))
        return;
    auto found = readings_.find(deviceCode);
    if (found == readings_.end()) {
        // Only a new device is turned away at the bound; a known one goes on being updated.
        if (readings_.size() >= kDevicesKept)
            return;
        found = readings_.insert(deviceCode, {});
    }
    QList<ClockReading>& kept = *found;
    const ClockReading reading{submittedAt, lag};
    if (kept.contains(reading))
        return;
    // The smallest lags, in order: the same set whatever order they came in.
    kept.insert(std::upper_bound(kept.cbegin(), kept.cend(), reading, smaller) - kept.cbegin(), reading);
    // With lags 3, 5, 7, 9 kept, a new 4 leaves 3, 4, 5, 7; a new 10 goes in last and is removed
    // at once.
    if (kept.size() > kReadingsKept)
        kept.removeLast();
}

std::optional<Date> JudgeClocks::offsetOf(const QString& deviceCode) const
{
    const auto found = readings_.constFind(deviceCode);
    if (found == readings_.cend() || found->isEmpty())
        return std::nullopt;
    return found->constFirst().lag;
}

std::optional<JudgeClocks::Made> JudgeClocks::madeAt(const ScoreLog& entry) const
{
    const std::optional<Date> offset = offsetOf(entry.deviceID);
    if (!offset)
        return std::nullopt;
    // With stamp 1000 and offset 3602, the entry was made between 4597 and 4602.
    const Date latest = entry.submittedAt + *offset;
    return Made{latest - kLiveSlack, latest};
}

JudgeClocks::Order JudgeClocks::compare(const ScoreLog& a, const ScoreLog& b) const
{
    // Entries of no device are the director's or an older file's: their
    // stamps are all there is to go by.
    if (a.deviceID == b.deviceID)
        return a.submittedAt >= b.submittedAt ? Order::later : Order::earlier;
    const std::optional<Made> madeA = madeAt(a);
    const std::optional<Made> madeB = madeAt(b);
    if (!madeA || !madeB)
        return Order::unknown;
    // Both spans are kLiveSlack wide, so the order is told only when the latest times differ by
    // more than 5; spans that just touch stay unknown.
    if (madeA->earliest > madeB->latest)
        return Order::later;
    if (madeA->latest < madeB->earliest)
        return Order::earlier;
    return Order::unknown;
}

void JudgeClocks::setReadings(const QHash<QString, QList<ClockReading>>& readings)
{
    readings_.clear();
    for (auto it = readings.cbegin(); it != readings.cend(); ++it) {
        if (it.key().isEmpty() || readings_.size() >= kDevicesKept)
            continue;
        // The list given may be unsorted, repeated or too long, so it is filtered and sorted
        // before the cut, which then drops the largest lags.
        QList<ClockReading> kept;
        for (const ClockReading& reading : *it)
            if (std::isfinite(reading.lag) && std::isfinite(reading.submittedAt) && !kept.contains(reading))
                kept.push_back(reading);
        std::sort(kept.begin(), kept.end(), smaller);
        if (kept.size() > kReadingsKept)
            kept.resize(kReadingsKept);
        if (!kept.isEmpty())
            readings_.insert(it.key(), kept);
    }
}

Json JsonCodec<ClockReading>::encode(const ClockReading& v)
{
    return ObjectWriter().add("submittedAt", v.submittedAt).add("lag", v.lag).take();
}

ClockReading JsonCodec<ClockReading>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    ClockReading v;
    v.submittedAt = r.required<double>("submittedAt");
    v.lag = r.required<double>("lag");
    return v;
}

Json JsonCodec<JudgeClocks>::encode(const JudgeClocks& v)
{
    // QHash iterates in no fixed order; the QMap puts the device codes in order.
    QMap<QString, QList<ClockReading>> sorted;
    for (auto it = v.readings().cbegin(); it != v.readings().cend(); ++it)
        sorted.insert(it.key(), *it);
    return toJson(sorted);
}

JudgeClocks JsonCodec<JudgeClocks>::decode(const Json& j, const std::string& path)
{
    const auto read = fromJson<QMap<QString, QList<ClockReading>>>(j, path);
    QHash<QString, QList<ClockReading>> readings;
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        readings.insert(it.key(), *it);
    JudgeClocks clocks;
    // Going through setReadings holds decoded data to the same limits as live readings.
    clocks.setReadings(readings);
    return clocks;
}

} // namespace corvexa
