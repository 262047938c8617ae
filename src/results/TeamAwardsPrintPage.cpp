/*
 * Turns one level's ranked teams into A4 pages and paints each of them. teamAwardPages works out
 * places over the whole list, cuts the list into pages and hands each page its own teams with the
 * matching slice of places. Painting then runs down the page with a single y cursor, taking its
 * texts from the label methods, so what those return is what gets printed.
 */
#include "results/TeamAwardsPrintPage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "model/ShownScore.h"
#include "model/Texts.h"
#include "printing/AwardPageSplit.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "printing/pages/PageDrawing.h"
#include "results/TeamAwards.h"

namespace corvexa {

using namespace pages;

namespace {

constexpr qreal kMargin = 24;
constexpr qreal kSpacing = 12;
constexpr qreal kPlaceSlot = 30;

} // namespace

TeamAwardsPrintPage::TeamAwardsPrintPage(const QString& level, const QList<TeamAwardEntry>& entries,
                                         const QList<int>& places, QWidget* parent)
    : PrintedPage(QSizeF(595, 842), parent)
    , level_(level)
    , entries_(entries)
    , places_(places)
{
}

QString TeamAwardsPrintPage::placeLabel(qsizetype i) const
{
    // Places count from 1 while awardPlaceLabel is given an index from 0, hence the minus one.
    // value() yields 0 for an index beyond the places instead of asserting as at() would.
    return awardPlaceLabel(places_.value(i) - 1);
}

QString TeamAwardsPrintPage::totalLabel(qsizetype i) const
{
    return shownScoreText(entries_.at(i).total, ScoreList::awards);
}

QString TeamAwardsPrintPage::athleteName(qsizetype i, qsizetype k) const
{
    const Athlete& athlete = entries_.at(i).athletes.at(k).athlete();
    return QStringLiteral("• ") + athlete.firstName + u' ' + athlete.lastName;
}

QString TeamAwardsPrintPage::athleteScoreLabel(qsizetype i, qsizetype k) const
{
    return shownScoreText(entries_.at(i).athletes.at(k).score, ScoreList::awards);
}

QString TeamAwardsPrintPage::pageTitle(const QString& level)
{
    return localizedText(QStringLiteral("Team Awards")) + QStringLiteral(" — ") + localizedText(QStringLiteral("Level"))
           + u' ' + level;
}

void TeamAwardsPrintPage::paintContent(QPainter& painter) const
{
    const qreal left = kMargin;
    const qreal width = pageSize().width() - 2 * kMargin;
    qreal y = kMargin;
    // Line heights and text widths are rounded up to whole units so that a fraction cannot clip
    // the text.
    const qreal titleHeight = std::ceil(lineHeight(titleFont()));
    drawLine(painter, QRectF(left, y, width, titleHeight), pageTitle(level_), titleFont(), ink(),
             Qt::AlignLeft | Qt::AlignVCenter, Fit::shrinkThenElide);
    y += titleHeight + kSpacing;
    painter.fillRect(QRectF(left, y, width, 1), QColor(0, 0, 0, 40));
    y += 1 + kSpacing;

    const QFont body = bodyFont();
    const QFont bold = pageFont(13, QFont::Bold);
    const QFont small = pageFont(12);
    const qreal bodyHeight = std::ceil(lineHeight(body));
    const qreal smallHeight = std::ceil(lineHeight(small));
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const TeamAwardEntry& entry = entries_.at(i);
        if (i > 0)
            y += kSpacing;
        const QString total = totalLabel(i);
        const qreal totalWidth = std::ceil(textWidth(bold, total));
        AwardsPrintableSinglePage::drawPlaceLabel(painter, QRectF(left, y, kPlaceSlot, bodyHeight),
                                                  placeLabel(i), body);
        // The club gets what the place slot, the total and two gaps of 8 leave over. With a total
        // 40 wide on the 547 wide content that is 547 - 30 - 16 - 40 = 461. The clamp at 0 keeps a
        // very wide total from giving a negative width.
        drawLine(painter, QRectF(left + kPlaceSlot + 8, y, std::max<qreal>(0, width - kPlaceSlot - 16 - totalWidth), bodyHeight),
                 entry.club, body, ink());
        drawLine(painter, QRectF(left + width - totalWidth, y, totalWidth, bodyHeight), total, bold, ink(),
                 Qt::AlignRight | Qt::AlignVCenter);
        y += bodyHeight;
        // The cap of three matches the height teamPrintPages reserves for a team; change both
        // together or the pages overflow.
        for (qsizetype k = 0; k < std::min<qsizetype>(3, entry.athletes.size()); ++k) {
            y += 6;
            const QString score = athleteScoreLabel(i, k);
            const qreal scoreWidth = std::ceil(textWidth(small, score));
            drawLine(painter, QRectF(left, y, std::max<qreal>(0, width - scoreWidth - 8), smallHeight),
                     athleteName(i, k), small, ink());
            drawLine(painter, QRectF(left + width - scoreWidth, y, scoreWidth, smallHeight), score, small, ink(),
                     Qt::AlignRight | Qt::AlignVCenter);
            y += smallHeight;
        }
        y += 6;
    }
}

PageList teamAwardPages(const QString& level, const QList<TeamAwardEntry>& entries)
{
    PageList pages;
    // Places come from the whole list, before it is cut, so that numbering and ties carry over a
    // page break.
    const QList<int> places = teamPlaces(entries);
    qsizetype first = 0;
    for (const QList<TeamAwardEntry>& page : teamPrintPages(entries)) {
        // If the first page took four teams, the second starts at places.mid(4, ...). This holds
        // only while the pages keep the teams in list order.
        pages.push_back(std::make_unique<TeamAwardsPrintPage>(level, page, places.mid(first, page.size())));
        first += page.size();
    }
    return pages;
}

} // namespace corvexa
