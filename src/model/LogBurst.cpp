/*
 * Shortens long log text and limits repeated lines per key. take opens a key's window on its first
 * line and counts what exceeds the limit; flush reports those counts and drops ended windows. The
 * timer calls flush when no further line comes to do so.
 */
#include "model/LogBurst.h"

#include <algorithm>

namespace corvexa {

QString cutForLog(const QString& text, qsizetype maxCharacters)
{
    if (text.size() <= maxCharacters)
        return text;
    qsizetype keep = maxCharacters;
    // Cutting after a high surrogate would split a character, so it is left out too: 10 units cut
    // to 4 may keep 3 and report 7.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QStringLiteral("… (%1 more characters)").arg(text.size() - keep);
}

LogBurstLimiter::LogBurstLimiter(int linesPerWindow, int windowMs)
    : linesPerWindow_(linesPerWindow)
    , windowMs_(windowMs)
{
    clock_.start();
    flushTimer_.setSingleShot(true);
    QObject::connect(&flushTimer_, &QTimer::timeout, [this] { flush(); });
}

LogBurstLimiter::~LogBurstLimiter()
{
    // Counts of windows still open are written as well.
    flush(true);
}

bool LogBurstLimiter::take(const QString& key, const QString& label)
{
    const qint64 now = clock_.elapsed();
    auto it = bursts_.find(key);
    if (it != bursts_.end() && now - it->windowStart >= windowMs_) {
        flush();
        // flush may have erased this entry, so the old iterator cannot be used.
        it = bursts_.find(key);
    }
    if (it == bursts_.end())
        it = bursts_.insert(key, Burst{now, 0, 0, label});
    if (it->written < linesPerWindow_) {
        ++it->written;
        return true;
    }
    // With the defaults, 50 like lines in one window give 20 written and 30 held.
    ++it->held;
    if (!flushTimer_.isActive())
        flushTimer_.start(int(std::max<qint64>(1, it->windowStart + windowMs_ - now)));
    return false;
}

void LogBurstLimiter::flush(bool all)
{
    const qint64 now = clock_.elapsed();
    qint64 nextEnd = -1;
    for (auto it = bursts_.begin(); it != bursts_.end();) {
        const qint64 end = it->windowStart + windowMs_;
        if (all || now >= end) {
            if (it->held > 0)
                logLine(QStringLiteral("🔁 %1 more like lines not shown (%2 s): %3")
                            .arg(it->held)
                            .arg(QString::number(double(now - it->windowStart) / 1000.0, 'f', 1), it->label));
            it = bursts_.erase(it);
            continue;
        }
        // Only windows with held lines need the timer, which is set for the earliest end.
        if (it->held > 0 && (nextEnd < 0 || end < nextEnd))
            nextEnd = end;
        ++it;
    }
    if (nextEnd >= 0 && !all)
        flushTimer_.start(int(std::max<qint64>(1, nextEnd - now)));
}

} // namespace corvexa
