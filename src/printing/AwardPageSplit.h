#pragma once
// Award divisions laid out on pages: the printed award pages, their on-screen
// preview and the team award pages share this split.
//
// The pages are filled in plain title order with a running height estimate
// per division; a division that does not fit on what is left of a page
// starts the next one. A division too tall for any page continues on the
// following pages in runs that fit, each run repeating the division's title
// and keeping the places its rows have in the whole division.

#include <QList>
#include <QMap>
#include <QString>

#include "model/RankedAthlete.h"

namespace corvexa {

// A division title to its ranked list, best first. A QMap keeps its titles
// in plain text order (by character code, not by locale), the order every
// award page lists them in.
using AwardDivisions = QMap<QString, QList<RankedAthlete>>;

// One division, or one run of a long division, on one page.
struct AwardSection {
    QString title;
    QList<RankedAthlete> rows;
    int firstIndex = 0; // list position of the first row in its division
    QList<int> places;  // each row's place in its whole division (model/Places.h)

    friend bool operator==(const AwardSection&, const AwardSection&) = default;
};

// The sections of one page, in title order.
using AwardPage = QList<AwardSection>;

// The height estimate of a page split.
struct AwardPageMetrics {
    double sectionBase = 70; // a division's title and spacing
    double perRow = 28;      // each athlete
    double budget = 700;     // what one page holds

    double cost(qsizetype rows) const { return sectionBase + perRow * double(rows); }
};

// The printed pages' estimate: 70 + 28 per athlete within 700 points.
inline constexpr AwardPageMetrics kPrintedAwardMetrics{70, 28, 700};
// The on-screen preview's estimate: 90 + 24 per athlete within 700 points.
inline constexpr AwardPageMetrics kScreenAwardMetrics{90, 24, 700};

// The most rows of one division a page holds: 22 printed, 25 on screen.
int awardRunLength(const AwardPageMetrics& metrics);

// The sections whole, in title order.
AwardPage wholeSections(const AwardDivisions& divisions);

// The divisions split into pages. No divisions give no page.
QList<AwardPage> paginateAwardDivisions(const AwardDivisions& divisions, const AwardPageMetrics& metrics);

// The place label of the place that begins at a list position counted from
// 0: the gold, silver and bronze medals for the first three, then the
// position + 1. Scores the awards show alike share a place (model/Places.h),
// so two golds are followed by a bronze.
QString awardPlaceLabel(qsizetype position);

// Items packed onto pages in order: an item that would take the running
// height above `budget` starts a new page unless the page is still empty.
// No items give no page.
template <class T, class Cost>
QList<QList<T>> packIntoPages(const QList<T>& items, Cost cost, double budget)
{
    QList<QList<T>> pages;
    QList<T> current;
    double height = 0;
    for (const T& item : items) {
        const double itemCost = cost(item);
        if (height + itemCost > budget && !current.isEmpty()) {
            pages.push_back(current);
            current.clear();
            height = 0;
        }
        current.push_back(item);
        height += itemCost;
    }
    if (!current.isEmpty())
        pages.push_back(current);
    return pages;
}

} // namespace corvexa
