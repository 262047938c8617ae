#include "model/Places.h"

#include <cmath>

namespace corvexa {

bool sameRankScore(double a, double b)
{
    return a == b || std::round(a * 1000.0) == std::round(b * 1000.0);
}

int PlaceCounter::next(double score)
{
    ++count_;
    tied_ = count_ > 1 && sameRankScore(score, last_);
    if (!tied_)
        place_ = count_;
    last_ = score;
    return place_;
}

QList<int> sharedPlaces(const QList<RankedAthlete>& ranking)
{
    return sharedPlaces(ranking, [](const RankedAthlete& r) { return r.score; });
}

void orderForPlaces(QList<RankedAthlete>& ranking)
{
    orderForPlaces(
        ranking, [](const RankedAthlete& r) { return r.athlete().isScratched; },
        [](const RankedAthlete& r) { return r.score; });
}

} // namespace corvexa
