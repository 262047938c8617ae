#pragma once
// Gold stars: one golden star appears just above the top edge every spawn
// interval and sinks below the bottom edge while it fades, until the
// duration has passed; then every star vanishes at once.

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>

#include "display/EffectSupport.h"

namespace corvexa {

struct StarParticle {
    QUuid id;
    QPointF position; // centre where the star was spawned
    double size = 0; // point size of the star symbol
    double opacity = 1;
    // The fall, once the star has been given its target: from the spawn
    // point to `targetY` (and opacity 0) in an ease-in-out animation.
    std::optional<double> dropStart;
    double targetY = 0;
};

class GoldStarsSimulation {
public:
    static constexpr double kSpawnRate = 0.15; // seconds, the effect's starting value
    static constexpr double kFallSeconds = 4.5;

    GoldStarsSimulation(double duration, EffectRandom& random, double spawnRate = kSpawnRate);

    // Stops whatever ran, then starts at `now` in an area of `area`; the
    // first tick comes one spawn interval later.
    void start(QSizeF area, double now);
    // No more ticks; every star vanishes.
    void stop();
    // One firing of the spawning timer at `now`.
    void tick(double now);
    void spawnStar(double width);
    void dropStars(double height, double now);
    // Runs every tick that is due up to `now`, each at its own time.
    void advanceTo(double now);

    // The star as drawn at `now`: its centre and opacity under the fall.
    QPointF presentedPosition(const StarParticle& star, double now) const;
    double presentedOpacity(const StarParticle& star, double now) const;
    // Index of the first star whose fall has not ended at `now`: the stars
    // before it are invisible.
    qsizetype firstVisibleStar(double now) const;

    double duration() const { return duration_; }
    double spawnRate() const { return spawnRate_; }
    double startTime() const { return startTime_; }
    bool isRunning() const { return running_; }
    // When the next tick is due, while running.
    double nextTickTime() const;
    const QList<StarParticle>& stars() const { return stars_; }
    // Stars added since the start.
    qint64 starsSpawned() const { return spawned_; }

private:
    double duration_;
    QList<StarParticle> stars_;
    bool running_ = false; // the spawning timer is set
    double startTime_ = 0;
    double spawnRate_;
    EffectRandom* random_;
    QSizeF area_;
    qint64 ticksDone_ = 0;
    qsizetype firstUndropped_ = 0;
    qint64 spawned_ = 0;
};

} // namespace corvexa
