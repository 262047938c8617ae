#pragma once
// Sparkle: a fixed cloud of 120 sparkles, scattered over a band twice as
// wide as the area, slides once across it from left to right at constant
// speed during the duration. The whole motion is one value, the progress,
// from -1.2 to 1.2.

#include <QList>
#include <QSizeF>
#include <QUuid>

#include "display/EffectSupport.h"

namespace corvexa {

struct SparkleParticle {
    QUuid id;
    double x = 0; // place in the cloud before the sweep's shift
    double y = 0;
    double size = 0; // point size of the sparkle symbol
    double opacity = 1; // 0.6 to 1
};

class SparkleSimulation {
public:
    static constexpr int kSparkleCount = 120;
    static constexpr double kStartProgress = -1.2;
    static constexpr double kEndProgress = 1.2;

    SparkleSimulation(double duration, EffectRandom& random);

    // The start when the view is first shown: the cloud for the area, and
    // the sweep's linear animation over the duration as it is now.
    void start(QSizeF area, double now);
    QList<SparkleParticle> makeSparkles(double width, double height);

    // Only the field changes: a running sweep keeps its animation.
    void setDuration(double duration) { duration_ = effectiveDuration(duration); }

    // The progress at `now`: -1.2 before the start, 1.2 once the sweep is over.
    double progress(double now) const;
    // The horizontal shift of every sparkle in an area of width `width`.
    double shift(double width, double now) const { return 2 * width * progress(now); }
    bool isSweeping(double now) const { return started_ && progress(now) < kEndProgress; }

    double duration() const { return duration_; }
    bool isStarted() const { return started_; }
    const QList<SparkleParticle>& sparkles() const { return sparkles_; }

private:
    double duration_;
    QList<SparkleParticle> sparkles_;
    EffectRandom* random_;
    bool started_ = false;
    double startTime_ = 0;
    double sweepSeconds_ = 0;
};

} // namespace corvexa
