/*
 * Answers what the director can still change by looking up the book's latest choice on a question
 * and checking it against the entries and open questions of the moment. Nothing is stored here, so
 * each answer holds only until the book changes.
 */
#include "model/ScoreChoices.h"

#include "model/ScoreBook.h"

namespace corvexa {

const ScoreLog* keptOutEntry(const ScoreBook& book, const QUuid& id)
{
    const ScoreChoice* latest = book.latestChoiceOf(id);
    if (!latest || latest->entryCounts || latest->standing.id.isNull() || book.openQuestions().find(id)
        || !book.find(latest->standing.id))
        return nullptr;
    return &latest->entry;
}

bool choiceHolds(const ScoreBook& book, const QUuid& question, const QUuid& entryID)
{
    const ScoreChoice* latest = book.latestChoiceOf(question);
    if (!latest || entryID.isNull())
        return false;
    const QUuid& holds = latest->entryCounts ? latest->entry.id : latest->standing.id;
    return holds == entryID && book.find(entryID) && !book.openQuestions().find(question);
}

QHash<QUuid, QUuid> changeableChoices(const ScoreBook& book)
{
    QHash<QUuid, QUuid> held;
    for (const ScoreChoice& choice : book.choices()) {
        // Compared by address: latestChoiceOf must point into the very list choices() gives, or no
        // choice would match.
        if (book.latestChoiceOf(choice.entry.id) != &choice)
            continue;
        const QUuid& holds = choice.entryCounts ? choice.entry.id : choice.standing.id;
        if (choiceHolds(book, choice.entry.id, holds))
            held.insert(holds, choice.entry.id);
    }
    return held;
}

bool countsNoMore(const ScoreBook& book, const QUuid& id)
{
    return book.order().answered.contains(id);
}

} // namespace corvexa
