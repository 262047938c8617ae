#pragma once
// What the director's choices of which entry counts leave open to her, read
// from the score book as it stands: which entries a choice holds in their
// place while she can still change it, and which entries a choice keeps out
// while they can still count.

#include <QHash>
#include <QUuid>

#include <optional>

#include "model/ScoreLog.h"

namespace corvexa {

class ScoreBook;

// The entry a choice keeps out of its place, as the choice keeps it (with
// the corrections taken since), while it can still count: what the choice
// kept still stands, so a change of the choice would count it. None
// otherwise, also while its question is asked anew.
const ScoreLog* keptOutEntry(const ScoreBook& book, const QUuid& id);

// Whether the latest choice on the question of `question` holds `entryID`
// in its place (counted, or kept over the entry asked about), while the
// director can still change it: the entry stands there and the question is
// not asked anew.
bool choiceHolds(const ScoreBook& book, const QUuid& question, const QUuid& entryID);

// Every entry a choice holds in its place while it can change, with the
// entry of that question (of two choices keeping one entry, the later's).
// Goes over the choices made.
QHash<QUuid, QUuid> changeableChoices(const ScoreBook& book);

// Whether the entry was taken and counts no more (replaced in its place,
// kept out by a choice, or asked about and settled): of the latest ones the
// book keeps. Goes over them.
bool countsNoMore(const ScoreBook& book, const QUuid& id);

} // namespace corvexa
