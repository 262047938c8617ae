/*
 * Paints a rounded slab over the widget's whole rectangle and leaves the shadow to a graphics
 * effect installed once in the constructor.
 */
#include "judge/KeyboardPanelBackground.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>

#include "judge/KeyPainting.h"

namespace corvexa {

KeyboardPanelBackground::KeyboardPanelBackground(QWidget* parent)
    : QWidget(parent)
{
    // The effect renders a widget together with its children, so keys belong beside the slab, not
    // inside it. The shadow reaches 12 + 8 = 20 points below, 12 to the sides and 4 above.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(blackAt(0.6));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 8);
    setGraphicsEffect(shadow);
}

void KeyboardPanelBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    QLinearGradient gradient(shape.topLeft(), shape.bottomLeft());
    gradient.setColorAt(0, greyLevel(0.22));
    gradient.setColorAt(1, greyLevel(0.18));
    painter.fillPath(roundedKeyShape(shape, cornerRadius), gradient);
    strokeKeyOutline(painter, shape, cornerRadius, whiteAt(0.12));
    strokeKeyOutline(painter, shape, cornerRadius, blackAt(0.8));
}

} // namespace corvexa
