#pragma once
// The director's one answer for a whole card ("count all from <device>" /
// "keep all"): the same choice on every question open of one device on one
// event. A card may hold thousands of questions (a device's queue after a
// long time away), so the answer is made a slice at a time: the first slice
// at once, the next on each later turn of the event loop, so that the main
// thread is never held for the whole card and the judges' messages are
// taken in between. Each question is still one choice of its own, in the
// card's order (journaled, then told). A question closed meanwhile (a later
// entry settled it, or the director chose it alone) is passed over; a new
// answer on the same card replaces what was left of the one before.

#include <QList>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <map>

#include "model/ScoreQuestionStore.h"

namespace corvexa {

class CardChoices {
public:
    // Makes one choice; false when it made none (the question is no longer
    // open). `sliceDone` runs after each slice that made a choice.
    using Choose = std::function<bool(const QUuid& entryID, bool entryCounts)>;
    CardChoices(Choose choose, std::function<void()> sliceDone);

    // How many questions one turn of the event loop answers at most.
    static constexpr qsizetype kSlice = 200;

    // Answers the card's questions (oldest first), the first slice now;
    // how many it takes.
    qsizetype start(const ScoreQuestionStore::Group& card, QList<QUuid> entries, bool entryCounts);
    // Whether part of an answer on the card is still to be made.
    bool isAnswering(const ScoreQuestionStore::Group& card) const { return runs_.count(card) > 0; }
    bool isIdle() const { return runs_.empty(); }
    // Drops every answer still being made (another meet, or the meet read
    // again from a file).
    void clear();

private:
    struct Run {
        QList<QUuid> entries;
        qsizetype next = 0;
        bool entryCounts = false;
    };
    void runSlice();

    Choose choose_;
    std::function<void()> sliceDone_;
    std::map<ScoreQuestionStore::Group, Run> runs_;
    bool inSlice_ = false;
    QTimer next_;
};

} // namespace corvexa
