#pragma once
// Small helpers shared by the tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QString>

#include <functional>

// The temporary folder that holds this test run's HOME and XDG folders.
QString corvexaTestRoot();

// Runs the event loop until the condition holds or the time runs out. The
// time is only there to end a wait for what never comes: long enough for a
// sanitizer build on a machine with every core busy, never a measure of speed.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The bound for QTest::qWaitForWindowExposed / qWaitForWindowActive: a window
// shown is exposed and activated as the loop runs; the bound (theirs is 5 s)
// only ends a wait for what never comes.
constexpr int kWindowShownWithinMs = 30000;

// Runs the event loop until a timer of `ms` milliseconds started now has
// fired, and with it every timer due before it: for tests that must see that
// something did not happen within a time. An order of timers, so a slow
// machine only makes the wait longer.
inline void runEventLoopFor(int ms)
{
    bool done = false;
    QTimer::singleShot(ms, Qt::PreciseTimer, [&done] { done = true; });
    waitUntil([&done] { return done; }, ms + 30000);
}
