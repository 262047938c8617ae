/*
 * Ties the effect view's hooks to one simulation, which begin() starts, step() asks whether the
 * sweep still runs, and paintEffect() draws.
 */
#include "display/SparkleSweep.h"

#include "display/EffectPainting.h"

namespace corvexa {

SparkleSweep::SparkleSweep(double duration, const EffectEnvironment& environment, QWidget* parent)
    : EffectView(AudienceEffect::sparkle, duration, environment, parent)
    , simulation_(duration, random())
{
}

void SparkleSweep::setDuration(double seconds)
{
    // The simulation keeps a duration of its own, so both have to be told.
    EffectView::setDuration(seconds);
    simulation_.setDuration(seconds);
}

void SparkleSweep::begin(QSizeF area, double now)
{
    simulation_.start(area, now);
}

bool SparkleSweep::step(double now)
{
    return simulation_.isSweeping(now);
}

void SparkleSweep::paintEffect(QPainter& painter, double now)
{
    paintSparkles(painter, simulation_, effectArea().width(), now);
}

} // namespace corvexa
