#pragma once
// Confetti: small coloured rectangles drop in from above the top edge,
// flutter sideways, spin, fall faster and fade out in the bottom quarter.
// One step is a fixed sixtieth of a second.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include "display/EffectSupport.h"

namespace corvexa {

struct ConfettiPiece {
    QUuid id;
    QPointF position; // centre
    QPointF velocity; // points per second; y > 0 falls
    double size = 0; // width; the height is 1.6 × size
    double rotation = 0; // degrees
    double rotationVelocity = 0; // degrees per second
    QColor color;
    double phase = 0; // radians, offset of the sideways flutter
    double opacity = 1;
};

class ConfettiSimulation {
public:
    // The effect's starting values for a banner.
    static constexpr int kMaxPieces = 160;
    static constexpr double kGravity = 160;
    static constexpr double kRotationSpeed = 90;

    ConfettiSimulation(double duration, EffectRandom& random, int maxPieces = kMaxPieces, double gravity = kGravity,
                       double rotationSpeed = kRotationSpeed);

    // Starts the burst at `now`: the start date is set and the sky emptied.
    void start(double now);
    // Whether the frame loop still steps at `now` (elapsed below the duration).
    bool isDue(double now) const;
    // One frame step for an area of width and height `area`.
    void advance(QSizeF area, double now);
    // A new piece for an area of width `width`.
    ConfettiPiece makePiece(double width);

    double duration() const { return duration_; }
    double startDate() const { return startDate_; }
    int maxPieces() const { return maxPieces_; }
    const QList<ConfettiPiece>& pieces() const { return pieces_; }
    // Tests place pieces where an edge case needs them.
    QList<ConfettiPiece>& mutablePieces() { return pieces_; }

private:
    double duration_;
    QList<ConfettiPiece> pieces_;
    double startDate_ = 0;
    int maxPieces_;
    double gravity_;
    double rotationSpeed_;
    EffectRandom* random_;
};

} // namespace corvexa
