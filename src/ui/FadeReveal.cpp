/*
 * Animates a widget's opacity, and its maximum height when a fold length is set, between shown and
 * hidden. setShown() starts a parallel group from the present state, and its end runs finish(),
 * which fixes the final opacity, height limit and visibility; setShownNow() goes there directly.
 */
#include "ui/FadeReveal.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

namespace corvexa {

FadeReveal::FadeReveal(QWidget* widget, int fadeMs, int foldMs)
    : QObject(widget)
    , widget_(widget)
    , effect_(new QGraphicsOpacityEffect(widget))
    , fadeMs_(fadeMs)
    , foldMs_(foldMs)
{
    effect_->setOpacity(1.0);
    widget_->setGraphicsEffect(effect_);
}

bool FadeReveal::isAnimating() const
{
    return running_ && running_->state() == QAbstractAnimation::Running;
}

void FadeReveal::setShownNow(bool shown)
{
    if (running_) {
        running_->stop();
        running_->deleteLater();
    }
    shown_ = shown;
    finish();
}

void FadeReveal::finish()
{
    effect_->setOpacity(shown_ ? 1.0 : 0.0);
    // Lifts the limit the fold left behind, or the widget would stay capped at its last height.
    widget_->setMaximumHeight(QWIDGETSIZE_MAX);
    widget_->setVisible(shown_);
}

void FadeReveal::setShown(bool shown)
{
    if (shown == shown_ && !isAnimating() && !widget_->isHidden() == shown)
        return;
    if (!animated_) {
        setShownNow(shown);
        return;
    }
    if (shown == shown_ && isAnimating())
        return; // already on its way there
    shown_ = shown;
    // Read before the running group is stopped: a fade-in turned back at 0.4 runs from 0.4 to 0. A
    // hidden widget starts at 0.
    const qreal fromOpacity = !widget_->isHidden() ? effect_->opacity() : 0.0;
    const int fromHeight = !widget_->isHidden() ? widget_->height() : 0;
    if (running_) {
        running_->stop();
        running_->deleteLater();
    }
    if (shown) {
        effect_->setOpacity(fromOpacity);
        // Capped before it becomes visible, so it does not appear at full height first.
        if (foldMs_ > 0)
            widget_->setMaximumHeight(fromHeight);
        widget_->setVisible(true);
    }

    auto* group = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(effect_, "opacity", group);
    fade->setDuration(fadeMs_);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(fromOpacity);
    fade->setEndValue(shown ? 1.0 : 0.0);
    if (foldMs_ > 0) {
        auto* fold = new QPropertyAnimation(widget_, "maximumHeight", group);
        fold->setDuration(foldMs_);
        fold->setEasingCurve(QEasingCurve::InOutQuad);
        fold->setStartValue(fromHeight);
        fold->setEndValue(shown ? widget_->sizeHint().height() : 0);
    }
    connect(group, &QAbstractAnimation::finished, this, [this, group] {
        // A group that has been replaced must not clear running_ or finish on behalf of its
        // successor.
        if (running_ != group)
            return;
        running_ = nullptr;
        group->deleteLater();
        finish();
    });
    running_ = group;
    group->start();
}

} // namespace corvexa
