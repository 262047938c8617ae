/*
 * Drives an effect from being shown to coming to rest. Showing the widget fixes the area, calls
 * begin and then a first step; if that step asks for more, the timer calls frame, which steps
 * again and requests a repaint. Painting reads the clock itself, so the picture follows the time
 * of painting and not that of the last step.
 */
#include "display/EffectView.h"

#include <QPainter>

#include "display/ConfettiBurst.h"
#include "display/FireworksCurtain.h"
#include "display/GoldStarsBurst.h"
#include "display/SparkleSweep.h"

namespace corvexa {

namespace {
constexpr int kFrameMs = 16;
}

EffectView::EffectView(AudienceEffect effect, double duration, EffectEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , effect_(effect)
    , duration_(duration)
    , environment_(std::move(environment))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setObjectName(QStringLiteral("effect-") + rawValue(effect));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &EffectView::frame);
}

void EffectView::setEffectArea(const QRect& area)
{
    // For an area at (100, 50) of 800 by 500 in a 1000 by 600 parent, the view is clipped to the
    // whole parent and area_ starts at (100, 50) inside it. Without that offset the effect would
    // shift by the overdraw.
    QRect bounds = area.adjusted(-kOverdraw, -kOverdraw, kOverdraw, kOverdraw);
    if (parentWidget())
        bounds = bounds.intersected(parentWidget()->rect());
    setGeometry(bounds);
    area_ = QRect(area.topLeft() - bounds.topLeft(), area.size());
    update();
}

void EffectView::setDuration(double seconds)
{
    duration_ = seconds;
}

void EffectView::frame()
{
    // The repaint is requested even when step reports rest, so the last state reaches the screen.
    const bool more = step(now());
    update();
    if (!more)
        frameTimer_.stop();
}

void EffectView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A one-time effect begins at its first showing; hiding leaves its timer running, so there is
    // nothing to resume here.
    if (started_ && !restartsWhenShown())
        return;
    started_ = true;
    // Without a call to setEffectArea the effect measures the whole widget.
    if (area_.isNull())
        area_ = rect();
    const double t = now();
    begin(QSizeF(area_.size()), t);
    // Stepping at the same reading runs whatever is due at the very start before the timer is
    // needed.
    if (step(t))
        frameTimer_.start();
}

void EffectView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (restartsWhenShown()) {
        frameTimer_.stop();
        end();
    }
}

void EffectView::paintEvent(QPaintEvent*)
{
    if (!started_)
        return;
    QPainter painter(this);
    painter.translate(area_.topLeft());
    paintEffect(painter, now());
}

EffectView* EffectView::make(AudienceEffect effect, double duration, const EffectEnvironment& environment,
                             QWidget* parent)
{
    switch (effect) {
    case AudienceEffect::confetti: return new ConfettiBurst(duration, environment, parent);
    case AudienceEffect::stars: return new GoldStarsBurst(duration, environment, parent);
    case AudienceEffect::fireworks: return new FireworksCurtain(duration, environment, parent);
    case AudienceEffect::sparkle: return new SparkleSweep(duration, environment, parent);
    }
    return new ConfettiBurst(duration, environment, parent);
}

} // namespace corvexa
