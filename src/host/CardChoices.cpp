#include "host/CardChoices.h"

namespace corvexa {

CardChoices::CardChoices(Choose choose, std::function<void()> sliceDone)
    : choose_(std::move(choose))
    , sliceDone_(std::move(sliceDone))
{
    next_.setSingleShot(true);
    next_.setInterval(0);
    QObject::connect(&next_, &QTimer::timeout, [this] { runSlice(); });
}

qsizetype CardChoices::start(const ScoreQuestionStore::Group& card, QList<QUuid> entries, bool entryCounts)
{
    const qsizetype count = entries.size();
    if (count == 0) {
        runs_.erase(card);
        return 0;
    }
    runs_[card] = Run{std::move(entries), 0, entryCounts};
    runSlice();
    return count;
}

void CardChoices::clear()
{
    runs_.clear();
    next_.stop();
}

void CardChoices::runSlice()
{
    // A choice's signals may start another answer: it waits for the next turn.
    if (inSlice_) {
        next_.start();
        return;
    }
    inSlice_ = true;
    // One slice in all, shared by the cards being answered, card after card.
    bool made = false;
    for (qsizetype budget = kSlice; budget > 0 && !runs_.empty(); --budget) {
        const auto run = runs_.begin();
        const QUuid id = run->second.entries.at(run->second.next++);
        const bool entryCounts = run->second.entryCounts;
        if (run->second.next >= run->second.entries.size())
            runs_.erase(run);
        made = choose_(id, entryCounts) || made;
    }
    inSlice_ = false;
    if (!runs_.empty())
        next_.start();
    if (made && sliceDone_)
        sliceDone_();
}

} // namespace corvexa
