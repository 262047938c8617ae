/*
 * Connects the gold stars simulation to the view's cycle. Each showing starts it with the area
 * measured then, and hiding stops it; frames continue for as long as the simulation reports that
 * it is running.
 */
#include "display/GoldStarsBurst.h"

#include "display/EffectPainting.h"

namespace corvexa {

GoldStarsBurst::GoldStarsBurst(double duration, const EffectEnvironment& environment, QWidget* parent)
    : EffectView(AudienceEffect::stars, duration, environment, parent)
    , simulation_(duration, random())
{
}

void GoldStarsBurst::begin(QSizeF area, double now)
{
    simulation_.start(area, now);
}

bool GoldStarsBurst::step(double now)
{
    simulation_.advanceTo(now);
    return simulation_.isRunning();
}

void GoldStarsBurst::paintEffect(QPainter& painter, double now)
{
    paintGoldStars(painter, simulation_, now);
}

} // namespace corvexa
