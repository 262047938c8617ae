/*
 * Passes the effect view's begin, step and paint hooks on to one confetti simulation; begin has to
 * run first, because it stores the area and start time that the later steps work with.
 */
#include "display/ConfettiBurst.h"

#include "display/EffectPainting.h"

namespace corvexa {

ConfettiBurst::ConfettiBurst(double duration, const EffectEnvironment& environment, QWidget* parent)
    : EffectView(AudienceEffect::confetti, duration, environment, parent)
    , simulation_(duration, random())
{
}

void ConfettiBurst::begin(QSizeF area, double now)
{
    area_ = area;
    simulation_.start(now);
}

bool ConfettiBurst::step(double now)
{
    if (!simulation_.isDue(now))
        return false;
    simulation_.advance(area_, now);
    return true;
}

void ConfettiBurst::paintEffect(QPainter& painter, double)
{
    paintConfetti(painter, simulation_);
}

} // namespace corvexa
