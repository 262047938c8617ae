// The public results document: one numbered block per event that has
// scores, led by the all-around block, with the meet's public information.
// The document shows its scores with three decimals, as its preview does:
// each row carries its score cut so (model/ShownScore.h), and the positions
// follow those numbers.

#include "host/MeetResults.h"

#include <algorithm>

#include "model/Clock.h"
#include "model/FinalResults.h"
#include "model/Places.h"
#include "model/PublicSlug.h"
#include "model/ResultPlacings.h"
#include "model/Roster.h"
#include "model/ScoreBook.h"
#include "model/ScoreRule.h"
#include "model/SessionPlan.h"
#include "model/ShownScore.h"

namespace corvexa {

namespace {

PublicAthlete publicAthlete(const Athlete& athlete)
{
    PublicAthlete p;
    p.id = athlete.id;
    p.firstName = athlete.firstName;
    p.lastName = athlete.lastName;
    p.club = athlete.club;
    p.level = athlete.level;
    p.federationID = athlete.federationID;
    p.birthDate = athlete.birthDate;
    p.ageCategory = athlete.ageCategory;
    p.group = athlete.group;
    p.heat = athlete.heat;
    return p;
}

bool isEdited(const ScoreLog& log)
{
    return log.kind == ScoreEntryKind::normal
        && (log.isCorrected || log.correctedValue.has_value() || !log.corrections.isEmpty());
}

RankingSources rankingSourcesOf(const PublicDocumentSources& sources)
{
    return RankingSources{sources.athletes, sources.finalResults, sources.scoreLogs, scoringEventsOf(sources.meet), {},
                          {}};
}

// The rows of a block from the placings of its event (or the all-around):
// division after division in the order every list shows them, each
// athlete's position her place in her division, scores the document shows
// alike sharing one; athletes who take no place (scratched) follow every
// athlete placed in the block, numbered on after them by the same rule, so
// that none of them reads as placed.
QList<PublicResultRow> placedRows(const QList<DivisionPlacings>& placings, const QSet<QUuid>& edited)
{
    QList<PublicResultRow> rows;
    const auto row = [&](const RankedAthlete& ranked, qint64 position) {
        PublicResultRow r;
        r.position = position;
        r.athlete = publicAthlete(ranked.athlete());
        r.score = shownScore(ranked.score, ScoreList::publicResults);
        r.wasEdited = edited.contains(ranked.athlete().id);
        return r;
    };
    QList<RankedAthlete> unplaced;
    for (const DivisionPlacings& division : placings) {
        for (qsizetype i = 0; i < division.placed.size(); ++i)
            rows.push_back(row(division.placed.at(i), division.places.at(i)));
        unplaced += division.unplaced;
    }
    orderForPlaces(unplaced, ScoreList::publicResults);
    const qint64 placed = rows.size();
    PlaceCounter after;
    for (const RankedAthlete& ranked : std::as_const(unplaced))
        rows.push_back(row(ranked, placed + after.next(ShownScore(ranked.score, ScoreList::publicResults))));
    return rows;
}

// The event's block: its rows from the results' placings of the event.
PublicEventResults eventBlock(const PublicDocumentSources& sources, const RankingSources& ranking, EventType event)
{
    QSet<QUuid> edited;
    for (const ScoreLog& log : sources.scoreLogs)
        if (log.apparatus == event && isEdited(log))
            edited.insert(log.athleteID);

    PublicEventResults block;
    block.event = event;
    const QList<DivisionPlacings> placings = resultPlacings(ranking, event, std::nullopt, ScoreList::publicResults);
    block.results = placedRows(placings, edited);
    // The block names a session only when that session lists every athlete
    // of its rows (the first such session); rows from several sessions, or
    // from none, name no session.
    if (!block.results.isEmpty()) {
        const QUuid& first = block.results.first().athlete.id;
        for (const MeetSession& session : sources.sessions) {
            // Only a session listing the first athlete can list them all.
            if (!session.athleteIDs.contains(first))
                continue;
            const QSet<QUuid> listed(session.athleteIDs.cbegin(), session.athleteIDs.cend());
            const bool holdsAll = std::all_of(block.results.cbegin(), block.results.cend(),
                                              [&](const PublicResultRow& r) { return listed.contains(r.athlete.id); });
            if (holdsAll) {
                block.session = session.name;
                block.sessionDate = session.startTime;
                break;
            }
        }
    }
    return block;
}

// The block of every event of the meet but unassigned that has rows, then
// of any other apparatus with rows (a program switch took it out of the
// meet's events).
QList<PublicEventResults> eventBlocks(const PublicDocumentSources& sources, const RankingSources& ranking)
{
    QList<EventType> events = sources.meet.events;
    QSet<EventType> scored;
    for (const ScoreLog& log : sources.scoreLogs)
        scored.insert(log.apparatus);
    for (EventType event : allEventTypes())
        if (isApparatusEvent(event) && scored.contains(event) && !events.contains(event))
            events.push_back(event);
    QList<PublicEventResults> blocks;
    for (EventType event : std::as_const(events)) {
        if (!isApparatusEvent(event))
            continue;
        PublicEventResults block = eventBlock(sources, ranking, event);
        if (!block.results.isEmpty())
            blocks.push_back(std::move(block));
    }
    return blocks;
}

// The all-around block: the results' all-around placings (athletes with a
// final on every scoring event of the meet, by their totals), shown as the
// document shows a score.
PublicEventResults allAroundOf(const RankingSources& ranking)
{
    PublicEventResults block;
    block.event = EventType::allAround;
    block.session = QStringLiteral("AA");
    block.results = placedRows(resultPlacings(ranking, std::nullopt, std::nullopt, ScoreList::publicResults), {});
    return block;
}

} // namespace

bool isApparatusEvent(EventType event)
{
    return isApparatus(event);
}

QList<EventType> scoringEventsOf(const Meet& meet)
{
    QList<EventType> events;
    for (EventType event : meet.events)
        if (isApparatusEvent(event))
            events.push_back(event);
    return events.isEmpty() ? defaultEvents(meet.program) : events;
}

MeetPublicPayload makePublicPayload(const PublicDocumentSources& sources)
{
    const RankingSources ranking = rankingSourcesOf(sources);
    const QList<PublicEventResults> blocks = eventBlocks(sources, ranking);
    const Meet& meet = sources.meet;
    MeetPublicPayload payload;
    payload.meet.id = meet.id;
    payload.meet.name = meet.name;
    // The document always carries the location, empty when the meet has none.
    payload.meet.location = meet.location.value_or(QString());
    payload.meet.startDate = meet.startDate;
    payload.meet.hostGym = meet.hostGym ? *meet.hostGym : QStringLiteral("Corvexa Host");
    payload.program = meet.program;
    PublicEventResults allAround = allAroundOf(ranking);
    if (!allAround.results.isEmpty())
        payload.events.push_back(std::move(allAround));
    payload.events += blocks;
    payload.generatedAt = sources.generatedAt;
    return payload;
}

PublicDocumentSources MeetResults::publicDocumentSources() const
{
    // Implicitly shared lists: a cheap copy that later changes leave alone.
    return PublicDocumentSources{meet_, roster_.athletes(), plan_.sessions(), scoreBook_.logs(), Clock::nowDate(), finals_.list()};
}

PublicEventResults MeetResults::makePublicResultRows(EventType event) const
{
    const PublicDocumentSources sources = publicDocumentSources();
    return eventBlock(sources, rankingSourcesOf(sources), event);
}

PublicEventResults MeetResults::publicEventResults() const
{
    return allAroundOf(rankingSourcesOf(publicDocumentSources()));
}

bool MeetResults::hasPublicResults() const
{
    // A row of the document: a roster athlete with a final on one of the
    // meet's apparatus, or on any other apparatus (the document lists every
    // event that holds results), by the rule the results place them with.
    QSet<QUuid> roster;
    roster.reserve(roster_.athletes().size());
    for (const Athlete& athlete : roster_.athletes())
        roster.insert(athlete.id);
    const QList<FinalResult>& results = finals_.list();
    return std::any_of(results.cbegin(), results.cend(), [&](const FinalResult& result) {
        return isApparatusEvent(result.apparatus) && roster.contains(result.athleteID)
            && finals_.hasFinal(result.athleteID, result.apparatus);
    });
}

MeetPublicPayload MeetResults::makePublicPayload() const
{
    return corvexa::makePublicPayload(publicDocumentSources());
}

QString MeetResults::publicSlug() const
{
    return corvexa::publicSlug(meet_.name, meet_.id);
}

} // namespace corvexa
