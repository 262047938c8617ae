#pragma once
// A host controller on the loopback link for the board, a clock the tests
// move by hand, a seeded random source, and a way to let queued work run.

#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

#include "../host/HostTestSupport.h"
#include "display/EffectSupport.h"

namespace corvexa::testing {

// A clock that stands still until a test moves it.
struct ManualClock {
    std::shared_ptr<double> now = std::make_shared<double>(1000.0);
    EffectClock clock() const
    {
        return [t = now] { return *t; };
    }
    void advance(double seconds) { *now += seconds; }
};

// The effects' environment with a manual clock and a seeded generator.
struct SeededEffects {
    explicit SeededEffects(quint32 seed = 7)
        : generator(seed)
    {
        environment.clock = clock.clock();
        environment.random = std::make_shared<EffectRandom>(generator);
    }
    ManualClock clock;
    QRandomGenerator generator;
    EffectEnvironment environment;
};

// Runs the work queued for the next turns of the event loop (no waiting on time).
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace corvexa::testing
