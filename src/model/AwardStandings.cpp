#include "model/AwardStandings.h"

#include <QSet>

#include <algorithm>
#include <iterator>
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

// The texts an award division is made from: the age category (or none)
// and the level.
size_t divisionTextsHash(const Athlete& athlete)
{
    return athlete.ageCategory ? qHashMulti(0, 1, *athlete.ageCategory, athlete.level) : qHashMulti(0, 0, athlete.level);
}

bool sameDivisionTexts(const Athlete& a, const Athlete& b)
{
    return a.ageCategory == b.ageCategory && a.level == b.level;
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
    if (x.shown != y.shown)
        return x.shown > y.shown;
    if (!event_) {
        // Totals shown alike by last name, compared as they come: only totals
        // that tie need it, and a sort puts only runs of equal totals in
        // order (see rebuild), so no name is compared often.
        if (const int names = names_.compare(roster_.at(a).lastName, roster_.at(b).lastName))
            return names < 0;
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

    // The whole roster is worked out: the final results are gone through once.
    const EventScoreLookup lookup(sources, events_, EventScoreLookup::Reach::wholeRoster);
    standings_.resize(roster_.size());
    // A roster holds few distinct divisions: each pair of texts is worked
    // out into its division once, and found again by its hash (the
    // athletes' texts are read, not copied).
    QHash<size_t, QList<qsizetype>> divisionsByHash; // the indexes into the lists below
    QList<const Athlete*> divisionTexts;             // an athlete with the division's texts
    QList<AwardDivision> divisions;
    QList<std::vector<qsizetype>> orders;
    for (qsizetype i = 0; i < roster_.size(); ++i) {
        const Athlete& athlete = roster_.at(i);
        Standing& standing = standings_[i];
        std::tie(standing.ranked, standing.score) = standingOf(lookup, athlete, events_, members_);
        if (!standing.ranked)
            continue;
        standing.shown = ShownScore(standing.score, ScoreList::awards);
        QList<qsizetype>& sameHash = divisionsByHash[divisionTextsHash(athlete)];
        const auto found = std::find_if(sameHash.cbegin(), sameHash.cend(), [&](qsizetype d) {
            return sameDivisionTexts(*divisionTexts.at(d), athlete);
        });
        qsizetype division = found == sameHash.cend() ? -1 : *found;
        if (division < 0) {
            division = divisions.size();
            sameHash.push_back(division);
            divisionTexts.push_back(&athlete);
            divisions.push_back(awardDivision(athlete));
            orders.emplace_back();
        }
        orders[division].push_back(i);
    }
    for (qsizetype d = 0; d < divisions.size(); ++d) {
        std::vector<qsizetype>& order = orders[d];
        // By score alone first; then only runs of equal totals are put in
        // the order of their names, so names are compared only where totals
        // tie.
        // (Sorted with each score beside its place, so that no comparison
        // goes back to the standings.)
        std::vector<std::pair<ShownScore, qsizetype>> scored;
        scored.reserve(order.size());
        for (const qsizetype place : order)
            scored.emplace_back(standings_.at(place).shown, place);
        std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (size_t i = 0; i < scored.size(); ++i)
            order[i] = scored[i].second;
        if (!event_)
            for (auto run = order.begin(); run != order.end();) {
                const ShownScore score = standings_.at(*run).shown;
                const auto end = std::find_if(run, order.end(),
                                              [&](qsizetype place) { return standings_.at(place).shown != score; });
                if (end - run > 1)
                    std::sort(run, end, [this](qsizetype a, qsizetype b) { return before(a, b); });
                run = end;
            }
        // Two pairs of texts may make one division ("Level 4" and "4"): the
        // second one's athletes join the first's in order.
        auto kept = order_.find(divisions.at(d));
        if (kept == order_.end()) {
            order_.insert(divisions.at(d), std::move(order));
            continue;
        }
        std::vector<qsizetype> merged;
        merged.reserve(kept->size() + order.size());
        std::merge(kept->begin(), kept->end(), order.begin(), order.end(), std::back_inserter(merged),
                   [this](qsizetype a, qsizetype b) { return before(a, b); });
        *kept = std::move(merged);
    }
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

        Move move{division, -1, -1, RankedAthlete(roster_, place, 0)};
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
        standing.shown = ShownScore(standing.score, ScoreList::awards);
        standings_[place] = standing;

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
    return RankedAthlete(roster_, rosterPlace, standings_.at(rosterPlace).score);
}

QList<RankedAthlete> AwardStandings::ranking(const AwardDivision& division) const
{
    if (duplicateIDs_)
        return fallback_.value(division);
    const auto found = order_.constFind(division);
    if (found == order_.cend())
        return {};
    // The entries refer to the roster kept here: no athlete is copied.
    QList<RankedAthlete> out;
    out.reserve(qsizetype(found->size()));
    for (qsizetype rosterPlace : *found)
        out.emplaceBack(roster_, rosterPlace, standings_.at(rosterPlace).score);
    return out;
}

AwardGroups AwardStandings::groups() const
{
    if (duplicateIDs_)
        return fallback_;
    AwardGroups out;
    out.reserve(order_.size());
    for (auto it = order_.cbegin(); it != order_.cend(); ++it) {
        // The entries refer to the roster kept here: no athlete is copied.
        QList<RankedAthlete>& list = out[it.key()];
        list.reserve(qsizetype(it->size()));
        for (qsizetype rosterPlace : *it)
            list.emplaceBack(roster_, rosterPlace, standings_.at(rosterPlace).score);
    }
    return out;
}

} // namespace corvexa
