#pragma once
// Drawing shared by the judge end's keys: rounded key shapes, offset
// outlines, and the two symbols the keys carry.

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace corvexa {

// The sRGB grey of the given white level (0 black, 1 white).
QColor greyLevel(qreal white, qreal alpha = 1.0);
// Black or white at an opacity.
QColor blackAt(qreal alpha);
QColor whiteAt(qreal alpha);

// A rounded rectangle with the given corner radius (clamped to half the
// shorter side).
QPainterPath roundedKeyShape(const QRectF& rect, qreal cornerRadius);

// Strokes the outline of the rounded rectangle 1 point wide, moved down by
// `dy` (negative: up).
void strokeKeyOutline(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& color, qreal dy = 0);

// A "delete to the left" symbol: a key-shaped outline pointing left with a
// cross in it, centred on `centre`, for a symbol font size of `size`.
void paintDeleteLeftSymbol(QPainter& painter, const QPointF& centre, qreal size, const QColor& color);

// A filled circle with a check mark cut into it (the check shows `cutColor`),
// centred on `centre`, for a symbol font size of `size`.
void paintCheckmarkCircleFill(QPainter& painter, const QPointF& centre, qreal size, const QColor& fill,
                              const QColor& cutColor);

} // namespace corvexa
