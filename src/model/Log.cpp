#include "model/Log.h"

#include <QMutex>

#include <cstdio>

namespace corvexa {

namespace {
QMutex logMutex;
int captureDepth = 0;
QStringList& captured()
{
    static QStringList lines;
    return lines;
}
} // namespace

void logLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&logMutex);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
    if (captureDepth > 0)
        captured().push_back(line);
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&logMutex);
    if (captureDepth++ == 0)
        captured().clear();
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&logMutex);
    if (--captureDepth == 0)
        captured().clear();
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&logMutex);
    return captured();
}

QStringList LogCapture::matching(const QString& text) const
{
    QStringList out;
    for (const auto& line : lines())
        if (line.contains(text))
            out.push_back(line);
    return out;
}

void LogCapture::clear()
{
    QMutexLocker lock(&logMutex);
    captured().clear();
}

} // namespace corvexa
