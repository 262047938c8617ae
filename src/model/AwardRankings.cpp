#include "model/AwardRankings.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

#include "model/ResultRow.h"
#include "model/ScoreRule.h"

namespace corvexa {

AwardDivision awardDivision(const Athlete& athlete)
{
    return {resultDivision(athlete.ageCategory), resultLevel(athlete.level)};
}

QList<RankedAthlete> rankedAthletes(const RankingSources& sources, EventType event,
                                   const std::optional<MeetSession>& session)
{
    std::optional<QSet<QUuid>> members;
    if (session) {
        members.emplace();
        for (const auto& id : session->athleteIDs)
            members->insert(id);
    }

    // One pass over each list: the first final result of every athlete on
    // the event, and every entry (of any kind) of every athlete on it in
    // list order, which is all the event-score rule looks at.
    QHash<QUuid, double> finalScores;
    for (const auto& result : sources.finalResults)
        if (result.apparatus == event)
            if (!finalScores.contains(result.athleteID))
                finalScores.insert(result.athleteID, result.finalScore);
    QHash<QUuid, QList<ScoreLog>> entries;
    for (const auto& log : sources.scoreLogs)
        if (log.apparatus == event)
            entries[log.athleteID].push_back(log);

    QList<RankedAthlete> ranking;
    for (const auto& athlete : sources.athletes) {
        if (members && !members->contains(athlete.id))
            continue;
        if (athlete.isScratched)
            continue;
        if (const auto found = finalScores.constFind(athlete.id); found != finalScores.cend()) {
            ranking.push_back({athlete, *found});
        } else if (const auto logs = entries.constFind(athlete.id); logs != entries.cend()) {
            ranking.push_back({athlete, computeFinalScore(athlete.id, event, *logs).value_or(0.0)});
        }
    }
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const RankedAthlete& a, const RankedAthlete& b) { return a.score > b.score; });
    return ranking;
}

QHash<QUuid, RankedAthlete> eventScoresByAthlete(const RankingSources& sources, EventType event,
                                                const std::optional<MeetSession>& session)
{
    QHash<QUuid, RankedAthlete> byAthlete;
    for (const auto& entry : rankedAthletes(sources, event, session))
        if (!byAthlete.contains(entry.athlete.id))
            byAthlete.insert(entry.athlete.id, entry);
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

    QList<QHash<QUuid, RankedAthlete>> perEvent;
    perEvent.reserve(events.size());
    for (EventType e : events)
        perEvent.push_back(eventScoresByAthlete(sources, e, session));

    // Candidates in roster order, each once.
    QList<RankedAthlete> ranking;
    QSet<QUuid> seen;
    for (const auto& athlete : sources.athletes) {
        if (seen.contains(athlete.id))
            continue;
        seen.insert(athlete.id);
        double total = 0;
        bool everyEvent = true;
        for (const auto& scores : perEvent) {
            const auto found = scores.constFind(athlete.id);
            if (found == scores.cend()) {
                everyEvent = false;
                break;
            }
            total += found->score;
        }
        if (everyEvent)
            ranking.push_back({perEvent.first().value(athlete.id).athlete, total});
    }

    QCollator collator; // the current locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ranking.begin(), ranking.end(), [&](const RankedAthlete& a, const RankedAthlete& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return collator.compare(a.athlete.lastName, b.athlete.lastName) < 0;
    });
    return ranking;
}

AwardGroups groupByAwardDivision(const QList<RankedAthlete>& ranking)
{
    AwardGroups groups;
    for (const auto& entry : ranking)
        groups[awardDivision(entry.athlete)].push_back(entry);
    return groups;
}

AwardGroups allAroundAwardGroups(const RankingSources& sources, const std::optional<MeetSession>& session)
{
    return groupByAwardDivision(allAroundRanking(sources, session));
}

} // namespace corvexa
