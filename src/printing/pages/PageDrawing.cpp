/*
 * Measures and draws the text and rules that the printed pages are built from. Layout code asks
 * lineHeight() and textWidth() for sizes and passes the same font on to drawLine(), so the room it
 * reserves matches what is drawn. Longer text goes through wrapWhole(), which settles font size
 * and line breaks, and then drawWrapped(), which paints that result unchanged. The text functions
 * save and restore the painter state they change, and the rules are plain fills that leave pen and
 * brush alone.
 */
#include "printing/pages/PageDrawing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace corvexa::pages {

QFont pageFont(int size, QFont::Weight weight)
{
    QFont font(QGuiApplication::font().family());
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QFont titleFont() { return pageFont(22, QFont::Bold); }
QFont headlineFont() { return pageFont(13, QFont::DemiBold); }
QFont subheadlineFont() { return pageFont(11); }
QFont bodyFont() { return pageFont(13); }
QFont captionFont() { return pageFont(10); }
QFont caption2Font() { return pageFont(10); }
QFont footnoteFont() { return pageFont(10); }

QColor ink() { return QColor(Qt::black); }
QColor secondaryInk() { return QColor(0x80, 0x80, 0x80); }

qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

qreal textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align, Fit fit)
{
    if (text.isEmpty() || box.width() <= 0)
        return;
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.horizontalAdvance(text);
    qreal scale = 1.0;
    // Text 100 wide in a box of 80 is scaled by 0.8 and fits. In a box of 50 it would need 0.5, so
    // the scale stops at 0.7 and the text is cut below.
    if (natural > box.width() && fit == Fit::shrinkThenElide)
        scale = std::max(0.7, box.width() / natural);

    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // Draw in a box scaled up by 1 / scale around the box's anchor, so the
    // shrunk text keeps its alignment in the real box.
    const qreal width = box.width() / scale;
    const qreal height = box.height() / scale;
    // The anchor is the point of the box that the alignment holds still. It becomes the painter's
    // origin, and `local` is then moved so that its own matching edge or centre lies there.
    QPointF anchor = box.topLeft();
    if (align & Qt::AlignVCenter)
        anchor.setY(box.center().y());
    else if (align & Qt::AlignBottom)
        anchor.setY(box.bottom());
    if (align & Qt::AlignHCenter)
        anchor.setX(box.center().x());
    else if (align & Qt::AlignRight)
        anchor.setX(box.right());
    painter.translate(anchor);
    painter.scale(scale, scale);
    QRectF local(0, 0, width, height);
    if (align & Qt::AlignVCenter)
        local.moveTop(-height / 2);
    else if (align & Qt::AlignBottom)
        local.moveTop(-height);
    if (align & Qt::AlignHCenter)
        local.moveLeft(-width / 2);
    else if (align & Qt::AlignRight)
        local.moveLeft(-width);
    // Both widths here are in unscaled units: at 0.7 a box of 50 offers about 71 units to the
    // full-size font.
    const QString shown = metrics.horizontalAdvance(text) > width ? metrics.elidedText(text, Qt::ElideRight, width) : text;
    painter.drawText(local, int(align) | Qt::TextSingleLine, shown);
    painter.restore();
}

namespace {

QList<QString> wrapLines(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The width has to be set before this, since it decides how much text the line takes.
        // Trimming drops the space at which the line was broken.
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

WrappedText wrapWhole(const QString& text, const QFont& font, qreal width, int maxLines)
{
    WrappedText wrapped;
    wrapped.font = font;
    // pixelSize() is -1 for a font set in points, so the lower bound keeps the sizes valid. A
    // 13-pixel font is tried at 13, 12 and so on down to 8, as 7.8 is rounded up; if no size fits,
    // the lines of the last try stay.
    const int full = std::max(1, font.pixelSize());
    const int smallest = std::max(1, int(std::ceil(full * 0.6)));
    for (int size = full; size >= smallest; --size) {
        wrapped.font.setPixelSize(size);
        wrapped.lines = wrapLines(text, wrapped.font, std::max<qreal>(1, width));
        if (wrapped.lines.size() <= std::max(1, maxLines))
            break;
    }
    wrapped.lineHeight = lineHeight(wrapped.font);
    return wrapped;
}

void drawWrapped(QPainter& painter, const QPointF& topLeft, const WrappedText& wrapped, const QColor& color)
{
    painter.save();
    painter.setFont(wrapped.font);
    painter.setPen(color);
    const QFontMetricsF metrics(wrapped.font);
    qreal y = topLeft.y();
    for (const QString& line : wrapped.lines) {
        // drawText() takes the baseline, so the ascent is added to make topLeft the top of the
        // first line.
        painter.drawText(QPointF(topLeft.x(), y + metrics.ascent()), line);
        y += wrapped.lineHeight;
    }
    painter.restore();
}

void ruleLine(QPainter& painter, const QRectF& box, std::optional<qreal> width, std::optional<qreal> height)
{
    if (height) {
        // A rule thicker than the box is cut to the box's height, to keep it from spilling over
        // the opposite edge.
        const qreal h = std::min(*height, box.height());
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), h), ink());
        painter.fillRect(QRectF(box.left(), box.bottom() - h, box.width(), h), ink());
    }
    if (width) {
        const qreal w = std::min(*width, box.width());
        painter.fillRect(QRectF(box.left(), box.top(), w, box.height()), ink());
        painter.fillRect(QRectF(box.right() - w, box.top(), w, box.height()), ink());
    }
}

void ruleBorder(QPainter& painter, const QRectF& box, qreal thickness)
{
    ruleLine(painter, box, std::nullopt, thickness);
    ruleLine(painter, box, thickness, std::nullopt);
}

QString placeholderCellText(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("_______") : text;
}

} // namespace corvexa::pages
