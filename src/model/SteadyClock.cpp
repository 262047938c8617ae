#include "model/SteadyClock.h"

#include <QMutex>

#include <chrono>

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
    {
        QMutexLocker lock(&overrideMutex);
        if (nowOverride())
            return nowOverride()();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setNowForTesting(std::function<qint64()> now)
{
    QMutexLocker lock(&overrideMutex);
    nowOverride() = std::move(now);
}

} // namespace corvexa::SteadyClock
