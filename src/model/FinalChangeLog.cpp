/*
 * Numbers every change so that positions survive the list's sliding: a change stands at its number
 * minus firstNumber_, and dropping the oldest raises firstNumber_ without rewriting the numbers
 * held in the hash.
 */
#include "model/FinalChangeLog.h"

namespace corvexa {

void FinalChangeLog::add(const FinalChange& change)
{
    latestByEntry_.insert(change.entryID, firstNumber_ + quint64(changes_.size()));
    changes_.push_back(change);
    while (changes_.size() > maxKept)
        dropOldest();
}

void FinalChangeLog::dropOldest()
{
    // The oldest change is an entry's latest only when that entry made no
    // change since.
    const auto latest = latestByEntry_.constFind(changes_.constFirst().entryID);
    // With firstNumber_ at 5, an entry whose latest change is 9 keeps its record when change 5
    // goes; a record still saying 5 is erased.
    if (latest != latestByEntry_.cend() && *latest == firstNumber_)
        latestByEntry_.erase(latest);
    changes_.removeFirst();
    ++firstNumber_;
}

void FinalChangeLog::set(const QList<FinalChange>& changes)
{
    // This also puts firstNumber_ back to 0, which lets the loop below store plain positions as
    // numbers.
    clear();
    changes_ = changes.size() > maxKept ? changes.mid(changes.size() - maxKept) : changes;
    latestByEntry_.reserve(changes_.size());
    for (qsizetype i = 0; i < changes_.size(); ++i)
        latestByEntry_.insert(changes_.at(i).entryID, quint64(i));
}

void FinalChangeLog::clear()
{
    changes_.clear();
    latestByEntry_.clear();
    firstNumber_ = 0;
}

const FinalChange* FinalChangeLog::latestBy(const QUuid& entryID) const
{
    const auto found = latestByEntry_.constFind(entryID);
    if (found == latestByEntry_.cend() || *found < firstNumber_)
        return nullptr;
    const quint64 at = *found - firstNumber_;
    return at < quint64(changes_.size()) ? &changes_.at(qsizetype(at)) : nullptr;
}

} // namespace corvexa
