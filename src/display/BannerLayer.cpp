/*
 * Puts a message strip over an audience effect and slides the strip in and out. Showing and hiding
 * set shown_ first, then drive one shared animation whose end reads shown_ to decide whether the
 * layer disappears. Both children are placed from the strip's size at the current width, so a new
 * message or a resize lays them out again.
 */
#include "display/BannerLayer.h"

#include <QMouseEvent>

#include "display/BannerView.h"
#include "display/EffectView.h"

namespace corvexa {

namespace {
constexpr int kRevealMs = 550;
constexpr int kHideMs = 300;
} // namespace

BannerLayer::BannerLayer(QWidget* parent)
    : QWidget(parent)
    , bannerView_(new BannerView({}, this))
{
    setObjectName(QStringLiteral("banner-layer"));
    setAttribute(Qt::WA_NoSystemBackground);
    bannerView_->setReveal(0);
    connect(&reveal_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { bannerView_->setReveal(value.toReal()); });
    // A hide that runs to its end removes the layer; stop() does not emit finished, so a new
    // banner interrupting the fade keeps the layer visible.
    connect(&reveal_, &QVariantAnimation::finished, this, [this] {
        if (!shown_)
            hide();
    });
    hide();
}

void BannerLayer::showBanner(const BroadcastBanner& banner)
{
    // The layer stays on screen while one banner replaces another.
    const bool onScreen = shown_;
    const bool keepsRunning = (banner.effect == AudienceEffect::fireworks || banner.effect == AudienceEffect::sparkle)
        && onScreen && effectView_ && effectView_->effect() == banner.effect;
    if (keepsRunning) {
        effectView_->setDuration(banner.duration);
    } else {
        delete effectView_.data();
        effectView_ = EffectView::make(banner.effect, banner.duration, environment_, this);
    }
    bannerView_->setMessage(banner.message);
    shown_ = true;
    layOutChildren();
    // A newly made effect view stacks above its older sibling, so the strip is raised over it
    // again.
    bannerView_->raise();
    show();
    effectView_->show();

    // A replacement stands in place at once; a banner coming up from hidden slides in. OutBack
    // carries reveal past 1, so the strip rises slightly above its place before settling.
    animateReveal(1.0, onScreen || !isVisible() ? 0 : kRevealMs, QEasingCurve::OutBack);
}

void BannerLayer::hideBanner()
{
    if (!shown_)
        return;
    shown_ = false;
    delete effectView_.data();
    animateReveal(0.0, isVisible() ? kHideMs : 0, QEasingCurve::InCubic);
}

void BannerLayer::animateReveal(double target, int ms, QEasingCurve::Type curve)
{
    reveal_.stop();
    if (ms <= 0) {
        bannerView_->setReveal(target);
        if (!shown_)
            hide();
        return;
    }
    // Starting from the current reveal keeps a reversal midway from jumping.
    reveal_.setStartValue(bannerView_->reveal());
    reveal_.setEndValue(target);
    reveal_.setDuration(ms);
    reveal_.setEasingCurve(curve);
    reveal_.start();
}

QRect BannerLayer::stripArea() const
{
    const QSizeF strip = bannerView_->stripSize(width());
    const double bottom = height() - kBottomMargin;
    return QRectF((width() - strip.width()) / 2, bottom - strip.height(), strip.width(), strip.height()).toAlignedRect();
}

QRect BannerLayer::effectArea() const
{
    // A spacer and the strip's stack (with its bottom margin) share the free height.
    const double stripHeight = bannerView_->stripSize(width()).height();
    // With a height of 720 and a strip 100 high, half is 356, the stack is max(100, 308) = 308,
    // and the area runs from 364 down to 672.
    const double half = (height() - kSpacing) / 2;
    const double stackHeight = std::max(stripHeight, half - kBottomMargin);
    const double bottom = height() - kBottomMargin;
    return QRectF(0, bottom - stackHeight, width(), stackHeight).toAlignedRect();
}

void BannerLayer::layOutChildren()
{
    const QRect strip = stripArea();
    const int margin = int(BannerView::kShadowMargin);
    bannerView_->setGeometry(strip.adjusted(-margin, -margin, margin, margin));
    if (effectView_)
        effectView_->setEffectArea(effectArea());
}

void BannerLayer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT clicked();
}

void BannerLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutChildren();
}

} // namespace corvexa
