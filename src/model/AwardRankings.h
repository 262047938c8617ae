#pragma once
// Award rankings: athletes ordered by their score on one event or by their
// all-around total, and rankings split into award groups by age division and
// level. Pure functions of the lists they are given; the host controller
// passes its roster, final results, judge entries and scoring events.

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/EventType.h"
#include "model/FinalResult.h"
#include "model/MeetSession.h"
#include "model/RankedAthlete.h"
#include "model/ResultRow.h"
#include "model/ScoreLog.h"

namespace corvexa {

// What the rankings read. QList shares its data, so filling one costs no copy.
struct RankingSources {
    QList<Athlete> athletes;        // the roster in its stored order
    QList<FinalResult> finalResults;
    QList<ScoreLog> scoreLogs;      // every judge entry
    QList<EventType> scoringEvents; // the meet's scoring events
    // An athlete's entries on an event in the order of scoreLogs, from an
    // index kept by whoever holds them. When empty, scoreLogs is gone
    // through instead.
    std::function<QList<const ScoreLog*>(const QUuid& athleteID, EventType event)> entriesOf;
    // The athlete's final on the event (FinalResults::finalOf), none when
    // she has none, from an index kept by whoever holds the results. When
    // empty, finalResults is gone through once instead, by the same rule.
    std::function<std::optional<double>(const QUuid& athleteID, EventType event)> finalScoreOf;
};

// An athlete's final on an event as every results list counts it, by the
// one rule of model/FinalResults.h: her first final result there, finalized
// (0.00 too), or made again from two judges' scores above 0. An athlete with
// one judge's score, or with only a neutral deduction (a result of 0 not
// finalized), or with nothing, has no final and takes no place on the event
// in any list. The same rule holds for the lineup (host/Lineup.h), the
// official results and their CSV, the public document, and the awards on
// screen and on paper (model/ResultPlacings.h).
class EventScoreLookup {
public:
    enum class Reach { fewAthletes, wholeRoster };
    EventScoreLookup(const RankingSources& sources, const QList<EventType>& events,
                     Reach reach = Reach::fewAthletes);
    std::optional<double> score(const QUuid& athleteID, EventType event) const;

private:
    const RankingSources& sources_;
    QHash<AthleteEventKey, double> finals_; // without the sources' own lookup
};

// The key of an award group.
struct AwardDivision {
    QString ageDivision; // the age category, "Unassigned" when the athlete has none
    QString level;       // the level without the word "Level "

    friend bool operator==(const AwardDivision&, const AwardDivision&) = default;
};
inline size_t qHash(const AwardDivision& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.ageDivision, key.level);
}
AwardDivision awardDivision(const Athlete& athlete);

using AwardGroups = QHash<AwardDivision, QList<RankedAthlete>>;

// The athletes with a final on the event (EventScoreLookup), best first by
// the score the awards show (model/ShownScore.h); athletes shown alike keep
// the roster order. The entries carry their scores at full precision.
// Scratched athletes and, with a session, athletes outside it are left out.
QList<RankedAthlete> rankedAthletes(const RankingSources& sources, EventType event,
                                   const std::optional<MeetSession>& session = std::nullopt);

// rankedAthletes keyed by athlete id. Should the roster hold an id twice, its
// first (better placed) entry is kept.
QHash<QUuid, RankedAthlete> eventScoresByAthlete(const RankingSources& sources, EventType event,
                                                const std::optional<MeetSession>& session = std::nullopt);

// The athletes with a final on every scoring event, by their total over those
// events (the sum at full precision, ranked as the awards show it), best
// first; totals shown alike by last name in the current locale's order,
// ignoring case.
QList<RankedAthlete> allAroundRanking(const RankingSources& sources,
                                     const std::optional<MeetSession>& session = std::nullopt);

// The ranking split by award division; each group keeps the ranking order.
AwardGroups groupByAwardDivision(const QList<RankedAthlete>& ranking);

AwardGroups allAroundAwardGroups(const RankingSources& sources,
                                 const std::optional<MeetSession>& session = std::nullopt);

} // namespace corvexa
