/*
 * Moves a list of falling confetti pieces in fixed time steps. start sets the time origin and
 * empties the list, isDue compares the elapsed time with the duration, and advance adds at most
 * one piece, moves them all and drops the finished ones. advance does not check the duration
 * itself, so callers ask isDue first.
 */
#include "display/ConfettiSimulation.h"

#include <cmath>
#include <numbers>

#include "display/EffectPalette.h"

namespace corvexa {

namespace {
constexpr double kStep = 1.0 / 60.0;
}

ConfettiSimulation::ConfettiSimulation(double duration, EffectRandom& random, int maxPieces, double gravity,
                                       double rotationSpeed)
    : duration_(effectiveDuration(duration))
    , maxPieces_(maxPieces)
    , gravity_(gravity)
    , rotationSpeed_(rotationSpeed)
    , random_(&random)
{
}

void ConfettiSimulation::start(double now)
{
    startDate_ = now;
    pieces_.clear();
}

bool ConfettiSimulation::isDue(double now) const
{
    return now - startDate_ < duration_;
}

void ConfettiSimulation::advance(QSizeF area, double now)
{
    const double height = area.height();
    // With an even spread over 0 to 1, about 45% of the steps add a piece, some 27 a second at 60
    // steps.
    if (pieces_.size() < maxPieces_ && random_->uniform(0, 1) > 0.55)
        pieces_.push_back(makePiece(area.width()));

    const double elapsed = now - startDate_;
    const double fadeLine = 0.75 * height;
    for (ConfettiPiece& piece : pieces_) {
        // The wobble is a sideways speed of at most 18 points per second, worked out afresh from
        // the elapsed time and never added to the stored velocity.
        const double wobble = std::sin((elapsed + piece.phase) * 1.3) * 18;
        piece.velocity.ry() += gravity_ * kStep;
        piece.position.rx() += (wobble + piece.velocity.x()) * kStep;
        piece.position.ry() += piece.velocity.y() * kStep;
        piece.rotation += piece.rotationVelocity * kStep;
        // For a height of 800 the fade starts at 600: a piece at 700 has opacity 0.5 and one at
        // 800 has 0, which removes it below.
        if (piece.position.y() > fadeLine)
            piece.opacity = std::max(0.0, 1 - (piece.position.y() - fadeLine) / (0.25 * height));
    }
    pieces_.removeIf([&](const ConfettiPiece& piece) {
        return piece.position.y() > height + 200 || piece.opacity <= 0;
    });
}

ConfettiPiece ConfettiSimulation::makePiece(double width)
{
    ConfettiPiece piece;
    piece.id = QUuid::createUuid();
    const double x = random_->uniform(0, width);
    const double y = random_->uniform(-120, -20);
    piece.position = QPointF(x, y);
    const double dx = random_->uniform(-60, 60);
    const double dy = random_->uniform(10, 80);
    piece.velocity = QPointF(dx, dy);
    piece.size = random_->uniform(7, 12);
    piece.rotation = random_->uniform(0, 360);
    piece.rotationVelocity = random_->uniform(-rotationSpeed_, rotationSpeed_);
    piece.color = confettiPalette().at(random_->index(int(confettiPalette().size())));
    piece.phase = random_->uniform(0, 2 * std::numbers::pi);
    piece.opacity = 1;
    return piece;
}

} // namespace corvexa
