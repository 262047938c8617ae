// One athlete card: name, club and bib badge, the facts row (level, age,
// group, heat) between two rules, and the display name at the foot.

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "model/Texts.h"
#include "printing/pages/LabelsPrintablePagesView.h"
#include "printing/pages/PageDrawing.h"

namespace corvexa::pages {

namespace {

// Lengths in the painter's units. kSpacing separates the blocks vertically and kStatSpacing the
// facts horizontally; kStatLineSpacing lies between a fact's title and its value, and
// kDefaultSpacing between the name column and the badge.
constexpr qreal kInset = 14;
constexpr qreal kSpacing = 10;
constexpr qreal kRule = 1.2;
constexpr qreal kDefaultSpacing = 8;
constexpr qreal kStatSpacing = 12;
constexpr qreal kStatLineSpacing = 2;

struct CardStat {
    QString title;
    QString value;
};

QFont statValueFont()
{
    QFont font = footnoteFont();
    font.setWeight(QFont::Medium);
    return font;
}

// One fact: the title above its value.
void cardStat(QPainter& painter, const QRectF& box, const CardStat& stat)
{
    // The box gives the left, top and width; the line heights come from the fonts, as in
    // cardStatHeight(), so both have to change together.
    const QFont titleFont = caption2Font();
    const QFont valueFont = statValueFont();
    drawLine(painter, QRectF(box.left(), box.top(), box.width(), lineHeight(titleFont)), stat.title, titleFont, ink(),
             Qt::AlignLeft | Qt::AlignVCenter, Fit::shrinkThenElide);
    drawLine(painter,
             QRectF(box.left(), box.top() + lineHeight(titleFont) + kStatLineSpacing, box.width(), lineHeight(valueFont)),
             stat.value, valueFont, ink(), Qt::AlignLeft | Qt::AlignVCenter, Fit::shrinkThenElide);
}

// The wider of title and value, measured in the fonts cardStat() draws with; other fonts here
// would give boxes that do not match their text.
qreal cardStatWidth(const CardStat& stat)
{
    return std::max(textWidth(caption2Font(), stat.title), textWidth(statValueFont(), stat.value));
}

qreal cardStatHeight()
{
    return lineHeight(caption2Font()) + kStatLineSpacing + lineHeight(statValueFont());
}

} // namespace

// Works down the cell with y, each block adding its own height and kSpacing. The height of the
// cell is not consulted, so the caller must pass one tall enough for the header, the facts and the
// foot line.
void LabelsPrintablePagesView::paintAthleteCard(QPainter& painter, const QRectF& cell, const Athlete& athlete,
                                                const QString& signatureDisplayName)
{
    painter.fillRect(cell, Qt::white);
    const QRectF inner = cell.adjusted(kInset, kInset, -kInset, -kInset);
    qreal y = inner.top();

    // Header row: name and club at the left, the bib badge at the right.
    const QFont nameFont = headlineFont();
    const QFont clubFont = captionFont();
    const qreal nameColumnHeight = lineHeight(nameFont) + 4 + lineHeight(clubFont);
    qreal badgeWidth = 0;
    qreal badgeHeight = 0;
    QString badge;
    const QFont badgeFont = subheadlineFont();
    // Tests whether a bib number is present, not its value, so a bib of 0 still gets a badge.
    // Without one the badge sizes stay 0 and the name column takes the full width.
    if (athlete.bibNumber) {
        badge = QStringLiteral("BIB ") + QString::number(*athlete.bibNumber);
        // The 12 is 6 of padding on each side, taken off again when the badge text is drawn.
        badgeWidth = textWidth(badgeFont, badge) + 12;
        badgeHeight = lineHeight(badgeFont) + 12;
    }
    // The taller side sets the header height and the other is centred on it: a name column of 36
    // beside a badge of 30 puts the badge 3 lower.
    const qreal headerHeight = std::max(nameColumnHeight, badgeHeight);
    const qreal nameWidth = inner.width() - (badge.isEmpty() ? 0 : badgeWidth + kDefaultSpacing);
    const qreal nameTop = y + (headerHeight - nameColumnHeight) / 2;
    drawLine(painter, QRectF(inner.left(), nameTop, nameWidth, lineHeight(nameFont)),
             athlete.firstName + u' ' + athlete.lastName, nameFont, ink());
    drawLine(painter, QRectF(inner.left(), nameTop + lineHeight(nameFont) + 4, nameWidth, lineHeight(clubFont)),
             athlete.club, clubFont, ink());
    if (!badge.isEmpty()) {
        const QRectF badgeBox(inner.right() - badgeWidth, y + (headerHeight - badgeHeight) / 2, badgeWidth, badgeHeight);
        QPainterPath rounded;
        rounded.addRoundedRect(badgeBox, 6, 6);
        painter.fillPath(rounded, Qt::white);
        drawLine(painter, badgeBox.adjusted(6, 6, -6, -6), badge, badgeFont, ink());
    }
    y += headerHeight + kSpacing;

    painter.fillRect(QRectF(inner.left(), y, inner.width(), kRule), ink());
    y += kRule + kSpacing;

    // Facts row; facts wider than the card shrink together (to 70 % at
    // most), and only then are their texts cut.
    QList<CardStat> stats{
        {localizedText(QStringLiteral("Level")), athlete.level},
        {localizedText(QStringLiteral("Age")), athlete.age ? QString::number(*athlete.age) : QStringLiteral("—")},
    };
    // Level and age are listed even when there is nothing to show, age then as a dash; group and
    // heat appear only with text. The row thus holds two to four facts.
    if (athlete.group && !athlete.group->isEmpty())
        stats.push_back({localizedText(QStringLiteral("Group")), *athlete.group});
    if (athlete.heat && !athlete.heat->isEmpty())
        stats.push_back({localizedText(QStringLiteral("Heat")), *athlete.heat});
    const qreal gaps = kStatSpacing * qreal(stats.size() - 1);
    qreal natural = 0;
    for (const CardStat& stat : stats)
        natural += cardStatWidth(stat);
    // Scales the box widths, not the fonts; cardStat() then fits the text to the narrower box.
    // With 300 inside and three facts, the gaps take 24: a natural width of 345 gives 276 / 345 =
    // 0.8, while 460 would give 0.6 and is held at 0.7.
    const qreal factor = natural + gaps > inner.width() ? std::max(0.7, (inner.width() - gaps) / natural) : 1.0;
    qreal x = inner.left();
    for (const CardStat& stat : stats) {
        // At the 0.7 limit the facts may still be too wide together, so one that would cross the
        // right edge is narrowed to the space left.
        const qreal width = std::min(cardStatWidth(stat) * factor, inner.right() - x);
        cardStat(painter, QRectF(x, y, width, cardStatHeight()), stat);
        x += width + kStatSpacing;
    }
    y += cardStatHeight() + kSpacing;

    painter.fillRect(QRectF(inner.left(), y, inner.width(), kRule), ink());
    y += kRule + kSpacing;

    drawLine(painter, QRectF(inner.left(), y, inner.width(), lineHeight(captionFont())), signatureDisplayName,
             captionFont(), ink());

    // Drawn last and around the cell itself, not the inset area, so that the white fill and the
    // contents do not cover it.
    ruleBorder(painter, cell, 1);
}

} // namespace corvexa::pages
