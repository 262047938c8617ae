#pragma once
// The changes of a list since a revision, so that a reader keeping its own
// copy changes only what changed: each change raises the revision by one;
// a reset (the list replaced or emptied) drops the trail, and so does
// falling too far behind, where the reader reads the whole list again.

#include <QList>
#include <QtGlobal>

#include <optional>

namespace corvexa {

template <class Change>
class ChangeTrail {
public:
    // At most this many changes are kept.
    static constexpr qsizetype maxKept = 8192;

    quint64 revision() const { return revision_; }

    void note(const Change& change)
    {
        if (changes_.size() >= maxKept) {
            // The oldest half goes; a reader that far behind reads the whole list.
            const qsizetype dropped = maxKept / 2;
            changes_.remove(0, dropped);
            base_ += quint64(dropped);
        }
        changes_.push_back(change);
        ++revision_;
    }

    void reset()
    {
        ++revision_;
        base_ = revision_;
        changes_.clear();
    }

    // The changes after the revision, in order; none when a reset came
    // since, or the changes since are no longer all kept.
    std::optional<QList<Change>> since(quint64 revision) const
    {
        if (revision < base_ || revision > revision_)
            return std::nullopt;
        return changes_.mid(qsizetype(revision - base_));
    }

private:
    quint64 revision_ = 0;
    // The revision before changes_.first(): a reset sets it, a trimmed
    // trail raises it.
    quint64 base_ = 0;
    QList<Change> changes_;
};

} // namespace corvexa
