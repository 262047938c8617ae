#include "printing/AwardPageSplit.h"

#include <algorithm>
#include <cmath>

#include "model/Places.h"

namespace corvexa {

int awardRunLength(const AwardPageMetrics& metrics)
{
    if (metrics.perRow <= 0)
        return 1;
    return std::max(1, int(std::floor((metrics.budget - metrics.sectionBase) / metrics.perRow)));
}

AwardPage wholeSections(const AwardDivisions& divisions)
{
    AwardPage sections;
    for (auto it = divisions.cbegin(); it != divisions.cend(); ++it)
        sections.push_back(AwardSection{it.key(), it.value(), 0, sharedPlaces(it.value(), ScoreList::awards)});
    return sections;
}

QList<AwardPage> paginateAwardDivisions(const AwardDivisions& divisions, const AwardPageMetrics& metrics)
{
    // A division that fits on a page stays whole; a taller one becomes runs
    // that each fit. A full run cannot share a page with anything, so it
    // always opens a page of its own.
    const int run = awardRunLength(metrics);
    QList<AwardSection> sections;
    for (auto it = divisions.cbegin(); it != divisions.cend(); ++it) {
        const QList<RankedAthlete>& rows = it.value();
        const QList<int> places = sharedPlaces(rows, ScoreList::awards);
        if (metrics.cost(rows.size()) <= metrics.budget) {
            sections.push_back(AwardSection{it.key(), rows, 0, places});
            continue;
        }
        for (qsizetype at = 0; at < rows.size(); at += run)
            sections.push_back(AwardSection{it.key(), rows.mid(at, run), int(at), places.mid(at, run)});
    }
    return packIntoPages(sections, [&](const AwardSection& s) { return metrics.cost(s.rows.size()); },
                         metrics.budget);
}

QString awardPlaceLabel(qsizetype position)
{
    switch (position) {
    case 0: return QStringLiteral("\U0001F947");
    case 1: return QStringLiteral("\U0001F948");
    case 2: return QStringLiteral("\U0001F949");
    default: return QString::number(position + 1);
    }
}

} // namespace corvexa
