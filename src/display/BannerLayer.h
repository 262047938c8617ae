#pragma once
// The banner layer of the board: a clear sheet over the whole board that
// catches clicks, and at its bottom the banner strip, 48 points above the
// bottom edge, with the banner's audience effect playing behind it. The
// effect has the lower half of the board: the strip's stack shares the free
// height with a spacer above it.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include "display/EffectSupport.h"
#include "model/BroadcastBanner.h"

namespace corvexa {

class BannerView;
class EffectView;

class BannerLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr double kBottomMargin = 48;
    static constexpr double kSpacing = 8;

    explicit BannerLayer(QWidget* parent = nullptr);

    void setEffectEnvironment(const EffectEnvironment& environment) { environment_ = environment; }

    // Shows `banner`, replacing the one shown. Confetti and stars start
    // afresh for every banner; a running fireworks or sparkle view of the
    // same effect goes on and only receives the new duration.
    void showBanner(const BroadcastBanner& banner);
    // Takes the banner away: the effect goes at once, the strip fades out.
    void hideBanner();

    EffectView* effectView() const { return effectView_; }
    BannerView* bannerView() const { return bannerView_; }
    // The area the effect is given, in this layer's coordinates.
    QRect effectArea() const;
    QRect stripArea() const;

Q_SIGNALS:
    // A click anywhere on the layer.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutChildren();
    void animateReveal(double target, int ms, QEasingCurve::Type curve);

    EffectEnvironment environment_;
    QPointer<EffectView> effectView_;
    BannerView* bannerView_;
    QVariantAnimation reveal_;
    bool shown_ = false;
};

} // namespace corvexa
