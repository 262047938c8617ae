#pragma once
// Shared by the benchmarks that run the judge link in-process.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <functional>

#include "link/HostLinkServer.h"
#include "link/JudgeMCManager.h"

// A host that listens on a free loopback port, unannounced. Each host keeps
// its devices' bindings in a file of its own, in a folder that goes with the
// process: a device code paired with one host of a run (or of an earlier run)
// is not bound at the next, whose judge ends hold no key for it.
inline corvexa::HostLinkOptions loopbackHostOptions(const QString& joinCode)
{
    static QTemporaryDir bindings;
    static int hosts = 0;
    corvexa::HostLinkOptions o;
    o.listenAddress = QHostAddress(QHostAddress::LocalHost);
    o.port = 0;
    o.joinCode = joinCode;
    o.advertise = false;
    o.deviceBindingsPath = bindings.filePath(QStringLiteral("judge-device-bindings-%1.json").arg(++hosts));
    return o;
}

// A judge end that joins by address, without browsing.
inline corvexa::JudgeLinkOptions loopbackJudgeOptions(const QString& deviceID, const QString& joinCode)
{
    corvexa::JudgeLinkOptions o;
    o.deviceID = deviceID;
    o.joinCode = joinCode;
    o.browse = false;
    return o;
}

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

// Runs the event loop, waiting for its events, until the condition holds
// or the time runs out. The condition is looked at each time the loop has
// handled what was waiting and is about to sleep: the main thread's own
// time is what some figures count, so it never spins, nor wakes itself up
// to look.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    const QMetaObject::Connection look =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (done())
                loop.quit();
        });
    loop.exec();
    QObject::disconnect(look);
    return done();
}
