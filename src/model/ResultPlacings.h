#pragma once
// Who is placed where in the results: the one function every results list
// reads (the awards on screen and on paper, the official results and their
// CSV, the public results document and its preview), so that no list
// places an athlete another leaves out, nor puts her in another division or
// another place.
//
//  - who: the athletes of the roster (of the session, when one is given)
//    with a final on the event (EventScoreLookup, by the rule of
//    model/FinalResults.h), or, for the all-around, with a final on every scoring event
//    of the meet; a roster holding an id twice counts its first entry. An
//    athlete with one judge's score, or whose meet ended before she reached
//    an event, has no place there, nor in the all-around (no partial
//    totals: the all-around ranks like with like);
//  - where: her award division (awardDivision: the age category, or
//    "Unassigned" when she has none, and the level without "Level ");
//    divisions in plain text order of the age division, then the level;
//  - place: within the division, best first by the score the list shows
//    (model/ShownScore.h), scores shown alike sharing a place
//    (model/Places.h); shown alike, the roster's order, and for the
//    all-around first the last names in the locale's order ignoring case;
//  - scratched and disqualified athletes take no place: the lists that show
//    them list them after the division's placed athletes.

#include <QList>

#include <optional>

#include "model/AwardRankings.h"
#include "model/MeetSession.h"
#include "model/ShownScore.h"

namespace corvexa {

struct DivisionPlacings {
    AwardDivision division;
    QList<RankedAthlete> placed; // best first; the score is the event's, or the all-around total
    QList<int> places;           // each placed athlete's place, 1 for the first
    QList<RankedAthlete> unplaced; // scratched or disqualified athletes with the finals, no place

    // Every athlete the division lists: the placed ones, then the others.
    QList<RankedAthlete> listed() const { return placed + unplaced; }
};

// The order of divisions in every list: age division, then level, in plain
// text order.
bool divisionBefore(const AwardDivision& a, const AwardDivision& b);

// The divisions with an athlete in them for the event (none: the
// all-around) and scope (none: the full meet), placed by the scores as
// `list` shows them.
QList<DivisionPlacings> resultPlacings(const RankingSources& sources, std::optional<EventType> event,
                                       const std::optional<MeetSession>& session, ScoreList list);

// The events an all-around place needs: the scoring events, each once.
QList<EventType> allAroundEvents(const QList<EventType>& scoringEvents);

} // namespace corvexa
