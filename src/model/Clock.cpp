#include "model/Clock.h"

#include <QMutex>

#include <cmath>

namespace corvexa {

Date dateFromDateTime(const QDateTime& dateTime)
{
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateUnixSeconds;
}

QDateTime dateTimeFromDate(Date date)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((date + kReferenceDateUnixSeconds) * 1000.0)), Qt::UTC);
}

namespace {
QMutex clockMutex;
std::function<QDateTime()>& clockOverride()
{
    static std::function<QDateTime()> f;
    return f;
}
} // namespace

namespace Clock {
QDateTime now()
{
    QMutexLocker lock(&clockMutex);
    if (clockOverride())
        return clockOverride()();
    return QDateTime::currentDateTime();
}

Date nowDate()
{
    {
        // The instant alone needs no time zone (reading it costs a look at
        // the system's zone file on every call).
        QMutexLocker lock(&clockMutex);
        if (!clockOverride())
            return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateUnixSeconds;
    }
    return dateFromDateTime(now());
}

void setNowForTesting(std::function<QDateTime()> now)
{
    QMutexLocker lock(&clockMutex);
    clockOverride() = std::move(now);
}
} // namespace Clock

QString fileTimestamp()
{
    return Clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
}

} // namespace corvexa
