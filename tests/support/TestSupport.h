#pragma once
// Small helpers shared by the tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

// The temporary folder that holds this test run's HOME and XDG folders.
QString corvexaTestRoot();

// Runs the event loop until the condition holds or the time runs out.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
