/*
 * Paints a dark rounded panel over the widget's whole rectangle; a graphics effect set up in the
 * constructor derives the shadow from what is painted.
 */
#include "judge/RecessedPanel.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include "judge/KeyPainting.h"

namespace corvexa {

RecessedPanel::RecessedPanel(qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , cornerRadius_(cornerRadius)
{
    // Blur 8 and offset 6 let the shadow reach 14 points below the panel, 8 to the sides and 2
    // above, so the parent needs that room around it.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(blackAt(0.8));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);
}

void RecessedPanel::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void RecessedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    painter.fillPath(roundedKeyShape(shape, cornerRadius_), greyLevel(0.08));
    strokeKeyOutline(painter, shape, cornerRadius_, whiteAt(0.06), -1);
    strokeKeyOutline(painter, shape, cornerRadius_, blackAt(0.6), 1);
}

} // namespace corvexa
