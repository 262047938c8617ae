#include "model/AwardStandings.h"

#include <QSet>

#include <algorithm>
#include <tuple>


namespace corvexa {

namespace {

// Whether the athlete is ranked (scratched athletes, athletes outside the
// session and athletes missing an event are not), and by what score: the
// event's, or the total over the events in their order, so that equal totals
// come out bit for bit equal.
std::pair<bool, double> standingOf(const EventScoreLookup& lookup, const Athlete& athlete,
                                   const QList<EventType>& events, const std::optional<QSet<QUuid>>& members)
{
    if (events.isEmpty() || athlete.isScratched || (members && !members->contains(athlete.id)))
        return {false, 0};
    double total = 0;
    for (EventType e : events) {
        const std::optional<double> score = lookup.score(athlete.id, e);
        if (!score)
            return {false, 0};
        total += *score;
    }
    return {true, total};
}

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
    order_.clear();
    fallback_.clear();

    if (duplicateIDs_) {
        // Which entry of an id counts is the rankings' own affair: take them whole.
        fallback_ = groupByAwardDivision(event_ ? rankedAthletes(sources, *event_, session_)
                                                : allAroundRanking(sources, session_));
        return;
    }

    const EventScoreLookup lookup(sources, events_);
    standings_.resize(roster_.size());
    for (qsizetype i = 0; i < roster_.size(); ++i) {
        Standing standing;
        const Athlete& athlete = roster_.at(i);
        std::tie(standing.ranked, standing.score) = standingOf(lookup, athlete, events_, members_);
        if (standing.ranked) {
            if (!event_)
                standing.nameKey = names_.key(athlete.lastName);
            order_[awardDivision(athlete)].push_back(i);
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
    const EventScoreLookup lookup(sources, events_);
    QList<Move> moves;
    for (const QUuid& id : athletes) {
        const auto found = placeOf_.constFind(id);
        if (found == placeOf_.cend())
            continue;
        const qsizetype place = *found;
        const Athlete& athlete = roster_.at(place);
        const AwardDivision division = awardDivision(athlete);
        const auto less = [this](qsizetype a, qsizetype b) { return before(a, b); };

        Move move{division, -1, -1, {athlete, 0}};
        if (standings_.at(place).ranked) {
            std::vector<qsizetype>& order = order_[division];
            auto at = std::lower_bound(order.begin(), order.end(), place, less);
            if (at == order.end() || *at != place)
                at = std::find(order.begin(), order.end(), place); // scores that do not order (never written)
            if (at == order.end())
                return std::nullopt;
            move.from = at - order.begin();
            order.erase(at);
            if (order.empty())
                order_.remove(division);
        }

        Standing standing;
        std::tie(standing.ranked, standing.score) = standingOf(lookup, athlete, events_, members_);
        if (standing.ranked && !event_)
            standing.nameKey = standings_.at(place).nameKey ? standings_.at(place).nameKey
                                                            : names_.key(athlete.lastName);
        standings_[place] = std::move(standing);

        if (standings_.at(place).ranked) {
            std::vector<qsizetype>& order = order_[division];
            const auto at = std::lower_bound(order.begin(), order.end(), place, less);
            move.to = at - order.begin();
            move.ranked.score = standings_.at(place).score;
            order.insert(at, place);
        }
        if (move.from >= 0 || move.to >= 0)
            moves.push_back(move);
    }
    return moves;
}

qsizetype AwardStandings::totalSize() const
{
    qsizetype total = 0;
    for (const AwardDivision& division : divisions())
        total += size(division);
    return total;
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
