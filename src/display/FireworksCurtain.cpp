/*
 * Connects the fireworks simulation to the view's show, frame and paint cycle. Each step first
 * runs the due events and then reports whether anything is left, which decides if the frame timer
 * goes on.
 */
#include "display/FireworksCurtain.h"

#include "display/EffectPainting.h"

namespace corvexa {

// The base is built first, so random() is ready here; the simulation keeps a pointer to that
// source, which the view's environment holds.
FireworksCurtain::FireworksCurtain(double duration, const EffectEnvironment& environment, QWidget* parent)
    : EffectView(AudienceEffect::fireworks, duration, environment, parent)
    , simulation_(duration, random())
{
}

void FireworksCurtain::setDuration(double seconds)
{
    EffectView::setDuration(seconds);
    simulation_.setDuration(seconds);
}

void FireworksCurtain::begin(QSizeF area, double now)
{
    simulation_.start(area, now);
}

bool FireworksCurtain::step(double now)
{
    simulation_.advanceTo(now);
    return simulation_.isPending(now);
}

void FireworksCurtain::paintEffect(QPainter& painter, double now)
{
    paintFireworks(painter, simulation_, now);
}

} // namespace corvexa
