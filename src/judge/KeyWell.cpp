/*
 * Paints the well over the widget's whole rectangle and reads the corner radius at each paint, so
 * changing it needs only a repaint.
 */
#include "judge/KeyWell.h"

#include <QPainter>

#include "judge/KeyPainting.h"

namespace corvexa {

KeyWell::KeyWell(qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , cornerRadius_(cornerRadius)
{
}

void KeyWell::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void KeyWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    painter.fillPath(roundedKeyShape(shape, cornerRadius_), greyLevel(0.06));
    strokeKeyOutline(painter, shape, cornerRadius_, blackAt(0.8), 1);
    // Drawn second, this line blends over the dark one along the straight sides, where both
    // coincide.
    strokeKeyOutline(painter, shape, cornerRadius_, whiteAt(0.08), -1);
}

} // namespace corvexa
