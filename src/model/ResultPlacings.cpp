/*
 * Turns a roster and its final scores into placed divisions. One pass over the roster keeps the
 * athletes who have a score on every event asked for and groups them by division. Each division is
 * then sorted by index, and a PlaceCounter walks the sorted entries to give out places.
 */
#include "model/ResultPlacings.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

#include "model/NameOrder.h"
#include "model/Places.h"
#include "model/ResultRow.h"

namespace corvexa {

bool divisionBefore(const AwardDivision& a, const AwardDivision& b)
{
    // Any nonzero result decides here; the level counts only when the age divisions compare equal.
    if (const int c = comparePlainText(a.ageDivision, b.ageDivision))
        return c < 0;
    return comparePlainText(a.level, b.level) < 0;
}

QList<EventType> allAroundEvents(const QList<EventType>& scoringEvents)
{
    QList<EventType> events;
    // A repeated event would be added twice to an all-around total.
    for (EventType e : scoringEvents)
        if (!events.contains(e))
            events.push_back(e);
    return events;
}

QList<DivisionPlacings> resultPlacings(const RankingSources& sources, std::optional<EventType> event,
                                       const std::optional<MeetSession>& session, ScoreList list)
{
    const QList<EventType> events = event ? QList<EventType>{*event} : allAroundEvents(sources.scoringEvents);
    // With no events the score loop below would reject nobody, and each athlete would be listed
    // with a total of 0.
    if (events.isEmpty())
        return {};
    // Unset means the whole roster, while a session without athletes gives an empty set that
    // admits nobody.
    std::optional<QSet<QUuid>> members;
    if (session)
        members = QSet<QUuid>(session->athleteIDs.cbegin(), session->athleteIDs.cend());

    struct Entry {
        qsizetype rosterPlace;
        double score;
        ShownScore shown;
        bool unplaced;
    };
    const EventScoreLookup lookup(sources, events, EventScoreLookup::Reach::wholeRoster);
    QHash<AwardDivision, QList<Entry>> byDivision;
    QSet<QUuid> seen;
    for (qsizetype i = 0; i < sources.athletes.size(); ++i) {
        const Athlete& athlete = sources.athletes.at(i);
        if (seen.contains(athlete.id))
            continue; // only the first entry of an id counts
        // Marked before the session and score checks, so a later entry of the same id is not used
        // even when the first one is left out.
        seen.insert(athlete.id);
        if (members && !members->contains(athlete.id))
            continue;
        // Summed in the events' order, so that equal totals come out bit for bit equal.
        double total = 0;
        bool everyEvent = true;
        for (EventType e : events) {
            const std::optional<double> score = lookup.score(athlete.id, e);
            if (!score) {
                everyEvent = false;
                break;
            }
            total += *score;
        }
        if (!everyEvent)
            continue;
        byDivision[awardDivision(athlete)].push_back({i, total, ShownScore(total, list), athlete.isScratched});
    }

    // A QHash gives its keys in no dependable order.
    QList<AwardDivision> divisions = byDivision.keys();
    std::sort(divisions.begin(), divisions.end(), divisionBefore);
    const NameOrder names;
    QList<DivisionPlacings> out;
    out.reserve(divisions.size());
    for (const AwardDivision& division : std::as_const(divisions)) {
        QList<Entry>& entries = byDivision[division];
        QList<NameOrder::Key> keys;
        // Names break ties only in the all-around. The keys are made once per entry, at the same
        // index as the entry, and the comparator relies on that.
        if (!event)
            for (const Entry& e : std::as_const(entries))
                keys.push_back(names.key(sources.athletes.at(e.rosterPlace).lastName));
        // Indices are sorted rather than entries, which keeps entries and keys aligned.
        QList<qsizetype> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const Entry& x = entries.at(a);
            const Entry& y = entries.at(b);
            if (x.unplaced != y.unplaced)
                return !x.unplaced;
            // PlaceCounter compares an entry only with the one before it, so scores shown alike
            // must end up side by side.
            if (x.shown != y.shown)
                return x.shown > y.shown;
            // The two calls differ only when one name sorts before the other; otherwise the roster
            // order decides.
            if (!event && NameOrder::less(keys.at(a), keys.at(b)) != NameOrder::less(keys.at(b), keys.at(a)))
                return NameOrder::less(keys.at(a), keys.at(b));
            return x.rosterPlace < y.rosterPlace;
        });
        DivisionPlacings placings;
        placings.division = division;
        PlaceCounter counter;
        for (qsizetype at : std::as_const(order)) {
            const Entry& e = entries.at(at);
            RankedAthlete ranked(sources.athletes, e.rosterPlace, e.score);
            // Skips the counter, so these entries use up no place.
            if (e.unplaced) {
                placings.unplaced.push_back(ranked);
                continue;
            }
            // Places and athletes are appended together, so the same index in both lists means the
            // same athlete.
            placings.places.push_back(counter.next(e.shown));
            placings.placed.push_back(ranked);
        }
        out.push_back(std::move(placings));
    }
    return out;
}

} // namespace corvexa
