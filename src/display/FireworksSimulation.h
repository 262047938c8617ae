#pragma once
// Fireworks: a firework bursts every 1.1 s at a random point in the upper
// middle of the area, throwing 60 coloured sparks outwards that fade as they
// fly, until the duration has passed; then every spark vanishes at once.
//
// The launches and the finish are events due at given times; advanceTo runs
// those due, in the order the main queue would run them.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>

#include "display/EffectSupport.h"

namespace corvexa {

struct FireworkSpark {
    QUuid id;
    QPointF position; // centre; after the move, the end of the flight
    double angle = 0; // radians from +x towards +y (down on screen)
    double distance = 0; // points
    QColor color;
    double opacity = 1;
    // The flight, once moved: from `origin` to `position` (and opacity 0)
    // in an ease-out animation.
    QPointF origin;
    std::optional<double> moveStart;
};

class FireworksSimulation {
public:
    static constexpr int kSparksPerBurst = 60;
    static constexpr double kLaunchInterval = 1.1;
    static constexpr double kFlightSeconds = 1.4;

    FireworksSimulation(double duration, EffectRandom& random, bool isActive = true);

    // The start when the view is first shown: a launch at once, the finish
    // due `duration` seconds later.
    void start(QSizeF area, double now);
    // A launch at `now`: a burst and the next launch 1.1 s later, unless the
    // curtain is no longer active (then the chain ends).
    void launch(double now);
    void burst(double now);
    void finish();
    void moveSpark(const QUuid& id, QPointF offset, double now);
    // Runs the launches and the finish that are due up to `now`.
    void advanceTo(double now);

    // Only the field changes: a running curtain keeps its timing.
    void setDuration(double duration) { duration_ = effectiveDuration(duration); }

    QPointF presentedPosition(const FireworkSpark& spark, double now) const;
    double presentedOpacity(const FireworkSpark& spark, double now) const;
    // Index of the first spark whose flight has not ended at `now`.
    qsizetype firstVisibleSpark(double now) const;

    double duration() const { return duration_; }
    bool isActive() const { return isActive_; }
    const QList<FireworkSpark>& sparks() const { return sparks_; }
    // Times of the bursts so far.
    const QList<double>& burstTimes() const { return burstTimes_; }
    // Sparks made since the start.
    qint64 sparksMade() const { return qint64(burstTimes_.size()) * kSparksPerBurst; }
    std::optional<double> nextLaunchTime() const { return nextLaunch_; }
    std::optional<double> finishTime() const { return finishAt_; }
    // Whether anything is still to come or still in flight at `now`.
    bool isPending(double now) const;

private:
    double duration_;
    QList<FireworkSpark> sparks_;
    bool isActive_;
    EffectRandom* random_;
    QSizeF area_;
    std::optional<double> nextLaunch_;
    std::optional<double> finishAt_;
    QList<double> burstTimes_;
};

} // namespace corvexa
