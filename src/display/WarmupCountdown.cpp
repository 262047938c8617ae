/*
 * Turns a notification's loosely typed object into a checked countdown and works out the time left
 * from a clock. A start arrives through the observer or a direct call, passes through
 * countdownStart(), and replaces the countdown held before only when it could be read. No timer
 * runs here: secondsLeft() computes its answer anew at each call.
 */
#include "display/WarmupCountdown.h"

#include <cmath>
#include <limits>

#include "model/NotificationCenter.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

const QString kWarmUp = QStringLiteral("WARM UP");

// A whole number carried by the object, when it holds one of the integer types.
std::optional<qint64> integerValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        // A larger value does not fit in qint64, so it is treated as no integer at all.
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    default: return std::nullopt;
    }
}

std::optional<QVariantMap> mapValue(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QVariantMap)
        return value.toMap();
    // A hash is copied into a map so that the caller can look up its keys in one way.
    if (value.metaType().id() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return std::nullopt;
}

} // namespace

std::optional<CountdownStart> countdownStart(const QVariant& object)
{
    CountdownStart start;
    if (const auto n = integerValue(object)) {
        start.title = localizedText(kWarmUp);
        start.seconds = *n;
    } else if (const auto map = mapValue(object)) {
        const auto s = integerValue(map->value(QStringLiteral("seconds")));
        if (!s)
            return std::nullopt;
        const QVariant t = map->value(QStringLiteral("title"));
        // A missing title, or one that is not a string, gives way to the default; an empty string
        // is kept as it is.
        start.title = t.metaType().id() == QMetaType::QString ? t.toString() : localizedText(kWarmUp);
        start.seconds = *s;
    } else {
        return std::nullopt;
    }
    start.isWarmupMode = start.title == localizedText(kWarmUp);
    return start;
}

WarmupCountdown::WarmupCountdown(EffectClock clock, QObject* parent)
    : QObject(parent)
    , clock_(std::move(clock))
{
    NotificationCenter::instance().observe(kStartWarmupTimerNotification, this,
                                           [this](const Notification& n) { start(n.object); });
}

void WarmupCountdown::start(const QVariant& object)
{
    const std::optional<CountdownStart> start = countdownStart(object);
    if (!start)
        return;
    // The countdown and its moment are both stored before the signal, so a slot that calls
    // secondsLeft() already reads the new one.
    started_ = start;
    startedAt_ = clock_();
    Q_EMIT started();
}

qint64 WarmupCountdown::secondsLeft() const
{
    if (!started_)
        return 0;
    // Whole seconds gone since the start, as a countdown ticking once a
    // second has counted them.
    const double gone = std::floor(std::max(0.0, clock_() - startedAt_));
    // With 10 seconds set and 3.7 gone, 3 whole seconds count and 7 are left.
    const double left = double(started_->seconds) - gone;
    return left <= 0 ? 0 : qint64(left);
}

} // namespace corvexa
