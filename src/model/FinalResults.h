#pragma once
// The meet's final results, and the one rule of what a final is: whether an
// athlete has a final on an event, and its score, as rotation, the lineup
// and every results list (the awards on screen and on paper, the official
// results and their CSV, the public document) read it.
//
// A final is the athlete's first result on the event (a list holds at most
// one per athlete and event; should it hold two, the first counts) when it
// is finalized: written for a final the score book made (a judge asked for
// it, or a correction made it, and the entries gave a score), whatever the
// path that wrote it: the live intake, a restore of the snapshot and the
// score journal, or an opened project. Any score from 0 up counts, 0.00 too
// (a balked vault is a score the judges gave, and the athlete takes her
// place with it, last).
// A result that is not finalized is no final, whatever its score: two
// judges' scores that nobody finalized (made again from the entries after a
// restore, as while the meet ran), or a neutral deduction that came before
// any final. Nor is a result whose score is not a number or is below 0: the
// athlete takes no place on the event anywhere.
//
// The list is looked up by athlete and event through an index kept with it:
// results appended join it, any other change makes it again.

#include <QHash>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/ChangeTrail.h"
#include "model/EventType.h"
#include "model/FinalResult.h"
#include "model/ResultRow.h"

namespace corvexa {

class FinalResults {
public:
    // The rule above for one result, the first of its athlete and event.
    static std::optional<double> finalOf(const FinalResult& first);

    const QList<FinalResult>& list() const { return results_; }
    // Replaces the whole list; the trail of changes starts again.
    void replace(const QList<FinalResult>& results);

    // The athlete's first result on the event, null when none.
    const FinalResult* find(const QUuid& athleteID, EventType event) const;
    // The athlete's final on the event (the rule above), none when she has none.
    std::optional<double> finalOf(const QUuid& athleteID, EventType event) const;
    bool hasFinal(const QUuid& athleteID, EventType event) const { return finalOf(athleteID, event).has_value(); }
    // The sum of the athlete's finals, over her events in the results' order.
    double finalSum(const QUuid& athleteID) const;

    // A final accepted: the result replaces the athlete's first one on its
    // event in place, or is appended.
    void put(const FinalResult& result);
    // A judge's neutral deduction for the athlete on the event: her result
    // there takes it; without one a result not finalized, of 0, holds it
    // (`placeholder` gives its id, time and session).
    void setDeduction(const FinalResult& placeholder);
    // Takes out every result of the session; how many went.
    qsizetype removeSession(const QUuid& sessionID);

    // What changed since a revision: the athlete of each result put in or
    // changed, in order; none when the list was replaced or cut since, or
    // too many changes came.
    quint64 revision() const { return changes_.revision(); }
    std::optional<QList<QUuid>> changesSince(quint64 revision) const { return changes_.since(revision); }

private:
    // The position of the athlete's first result on the event, -1 when none.
    qsizetype position(const QUuid& athleteID, EventType event) const;
    void index(bool whole) const;

    QList<FinalResult> results_;
    mutable QHash<AthleteEventKey, qsizetype> first_;
    mutable QHash<QUuid, QList<qsizetype>> byAthlete_; // positions, in order
    mutable qsizetype indexedSize_ = -1;
    ChangeTrail<QUuid> changes_;
};

} // namespace corvexa
