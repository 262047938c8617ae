#pragma once
// Shared by the benchmarks that run the judge link in-process.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the event loop, without pausing, until the condition holds or the
// time runs out.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}
