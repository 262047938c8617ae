#pragma once
// Places in a ranking: the one rule of every list that shows a place (the
// individual and team awards on screen and on paper, the official results
// and their CSV, the public results document and its preview).
//
// A list runs best first. Equal scores share the place of the first of them
// and the next score takes its own position: 9.70, 9.70, 9.50 are placed 1,
// 1, 3. Scores are compared as the list shows them (model/ShownScore.h):
// two entries share a place exactly when the list prints the same score for
// them, and a list is ordered by what it prints, so that entries printing
// alike keep the list's own order among themselves (the roster's, or the
// last names'), never one the printed scores do not show.
//
// A scratched athlete takes no place. The lists that still show her put her
// after every athlete who is placed (orderForPlaces), so she never stands
// ahead of one who is not scratched.

#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

#include "model/RankedAthlete.h"
#include "model/ShownScore.h"

namespace corvexa {

// Hands out the places of a list ranked best first, one entry at a time.
class PlaceCounter {
public:
    // The place of the next entry, whose score the list shows as `score`
    // (1 for the first).
    int next(const ShownScore& score);
    // Whether the entry placed last shares its place with the one before it.
    bool tied() const { return tied_; }
    // How many entries have been placed.
    int count() const { return count_; }

private:
    int count_ = 0;
    int place_ = 0;
    ShownScore last_;
    bool tied_ = false;
};

// The places of a list ranked best first, each entry's shown score read by
// `shown`.
template <class T, class Shown>
QList<int> sharedPlaces(const QList<T>& ranked, Shown shown)
{
    QList<int> places;
    places.reserve(ranked.size());
    PlaceCounter counter;
    for (const T& entry : ranked)
        places.push_back(counter.next(shown(entry)));
    return places;
}
QList<int> sharedPlaces(const QList<RankedAthlete>& ranking, ScoreList list);

// A list in the order its places are given: entries of athletes who are
// not scratched by the score the list shows, best first, then the scratched
// ones by it; entries showing the same score keep their order (a stable
// sort). Each entry's shown score is worked out once.
template <class T, class Scratched, class Shown>
void orderForPlaces(QList<T>& list, Scratched isScratched, Shown shown)
{
    struct Key {
        bool scratched;
        ShownScore score;
        qsizetype at;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        keys.push_back({bool(isScratched(list.at(i))), shown(list.at(i)), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.scratched != b.scratched)
            return !a.scratched;
        return a.score > b.score;
    });
    QList<T> ordered;
    ordered.reserve(list.size());
    for (const Key& key : keys)
        ordered.push_back(std::move(list[key.at]));
    list = std::move(ordered);
}
void orderForPlaces(QList<RankedAthlete>& ranking, ScoreList list);

// What a list that shows scratched athletes writes in their place column.
inline constexpr const char* kScratchedPlace = "DQ";

} // namespace corvexa
