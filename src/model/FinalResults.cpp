/*
 * Answers score lookups from an index that is built lazily over the list. Lookups by event go
 * through position(), which brings the index up to date, checks the hit against the list and
 * rebuilds once if it points elsewhere; finalSum() does the same over all of an athlete's
 * positions. put() and setDeduction() use that lookup to change or append, then note the athlete
 * in the trail. The index is mutable, so const lookups may write to it and concurrent readers need
 * a lock outside.
 */
#include "model/FinalResults.h"

#include <cmath>

namespace corvexa {

std::optional<double> FinalResults::finalOf(const FinalResult& first)
{
    const double score = first.finalScore;
    // NaN needs the isfinite test, since NaN < 0 is false and would pass the second one.
    if (!std::isfinite(score) || score < 0)
        return std::nullopt;
    if (!first.isFinalized)
        return std::nullopt;
    return score;
}

void FinalResults::replace(const QList<FinalResult>& results)
{
    results_ = results;
    indexedSize_ = -1;
    changes_.reset();
}

void FinalResults::index(bool whole) const
{
    // A negative size marks a dropped index, one above the list's size a list that shrank; both
    // start again from 0. Otherwise, with 10 indexed and 12 results, only positions 10 and 11 are
    // added.
    if (whole || indexedSize_ < 0 || indexedSize_ > results_.size()) {
        first_.clear();
        byAthlete_.clear();
        first_.reserve(results_.size());
        indexedSize_ = 0;
    }
    // Results are only appended between the changes that drop the index:
    // the new ones join it.
    for (qsizetype i = indexedSize_; i < results_.size(); ++i) {
        const FinalResult& result = results_.at(i);
        const AthleteEventKey key{result.athleteID, result.apparatus};
        if (!first_.contains(key)) // the first result of an athlete and event counts
            first_.insert(key, i);
        byAthlete_[result.athleteID].push_back(i);
    }
    indexedSize_ = results_.size();
}

qsizetype FinalResults::position(const QUuid& athleteID, EventType event) const
{
    index(false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = first_.constFind(AthleteEventKey{athleteID, event});
        if (found == first_.cend())
            return -1;
        if (*found < results_.size() && results_.at(*found).athleteID == athleteID
            && results_.at(*found).apparatus == event)
            return *found;
        index(true); // the results moved since
    }
    return -1;
}

const FinalResult* FinalResults::find(const QUuid& athleteID, EventType event) const
{
    const qsizetype at = position(athleteID, event);
    return at < 0 ? nullptr : &results_.at(at);
}

std::optional<double> FinalResults::finalOf(const QUuid& athleteID, EventType event) const
{
    const FinalResult* first = find(athleteID, event);
    return first ? finalOf(*first) : std::nullopt;
}

double FinalResults::finalSum(const QUuid& athleteID) const
{
    index(false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        double sum = 0;
        bool moved = false;
        // value() gives an empty list for an unknown athlete, so the sum is 0 and byAthlete_ gains
        // no key.
        for (qsizetype at : byAthlete_.value(athleteID)) {
            if (at >= results_.size() || results_.at(at).athleteID != athleteID) {
                moved = true;
                break;
            }
            const FinalResult& result = results_.at(at);
            // Only the first result of each event counts, by the rule.
            if (first_.value(AthleteEventKey{athleteID, result.apparatus}, -1) == at)
                sum += finalOf(result).value_or(0);
        }
        if (!moved)
            return sum;
        index(true); // the results moved since
    }
    return 0;
}

void FinalResults::put(const FinalResult& result)
{
    // Overwriting in place keeps the index right, because athlete and event stay the same; an
    // appended result joins it at the next lookup.
    if (const qsizetype at = position(result.athleteID, result.apparatus); at >= 0)
        results_[at] = result;
    else
        results_.push_back(result);
    changes_.note(result.athleteID);
}

void FinalResults::setDeduction(const FinalResult& placeholder)
{
    if (const qsizetype at = position(placeholder.athleteID, placeholder.apparatus); at >= 0) {
        results_[at].neutralDeduction = placeholder.neutralDeduction;
    } else {
        FinalResult result = placeholder;
        // Whatever score and flag the placeholder carries are overwritten, so finalOf() gives none
        // for it until put() replaces it with a finalized result.
        result.finalScore = 0;
        result.isFinalized = false;
        results_.push_back(result);
    }
    changes_.note(placeholder.athleteID);
}

qsizetype FinalResults::removeSession(const QUuid& sessionID)
{
    const qsizetype removed =
        results_.removeIf([&](const FinalResult& result) { return result.sessionID == sessionID; });
    // Removal shifts the positions of later results, so the index cannot be patched and is dropped
    // whole.
    indexedSize_ = -1;
    changes_.reset();
    return removed;
}

} // namespace corvexa
