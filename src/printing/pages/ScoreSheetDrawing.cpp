/*
 * Draws blank score sheets from top to bottom with a running `y`: title, heading, divider, event
 * rows, divider, total and date. After a part is drawn, `y` moves on by the height just used plus
 * the spacing, so a changed height has to be changed in both places. The rendering picks
 * decoration and event names, while the vertical positions differ just by the divider's thickness.
 */
#include "printing/pages/ScoreSheetDrawing.h"

#include <QPainter>

#include <algorithm>

#include "model/Texts.h"
#include "printing/pages/PageDrawing.h"

namespace corvexa::pages {

namespace {

constexpr qreal kInset = 16;
constexpr qreal kSpacing = 10;
constexpr qreal kRule = 1.2;

QString text(const char16_t* key)
{
    return localizedText(QString::fromUtf16(key));
}

void separator(QPainter& painter, qreal left, qreal width, qreal y, ScoreSheetRendering rendering)
{
    if (rendering == ScoreSheetRendering::printed)
        painter.fillRect(QRectF(left, y, width, kRule), ink());
    else
        painter.fillRect(QRectF(left, y, width, 1), QColor(0, 0, 0, 40));
}

// Must agree with the thickness separator() draws, since the layout advances by it: 1.2 on paper,
// 1 on screen.
qreal separatorHeight(ScoreSheetRendering rendering)
{
    return rendering == ScoreSheetRendering::printed ? kRule : 1;
}

// A line with one text at the leading edge and one at the trailing edge.
void splitLine(QPainter& painter, const QRectF& line, const QString& leading, const QFont& leadingFont,
               const QString& trailing, const QFont& trailingFont)
{
    // The trailing text is measured first and gets at most half the line; the leading text has the
    // rest less an 8-point gap. On a 300-point line, a trailing text 60 wide leaves 232.
    const qreal trailingWidth = std::min(textWidth(trailingFont, trailing), line.width() / 2);
    drawLine(painter, QRectF(line.left(), line.top(), line.width() - trailingWidth - 8, line.height()), leading,
             leadingFont, ink());
    drawLine(painter, QRectF(line.right() - trailingWidth, line.top(), trailingWidth, line.height()), trailing,
             trailingFont, ink(), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

QString scoreSheetEventName(EventType event, ScoreSheetRendering rendering)
{
    return rendering == ScoreSheetRendering::printed ? localizedText(displayName(event)) : shortName(event);
}

qreal scoreSheetEventRowHeight()
{
    // The two 8s are the insets that scoreSheetEventLine() takes off the row again, which leaves
    // exactly one body line for the text.
    return 8 + lineHeight(bodyFont()) + 8;
}

void scoreSheetEventLine(QPainter& painter, const QRectF& row, const QString& eventName)
{
    const QRectF inner = row.adjusted(8, 8, -8, -8);
    const QFont font = bodyFont();
    drawLine(painter, QRectF(inner.left(), inner.top(), 100, inner.height()), eventName, font, ink());
    // In a row 770 wide starting at 0, the name has 8 to 108 and the blank 116 to 762.
    const qreal blankLeft = inner.left() + 100 + 8;
    drawLine(painter, QRectF(blankLeft, inner.top(), inner.right() - blankLeft, inner.height()),
             text(u"__________"), font, ink(), Qt::AlignRight | Qt::AlignVCenter);
}

void paintScoreSheetContent(QPainter& painter, const QRectF& sheet, const QString& title,
                            const QList<EventType>& events, ScoreSheetRendering rendering)
{
    const QRectF inner = sheet.adjusted(kInset, kInset, -kInset, -kInset);
    const QFont body = bodyFont();
    const qreal bodyLine = lineHeight(body);
    qreal y = inner.top();

    const QFont headline = headlineFont();
    drawLine(painter, QRectF(inner.left(), y, inner.width(), lineHeight(headline)), title, headline, ink());
    y += lineHeight(headline) + kSpacing;

    splitLine(painter, QRectF(inner.left(), y, inner.width(), bodyLine), text(u"Athlete:"), body, text(u"Level"),
              body);
    y += bodyLine + kSpacing;

    separator(painter, inner.left(), inner.width(), y, rendering);
    y += separatorHeight(rendering) + kSpacing;

    const qreal rowHeight = scoreSheetEventRowHeight();
    for (EventType event : events) {
        const QRectF row(inner.left(), y, inner.width(), rowHeight);
        painter.fillRect(row, Qt::white);
        scoreSheetEventLine(painter, row, scoreSheetEventName(event, rendering));
        if (rendering == ScoreSheetRendering::printed) {
            ruleBorder(painter, row, kRule);
        } else {
            painter.save();
            painter.setPen(QPen(ink(), 1));
            painter.setBrush(Qt::NoBrush);
            // A pen 1 wide is centred on its path, so half a point of inset keeps the outline
            // inside the row.
            painter.drawRect(row.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.restore();
        }
        y += rowHeight + kSpacing;
    }

    separator(painter, inner.left(), inner.width(), y, rendering);
    y += separatorHeight(rendering) + kSpacing;

    QFont bold = body;
    bold.setWeight(QFont::Bold);
    splitLine(painter, QRectF(inner.left(), y, inner.width(), bodyLine), text(u"Overall"), bold, text(u"__________"),
              body);

    const qreal dateTop = std::max(y + bodyLine + kSpacing, inner.bottom() - bodyLine);
    splitLine(painter, QRectF(inner.left(), dateTop, inner.width(), bodyLine), text(u"Date:"), body,
              text(u"____________"), body);
}

QRectF printedScoreSheetRect(ScoreSheetLayout layout, int index)
{
    const int columns = layout == ScoreSheetLayout::four ? 2 : 1;
    // 802 and 1052 are the page less 24 points on both sides. Sheets fill a row before the next
    // one starts: with four, index 3 is column 1, row 1, so it runs from (437, 562) to (826,
    // 1076), 24 points from the page's edges.
    const qreal columnWidth = (802.0 - (columns - 1) * 24.0) / columns;
    const qreal sheetHeight = layout == ScoreSheetLayout::one ? 1052.0 : (1052.0 - 24.0) / 2;
    const int column = index % columns;
    const int row = index / columns;
    return QRectF(24 + column * (columnWidth + 24), 24 + row * (sheetHeight + 24), columnWidth, sheetHeight);
}

} // namespace corvexa::pages
