/*
 * Builds the shapes, colours and symbols that keys and panels are painted with. The functions keep
 * no state, and those that draw restore the painter before returning, so calls can follow one
 * another freely. Outlines go through roundedKeyShape and share its corner clamping.
 */
#include "judge/KeyPainting.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace corvexa {

QColor greyLevel(qreal white, qreal alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

QColor blackAt(qreal alpha)
{
    return greyLevel(0, alpha);
}

QColor whiteAt(qreal alpha)
{
    return greyLevel(1, alpha);
}

QPainterPath roundedKeyShape(const QRectF& rect, qreal cornerRadius)
{
    // A radius of 30 on a 100 x 40 rectangle becomes 20, and a negative one becomes 0. Width and
    // height must not be negative, because std::clamp needs an upper bound no lower than 0.
    const qreal r = std::clamp(cornerRadius, qreal(0), std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

void strokeKeyOutline(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& color, qreal dy)
{
    // The 1-point line sits just inside the shape, so a key drawn edge to
    // edge in its widget keeps the whole line.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5).translated(0, dy);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1.0));
    // The path lies half a point inside the shape, so its radius shrinks by as much to keep the
    // corners concentric: 14 becomes 13.5.
    painter.drawPath(roundedKeyShape(inner, std::max(qreal(0), cornerRadius - 0.5)));
    painter.restore();
}

void paintDeleteLeftSymbol(QPainter& painter, const QPointF& centre, qreal size, const QColor& color)
{
    // Proportions of a bold "delete left" glyph: about 1.3 em wide, 0.95 em high.
    const qreal w = size * 1.3;
    const qreal h = size * 0.95;
    const qreal line = std::max(qreal(1.5), size * 0.11);
    const qreal left = centre.x() - w / 2;
    const qreal top = centre.y() - h / 2;
    const qreal tip = h * 0.45; // depth of the pointed end
    const qreal corner = h * 0.18;

    QPainterPath outline;
    // Runs clockwise from the point on the left; closing the path draws the lower slanted edge.
    // Only the right corners are curved, while the pen's round joins soften the others.
    outline.moveTo(left, centre.y());
    outline.lineTo(left + tip, top);
    outline.lineTo(left + w - corner, top);
    outline.quadTo(left + w, top, left + w, top + corner);
    outline.lineTo(left + w, top + h - corner);
    outline.quadTo(left + w, top + h, left + w - corner, top + h);
    outline.lineTo(left + tip, top + h);
    outline.closeSubpath();

    // Placed within the body right of the pointed end: for size 20, 8.55 + 17.45 * 0.45, about
    // 16.4 from the left.
    const QPointF crossCentre(left + tip + (w - tip) * 0.45, centre.y());
    const qreal arm = h * 0.2;
    QPainterPath cross;
    cross.moveTo(crossCentre + QPointF(-arm, -arm));
    cross.lineTo(crossCentre + QPointF(arm, arm));
    cross.moveTo(crossCentre + QPointF(arm, -arm));
    cross.lineTo(crossCentre + QPointF(-arm, arm));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(outline);
    painter.drawPath(cross);
    painter.restore();
}

void paintCheckmarkCircleFill(QPainter& painter, const QPointF& centre, qreal size, const QColor& fill,
                              const QColor& cutColor)
{
    const qreal radius = size * 0.5;
    QPainterPath check;
    check.moveTo(centre + QPointF(-radius * 0.45, radius * 0.02));
    check.lineTo(centre + QPointF(-radius * 0.12, radius * 0.36));
    check.lineTo(centre + QPointF(radius * 0.46, -radius * 0.34));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the disc keeps its exact radius. The brush goes off again before the check,
    // since drawPath would otherwise fill the open path as if it were closed.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(cutColor, std::max(qreal(1.5), size * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
    painter.restore();
}

} // namespace corvexa
