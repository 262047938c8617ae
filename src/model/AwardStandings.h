#pragma once
// Award standings kept between changes: the athletes of one award mode (one
// event, or the all-around over the scoring events) and one scope, ranked
// within their award divisions in the order rankedAthletes or
// allAroundRanking gives (by the scores the awards show), split as
// groupByAwardDivision splits them.
//
// Built once from the ranking sources. After that, only the athletes whose
// judge entries or final results changed are worked out again and moved in
// their division, so a score costs the same in a meet of any size. A change
// of the roster, the scoring events or the scope is a rebuild.

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>
#include <vector>

#include "model/AwardRankings.h"
#include "model/NameOrder.h"
#include "model/ShownScore.h"

namespace corvexa {

class AwardStandings {
public:
    // event: the event ranked; none for the all-around.
    AwardStandings(std::optional<EventType> event = std::nullopt, std::optional<MeetSession> session = std::nullopt);

    const std::optional<EventType>& event() const { return event_; }
    const std::optional<MeetSession>& session() const { return session_; }

    void rebuild(const RankingSources& sources);

    // Whether the roster is still the very copy the standings hold.
    bool holdsRoster(const QList<Athlete>& athletes) const { return roster_.isSharedWith(athletes); }
    // Takes the roster in place of the one built from when it ranks and
    // lists the same: the same athletes in the same order, with the same
    // names, scratches, age categories and levels. False when it does not
    // (rebuild then).
    bool adoptRoster(const QList<Athlete>& athletes);

    // An athlete moving in its division: its place there before and after
    // the change, each -1 where it is not ranked. Places count from 0, best
    // first; `from` is in the division as it was before this move, `to` as it
    // is after it (moves are applied one after another, in list order).
    // `ranked` is the moving athlete, with its score as this move places it
    // (where `to` >= 0): a list that follows the moves one by one writes the
    // row from it, since once all moves are done a later mover of the same
    // update may stand at `to`.
    struct Move {
        AwardDivision division;
        qsizetype from = -1;
        qsizetype to = -1;
        RankedAthlete ranked;
    };
    // Works the athletes' standings out again from the sources, which hold
    // the roster the standings were built from, and moves them. None when the
    // standings cannot follow one by one (the roster holds an id twice):
    // rebuild instead. Athletes not in the roster are passed over.
    std::optional<QList<Move>> update(const RankingSources& sources, const QList<QUuid>& athletes);

    // The divisions with someone ranked, and each one's athletes best first.
    QList<AwardDivision> divisions() const;
    qsizetype size(const AwardDivision& division) const;
    qsizetype totalSize() const;
    RankedAthlete at(const AwardDivision& division, qsizetype place) const;
    QList<RankedAthlete> ranking(const AwardDivision& division) const;
    AwardGroups groups() const;

private:
    struct Standing {
        bool ranked = false;
        double score = 0; // the event's score, or the all-around total
        ShownScore shown; // that score as the awards show it: what ranks
    };
    // Whether the entry at roster place a stands before the one at b.
    bool before(qsizetype a, qsizetype b) const;

    std::optional<EventType> event_;
    std::optional<MeetSession> session_;
    std::optional<QSet<QUuid>> members_;
    QList<EventType> events_;     // the events counted: the event, or the scoring events once each
    QList<Athlete> roster_;       // the roster built from
    QHash<QUuid, qsizetype> placeOf_;
    bool duplicateIDs_ = false;
    AwardGroups fallback_;        // the groups, when the roster holds an id twice
    QList<Standing> standings_;   // by roster place
    QHash<AwardDivision, std::vector<qsizetype>> order_; // roster places, best first
    NameOrder names_;
};

} // namespace corvexa
