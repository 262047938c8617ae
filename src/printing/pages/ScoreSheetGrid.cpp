/*
 * Shows a fixed-size preview of one 850 × 1100 page of blank score sheets, with a caption above
 * and a soft shadow around it. The widget's size follows from the page, the shadow and the caption
 * font, not from layout, events or title, so it is set once in the constructor and the setters
 * merely repaint. sheetRect() works in page coordinates; paintEvent() moves the origin to
 * pageRect() before drawing the sheets there.
 */
#include "printing/pages/ScoreSheetGrid.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "model/Texts.h"
#include "printing/pages/PageDrawing.h"
#include "printing/pages/ScoreSheetDrawing.h"

namespace corvexa::pages {

namespace {

constexpr qreal kShadow = 6;
constexpr qreal kCaptionSpacing = 12;
constexpr qreal kGridSpacing = 24;
constexpr qreal kPageMargin = 24;
const QSizeF kPage(850, 1100);

} // namespace

ScoreSheetGrid::ScoreSheetGrid(ScoreSheetLayout layout, QList<EventType> events, QString title, QWidget* parent)
    : QWidget(parent)
    , layout_(layout)
    , events_(std::move(events))
    , title_(std::move(title))
{
    resizeToContent();
}

void ScoreSheetGrid::setSheetLayout(ScoreSheetLayout layout)
{
    layout_ = layout;
    update();
}

void ScoreSheetGrid::setEvents(const QList<EventType>& events)
{
    events_ = events;
    update();
}

void ScoreSheetGrid::setTitle(const QString& title)
{
    title_ = title;
    update();
}

qreal ScoreSheetGrid::scoreSheetHeight(ScoreSheetLayout layout, qsizetype eventCount)
{
    const bool many = eventCount >= 5;
    switch (layout) {
    case ScoreSheetLayout::one: return many ? 980 : 900;
    case ScoreSheetLayout::two: return many ? 620 : 500;
    case ScoreSheetLayout::four: return many ? 460 : 340;
    }
    return 0;
}

qreal ScoreSheetGrid::columnWidth(ScoreSheetLayout layout)
{
    return layout == ScoreSheetLayout::four ? 389 : 778;
}

QRectF ScoreSheetGrid::sheetRect(ScoreSheetLayout layout, qsizetype eventCount, int index)
{
    const int columns = layout == ScoreSheetLayout::four ? 2 : 1;
    const qreal width = columnWidth(layout);
    const qreal height = scoreSheetHeight(layout, eventCount);
    const qreal gridWidth = columns * width + (columns - 1) * kGridSpacing;
    // Centres the columns between the margins. One column of 778 leaves 24 of the 802 points, so
    // it starts at 36; two of 389 with their gap fill them and start at 24.
    const qreal left = kPageMargin + (kPage.width() - 2 * kPageMargin - gridWidth) / 2;
    const int column = index % columns;
    const int row = index / columns;
    // With four sheets and four events, index 3 lands in column 1, row 1: at (437, 388), 389 wide
    // and 340 high.
    return QRectF(left + column * (width + kGridSpacing), kPageMargin + row * (height + kGridSpacing), width, height);
}

QRectF ScoreSheetGrid::pageRect() const
{
    return QRectF(QPointF(kShadow, lineHeight(captionFont()) + kCaptionSpacing), kPage);
}

QSize ScoreSheetGrid::sizeHint() const
{
    const QRectF page = pageRect();
    return QSize(int(std::ceil(page.right() + kShadow)), int(std::ceil(page.bottom() + kShadow)));
}

void ScoreSheetGrid::resizeToContent()
{
    setFixedSize(sizeHint());
}

void ScoreSheetGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page = pageRect();

    drawLine(painter, QRectF(0, 0, width(), lineHeight(captionFont())), localizedText(QStringLiteral("Score Sheets")),
             captionFont(), ink(), Qt::AlignHCenter | Qt::AlignVCenter);

    // A soft shadow: rings of fading black around the page.
    for (int ring = int(kShadow); ring >= 1; --ring) {
        QPainterPath shadow;
        shadow.addRoundedRect(page.adjusted(-ring, -ring, ring, ring), 12 + ring, 12 + ring);
        // The alpha rises from 3 on the outermost ring to 21 on the innermost. The rings overlap,
        // so the darkness adds up towards the page, whose white fill then covers the middle.
        painter.fillPath(shadow, QColor(0, 0, 0, int(84.0 / kShadow * (kShadow - ring + 1) / 4)));
    }
    QPainterPath rounded;
    rounded.addRoundedRect(page, 12, 12);
    painter.fillPath(rounded, Qt::white);
    painter.save();
    // The clip is set before the translation because `rounded` is in widget coordinates. It cuts
    // the sheets off at the page's edge and rounded corners.
    painter.setClipPath(rounded);
    painter.translate(page.topLeft());
    const int count = rawValue(layout_);
    for (int i = 0; i < count; ++i) {
        const QRectF sheet = sheetRect(layout_, events_.size(), i);
        paintScoreSheetContent(painter, sheet, title_, events_, ScoreSheetRendering::screen);
        QPainterPath outline;
        outline.addRoundedRect(sheet.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.strokePath(outline, QPen(QColor(0, 0, 0, 115), 1));
    }
    painter.restore();
}

} // namespace corvexa::pages
