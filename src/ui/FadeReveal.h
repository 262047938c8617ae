#pragma once
// Shows and hides one widget with a fade (ease in-out), optionally folding its
// height open and shut at the same time, so the layout around it moves
// smoothly. Hiding keeps the widget on screen until the fade has run out;
// showing puts it on screen at once and fades it in. A change back midway
// turns the running animation around from where it stands.
//
// With animation off (setAnimated(false)) every change is immediate.

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
class QWidget;

namespace corvexa {

class FadeReveal : public QObject {
    Q_OBJECT
public:
    // The widget gets an opacity effect of its own; `fadeMs` and `foldMs` are
    // the lengths of the fade and of the fold (0: no fold).
    FadeReveal(QWidget* widget, int fadeMs, int foldMs = 0);

    // Shown or hidden at once, no animation (the first state of a view).
    void setShownNow(bool shown);
    // Shown or hidden with the animation (when animated).
    void setShown(bool shown);
    // The state asked for last (the widget may still be fading out).
    bool isShown() const { return shown_; }
    bool isAnimating() const;

    bool isAnimated() const { return animated_; }
    void setAnimated(bool animated) { animated_ = animated; }

    QGraphicsOpacityEffect* opacityEffect() const { return effect_; }

private:
    void finish();

    QWidget* widget_;
    QGraphicsOpacityEffect* effect_;
    int fadeMs_;
    int foldMs_;
    bool shown_ = true;
    bool animated_ = true;
    QPointer<QParallelAnimationGroup> running_;
};

} // namespace corvexa
