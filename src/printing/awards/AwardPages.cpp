/*
 * Lays divisions out in two passes: paginateDivisions() first cuts tall divisions into runs that
 * fit a page, then fills pages with the runs in order. Both passes measure with estimatedHeight(),
 * so a run that passes the first fits an empty page in the second.
 */
#include "printing/awards/AwardPages.h"

#include <cmath>

namespace corvexa {

namespace awardpages {

qreal estimatedHeight(qsizetype rows)
{
    return kDivisionHeight + kRowHeight * qreal(rows);
}

int maxRowsPerPage(qreal budget)
{
    // A budget below 98 points would give no row; the minimum of 1 keeps the splitting loop
    // advancing.
    return std::max(1, int(std::floor((budget - kDivisionHeight) / kRowHeight)));
}

} // namespace awardpages

QList<AwardPage> paginateDivisions(const AwardDivisions& divisions, qreal budget)
{
    // Runs of a division that fits a page are the whole division.
    QList<AwardPageSection> runs;
    const int maxRows = awardpages::maxRowsPerPage(budget);
    for (auto it = divisions.cbegin(); it != divisions.cend(); ++it) {
        const QList<RankedAthlete>& list = it.value();
        if (awardpages::estimatedHeight(list.size()) <= budget) {
            runs.push_back({it.key(), list, 0});
            continue;
        }
        // 50 athletes at 22 rows give runs starting at 0, 22 and 44; the start is kept so that
        // places number on.
        for (qsizetype at = 0; at < list.size(); at += maxRows)
            runs.push_back({it.key(), list.mid(at, maxRows), int(at)});
    }

    QList<AwardPage> pages;
    AwardPage current;
    qreal height = 0;
    for (AwardPageSection& run : runs) {
        const qreal cost = awardpages::estimatedHeight(run.rows.size());
        // Divisions of 10, 8 and 5 athletes cost 350, 294 and 210: the first two share a page at
        // 644, the third starts another. The isEmpty() test prevents a blank page before a run
        // that exceeds the budget alone.
        if (height + cost > budget && !current.isEmpty()) {
            pages.push_back(std::move(current));
            // A moved-from list has no guaranteed content, so it is reset before reuse.
            current = {};
            height = 0;
        }
        current.push_back(std::move(run));
        height += cost;
    }
    if (!current.isEmpty())
        pages.push_back(std::move(current));
    return pages;
}

// Nothing is split or measured here, so each section starts at index 0.
AwardPage wholeDivisions(const AwardDivisions& divisions)
{
    AwardPage page;
    for (auto it = divisions.cbegin(); it != divisions.cend(); ++it)
        page.push_back({it.key(), it.value(), 0});
    return page;
}

QString awardPlaceLabel(int index)
{
    switch (index) {
    case 0: return QStringLiteral("🥇");
    case 1: return QStringLiteral("🥈");
    case 2: return QStringLiteral("🥉");
    default: return QString::number(index + 1);
    }
}

} // namespace corvexa
