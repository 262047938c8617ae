/*
 * Gives the milliseconds since the first nowMs() call, or whatever a test's replacement function
 * returns.
 */
#include "model/SteadyClock.h"

#include <QElapsedTimer>
#include <QMutex>

namespace corvexa::SteadyClock {

namespace {
QMutex overrideMutex;
std::function<qint64()>& nowOverride()
{
    static std::function<qint64()> f;
    return f;
}
} // namespace

qint64 nowMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    QMutexLocker lock(&overrideMutex);
    // The replacement runs with the mutex held, so one that calls nowMs() itself would wait for
    // ever.
    if (nowOverride())
        return nowOverride()();
    return started.elapsed();
}

void setNowMsForTesting(std::function<qint64()> nowMs)
{
    QMutexLocker lock(&overrideMutex);
    nowOverride() = std::move(nowMs);
}

} // namespace corvexa::SteadyClock
