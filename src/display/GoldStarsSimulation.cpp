#include "display/GoldStarsSimulation.h"

namespace corvexa {

namespace {
// The shortest spawn interval taken, so a zero interval cannot spin.
constexpr double kShortestSpawnRate = 0.001;
} // namespace

GoldStarsSimulation::GoldStarsSimulation(double duration, EffectRandom& random, double spawnRate)
    : duration_(effectiveDuration(duration))
    , spawnRate_(std::max(effectiveDuration(spawnRate), kShortestSpawnRate))
    , random_(&random)
{
}

void GoldStarsSimulation::start(QSizeF area, double now)
{
    stop();
    startTime_ = now;
    area_ = area;
    ticksDone_ = 0;
    spawned_ = 0;
    running_ = true;
}

void GoldStarsSimulation::stop()
{
    running_ = false;
    stars_.clear();
    firstUndropped_ = 0;
}

void GoldStarsSimulation::tick(double now)
{
    const double elapsed = now - startTime_;
    if (elapsed > duration_) {
        stop();
        return;
    }
    // Stars whose fall has ended are invisible: they go, so a long burst does
    // not pile them up.
    const qsizetype finished = firstVisibleStar(now);
    stars_.remove(0, finished);
    firstUndropped_ -= finished;
    spawnStar(area_.width());
    dropStars(area_.height(), now);
}

void GoldStarsSimulation::spawnStar(double width)
{
    StarParticle star;
    star.id = QUuid::createUuid();
    const double x = random_->uniform(0, width);
    star.position = QPointF(x, -60);
    star.size = random_->uniform(18, 30);
    star.opacity = 1;
    stars_.push_back(star);
    ++spawned_;
}

void GoldStarsSimulation::dropStars(double height, double now)
{
    // Stars already falling keep their running fall: only new ones start.
    for (qsizetype i = firstUndropped_; i < stars_.size(); ++i) {
        stars_[i].dropStart = now;
        stars_[i].targetY = height + 120;
        stars_[i].opacity = 0;
    }
    firstUndropped_ = stars_.size();
}

double GoldStarsSimulation::nextTickTime() const
{
    return startTime_ + double(ticksDone_ + 1) * spawnRate_;
}

void GoldStarsSimulation::advanceTo(double now)
{
    while (running_ && nextTickTime() <= now) {
        const double due = nextTickTime();
        ++ticksDone_;
        tick(due);
    }
}

QPointF GoldStarsSimulation::presentedPosition(const StarParticle& star, double now) const
{
    if (!star.dropStart)
        return star.position;
    const double eased = easeInOutCurve().valueForProgress(animationProgress(*star.dropStart, kFallSeconds, now));
    return QPointF(star.position.x(), star.position.y() + (star.targetY - star.position.y()) * eased);
}

double GoldStarsSimulation::presentedOpacity(const StarParticle& star, double now) const
{
    if (!star.dropStart)
        return star.opacity;
    const double eased = easeInOutCurve().valueForProgress(animationProgress(*star.dropStart, kFallSeconds, now));
    return 1.0 - eased;
}

qsizetype GoldStarsSimulation::firstVisibleStar(double now) const
{
    // Stars start falling in list order and fall for the same time, so the
    // finished ones form a prefix of the list.
    qsizetype low = 0;
    qsizetype high = stars_.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        const StarParticle& star = stars_.at(mid);
        const bool finished = star.dropStart && now - *star.dropStart >= kFallSeconds;
        if (finished)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace corvexa
