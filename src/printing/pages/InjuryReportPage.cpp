/*
 * Draws a blank injury form: a heading, a divider and rows of captioned empty boxes.
 * injuryReportFields() describes the rows, placeFields() turns them into rectangles, and both
 * paintContent() and boxRects() use that result, so the reported boxes are the drawn ones. Nothing
 * is stored; the layout is worked out again on each call.
 */
#include "printing/pages/InjuryReportPage.h"

#include <QPainter>

#include <algorithm>

#include "model/Texts.h"
#include "printing/pages/PageDrawing.h"

namespace corvexa::pages {

namespace {

constexpr qreal kMargin = 40;
constexpr qreal kStackSpacing = 16;
constexpr qreal kRowSpacing = 12;
constexpr qreal kCaptionSpacing = 4;
constexpr qreal kPairSpacing = 8;
constexpr qreal kDivider = 1;

// One field ready to draw, with its caption already localized and both rectangles in page
// coordinates.
struct PlacedField {
    QString caption;
    QRectF captionBox;
    QRectF box;
};

QFont injuryTitleFont()
{
    return titleFont();
}

QList<PlacedField> placeFields()
{
    const qreal left = kMargin;
    // 850 is the page width the constructor gives to PrintedPage and paintContent() uses too; all
    // three must change together. Fields get 850 - 80 = 770.
    const qreal width = 850 - 2 * kMargin;
    // Repeats the heading and divider heights of paintContent(); a change to one without the other
    // would shift the boxes against the divider.
    qreal y = kMargin + lineHeight(injuryTitleFont()) + kStackSpacing + kDivider + kStackSpacing;
    const qreal captionHeight = lineHeight(captionFont());
    QList<PlacedField> placed;
    for (const InjuryRow& row : InjuryReportPage::injuryReportFields()) {
        // Divides by the number of fields, so a row needs at least one. A pair gets (770 - 8) / 2
        // = 381 each: the second starts at 40 + 381 + 8 = 429 and ends at the right margin, 810.
        const qreal fieldWidth = (width - kPairSpacing * qreal(row.size() - 1)) / qreal(row.size());
        qreal rowHeight = 0;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const InjuryField& field = row.at(i);
            const qreal x = left + qreal(i) * (fieldWidth + kPairSpacing);
            const QRectF caption(x, y, fieldWidth, captionHeight);
            const QRectF box(x, y + captionHeight + kCaptionSpacing, fieldWidth, field.boxHeight);
            placed.push_back({localizedText(field.caption), caption, box});
            // The tallest field sets the row's height, so the next row clears it even where box
            // heights differ.
            rowHeight = std::max(rowHeight, captionHeight + kCaptionSpacing + field.boxHeight);
        }
        y += rowHeight + kRowSpacing;
    }
    return placed;
}

} // namespace

InjuryReportPage::InjuryReportPage(QWidget* parent)
    : PrintedPage(QSizeF(850, 1100), parent)
{
}

InjuryField InjuryReportPage::injuryField(const QString& caption, qreal boxHeight)
{
    return InjuryField{caption, boxHeight};
}

InjuryRow InjuryReportPage::injuryFieldPair(const QString& first, const QString& second)
{
    return {injuryField(first, 28), injuryField(second, 28)};
}

// The order here is the order on the page and in boxRects(), where these seven rows give nine
// boxes. Captions are plain keys, localized later in placeFields().
QList<InjuryRow> InjuryReportPage::injuryReportFields()
{
    return {
        {injuryField(QStringLiteral("Athlete Name"), 28)},
        {injuryField(QStringLiteral("Event"), 28)},
        injuryFieldPair(QStringLiteral("Date"), QStringLiteral("Time")),
        {injuryField(QStringLiteral("Injury Description"), 80)},
        {injuryField(QStringLiteral("Action Taken"), 80)},
        {injuryField(QStringLiteral("Medical Personnel / Coach Notes"), 80)},
        injuryFieldPair(QStringLiteral("Reported By"), QStringLiteral("Signature")),
    };
}

QList<QRectF> InjuryReportPage::boxRects()
{
    QList<QRectF> rects;
    for (const PlacedField& field : placeFields())
        rects.push_back(field.box);
    return rects;
}

void InjuryReportPage::paintContent(QPainter& painter) const
{
    const qreal width = 850 - 2 * kMargin;
    drawLine(painter, QRectF(kMargin, kMargin, width, lineHeight(injuryTitleFont())),
             localizedText(QStringLiteral("INJURY REPORT")), injuryTitleFont(), ink());
    // The fields start one divider and one kStackSpacing below this, as placeFields() counts it.
    const qreal dividerTop = kMargin + lineHeight(injuryTitleFont()) + kStackSpacing;
    painter.fillRect(QRectF(kMargin, dividerTop, width, kDivider), QColor(0, 0, 0, 60));

    for (const PlacedField& field : placeFields()) {
        drawLine(painter, field.captionBox, field.caption, captionFont(), ink());
        ruleBorder(painter, field.box, 1);
    }
}

} // namespace corvexa::pages
