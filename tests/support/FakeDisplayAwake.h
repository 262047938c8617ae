#pragma once
// A display-awake switch for window tests: counts enables and disables and
// remembers whether it is held, like the real one (a second enable while held
// does nothing).

#include "ui/DisplayAwake.h"

namespace corvexa::testing {

class FakeDisplayAwake : public DisplayAwake {
public:
    void enable(const QString& reason) override
    {
        ++enableCalls;
        lastReason = reason;
        if (!held) {
            held = true;
            ++inhibits;
        }
    }
    void disable() override
    {
        ++disableCalls;
        if (held) {
            held = false;
            ++releases;
        }
    }

    int enableCalls = 0;
    int disableCalls = 0;
    int inhibits = 0; // enables that took the inhibit
    int releases = 0; // disables that released it
    bool held = false;
    QString lastReason;
};

} // namespace corvexa::testing
