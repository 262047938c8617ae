/*
 * Lays out and paints one award page with a single routine. contentBottom() runs layOut() without
 * a painter to measure, and paintContent() runs it with one to draw, so both walk through the same
 * positions. Both constructors end in sections_, which layOut() reads from top to bottom.
 */
#include "printing/awards/AwardsPrintableSinglePage.h"

#include <QPainter>

#include <cmath>

#include "model/Texts.h"
#include "printing/pages/PageDrawing.h"

namespace corvexa {

using namespace pages;

namespace {

constexpr qreal kPadding = 24;
constexpr qreal kStackSpacing = 12;
// Vertical gap above each row; kRowGap is the horizontal one between place, name and score.
constexpr qreal kRowSpacing = 6;
constexpr qreal kSectionBottom = 4;
constexpr qreal kPlaceSlot = 30;
constexpr qreal kRowGap = 8;

QFont pageTitleFont()
{
    return pageFont(17, QFont::Bold);
}

QFont rowFont(QFont::Weight weight = QFont::Normal)
{
    return pageFont(13, weight);
}

} // namespace

AwardsPrintableSinglePage::AwardsPrintableSinglePage(QString title, AwardPage sections, QWidget* parent)
    : PrintedPage(QSizeF(awardpages::kPageWidth, awardpages::kPageHeight), parent)
    , title_(std::move(title))
    , sections_(std::move(sections))
{
}

AwardsPrintableSinglePage::AwardsPrintableSinglePage(QString title, const AwardDivisions& divisions, QWidget* parent)
    : AwardsPrintableSinglePage(std::move(title), wholeDivisions(divisions), parent)
{
}

QStringList AwardsPrintableSinglePage::athleteRowTexts(const AwardPageSection& section, int row)
{
    // The row must lie within section.rows. Adding firstIndex lets a run continue its division's
    // numbering: with firstIndex 5, rows 0 and 1 ask for the labels of 5 and 6. layOut() relies on
    // the order place, name, score.
    const RankedAthlete& entry = section.rows.at(row);
    return {awardPlaceLabel(section.firstIndex + row), entry.athlete.firstName + u' ' + entry.athlete.lastName,
            QString::number(entry.score, 'f', 2)};
}

qreal AwardsPrintableSinglePage::contentBottom() const
{
    return layOut(nullptr);
}

void AwardsPrintableSinglePage::paintContent(QPainter& painter) const
{
    layOut(&painter);
}

// Each step moves y whether or not there is a painter; a step that moved it only while painting
// would make contentBottom() differ from the drawn page.
qreal AwardsPrintableSinglePage::layOut(QPainter* painter) const
{
    const qreal left = kPadding;
    const qreal right = pageSize().width() - kPadding;
    const qreal width = right - left;
    qreal y = kPadding;

    const QFont titleFont = pageTitleFont();
    const qreal titleHeight = lineHeight(titleFont);
    if (painter)
        drawLine(*painter, QRectF(left, y, width, titleHeight), title_, titleFont, ink());
    y += titleHeight + kStackSpacing;
    if (painter)
        painter->fillRect(QRectF(left, y, width, 1), QColor(0, 0, 0, 40));
    y += 1 + kStackSpacing;

    if (sections_.isEmpty()) {
        const QFont font = bodyFont();
        const qreal h = lineHeight(font);
        if (painter)
            drawLine(*painter, QRectF(left, y, width, h), localizedText(QStringLiteral("No awards available")), font, ink());
        return y + h;
    }

    const QFont heading = headlineFont();
    const QFont regular = rowFont();
    const QFont bold = rowFont(QFont::Bold);
    // The name is regular and the score bold, so the taller of the two fonts sets the height they
    // share.
    const qreal rowHeight = std::max(lineHeight(regular), lineHeight(bold));
    qreal bottom = y;
    for (qsizetype s = 0; s < sections_.size(); ++s) {
        const AwardPageSection& section = sections_.at(s);
        if (s > 0)
            y += kStackSpacing;
        const qreal headingHeight = lineHeight(heading);
        if (painter)
            drawLine(*painter, QRectF(left, y, width, headingHeight), section.title, heading, ink());
        y += headingHeight;
        for (int r = 0; r < section.rows.size(); ++r) {
            y += kRowSpacing;
            const QStringList texts = athleteRowTexts(section, r);
            if (painter) {
                // Rounded up so that the box is not a fraction narrower than the text. On a page
                // 595 wide with a score of 42, the name starts at 24 + 30 + 8 = 62 and gets 571 -
                // 42 - 8 - 62 = 459.
                const qreal scoreWidth = std::ceil(textWidth(bold, texts.at(2)));
                const qreal nameLeft = left + kPlaceSlot + kRowGap;
                drawLine(*painter, QRectF(left, y, kPlaceSlot, rowHeight), texts.at(0), regular, ink(),
                         Qt::AlignHCenter | Qt::AlignVCenter);
                drawLine(*painter, QRectF(nameLeft, y, right - scoreWidth - kRowGap - nameLeft, rowHeight), texts.at(1),
                         regular, ink());
                drawLine(*painter, QRectF(right - scoreWidth, y, scoreWidth, rowHeight), texts.at(2), bold, ink(),
                         Qt::AlignRight | Qt::AlignVCenter);
            }
            y += rowHeight;
        }
        // Taken before the space below the section is added, so the result ends at the last row,
        // or at the heading of a section without rows. Between two sections the gap is 4 + 12 =
        // 16.
        bottom = y;
        y += kSectionBottom;
    }
    return bottom;
}

} // namespace corvexa
