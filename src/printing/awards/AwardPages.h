#pragma once
// Award pages: the ranked divisions of one awards selection laid out on A4
// pages.
//
// A division is a title with its ranked list, best first; places are list
// positions (no shared places). Divisions go onto pages in title order, a
// division costing 70 points plus 28 per athlete against a budget of 700 per
// page: a division that does not fit on the current page starts a new one.
// A division too tall for any page (more than 22 athletes) continues on the
// following pages in runs of at most 22 rows, each run under the division's
// title again and numbered on from the run before. The same split serves the
// screen and the printer.

#include <QList>
#include <QMap>
#include <QString>

#include "model/RankedAthlete.h"

namespace corvexa {

// Division title → ranked athletes, best first. Titles are kept in plain,
// case-sensitive text order (upper-case before lower-case).
using AwardDivisions = QMap<QString, QList<RankedAthlete>>;

// One division, or one run of it, on a page.
struct AwardPageSection {
    QString title;
    QList<RankedAthlete> rows;
    int firstIndex = 0; // the list position of rows[0] in the whole division
};

// The sections of one page, top to bottom.
using AwardPage = QList<AwardPageSection>;

namespace awardpages {
inline constexpr qreal kPageWidth = 595;
inline constexpr qreal kPageHeight = 842;
inline constexpr qreal kHeightBudget = 700;
inline constexpr qreal kDivisionHeight = 70;
inline constexpr qreal kRowHeight = 28;

// The estimated height of a division (or run) of `rows` athletes.
qreal estimatedHeight(qsizetype rows);
// The most rows one page takes: (700 − 70) / 28 = 22.
int maxRowsPerPage(qreal budget = kHeightBudget);
} // namespace awardpages

// The pages of `divisions` within `budget` points each; no divisions give no
// pages.
QList<AwardPage> paginateDivisions(const AwardDivisions& divisions, qreal budget = awardpages::kHeightBudget);

// The whole divisions as the sections of one page, in title order.
AwardPage wholeDivisions(const AwardDivisions& divisions);

// The place shown for list position `index`: the gold, silver and bronze
// medals for 0, 1 and 2, then the number index + 1.
QString awardPlaceLabel(int index);

} // namespace corvexa
