// The public results document: one numbered block per event that has
// scores, led by the all-around block, with the meet's public information.
// The document shows its scores with three decimals, as its preview does:
// each row carries its score cut so (model/ShownScore.h), and the positions
// follow those numbers.

#include "host/HostController.h"

#include <algorithm>

#include "model/Clock.h"
#include "model/Places.h"
#include "model/PublicSlug.h"
#include "model/ScoreRule.h"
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

// Every athlete of the roster with a score above 0 on the event, best
// first by the score the document shows, scores shown alike in roster
// order, scratched athletes last (as rankAthletesForEvent).
QList<RankedAthlete> rankedForEvent(const QList<Athlete>& athletes,
                                    const QHash<AthleteEventKey, QList<const ScoreLog*>>& byAthlete, EventType event)
{
    QList<RankedAthlete> pairs;
    for (qsizetype i = 0; i < athletes.size(); ++i) {
        const Athlete& athlete = athletes.at(i);
        const double score = computeFinalScore(athlete.id, event, byAthlete.value({athlete.id, event})).value_or(0.0);
        if (score > 0)
            pairs.emplaceBack(athletes, i, score);
    }
    orderForPlaces(pairs, ScoreList::publicResults);
    return pairs;
}

// The positions of a ranking ordered for its places: scores the document
// shows alike share one; scratched athletes, who take no place, are
// numbered on after the last athlete placed, by the same rule among
// themselves.
template <class T, class Scratched, class Score>
QList<qint64> publicPositions(const QList<T>& ordered, Scratched isScratched, Score score)
{
    QList<qint64> positions;
    positions.reserve(ordered.size());
    PlaceCounter placed;
    PlaceCounter scratched;
    for (const T& entry : ordered) {
        const ShownScore shown(score(entry), ScoreList::publicResults);
        positions.push_back(isScratched(entry) ? placed.count() + scratched.next(shown) : placed.next(shown));
    }
    return positions;
}

// Each athlete's scores over the event blocks, summed at full precision.
using PublicTotals = QHash<QUuid, double>;

// The event's block; its rows carry their scores as the document shows
// them, and `totals` (when given) takes each row's score at full precision.
PublicEventResults eventBlock(const PublicDocumentSources& sources,
                              const QHash<AthleteEventKey, QList<const ScoreLog*>>& byAthlete, EventType event,
                              PublicTotals* totals = nullptr)
{
    QSet<QUuid> edited;
    for (const ScoreLog& log : sources.scoreLogs)
        if (log.apparatus == event && isEdited(log))
            edited.insert(log.athleteID);

    PublicEventResults block;
    block.event = event;
    const QList<RankedAthlete> ranking = rankedForEvent(sources.athletes, byAthlete, event);
    // The block names a session only when that session lists every athlete
    // of its rows (the first such session); rows from several sessions, or
    // from none, name no session.
    if (!ranking.isEmpty()) {
        const QUuid& first = ranking.first().athlete().id;
        for (const MeetSession& session : sources.sessions) {
            // Only a session listing the first athlete can list them all.
            if (!session.athleteIDs.contains(first))
                continue;
            const QSet<QUuid> listed(session.athleteIDs.cbegin(), session.athleteIDs.cend());
            const bool holdsAll = std::all_of(ranking.cbegin(), ranking.cend(),
                                              [&](const RankedAthlete& r) { return listed.contains(r.athlete().id); });
            if (holdsAll) {
                block.session = session.name;
                block.sessionDate = session.startTime;
                break;
            }
        }
    }
    const QList<qint64> positions = publicPositions(
        ranking, [](const RankedAthlete& r) { return r.athlete().isScratched; },
        [](const RankedAthlete& r) { return r.score; });
    for (qsizetype i = 0; i < ranking.size(); ++i) {
        PublicResultRow row;
        row.position = positions.at(i);
        row.athlete = publicAthlete(ranking[i].athlete());
        row.score = shownScore(ranking[i].score, ScoreList::publicResults);
        row.wasEdited = edited.contains(ranking[i].athlete().id);
        block.results.push_back(row);
        if (totals)
            (*totals)[row.athlete.id] += ranking[i].score;
    }
    return block;
}

// The block of every event of the meet but unassigned that has rows, then
// of any other event with rows (a program switch took it out of the meet's
// events): no total leaves out an event that holds scores.
QList<PublicEventResults> eventBlocks(const PublicDocumentSources& sources, PublicTotals& totals)
{
    const QHash<AthleteEventKey, QList<const ScoreLog*>> byAthlete = groupLogsByAthleteEvent(sources.scoreLogs);
    QList<EventType> events = sources.meet.events;
    QSet<EventType> scored;
    for (auto it = byAthlete.cbegin(); it != byAthlete.cend(); ++it)
        scored.insert(it.key().event);
    for (EventType event : allEventTypes())
        if (isApparatusEvent(event) && scored.contains(event) && !events.contains(event))
            events.push_back(event);
    QList<PublicEventResults> blocks;
    for (EventType event : std::as_const(events)) {
        if (event == EventType::unassigned)
            continue;
        PublicEventResults block = eventBlock(sources, byAthlete, event, &totals);
        if (!block.results.isEmpty())
            blocks.push_back(std::move(block));
    }
    return blocks;
}

// The all-around block: each athlete of the event blocks by the total of
// its scores at full precision, shown as the document shows a score.
PublicEventResults allAroundOf(const QList<Athlete>& athletes, const QList<PublicEventResults>& eventBlocks,
                               const PublicTotals& sums)
{
    struct Total {
        PublicAthlete athlete;
        double total = 0;
        bool isScratched = false;
    };
    QHash<QUuid, Total> totals;
    for (const PublicEventResults& block : eventBlocks) {
        for (const PublicResultRow& row : block.results) {
            Total& t = totals[row.athlete.id];
            t.athlete = row.athlete; // the latest row's data
            t.total = sums.value(row.athlete.id);
        }
    }

    // Equal totals keep roster order; scratched athletes come last.
    QList<Total> ordered;
    for (const Athlete& athlete : athletes) {
        const auto found = totals.constFind(athlete.id);
        if (found == totals.cend())
            continue;
        ordered.push_back(*found);
        ordered.last().isScratched = athlete.isScratched;
        totals.remove(athlete.id);
    }
    const auto isScratched = [](const Total& t) { return t.isScratched; };
    const auto total = [](const Total& t) { return t.total; };
    orderForPlaces(ordered, isScratched, [&](const Total& t) { return ShownScore(total(t), ScoreList::publicResults); });
    const QList<qint64> positions = publicPositions(ordered, isScratched, total);

    PublicEventResults block;
    block.event = EventType::allAround;
    block.session = QStringLiteral("AA");
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        PublicResultRow row;
        row.position = positions.at(i);
        row.athlete = ordered[i].athlete;
        row.score = shownScore(ordered[i].total, ScoreList::publicResults);
        row.wasEdited = false;
        block.results.push_back(row);
    }
    return block;
}

} // namespace

MeetPublicPayload makePublicPayload(const PublicDocumentSources& sources)
{
    PublicTotals totals;
    const QList<PublicEventResults> blocks = eventBlocks(sources, totals);
    const Meet& meet = sources.meet;
    MeetPublicPayload payload;
    payload.meet.id = meet.id;
    payload.meet.name = meet.name;
    // The document always carries the location, empty when the meet has none.
    payload.meet.location = meet.location.value_or(QString());
    payload.meet.startDate = meet.startDate;
    payload.meet.hostGym = meet.hostGym ? *meet.hostGym : QStringLiteral("Corvexa Host");
    payload.program = meet.program;
    PublicEventResults allAround = allAroundOf(sources.athletes, blocks, totals);
    if (!allAround.results.isEmpty())
        payload.events.push_back(std::move(allAround));
    payload.events += blocks;
    payload.generatedAt = sources.generatedAt;
    return payload;
}

PublicDocumentSources HostController::publicDocumentSources() const
{
    // Implicitly shared lists: a cheap copy that later changes leave alone.
    return PublicDocumentSources{meet_, athletes_, sessions_, scoreLogs(), Clock::nowDate()};
}

PublicEventResults HostController::makePublicResultRows(EventType event) const
{
    const PublicDocumentSources sources = publicDocumentSources();
    return eventBlock(sources, groupLogsByAthleteEvent(sources.scoreLogs), event);
}

PublicEventResults HostController::publicEventResults() const
{
    PublicTotals totals;
    const QList<PublicEventResults> blocks = eventBlocks(publicDocumentSources(), totals);
    return allAroundOf(athletes_, blocks, totals);
}

bool HostController::hasPublicResults() const
{
    // A row of the document: a roster athlete with a score above 0 on one of
    // the meet's events, or on any other apparatus (the document lists every
    // event that holds scores), by the rule the document ranks them with.
    const QSet<EventType> events(meet_.events.cbegin(), meet_.events.cend());
    QSet<QUuid> roster;
    roster.reserve(athletes_.size());
    for (const Athlete& athlete : athletes_)
        roster.insert(athlete.id);
    const QHash<AthleteEventKey, QList<const ScoreLog*>> byAthlete = groupLogsByAthleteEvent(scoreLogs());
    for (auto it = byAthlete.cbegin(); it != byAthlete.cend(); ++it) {
        const AthleteEventKey& key = it.key();
        if (key.event != EventType::unassigned && (events.contains(key.event) || isApparatusEvent(key.event))
            && roster.contains(key.athleteID)
            && computeFinalScore(key.athleteID, key.event, it.value()).value_or(0.0) > 0)
            return true;
    }
    return false;
}

MeetPublicPayload HostController::makePublicPayload() const
{
    return corvexa::makePublicPayload(publicDocumentSources());
}

QString HostController::publicSlug() const
{
    return corvexa::publicSlug(meet_.name, meet_.id);
}

} // namespace corvexa
