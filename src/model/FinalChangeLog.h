#pragma once
// The changes of made finals the host keeps, oldest first and at most
// maxKept of them (the oldest go first), with the latest change each entry
// made among those kept, found by the entry's id. Both stay within the
// bound: an entry whose last kept change went is forgotten with it.

#include <QHash>
#include <QList>
#include <QUuid>

#include "model/ScoreChange.h"

namespace corvexa {

class FinalChangeLog {
public:
    static constexpr qsizetype maxKept = 20000;

    const QList<FinalChange>& changes() const { return changes_; }
    // Keeps the change, the oldest going when more than maxKept are kept.
    void add(const FinalChange& change);
    // The changes of a loaded meet (the last maxKept of them).
    void set(const QList<FinalChange>& changes);
    void clear();
    // The latest kept change the entry with this id made, none when none
    // is kept; valid until the next change of the log.
    const FinalChange* latestBy(const QUuid& entryID) const;
    // How many entries have a kept change (never more than the changes kept).
    qsizetype entriesWithChanges() const { return latestByEntry_.size(); }

private:
    QList<FinalChange> changes_;
    // Each change has a number, one more than the change before it; the
    // first kept has firstNumber_.
    quint64 firstNumber_ = 0;
    QHash<QUuid, quint64> latestByEntry_;
    void dropOldest();
};

} // namespace corvexa
