/*
 * Paints a report's coach start lines as a four-column table on a plain QWidget, without child
 * widgets. rowTexts turns the lines into strings with the heading at index 0, rowHeight gives the
 * rows one common height, and cellRects derives a row's text boxes from the widget's current
 * width. Painting and the tooltip both go through these three, so the text looked up under the
 * mouse is the text drawn there.
 */
#include "printing/sessions/CoachStartTable.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

#include "model/Texts.h"
#include "printing/ScreenText.h"

namespace corvexa {

namespace {

constexpr qreal kCellPadding = 8;   // leading side of every cell
constexpr qreal kRowPaddingV = 8;   // above and below the text
constexpr qreal kRowPaddingH = 10;  // left and right of the row
// Level, start event and athletes, in column order. fixedWidth counts three dividers, and
// cellRects, paintEvent and event loop over four columns, so adding a width here means changing
// those too.
constexpr qreal kFixedWidths[] = {140, 140, 90};
constexpr qreal kMinimumClubWidth = 120;
constexpr qreal kDivider = 1;
constexpr qreal kFontSize = 12;

QFont rowFont(bool heading)
{
    QFont font = monospacedFont(kFontSize, heading ? QFont::Bold : QFont::Normal);
    font.setPixelSize(int(kFontSize)); // one on-screen point is one pixel, like the column widths
    return font;
}

// Everything in the width except the club text: 20 of row padding, 3 of dividers, 148 + 148 + 98
// for the fixed columns with their padding, and 8 before the club, 425 in all.
qreal fixedWidth()
{
    qreal total = 2 * kRowPaddingH + 3 * kDivider;
    for (qreal w : kFixedWidths)
        total += w + kCellPadding;
    return total + kCellPadding;
}

} // namespace

CoachStartTable::CoachStartTable(QList<SessionReportRow::CoachStartLine> lines, QWidget* parent)
    : QWidget(parent)
    , lines_(std::move(lines))
{
    setObjectName(QStringLiteral("coach-start-table"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList CoachStartTable::headingTexts()
{
    return {QStringLiteral("CLUB/GYM"), QStringLiteral("LEVEL"), QStringLiteral("START EVENT"),
            QStringLiteral("ATHLETES")};
}

QList<QStringList> CoachStartTable::rowTexts() const
{
    QList<QStringList> rows{headingTexts()};
    for (const SessionReportRow::CoachStartLine& line : lines_)
        rows.push_back({line.club, line.level, localizedText(displayName(line.event)), QString::number(line.athleteCount)});
    return rows;
}

// Measured with the bold font for heading and lines alike and rounded up to a whole pixel, so that
// row n starts at exactly n times this height.
qreal CoachStartTable::rowHeight() const
{
    return std::ceil(QFontMetricsF(rowFont(true)).height()) + 2 * kRowPaddingV;
}

QSize CoachStartTable::sizeHint() const
{
    // The extra pixel holds the lower edge of the border, which is centred half a pixel below the
    // last row.
    return QSize(int(fixedWidth() + 2 * kMinimumClubWidth), int(rowHeight() * qreal(lines_.size() + 1)) + 1);
}

QSize CoachStartTable::minimumSizeHint() const
{
    return QSize(int(fixedWidth() + kMinimumClubWidth), int(rowHeight() * qreal(lines_.size() + 1)) + 1);
}

QList<QRectF> CoachStartTable::cellRects(int index) const
{
    const qreal top = rowHeight() * index;
    const qreal textTop = top + kRowPaddingV;
    const qreal textHeight = rowHeight() - 2 * kRowPaddingV;
    // At a width of 665 the club gets 240, the cells start at 18, 267, 416 and 565, and the last
    // ends 10 before the edge. Below 425 the club stays at 0 and the fixed columns run past the
    // right edge.
    const qreal clubWidth = std::max<qreal>(0, width() - fixedWidth());
    QList<QRectF> cells;
    qreal x = kRowPaddingH;
    const qreal widths[] = {clubWidth, kFixedWidths[0], kFixedWidths[1], kFixedWidths[2]};
    for (int c = 0; c < 4; ++c) {
        x += kCellPadding;
        cells.push_back(QRectF(x, textTop, widths[c], textHeight));
        x += widths[c] + kDivider;
    }
    return cells;
}

void CoachStartTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QStringList> rows = rowTexts();
    const qreal h = rowHeight();
    const QRectF whole(0.5, 0.5, width() - 1.0, h * qreal(rows.size()));
    QPainterPath outline;
    outline.addRoundedRect(whole, 8, 8);

    painter.save();
    // Cuts the row fills and rules to the rounded corners. The clip is lifted again before the
    // border is stroked, or the outer half of that line would be lost.
    painter.setClipPath(outline);
    for (int r = 0; r < rows.size(); ++r) {
        const QRectF rowRect(0, h * r, width(), h);
        painter.fillRect(rowRect, r == 0 ? QColor(0, 0, 0, 20) : QColor(Qt::white));
        const QList<QRectF> cells = cellRects(r);
        const QFont font = rowFont(r == 0);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font);
        for (int c = 0; c < 4; ++c) {
            const QString text = metrics.elidedText(rows.at(r).at(c), Qt::ElideRight, cells.at(c).width());
            painter.drawText(cells.at(c), Qt::AlignLeft | Qt::AlignVCenter, text);
            if (c < 3) {
                const qreal x = cells.at(c).right() + 0.5;
                painter.fillRect(QRectF(x, rowRect.top(), kDivider, h), QColor(0, 0, 0, 40));
            }
        }
        painter.fillRect(QRectF(0, rowRect.bottom() - 1, width(), 1), QColor(0, 0, 0, 51));
    }
    painter.restore();
    painter.setPen(QPen(QColor(0, 0, 0, 89), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

bool CoachStartTable::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Reverses the row tops of cellRects: with rows 30 high, y = 65 gives row 2.
        const int row = int(help->pos().y() / rowHeight());
        const QList<QStringList> rows = rowTexts();
        if (row >= 0 && row < rows.size()) {
            const QList<QRectF> cells = cellRects(row);
            for (int c = 0; c < 4; ++c) {
                if (help->pos().x() >= cells.at(c).left() - kCellPadding && help->pos().x() <= cells.at(c).right()) {
                    const QString text = rows.at(row).at(c);
                    // Uses the font and cell width of the elision in paintEvent, so text that fits
                    // gets no tooltip.
                    if (QFontMetricsF(rowFont(row == 0)).horizontalAdvance(text) > cells.at(c).width()) {
                        QToolTip::showText(help->globalPos(), text, this);
                        return true;
                    }
                }
            }
        }
        // Reached when no cut text is under the mouse: a tooltip left from another cell is taken
        // down, and returning true keeps the event from QWidget::event.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace corvexa
