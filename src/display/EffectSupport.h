#pragma once
// What every audience effect shares: the clock it reads "now" from, the
// random source it draws from, the one rule that turns a banner's duration
// into a timer interval, and the easing curves of its animations.

#include <QEasingCurve>
#include <QRandomGenerator>

#include <functional>
#include <memory>

namespace corvexa {

// Seconds on a steady clock; only differences between two readings count.
using EffectClock = std::function<double()>;

// The steady clock of the process.
EffectClock steadyEffectClock();

// Uniform draws from closed intervals, as the effects take every random value.
class EffectRandom {
public:
    // The system's random generator.
    EffectRandom();
    // A given generator (a seeded one in tests); it must outlive this object.
    explicit EffectRandom(QRandomGenerator& generator);

    // A value from [low, high], both ends possible.
    double uniform(double low, double high);
    // An index from 0 to count - 1, each equally likely.
    int index(int count);

private:
    QRandomGenerator* generator_;
};

// What an effect view is given besides its banner: the clock and the random source.
struct EffectEnvironment {
    EffectClock clock = steadyEffectClock();
    std::shared_ptr<EffectRandom> random = std::make_shared<EffectRandom>();
};

// The longest a banner or an effect runs, whatever it asked for.
inline constexpr double kLongestEffectSeconds = 24 * 60 * 60;

// A banner's duration as a timer or animation may take it: a negative or
// non-finite value counts as 0, a value above 24 hours as 24 hours.
double effectiveDuration(double seconds);
// The same in whole milliseconds, for a timer interval.
int effectiveDurationMs(double seconds);

// The easing of the effects' animations: ease in and out (a star's fall) and
// ease out (a spark's flight), as cubic curves through (0,0) and (1,1).
const QEasingCurve& easeInOutCurve();
const QEasingCurve& easeOutCurve();

// Progress of an animation of `length` seconds started at `start`, clamped to 0..1.
double animationProgress(double start, double length, double now);

} // namespace corvexa
