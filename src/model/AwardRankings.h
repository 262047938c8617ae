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
    // index kept by whoever holds them, so that a ranking looks up each
    // athlete rather than going over every entry of the meet. When empty,
    // scoreLogs is gone through instead.
    std::function<QList<const ScoreLog*>(const QUuid& athleteID, EventType event)> entriesOf;
    // The score of the athlete's first final result on the event, none when
    // it has none, from an index kept by whoever holds the results, for the
    // lookups of a few athletes; a lookup of the whole roster goes through
    // finalResults once instead, as every lookup does when this is empty.
    std::function<std::optional<double>(const QUuid& athleteID, EventType event)> finalScoreOf;
};

// An athlete's score on an event as the rankings and the standings count
// it: its first final result of the event (in list order) counts first;
// otherwise any judge entry on the event ranks it with the event-score
// rule's score, 0 when the rule gives none; with neither it is not ranked on
// the event (none). A first final below 0, or not a number, is no score the
// rule gives: the athlete is not ranked on the event.
//
// A lookup for a few athletes reads the sources' own lookups where they
// have them. One for the whole roster goes through the final results once,
// in their order, and keeps each athlete's first final of every event: as
// many lookups in an index of every result would take each its own trip
// through memory. Entries are read through the sources' own lookup where
// there is one (only athletes without a final need them), otherwise from a
// table made once here for the events given.
class EventScoreLookup {
public:
    enum class Reach { fewAthletes, wholeRoster };
    EventScoreLookup(const RankingSources& sources, const QList<EventType>& events,
                     Reach reach = Reach::fewAthletes);
    std::optional<double> score(const QUuid& athleteID, EventType event) const;

private:
    const RankingSources& sources_;
    QList<EventType> events_;
    bool ownFinals_ = false;
    QHash<QUuid, qsizetype> finalsAt_;        // an athlete's first slot in finals_
    QList<std::optional<double>> finals_;     // events_.size() slots per athlete, in events_ order
    mutable QUuid lastAthlete_;               // the athlete looked up last, and its first slot:
    mutable qsizetype lastAt_ = -1;           // the events of one athlete come one after another
    QHash<AthleteEventKey, QList<const ScoreLog*>> entries_;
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

// The athletes scored on the event, best first by the score the awards show
// (model/ShownScore.h); athletes shown alike keep the roster order. The
// entries carry their scores at full precision. A final result of the athlete and event counts first (the first in
// list order); otherwise any judge entry on the event lists the athlete with
// the event-score rule's score, 0 when it gives none. Scratched athletes and,
// with a session, athletes outside it are left out.
QList<RankedAthlete> rankedAthletes(const RankingSources& sources, EventType event,
                                   const std::optional<MeetSession>& session = std::nullopt);

// rankedAthletes keyed by athlete id. Should the roster hold an id twice, its
// first (better placed) entry is kept.
QHash<QUuid, RankedAthlete> eventScoresByAthlete(const RankingSources& sources, EventType event,
                                                const std::optional<MeetSession>& session = std::nullopt);

// The athletes listed on every scoring event, by their total over those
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
