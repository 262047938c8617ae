/*
 * Runs a chain of timed bursts and computes where each spark is at a given time. Events change the
 * stored state: a launch adds sparks and sets the next launch, and the finish clears them. Between
 * events nothing is moved; the presented position and opacity are worked out from a spark's start
 * time. Sparks stay in burst order, which the search for the first visible one depends on.
 */
#include "display/FireworksSimulation.h"

#include <cmath>
#include <numbers>

#include "display/EffectPalette.h"

namespace corvexa {

FireworksSimulation::FireworksSimulation(double duration, EffectRandom& random, bool isActive)
    : duration_(effectiveDuration(duration))
    , isActive_(isActive)
    , random_(&random)
{
}

void FireworksSimulation::start(QSizeF area, double now)
{
    // The area must be stored before the launch, because the burst takes its random point from it.
    area_ = area;
    launch(now);
    finishAt_ = now + duration_;
}

void FireworksSimulation::launch(double now)
{
    // Cleared first, so an inactive curtain leaves no launch behind and the loop in advanceTo can
    // end.
    nextLaunch_.reset();
    if (!isActive_)
        return;
    burst(now);
    nextLaunch_ = now + kLaunchInterval;
}

void FireworksSimulation::burst(double now)
{
    // Sparks whose flight has ended are invisible: they go, so a long curtain
    // does not pile them up.
    sparks_.remove(0, firstVisibleSpark(now));
    const double width = area_.width();
    const double height = area_.height();
    const double x = random_->uniform(0.25 * width, 0.75 * width);
    const double y = random_->uniform(0.2 * height, 0.45 * height);
    const QPointF origin(x, y);
    // Taken after the ended sparks are gone. With launches at 0, 1.1 and 2.2, the third finds only
    // the second burst's 60 sparks, so first is 60 and the list grows to 120.
    const qsizetype first = sparks_.size();
    for (int i = 0; i < kSparksPerBurst; ++i) {
        FireworkSpark spark;
        spark.id = QUuid::createUuid();
        spark.position = origin;
        spark.origin = origin;
        spark.angle = random_->uniform(0, 2 * std::numbers::pi);
        spark.distance = random_->uniform(80, 220);
        spark.color = fireworkPalette().at(random_->index(int(fireworkPalette().size())));
        spark.opacity = 1;
        sparks_.push_back(spark);
    }
    burstTimes_.push_back(now);
    for (qsizetype i = first; i < sparks_.size(); ++i) {
        const FireworkSpark& spark = sparks_.at(i);
        moveSpark(spark.id, QPointF(std::cos(spark.angle) * spark.distance, std::sin(spark.angle) * spark.distance),
                  now);
    }
}

void FireworksSimulation::finish()
{
    // The next launch stays scheduled; when it comes due, launch sees the inactive flag and clears
    // it. Until then isPending remains true.
    isActive_ = false;
    sparks_.clear();
    finishAt_.reset();
}

void FireworksSimulation::moveSpark(const QUuid& id, QPointF offset, double now)
{
    const auto it = std::find_if(sparks_.begin(), sparks_.end(), [&](const FireworkSpark& s) { return s.id == id; });
    if (it == sparks_.end())
        return;
    // Must come before position changes: the flight starts from where the spark is shown now,
    // which is its old position if it has not moved yet.
    it->origin = presentedPosition(*it, now);
    it->position += offset;
    it->opacity = 0;
    it->moveStart = now;
}

void FireworksSimulation::advanceTo(double now)
{
    // A launch due at the same moment as the finish was scheduled first.
    for (;;) {
        // Launches get their due time, not now, so a late frame does not stretch the interval.
        // Started at 0 with duration 3 and next called at 3.5, this launches at 1.1 and 2.2,
        // finishes at 3, and the launch due at 3.3 only ends the chain.
        const bool launchDue = nextLaunch_ && *nextLaunch_ <= now;
        const bool finishDue = finishAt_ && *finishAt_ <= now;
        if (launchDue && (!finishDue || *nextLaunch_ <= *finishAt_))
            launch(*nextLaunch_);
        else if (finishDue)
            finish();
        else
            break;
    }
}

QPointF FireworksSimulation::presentedPosition(const FireworkSpark& spark, double now) const
{
    if (!spark.moveStart)
        return spark.position;
    const double eased = easeOutCurve().valueForProgress(animationProgress(*spark.moveStart, kFlightSeconds, now));
    return spark.origin + (spark.position - spark.origin) * eased;
}

double FireworksSimulation::presentedOpacity(const FireworkSpark& spark, double now) const
{
    if (!spark.moveStart)
        return spark.opacity;
    // A moved spark fades by its flight progress alone; the stored opacity is already the end
    // value 0.
    return 1.0 - easeOutCurve().valueForProgress(animationProgress(*spark.moveStart, kFlightSeconds, now));
}

qsizetype FireworksSimulation::firstVisibleSpark(double now) const
{
    // Bursts come in list order and every flight lasts as long.
    qsizetype low = 0;
    // Halves the range until it meets the end of the finished sparks: 60 finished among 120 give
    // 60. An empty list gives 0, and a list with all flights over gives its size.
    qsizetype high = sparks_.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        const FireworkSpark& spark = sparks_.at(mid);
        const bool finished = spark.moveStart && now - *spark.moveStart >= kFlightSeconds;
        if (finished)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool FireworksSimulation::isPending(double now) const
{
    // Ended sparks stay in the list until the next burst or the finish, so the index is compared
    // rather than the list tested for being empty.
    return nextLaunch_.has_value() || finishAt_.has_value() || firstVisibleSpark(now) < sparks_.size();
}

} // namespace corvexa
