#pragma once
// The common ground of the four audience effect views: a widget over the
// board that catches no mouse and paints no background, measures its area
// when it is shown, and repaints from its simulation on one precise frame
// timer until nothing moves any more.

#include <QTimer>
#include <QWidget>

#include "display/EffectSupport.h"
#include "model/AudienceEffect.h"

namespace corvexa {

class EffectView : public QWidget {
    Q_OBJECT
public:
    EffectView(AudienceEffect effect, double duration, EffectEnvironment environment, QWidget* parent = nullptr);

    AudienceEffect effect() const { return effect_; }
    // The duration given, as the banner carried it.
    double duration() const { return duration_; }
    // A new banner of the same effect: only the field changes; fireworks and
    // sparkle keep their running timing.
    virtual void setDuration(double seconds);
    bool isStarted() const { return started_; }
    // Whether the frame timer runs.
    bool isAnimating() const { return frameTimer_.isActive(); }
    const QTimer& frameTimer() const { return frameTimer_; }
    // One frame: runs what is due at the clock's now and repaints; the frame
    // timer stops once the effect has come to rest.
    void frame();

    // Room the view takes around its area, so particles that leave the area
    // (confetti born above it, sparks flying out) are drawn, not cut off.
    static constexpr int kOverdraw = 240;
    // Places the view over `area` (in its parent's coordinates), with the
    // overdraw room that the parent has around it.
    void setEffectArea(const QRect& area);
    // The area the effect measures, in the view's own coordinates.
    QRect effectArea() const { return area_; }

    // Builds the view of `effect` with its starting values.
    static EffectView* make(AudienceEffect effect, double duration, const EffectEnvironment& environment,
                            QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The start with the area measured now.
    virtual void begin(QSizeF area, double now) = 0;
    // Runs what is due at `now`; true while further frames are needed.
    virtual bool step(double now) = 0;
    // Paints with the origin at the area's top-left corner.
    virtual void paintEffect(QPainter& painter, double now) = 0;
    // Whether being shown again starts the effect afresh.
    virtual bool restartsWhenShown() const { return false; }
    // The view goes out of sight.
    virtual void end() {}

    double now() const { return environment_.clock(); }
    EffectRandom& random() const { return *environment_.random; }

private:
    AudienceEffect effect_;
    double duration_;
    EffectEnvironment environment_;
    QTimer frameTimer_;
    bool started_ = false;
    QRect area_;
};

} // namespace corvexa
