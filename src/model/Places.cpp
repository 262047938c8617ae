/*
 * Hands out places by carrying a count through a best-first list, and binds the header's templates
 * to RankedAthlete entries.
 */
#include "model/Places.h"

namespace corvexa {

int PlaceCounter::next(const ShownScore& score)
{
    ++count_;
    // Without the count_ test a first entry could tie with the default-made last_.
    tied_ = count_ > 1 && score == last_;
    // A tie keeps place_ while count_ still grows: 9.8, 9.6, 9.6, 9.5 give 1, 2, 2, 4.
    if (!tied_)
        place_ = count_;
    last_ = score;
    return place_;
}

QList<int> sharedPlaces(const QList<RankedAthlete>& ranking, ScoreList list)
{
    return sharedPlaces(ranking, [list](const RankedAthlete& r) { return ShownScore(r.score, list); });
}

void orderForPlaces(QList<RankedAthlete>& ranking, ScoreList list)
{
    orderForPlaces(
        ranking, [](const RankedAthlete& r) { return r.athlete().isScratched; },
        [list](const RankedAthlete& r) { return ShownScore(r.score, list); });
}

} // namespace corvexa
