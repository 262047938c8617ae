/*
 * Turns press and release signals into one eased progress value and derives everything drawn from
 * it. Each animation tick stores the progress, refreshes the shadow effect and asks for a repaint.
 * Painting and shadow both read the look through currentLook, so they stay in step.
 */
#include "judge/KeyButton.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "judge/KeyPainting.h"

namespace corvexa {

namespace {
// The ease-out timing curve: a cubic Bézier through (0.58, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}
} // namespace

KeyButton::KeyButton(std::unique_ptr<KeyButtonStyle> style, QSizeF capSize, QWidget* parent)
    : QAbstractButton(parent)
    , style_(std::move(style))
    , capSize_(capSize)
{
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(KeyButtonStyle::animationMs);
    animation_->setEasingCurve(easeOut());
    // progress_ must be stored first, because applyShadow and the later paint both compute the
    // look from it.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toReal();
        applyShadow();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animateTo(1); });
    connect(this, &QAbstractButton::released, this, [this] { animateTo(0); });

    // Without a shadow in either look no effect is installed, and applyShadow returns early.
    if (style_->look(false).shadow || style_->look(true).shadow) {
        shadow_ = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(shadow_);
        applyShadow();
    }
}

KeyButton::~KeyButton() = default;

void KeyButton::setCapSize(QSizeF size)
{
    if (size == capSize_)
        return;
    capSize_ = size;
    updateGeometry();
    update();
}

QRectF KeyButton::capRect() const
{
    const QRectF area = contentsRect();
    QRectF cap(QPointF(0, 0), capSize_);
    cap.moveCenter(area.center());
    return cap;
}

KeyLabelLook KeyButton::currentLook() const
{
    return interpolateLook(style_->look(false), style_->look(true), progress_);
}

QSize KeyButton::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(capSize_.width())) + m.left() + m.right(),
                 int(std::ceil(capSize_.height())) + m.top() + m.bottom());
}

QSize KeyButton::minimumSizeHint() const
{
    return sizeHint();
}

void KeyButton::animateTo(qreal target)
{
    // Starting from the present progress avoids a jump when a press is cut short: a release at 0.4
    // runs from 0.4 back to 0, still over the full 80 ms.
    animation_->stop();
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

void KeyButton::applyShadow()
{
    if (!shadow_)
        return;
    const KeyLabelLook look = currentLook();
    const KeyShadow s = look.shadow.value_or(KeyShadow{});
    shadow_->setColor(blackAt(s.opacity));
    shadow_->setBlurRadius(s.radius);
    // The shadow is the cap's, so it moves with the cap as well.
    shadow_->setOffset(0, s.dy);
}

void KeyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const KeyLabelLook look = currentLook();
    const QRectF cap = capRect();
    // Moving to the centre, scaling and moving back scales the cap about its own centre. For a cap
    // from x = 0 to 100 and scale 0.97, the left edge lands at 50 - 50 * 0.97 = 1.5. The offset
    // comes before the scale, so it is not scaled itself.
    painter.translate(cap.center() + QPointF(0, look.offsetY));
    painter.scale(look.scale, look.scale);
    painter.translate(-cap.center());
    paintCap(painter, cap);
}

bool KeyButton::hitButton(const QPoint& pos) const
{
    // The cap where it rests, and down to where it sinks while pressed.
    const QRectF cap = capRect();
    // The clamp keeps a look that rises when pressed from shrinking the area.
    const qreal sink = std::max(qreal(0), style_->look(true).offsetY);
    return cap.adjusted(0, 0, 0, sink).contains(QPointF(pos));
}

} // namespace corvexa
