#pragma once
// Places in a ranking: the one rule of every list that shows a place (the
// individual and team awards on screen and on paper, the official results
// and their CSV, the public results document and its preview).
//
// A list runs best first. Equal scores share the place of the first of them
// and the next score takes its own position: 9.70, 9.70, 9.50 are placed 1,
// 1, 3. Two scores are equal when they agree to the thousandth, the
// precision results are written with: the means and sums of judge values
// that are equal on paper can differ in the last bits of a double ((9.6 +
// 9.8) / 2 against (9.7 + 9.7) / 2), and would otherwise be placed apart
// under one printed score.
//
// A scratched athlete takes no place. The lists that still show her put her
// after every athlete who is placed (orderForPlaces), so she never stands
// ahead of one who is not scratched.

#include <QList>
#include <QString>

#include <algorithm>

#include "model/RankedAthlete.h"

namespace corvexa {

// Whether two scores share a place.
bool sameRankScore(double a, double b);

// Hands out the places of a list ranked best first, one entry at a time.
class PlaceCounter {
public:
    // The place of the next entry, whose score is `score` (1 for the first).
    int next(double score);
    // Whether the entry placed last shares its place with the one before it.
    bool tied() const { return tied_; }
    // How many entries have been placed.
    int count() const { return count_; }

private:
    int count_ = 0;
    int place_ = 0;
    double last_ = 0;
    bool tied_ = false;
};

// The places of a list ranked best first, each entry's score read by `score`.
template <class T, class Score>
QList<int> sharedPlaces(const QList<T>& ranked, Score score)
{
    QList<int> places;
    places.reserve(ranked.size());
    PlaceCounter counter;
    for (const T& entry : ranked)
        places.push_back(counter.next(score(entry)));
    return places;
}
QList<int> sharedPlaces(const QList<RankedAthlete>& ranking);

// A list in the order its places are given: entries of athletes who are
// not scratched by score, best first, then the scratched ones by score;
// equal entries keep their order (a stable sort).
template <class T, class Scratched, class Score>
void orderForPlaces(QList<T>& list, Scratched isScratched, Score score)
{
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
        const bool x = isScratched(a);
        if (x != isScratched(b))
            return !x;
        return score(a) > score(b);
    });
}
void orderForPlaces(QList<RankedAthlete>& ranking);

// What a list that shows scratched athletes writes in their place column.
inline constexpr const char* kScratchedPlace = "DQ";

} // namespace corvexa
