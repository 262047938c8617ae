/*
 * Places the particles once, in start(), after which a single progress value moves them all;
 * start() also copies the current duration into sweepSeconds_, the length progress() reads.
 */
#include "display/SparkleSimulation.h"

namespace corvexa {

SparkleSimulation::SparkleSimulation(double duration, EffectRandom& random)
    : duration_(effectiveDuration(duration))
    , random_(&random)
{
}

void SparkleSimulation::start(QSizeF area, double now)
{
    sparkles_ = makeSparkles(area.width(), area.height());
    started_ = true;
    startTime_ = now;
    sweepSeconds_ = duration_;
}

QList<SparkleParticle> SparkleSimulation::makeSparkles(double width, double height)
{
    QList<SparkleParticle> out;
    out.reserve(kSparkleCount);
    for (int i = 0; i < kSparkleCount; ++i) {
        SparkleParticle s;
        s.id = QUuid::createUuid();
        // For a width of 100, x lies between -100 and 100; the first shift, -240, puts the cloud
        // at -340 to -140 and the last at 140 to 340, outside the area both times.
        s.x = random_->uniform(-width, width);
        s.y = random_->uniform(0, height);
        s.size = random_->uniform(10, 22);
        s.opacity = random_->uniform(0.6, 1.0);
        out.push_back(s);
    }
    return out;
}

double SparkleSimulation::progress(double now) const
{
    if (!started_)
        return kStartProgress;
    const double t = animationProgress(startTime_, sweepSeconds_, now);
    return kStartProgress + (kEndProgress - kStartProgress) * t;
}

} // namespace corvexa
