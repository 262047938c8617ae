/*
 * Paints one award page from its title and sections. paintContent() keeps the running y and passes
 * it to divisionSection(), which draws a heading, calls athleteRow() for each row and returns the
 * height it used. Labels that do not start with a digit are drawn as cached pictures, the others
 * as text. No row is moved to another page here: the sections must already be split to fit.
 */
#include "printing/pages/AwardsPrintableSinglePage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "model/ShownScore.h"
#include "model/Texts.h"
#include "printing/pages/PageDrawing.h"

namespace corvexa::pages {

namespace {

constexpr qreal kMargin = 24;
constexpr qreal kStackSpacing = 12;
// Added above each row, the first included, so three rows take three of these gaps.
constexpr qreal kSectionSpacing = 6;
constexpr qreal kSectionBottom = 4;
constexpr qreal kPlaceSlot = 30;
constexpr qreal kRowSpacing = 8; // between the row's parts
constexpr int kTitleLines = 2;    // the title's lines at full size

QFont rowFont() { return pageFont(13); }
QFont rowBoldFont() { return pageFont(13, QFont::Bold); }

// The label drawn at 4 × its size into a transparent picture, kept for the
// next page.
QImage medalPicture(const QString& label, const QFont& font)
{
    // Shared by all pages and kept until the program ends. It has no lock, so calls must not run
    // on several threads at once.
    static QHash<QString, QImage> cache;
    // athleteRow() passes the same row font each time, so label and pixel size are enough to tell
    // its pictures apart.
    const QString key = label + u'|' + QString::number(font.pixelSize());
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    constexpr int kScale = 4;
    QFont big = font;
    // A font set in points reports a pixel size of -1; raising it to 1 keeps the enlarged size
    // positive.
    big.setPixelSize(std::max(1, font.pixelSize()) * kScale);
    const QFontMetricsF metrics(big);
    // The extra kScale pixels leave one unit of slack at the final size: an advance of 50.2 gives
    // 51 + 4 = 55 pixels.
    const QSize size(int(std::ceil(metrics.horizontalAdvance(label))) + kScale,
                     int(std::ceil(metrics.height())) + kScale);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(big);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, label);
    painter.end();
    // Set after drawing, because a painter opened on an image with this ratio would scale its
    // coordinates by 4 as well. From here on the 55 pixels count as 13.75 units.
    image.setDevicePixelRatio(kScale);
    cache.insert(key, image);
    return image;
}

// The empty test must come first, since at(0) needs a character. An empty label counts as text.
bool isMedal(const QString& label)
{
    return !label.isEmpty() && !label.at(0).isDigit();
}

} // namespace

void AwardsPrintableSinglePage::drawPlaceLabel(QPainter& painter, const QRectF& box, const QString& label,
                                               const QFont& font)
{
    if (!isMedal(label)) {
        drawLine(painter, box, label, font, ink(), Qt::AlignCenter, Fit::shrinkThenElide);
        return;
    }
    const QImage picture = medalPicture(label, font);
    const QSizeF size = picture.deviceIndependentSize();
    // Shrinks to fit but never enlarges, and keeps the proportions: a 20 x 20 picture in a 30 x 16
    // box gets min(1, 1.5, 0.8) = 0.8 and is shown at 16 x 16, centred.
    const qreal scale = std::min<qreal>(1.0, std::min(box.width() / size.width(), box.height() / size.height()));
    const QSizeF shown = size * scale;
    const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2, shown.width(),
                        shown.height());
    // Keeps the smoothing hint from carrying over to whatever the caller paints next.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

AwardsPrintableSinglePage::AwardsPrintableSinglePage(const QString& title, const AwardPage& sections, QWidget* parent)
    : PrintedPage(a4(), parent)
    , title_(title)
    , sections_(sections)
{
    // Sorts the page's own copy. The comparison is case-sensitive, so "B" comes before "a", and
    // being stable it leaves sections with equal titles in the order given.
    std::stable_sort(sections_.begin(), sections_.end(),
                     [](const AwardSection& a, const AwardSection& b) { return a.title < b.title; });
}

AwardsPrintableSinglePage::AwardsPrintableSinglePage(const QString& title, const AwardDivisions& divisions,
                                                     QWidget* parent)
    : AwardsPrintableSinglePage(title, wholeSections(divisions), parent)
{
}

qreal AwardsPrintableSinglePage::rowHeight()
{
    return std::ceil(lineHeight(rowFont()));
}

qreal AwardsPrintableSinglePage::sectionTitleHeight()
{
    return std::ceil(lineHeight(headlineFont()));
}

// Places count from 1 and awardPlaceLabel() from 0, so place 1 is passed as 0. The section needs
// one entry in places for each row, because athleteRow() checks the index against rows alone.
QString AwardsPrintableSinglePage::placeLabel(const AwardSection& section, qsizetype index)
{
    return awardPlaceLabel(section.places.at(index) - 1);
}

QString AwardsPrintableSinglePage::scoreLabel(const AwardSection& section, qsizetype index)
{
    return shownScoreText(section.rows.at(index).score, ScoreList::awards);
}

void AwardsPrintableSinglePage::athleteRow(QPainter& painter, const QRectF& box, const AwardSection& section,
                                           qsizetype index) const
{
    // An index out of range draws nothing. The check has to precede placeLabel() and scoreLabel(),
    // which index the lists without one.
    if (index < 0 || index >= section.rows.size())
        return;
    const RankedAthlete& row = section.rows.at(index);
    const QString place = placeLabel(section, index);
    const QString score = scoreLabel(section, index);
    const qreal scoreWidth = std::ceil(textWidth(rowBoldFont(), score));

    drawPlaceLabel(painter, QRectF(box.left(), box.top(), kPlaceSlot, box.height()), place, rowFont());
    const qreal nameLeft = box.left() + kPlaceSlot + kRowSpacing;
    // Held at 0 so that a narrow box cannot give a negative width: in a box from 0 to 80 with a
    // score of 45, 80 - 45 - 8 - 38 would be -11.
    const qreal nameWidth = std::max<qreal>(0, box.right() - scoreWidth - kRowSpacing - nameLeft);
    drawLine(painter, QRectF(nameLeft, box.top(), nameWidth, box.height()),
             row.athlete().firstName + u' ' + row.athlete().lastName, rowFont(), ink());
    drawLine(painter, QRectF(box.right() - scoreWidth, box.top(), scoreWidth, box.height()), score, rowBoldFont(),
             ink(), Qt::AlignRight | Qt::AlignVCenter);
}

qreal AwardsPrintableSinglePage::divisionSection(QPainter& painter, qreal top, const AwardSection& section) const
{
    const qreal left = kMargin;
    const qreal width = pageSize().width() - 2 * kMargin;
    qreal y = top;
    drawLine(painter, QRectF(left, y, width, sectionTitleHeight()), section.title, headlineFont(), ink());
    y += sectionTitleHeight();
    for (qsizetype i = 0; i < section.rows.size(); ++i) {
        y += kSectionSpacing;
        athleteRow(painter, QRectF(left, y, width, rowHeight()), section, i);
        y += rowHeight();
    }
    // Counts towards the returned height. With a heading of 20 and two rows of 16 the result is 20
    // + 2 x (6 + 16) + 4 = 68, and the caller adds 12 more before the next division.
    y += kSectionBottom;
    return y - top;
}

void AwardsPrintableSinglePage::paintContent(QPainter& painter) const
{
    const qreal left = kMargin;
    const qreal width = pageSize().width() - 2 * kMargin;
    qreal y = kMargin;
    // The whole title, on paper as on screen: wrapped, and set smaller when
    // it would take more than two lines. The page's split leaves room for it.
    const WrappedText title = wrapWhole(title_, titleFont(), width, kTitleLines);
    drawWrapped(painter, QPointF(left, y), title, ink());
    y += std::ceil(title.height()) + kStackSpacing;
    painter.fillRect(QRectF(left, y, width, 1), QColor(0, 0, 0, 40));
    y += 1 + kStackSpacing;

    if (sections_.isEmpty()) {
        drawLine(painter, QRectF(left, y, width, std::ceil(lineHeight(bodyFont()))),
                 localizedText(QStringLiteral("No awards available")), bodyFont(), ink());
        return;
    }
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (i > 0)
            y += kStackSpacing;
        y += divisionSection(painter, y, sections_.at(i));
    }
}

} // namespace corvexa::pages
