/*
 * Gives the effects their time, random draws, bounded durations and easing. Animation progress
 * feeds an easing curve, which turns linear time into the eased share of a movement. The process
 * timer and both curves are function-local statics, built on first use and shared from then on.
 */
#include "display/EffectSupport.h"

#include <QElapsedTimer>
#include <QPointF>

#include <cmath>

namespace corvexa {

EffectClock steadyEffectClock()
{
    return [] {
        // One timer serves every clock handed out, so readings from different copies can be
        // compared; zero is the first reading.
        static const QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return double(timer.nsecsElapsed()) / 1e9;
    };
}

EffectRandom::EffectRandom()
    : generator_(QRandomGenerator::system())
{
}

EffectRandom::EffectRandom(QRandomGenerator& generator)
    : generator_(&generator)
{
}

double EffectRandom::uniform(double low, double high)
{
    // 53 random bits over 2^53 - 1 steps, so both ends can come out.
    constexpr double steps = double((quint64(1) << 53) - 1);
    const double unit = double(generator_->generate64() >> 11) / steps;
    return low + (high - low) * unit;
}

int EffectRandom::index(int count)
{
    return count > 0 ? int(generator_->bounded(quint32(count))) : 0;
}

double effectiveDuration(double seconds)
{
    // NaN and both infinities stop here, so an infinite duration becomes 0, not 24 hours.
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::min(seconds, kLongestEffectSeconds);
}

int effectiveDurationMs(double seconds)
{
    // The cap makes the largest result 86,400,000, which fits an int.
    return int(std::llround(effectiveDuration(seconds) * 1000.0));
}

namespace {

QEasingCurve cubicCurve(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

} // namespace

const QEasingCurve& easeInOutCurve()
{
    static const QEasingCurve curve = cubicCurve(QPointF(0.42, 0), QPointF(0.58, 1));
    return curve;
}

const QEasingCurve& easeOutCurve()
{
    static const QEasingCurve curve = cubicCurve(QPointF(0, 0), QPointF(0.58, 1));
    return curve;
}

double animationProgress(double start, double length, double now)
{
    // Zero length would divide by zero, so the animation jumps straight to its end at its start
    // time.
    if (length <= 0)
        return now >= start ? 1.0 : 0.0;
    return std::clamp((now - start) / length, 0.0, 1.0);
}

} // namespace corvexa
