#include "model/AwardRankings.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

#include "model/AthleteDivision.h"
#include "model/FinalResults.h"
#include "model/NameOrder.h"
#include "model/ResultRow.h"
#include "model/ScoreRule.h"
#include "model/ShownScore.h"

namespace corvexa {

AwardDivision awardDivision(const Athlete& athlete)
{
    return {divisionOf(athlete), resultLevel(athlete.level)};
}

EventScoreLookup::EventScoreLookup(const RankingSources& sources, const QList<EventType>& events, Reach)
    : sources_(sources)
{
    // Without the holder's own lookup, one pass over the results keeps every
    // athlete's final on the events: her first result there, by the rule.
    if (sources.finalScoreOf)
        return;
    QSet<AthleteEventKey> seen;
    for (const FinalResult& result : sources.finalResults) {
        const AthleteEventKey key{result.athleteID, result.apparatus};
        if (!events.contains(result.apparatus) || seen.contains(key))
            continue;
        seen.insert(key);
        if (const std::optional<double> final = FinalResults::finalOf(result))
            finals_.insert(key, *final);
    }
}

std::optional<double> EventScoreLookup::score(const QUuid& athleteID, EventType event) const
{
    if (sources_.finalScoreOf)
        return sources_.finalScoreOf(athleteID, event);
    if (const auto found = finals_.constFind({athleteID, event}); found != finals_.cend())
        return *found;
    return std::nullopt;
}

namespace {

std::optional<QSet<QUuid>> sessionMembers(const std::optional<MeetSession>& session)
{
    if (!session)
        return std::nullopt;
    return QSet<QUuid>(session->athleteIDs.cbegin(), session->athleteIDs.cend());
}

// The score of every roster entry ranked on the event, by its place in the
// roster: -1 for entries left out (scratched, outside the session, nothing
// scored on the event).
QList<double> eventScores(const RankingSources& sources, EventType event, const std::optional<QSet<QUuid>>& members)
{
    const EventScoreLookup lookup(sources, {event}, EventScoreLookup::Reach::wholeRoster);
    QList<double> scores(sources.athletes.size(), -1.0);
    for (qsizetype i = 0; i < sources.athletes.size(); ++i) {
        const Athlete& athlete = sources.athletes.at(i);
        if (athlete.isScratched || (members && !members->contains(athlete.id)))
            continue;
        scores[i] = lookup.score(athlete.id, event).value_or(-1.0);
    }
    return scores;
}

// The roster places of the entries scored, best first by the scores the
// awards show; entries showing the same score keep the roster order. Places
// are sorted, not the athletes themselves.
QList<qsizetype> rankedPlaces(const QList<double>& scores)
{
    std::vector<std::pair<ShownScore, qsizetype>> shown;
    for (qsizetype i = 0; i < scores.size(); ++i)
        if (scores.at(i) >= 0)
            shown.emplace_back(ShownScore(scores.at(i), ScoreList::awards), i);
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<qsizetype> places;
    places.reserve(qsizetype(shown.size()));
    for (const auto& entry : shown)
        places.push_back(entry.second);
    return places;
}

// Every athlete's first ranked roster entry on the event: should the roster
// hold an id twice, the better placed of its entries.
QHash<QUuid, qsizetype> firstRankedPlaces(const RankingSources& sources, const QList<double>& scores)
{
    QHash<QUuid, qsizetype> first;
    for (qsizetype place : rankedPlaces(scores))
        if (!first.contains(sources.athletes.at(place).id))
            first.insert(sources.athletes.at(place).id, place);
    return first;
}

} // namespace

QList<RankedAthlete> rankedAthletes(const RankingSources& sources, EventType event,
                                   const std::optional<MeetSession>& session)
{
    const QList<double> scores = eventScores(sources, event, sessionMembers(session));
    QList<RankedAthlete> ranking;
    for (qsizetype place : rankedPlaces(scores))
        ranking.emplaceBack(sources.athletes, place, scores.at(place));
    return ranking;
}

QHash<QUuid, RankedAthlete> eventScoresByAthlete(const RankingSources& sources, EventType event,
                                                const std::optional<MeetSession>& session)
{
    const QList<double> scores = eventScores(sources, event, sessionMembers(session));
    const QHash<QUuid, qsizetype> first = firstRankedPlaces(sources, scores);
    QHash<QUuid, RankedAthlete> byAthlete;
    byAthlete.reserve(first.size());
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        byAthlete.insert(it.key(), RankedAthlete(sources.athletes, *it, scores.at(*it)));
    return byAthlete;
}

QList<RankedAthlete> allAroundRanking(const RankingSources& sources, const std::optional<MeetSession>& session)
{
    // The scoring events as a set, summed in their list order so that equal
    // totals come out bit for bit equal for every athlete.
    QList<EventType> events;
    for (EventType e : sources.scoringEvents)
        if (!events.contains(e))
            events.push_back(e);
    if (events.isEmpty())
        return {};

    // Per event, every athlete's first ranked roster entry.
    const std::optional<QSet<QUuid>> members = sessionMembers(session);
    QList<QList<double>> scores;
    QList<QHash<QUuid, qsizetype>> firstRanked;
    for (EventType e : events) {
        scores.push_back(eventScores(sources, e, members));
        firstRanked.push_back(firstRankedPlaces(sources, scores.last()));
    }

    // Candidates in roster order, each once, with their totals.
    struct Candidate {
        qsizetype place; // the athlete's entry on the first event
        double total;
        ShownScore shown; // the total as the awards show it
    };
    QList<Candidate> candidates;
    QSet<QUuid> seen;
    for (const auto& athlete : sources.athletes) {
        if (seen.contains(athlete.id))
            continue;
        seen.insert(athlete.id);
        double total = 0;
        bool everyEvent = true;
        for (qsizetype e = 0; e < events.size() && everyEvent; ++e) {
            const auto found = firstRanked.at(e).constFind(athlete.id);
            if (found == firstRanked.at(e).cend())
                everyEvent = false;
            else
                total += scores.at(e).at(*found);
        }
        if (everyEvent)
            candidates.push_back({firstRanked.first().value(athlete.id), total, ShownScore(total, ScoreList::awards)});
    }

    // Totals the awards show alike by last name: each name's collation key
    // is made once, not at every comparison.
    const NameOrder names;
    QList<NameOrder::Key> keys;
    keys.reserve(candidates.size());
    for (const Candidate& c : candidates)
        keys.push_back(names.key(sources.athletes.at(c.place).lastName));
    QList<qsizetype> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (candidates.at(a).shown != candidates.at(b).shown)
            return candidates.at(a).shown > candidates.at(b).shown;
        return NameOrder::less(keys.at(a), keys.at(b));
    });
    QList<RankedAthlete> ranking;
    ranking.reserve(order.size());
    for (qsizetype i : order)
        ranking.emplaceBack(sources.athletes, candidates.at(i).place, candidates.at(i).total);
    return ranking;
}

AwardGroups groupByAwardDivision(const QList<RankedAthlete>& ranking)
{
    AwardGroups groups;
    for (const auto& entry : ranking)
        groups[awardDivision(entry.athlete())].push_back(entry);
    return groups;
}

AwardGroups allAroundAwardGroups(const RankingSources& sources, const std::optional<MeetSession>& session)
{
    return groupByAwardDivision(allAroundRanking(sources, session));
}

} // namespace corvexa
