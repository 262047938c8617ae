#include "model/AwardStandings.h"

#include <QSet>

#include <algorithm>
#include <tuple>

#include "model/ResultRow.h"
#include "model/ScoreRule.h"

namespace corvexa {

namespace {

// What one pass of the standings reads of the sources: an athlete's final
// score and entries on an event, from the sources' own lookups where they
// have them, otherwise from tables made once for the pass.
class Lookup {
public:
    Lookup(const RankingSources& sources, const QList<EventType>& events)
        : sources_(sources)
    {
        if (!sources.finalScoreOf)
            for (const FinalResult& result : sources.finalResults)
                if (events.contains(result.apparatus)) {
                    const AthleteEventKey key{result.athleteID, result.apparatus};
                    if (!finals_.contains(key)) // the first result of an athlete and event counts
                        finals_.insert(key, result.finalScore);
                }
        if (!sources.entriesOf)
            for (const ScoreLog& log : sources.scoreLogs)
                if (events.contains(log.apparatus))
                    entries_[AthleteEventKey{log.athleteID, log.apparatus}].push_back(&log);
    }

    // The athlete's score on the event; none when it is not ranked there.
    std::optional<double> eventScore(const QUuid& athleteID, EventType event) const
    {
        const std::optional<double> final = sources_.finalScoreOf
                                                ? sources_.finalScoreOf(athleteID, event)
                                                : finals_.contains({athleteID, event})
                                                      ? std::optional<double>(finals_.value({athleteID, event}))
                                                      : std::nullopt;
        if (final)
            return final;
        const QList<const ScoreLog*> logs = sources_.entriesOf ? sources_.entriesOf(athleteID, event)
                                                                : entries_.value({athleteID, event});
        if (logs.isEmpty())
            return std::nullopt; // only an athlete with some entry on the event is ranked on it
        return computeFinalScore(athleteID, event, logs).value_or(0.0);
    }

    // Whether the athlete is ranked (scratched athletes, athletes outside the
    // session and athletes missing an event are not), and by what score: the
    // event's, or the total over the events in their order, so that equal
    // totals come out bit for bit equal.
    std::pair<bool, double> standing(const Athlete& athlete, const QList<EventType>& events,
                                     const std::optional<QSet<QUuid>>& members) const
    {
        if (events.isEmpty() || athlete.isScratched || (members && !members->contains(athlete.id)))
            return {false, 0};
        double total = 0;
        for (EventType e : events) {
            const std::optional<double> score = eventScore(athlete.id, e);
            if (!score)
                return {false, 0};
            total += *score;
        }
        return {true, total};
    }

private:
    const RankingSources& sources_;
    QHash<AthleteEventKey, double> finals_;
    QHash<AthleteEventKey, QList<const ScoreLog*>> entries_;
};

} // namespace

AwardStandings::AwardStandings(std::optional<EventType> event, std::optional<MeetSession> session)
    : event_(event)
    , session_(std::move(session))
{
    if (session_)
        members_ = QSet<QUuid>(session_->athleteIDs.cbegin(), session_->athleteIDs.cend());
}

bool AwardStandings::before(qsizetype a, qsizetype b) const
{
    const Standing& x = standings_.at(a);
    const Standing& y = standings_.at(b);
    if (x.score != y.score)
        return x.score > y.score;
    if (!event_ && x.nameKey && y.nameKey) {
        if (NameOrder::less(*x.nameKey, *y.nameKey))
            return true;
        if (NameOrder::less(*y.nameKey, *x.nameKey))
            return false;
    }
    return a < b; // equal: the roster's order
}

void AwardStandings::rebuild(const RankingSources& sources)
{
    events_.clear();
    if (event_) {
        events_ = {*event_};
    } else {
        for (EventType e : sources.scoringEvents)
            if (!events_.contains(e))
                events_.push_back(e);
    }
    roster_ = sources.athletes;
    placeOf_.clear();
    placeOf_.reserve(roster_.size());
    duplicateIDs_ = false;
    for (qsizetype i = 0; i < roster_.size(); ++i) {
        if (placeOf_.contains(roster_.at(i).id))
            duplicateIDs_ = true;
        else
            placeOf_.insert(roster_.at(i).id, i);
    }
    standings_.clear();
    divisionOf_.clear();
    order_.clear();
    fallback_.clear();
    total_ = 0;

    if (duplicateIDs_) {
        // Which entry of an id counts is the rankings' own affair: take them whole.
        fallback_ = groupByAwardDivision(event_ ? rankedAthletes(sources, *event_, session_)
                                                : allAroundRanking(sources, session_));
        for (const QList<RankedAthlete>& group : std::as_const(fallback_))
            total_ += group.size();
        return;
    }

    const Lookup lookup(sources, events_);
    standings_.resize(roster_.size());
    divisionOf_.reserve(roster_.size());
    for (qsizetype i = 0; i < roster_.size(); ++i) {
        divisionOf_.push_back(awardDivision(roster_.at(i)));
        Standing standing;
        const Athlete& athlete = roster_.at(i);
        std::tie(standing.ranked, standing.score) = lookup.standing(athlete, events_, members_);
        if (standing.ranked) {
            if (!event_)
                standing.nameKey = names_.key(athlete.lastName);
            order_[divisionOf_.last()].push_back(i);
            ++total_;
        }
        standings_[i] = std::move(standing);
    }
    for (auto it = order_.begin(); it != order_.end(); ++it)
        std::sort(it->begin(), it->end(), [this](qsizetype a, qsizetype b) { return before(a, b); });
}

bool AwardStandings::adoptRoster(const QList<Athlete>& athletes)
{
    if (athletes.size() != roster_.size())
        return false;
    for (qsizetype i = 0; i < athletes.size(); ++i) {
        const Athlete& a = athletes.at(i);
        const Athlete& b = roster_.at(i);
        if (a.id != b.id || a.isScratched != b.isScratched || a.firstName != b.firstName
            || a.lastName != b.lastName || a.ageCategory != b.ageCategory || a.level != b.level)
            return false;
    }
    roster_ = athletes;
    return true;
}

std::optional<QList<AwardStandings::Move>> AwardStandings::update(const RankingSources& sources,
                                                                  const QList<QUuid>& athletes)
{
    if (duplicateIDs_)
        return std::nullopt;
    const Lookup lookup(sources, events_);
    QList<Move> moves;
    for (const QUuid& id : athletes) {
        const auto found = placeOf_.constFind(id);
        if (found == placeOf_.cend())
            continue;
        const qsizetype place = *found;
        const Athlete& athlete = roster_.at(place);
        const AwardDivision& division = divisionOf_.at(place);
        const auto less = [this](qsizetype a, qsizetype b) { return before(a, b); };

        Move move{division, -1, -1};
        if (standings_.at(place).ranked) {
            std::vector<qsizetype>& order = order_[division];
            auto at = std::lower_bound(order.begin(), order.end(), place, less);
            if (at == order.end() || *at != place)
                at = std::find(order.begin(), order.end(), place); // scores that do not order (never written)
            if (at == order.end())
                return std::nullopt;
            move.from = at - order.begin();
            order.erase(at);
            --total_;
            if (order.empty())
                order_.remove(division);
        }

        Standing standing;
        std::tie(standing.ranked, standing.score) = lookup.standing(athlete, events_, members_);
        if (standing.ranked && !event_)
            standing.nameKey = standings_.at(place).nameKey ? standings_.at(place).nameKey
                                                            : names_.key(athlete.lastName);
        standings_[place] = std::move(standing);

        if (standings_.at(place).ranked) {
            std::vector<qsizetype>& order = order_[division];
            const auto at = std::lower_bound(order.begin(), order.end(), place, less);
            move.to = at - order.begin();
            order.insert(at, place);
            ++total_;
        }
        if (move.from >= 0 || move.to >= 0)
            moves.push_back(move);
    }
    return moves;
}

QList<AwardDivision> AwardStandings::divisions() const
{
    return duplicateIDs_ ? fallback_.keys() : order_.keys();
}

qsizetype AwardStandings::size(const AwardDivision& division) const
{
    if (duplicateIDs_)
        return fallback_.value(division).size();
    const auto found = order_.constFind(division);
    return found == order_.cend() ? 0 : qsizetype(found->size());
}

RankedAthlete AwardStandings::at(const AwardDivision& division, qsizetype place) const
{
    if (duplicateIDs_)
        return fallback_.value(division).at(place);
    const qsizetype rosterPlace = order_.constFind(division)->at(size_t(place));
    return {roster_.at(rosterPlace), standings_.at(rosterPlace).score};
}

QList<RankedAthlete> AwardStandings::ranking(const AwardDivision& division) const
{
    if (duplicateIDs_)
        return fallback_.value(division);
    QList<RankedAthlete> out;
    const auto found = order_.constFind(division);
    if (found == order_.cend())
        return out;
    out.reserve(qsizetype(found->size()));
    for (qsizetype rosterPlace : *found)
        out.push_back({roster_.at(rosterPlace), standings_.at(rosterPlace).score});
    return out;
}

AwardGroups AwardStandings::groups() const
{
    if (duplicateIDs_)
        return fallback_;
    AwardGroups out;
    for (auto it = order_.cbegin(); it != order_.cend(); ++it)
        out.insert(it.key(), ranking(it.key()));
    return out;
}

} // namespace corvexa
