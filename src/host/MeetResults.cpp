// Result rows of the whole meet and of one session, the score logs of a
// session, event rankings, the all-around by age category and team awards.
// Everything here reads the host's state as it stands; only demo mode's
// results (MeetResults::Demo) may fill demo mode's cache.

#include "host/MeetResults.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/Lineup.h"
#include "model/AwardRankings.h"
#include "model/FinalResults.h"
#include "model/Places.h"
#include "model/ResultPlacings.h"
#include "model/ResultsTable.h"
#include "model/Roster.h"
#include "model/ScoreBook.h"
#include "model/ScoreRule.h"
#include "model/SessionPlan.h"
#include "model/ShownScore.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

// Best first at full precision: the three that make a team are its best.
void sortBestFirst(QList<RankedAthlete>& pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const RankedAthlete& a, const RankedAthlete& b) { return a.score > b.score; });
}

// The roster entries scored, best first, equal scores in roster order:
// the places and scores are sorted, and each entry refers to its athlete in
// the roster (a copy of every athlete, or a sort that reads them, costs more
// than all the rest at a big meet).
enum class ScratchedLast { no, yes };

QList<RankedAthlete> rankedInOrder(const QList<Athlete>& roster, const std::vector<std::pair<qsizetype, double>>& scored,
                                   ScoreList list, ScratchedLast scratchedLast = ScratchedLast::no)
{
    // Sorted on places, scores and scratches read once, in the order
    // orderForPlaces gives (scratched athletes after the placed ones, when
    // asked; otherwise best first alone, by the scores the list shows).
    struct Entry {
        qsizetype place;
        double score;
        bool scratched;
    };
    QList<Entry> entries;
    entries.reserve(qsizetype(scored.size()));
    const bool apart = scratchedLast == ScratchedLast::yes;
    for (const auto& [place, score] : scored)
        entries.push_back({place, score, apart && roster.at(place).isScratched});
    orderForPlaces(
        entries, [](const Entry& e) { return e.scratched; }, [list](const Entry& e) { return ShownScore(e.score, list); });
    QList<RankedAthlete> pairs;
    pairs.reserve(entries.size());
    for (const Entry& entry : entries)
        pairs.emplaceBack(roster, entry.place, entry.score);
    return pairs;
}

// The athletes the score book gives a score above 0 on the event.
QHash<QUuid, double> scoresAboveZero(const ScoreBook& book, EventType event)
{
    const QList<std::pair<QUuid, std::optional<double>>> all = book.finalScoresOn(event);
    QHash<QUuid, double> scores;
    scores.reserve(all.size());
    for (const auto& [athleteID, score] : all)
        if (score && *score > 0)
            scores.insert(athleteID, *score);
    return scores;
}

// Teams by their totals as the awards show them; totals shown alike keep
// their order.
void sortByTotal(QList<TeamAwardEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const TeamAwardEntry& a, const TeamAwardEntry& b) {
        return ShownScore(a.total, ScoreList::awards) > ShownScore(b.total, ScoreList::awards);
    });
}

// Pairs grouped by a text key; the groups in the order each key first
// appears, each keeping the input order.
template <class Key>
QList<std::pair<QString, QList<RankedAthlete>>> groupInOrder(const QList<RankedAthlete>& pairs, const Key& key)
{
    QList<std::pair<QString, QList<RankedAthlete>>> groups;
    QHash<QString, qsizetype> index;
    for (const RankedAthlete& pair : pairs) {
        const QString k = key(pair.athlete());
        const auto found = index.constFind(k);
        if (found == index.cend()) {
            index.insert(k, groups.size());
            groups.push_back({k, {pair}});
        } else {
            groups[*found].second.push_back(pair);
        }
    }
    return groups;
}

QList<TeamAwardEntry> clubTeams(const QList<RankedAthlete>& pairs)
{
    QList<TeamAwardEntry> entries;
    for (const auto& [club, clubPairs] : groupInOrder(pairs, [](const Athlete& a) { return a.club; }))
        if (std::optional<TeamAwardEntry> entry = MeetResults::makeTeamAwardEntry(club, clubPairs))
            entries.push_back(*entry);
    sortByTotal(entries);
    return entries;
}

// A hash of a text that is the same in every run (64-bit FNV-1a over its
// UTF-8 bytes), read as a signed number.
qint64 stableTextHash(const QString& text)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return static_cast<qint64>(hash);
}

QString athleteName(const Athlete& athlete)
{
    return athlete.firstName + u' ' + athlete.lastName;
}

ResultRow demoRow(const RankedAthlete& pair, EventType event, const QString& sessionName)
{
    ResultRow row;
    row.sessionName = sessionName;
    row.athleteID = pair.athlete().id;
    row.athleteName = athleteName(pair.athlete());
    row.club = pair.athlete().club;
    row.division = Lineup::divisionOf(pair.athlete());
    row.level = pair.athlete().level; // as entered: demo rows keep any "Level " prefix
    row.event = event;
    row.isAllAround = false;
    row.finalScore = pair.score;
    row.isScratched = pair.athlete().isScratched;
    return row;
}

} // namespace

bool isMeetRenamed(const Meet& meet)
{
    const QString name = meet.name.trimmed();
    return !name.isEmpty() && name != localizedText(QStringLiteral("New Meet")).trimmed();
}

MeetResults::MeetResults(const Meet& meet, const Roster& roster, const SessionPlan& plan, const FinalResults& finals,
                         const ScoreBook& scoreBook, Demo demo)
    : meet_(meet), roster_(roster), plan_(plan), finals_(finals), scoreBook_(scoreBook), demo_(std::move(demo))
{
}

// ---- Result rows and session score logs ------------------------------------------

namespace {

// Every athlete's session name, looked up by id: the first session listing
// the athlete, else the session its record names (the first roster athlete
// with the id, the first session with that id), else `fallback`.
class SessionNames {
public:
    SessionNames(const QList<MeetSession>& sessions, const QList<Athlete>& athletes, QString fallback)
        : fallback_(std::move(fallback))
    {
        QHash<QUuid, QString> byID;
        QSet<QUuid> checked;
        for (const MeetSession& session : sessions) {
            if (!byID.contains(session.id))
                byID.insert(session.id, session.name);
            for (const QUuid& id : session.athleteIDs)
                if (!byAthlete_.contains(id))
                    byAthlete_.insert(id, session.name);
        }
        for (const Athlete& athlete : athletes) {
            if (byAthlete_.contains(athlete.id) || checked.contains(athlete.id))
                continue;
            checked.insert(athlete.id); // only the first athlete with an id counts
            if (athlete.sessionID)
                if (const auto found = byID.constFind(*athlete.sessionID); found != byID.cend())
                    byAthlete_.insert(athlete.id, *found);
        }
    }

    QString name(const QUuid& athleteID) const { return byAthlete_.value(athleteID, fallback_); }

private:
    QString fallback_;
    QHash<QUuid, QString> byAthlete_;
};

// The result rows of the results' placings of the events (of the session,
// when one is given), each named by `sessionName`.
QList<ResultRow> placedResultRows(const MeetResults& results, const QList<EventType>& events,
                                  const std::optional<MeetSession>& session,
                                  const std::function<QString(const QUuid&)>& sessionName)
{
    // Every athlete the results place (and those they list without a place),
    // event after event, division after division, as the results' placings
    // give them.
    QList<ResultRow> rows;
    for (EventType event : events)
        for (const DivisionPlacings& division : results.resultPlacings(event, session, ScoreList::resultsCsv))
            for (const RankedAthlete& ranked : division.listed()) {
                const Athlete& athlete = ranked.athlete();
                ResultRow row;
                row.sessionName = sessionName(athlete.id);
                row.athleteID = athlete.id;
                row.athleteName = athlete.firstName + u' ' + athlete.lastName;
                row.club = athlete.club;
                row.division = division.division.ageDivision;
                row.level = division.division.level;
                row.event = event;
                row.finalScore = ranked.score;
                row.isScratched = athlete.isScratched;
                rows.push_back(std::move(row));
            }
    return rows;
}

// The session names of the meet's athletes, with the meet's name (or "Full
// Meet" for a meet never named) for athletes in no session.
SessionNames sessionNamesOf(const Meet& meet, const SessionPlan& plan, const Roster& roster)
{
    return SessionNames(plan.sessions(), roster.athletes(),
                        isMeetRenamed(meet) ? meet.name : localizedText(QStringLiteral("Full Meet")));
}

} // namespace

QString MeetResults::sessionNameForAthlete(const QUuid& athleteID) const
{
    return sessionNamesOf(meet_, plan_, roster_).name(athleteID);
}

QList<ResultRow> MeetResults::applySessionNames(const QList<ResultRow>& rows) const
{
    const SessionNames names = sessionNamesOf(meet_, plan_, roster_);
    QList<ResultRow> named = rows;
    for (ResultRow& row : named)
        row.sessionName = names.name(row.athleteID);
    return named;
}

QList<ResultRow> MeetResults::fullMeetResultRows()
{
    const QList<EventType> events = scoringEventsOf(meet_);
    if (scoreBook_.logs().isEmpty() && isDemoMode()) {
        const SessionNames names = sessionNamesOf(meet_, plan_, roster_);
        QList<ResultRow> rows;
        for (EventType event : events)
            for (const RankedAthlete& pair : eventResults(event))
                rows.push_back(demoRow(pair, event, names.name(pair.athlete().id)));
        return rows;
    }
    const SessionNames names = sessionNamesOf(meet_, plan_, roster_);
    return placedResultRows(*this, events, std::nullopt, [&](const QUuid& id) { return names.name(id); });
}

QList<DivisionPlacings> MeetResults::resultPlacings(std::optional<EventType> event,
                                                       const std::optional<MeetSession>& session, ScoreList list) const
{
    return corvexa::resultPlacings(rankingSources(), event, session, list);
}

QList<ResultRow> MeetResults::sessionResultRows(const MeetSession& session)
{
    const QSet<QUuid> members(session.athleteIDs.cbegin(), session.athleteIDs.cend());
    const QList<EventType> events = scoringEventsOf(meet_);
    if (scoreBook_.logs().isEmpty() && isDemoMode()) {
        QList<ResultRow> rows;
        for (EventType event : events)
            for (const RankedAthlete& pair : eventResults(event))
                if (members.contains(pair.athlete().id))
                    rows.push_back(demoRow(pair, event, session.name));
        std::stable_sort(rows.begin(), rows.end(),
                         [this](const ResultRow& a, const ResultRow& b) { return compareResultRows(a, b); });
        return rows;
    }
    return placedResultRows(*this, events, session, [&](const QUuid&) { return session.name; });
}

QList<ScoreLog> MeetResults::scoreLogsForSession(const MeetSession& session) const
{
    QList<ScoreLog> stamped;
    for (const ScoreLog& log : scoreBook_.logs())
        if (log.sessionID == session.id)
            stamped.push_back(log);
    if (!stamped.isEmpty())
        return stamped;

    // Logs stored while no session was active keep the session id their judge
    // device sent, which names no session of the meet.
    QSet<QUuid> known;
    for (const MeetSession& s : plan_.sessions())
        known.insert(s.id);
    const QSet<QUuid> members(session.athleteIDs.cbegin(), session.athleteIDs.cend());
    QList<ScoreLog> unstamped;
    for (const ScoreLog& log : scoreBook_.logs())
        if (members.contains(log.athleteID) && !known.contains(log.sessionID))
            unstamped.push_back(log);
    return unstamped;
}

bool MeetResults::compareResultRows(const ResultRow& a, const ResultRow& b) const
{
    return resultRowBefore(a, b, scoringEventsOf(meet_));
}

QList<ScoreLog> MeetResults::sessionScoreLogs() const
{
    // The active session's entries, in the order the host took them (the
    // logs' own; a tablet's clock orders nothing).
    const QList<ScoreLog>& all = scoreBook_.logs();
    QList<ScoreLog> logs;
    if (const QSet<QUuid>* members = plan_.scope()) {
        for (const ScoreLog& log : all)
            if (members->contains(log.athleteID))
                logs.push_back(log);
    } else {
        logs = all;
    }
    return logs;
}

// ---- Rankings and team awards ------------------------------------------------------

QList<RankedAthlete> MeetResults::athleteEventScores(EventType event) const
{
    // The scores come from one pass over the score book's table of the
    // event; the roster is then read in its order. Nothing here goes over
    // every entry of the meet, nor looks each athlete up in the book's
    // table.
    const QHash<QUuid, double> scores = scoresAboveZero(scoreBook_, event);
    std::vector<std::pair<qsizetype, double>> scored;
    for (qsizetype i = 0; i < roster_.athletes().size(); ++i) {
        const Athlete& athlete = roster_.athletes().at(i);
        if (!athlete.events.contains(event))
            continue;
        if (const auto found = scores.constFind(athlete.id); found != scores.cend()) {
            scored.emplace_back(i, *found);
            continue;
        }
        if (!isDemoMode())
            continue;
        // A demo meet shows the mean of whatever its judges entered.
        double sum = 0;
        int count = 0;
        for (const ScoreLog* log : scoreBook_.entriesOf(athlete.id, event)) {
            if (log->kind != ScoreEntryKind::normal)
                continue;
            sum += log->judgeValue();
            ++count;
        }
        if (count > 0)
            scored.emplace_back(i, sum / count);
    }
    return rankedInOrder(roster_.athletes(), scored, ScoreList::officialResults);
}

bool MeetResults::hasEventResults(EventType event) const
{
    if (isDemoMode())
        return true;
    // The first athlete the results place answers; no ranking is made.
    const RankingSources sources = rankingSources();
    const EventScoreLookup lookup(sources, {event});
    return std::any_of(roster_.athletes().cbegin(), roster_.athletes().cend(),
                       [&](const Athlete& athlete) { return lookup.score(athlete.id, event).has_value(); });
}

QList<RankedAthlete> MeetResults::eventResults(EventType event)
{
    QList<RankedAthlete> scores = athleteEventScores(event);
    if (std::any_of(scores.cbegin(), scores.cend(), [](const RankedAthlete& p) { return p.score > 0; }))
        return scores;
    return isDemoMode() ? demo_.results(event) : QList<RankedAthlete>{};
}

QList<RankedAthlete> MeetResults::rankAthletesForEvent(EventType event) const
{
    // The results' placings of the event, division after division; the
    // athletes who take no place after everyone placed.
    QList<RankedAthlete> placed;
    QList<RankedAthlete> unplaced;
    for (const DivisionPlacings& division : resultPlacings(event, std::nullopt, ScoreList::officialResults)) {
        placed += division.placed;
        unplaced += division.unplaced;
    }
    return placed + unplaced;
}

RankingSources MeetResults::rankingSources() const
{
    RankingSources sources{roster_.athletes(), finals_.list(), scoreBook_.logs(), scoringEventsOf(meet_), {}, {}};
    sources.entriesOf = [this](const QUuid& athleteID, EventType event) { return scoreBook_.entriesOf(athleteID, event); };
    sources.finalScoreOf = [this](const QUuid& athleteID, EventType event) { return finals_.finalOf(athleteID, event); };
    return sources;
}

QList<RankedAthlete> MeetResults::allAroundRanking(const std::optional<MeetSession>& session) const
{
    return corvexa::allAroundRanking(rankingSources(), session);
}

QMap<QString, QList<RankedAthlete>>
MeetResults::allAroundGroupsByAgeCategory(const std::optional<MeetSession>& session) const
{
    QMap<QString, QList<RankedAthlete>> groups;
    for (const RankedAthlete& pair : allAroundRanking(session))
        groups[Lineup::divisionOf(pair.athlete())].push_back(pair);
    groups.remove(QStringLiteral("Unassigned"));
    // Each group keeps the ranking's order: best first as the awards show it.
    for (auto it = groups.begin(); it != groups.end();)
        it = it->isEmpty() ? groups.erase(it) : std::next(it);
    return groups;
}

std::optional<TeamAwardEntry> MeetResults::makeTeamAwardEntry(const QString& club, const QList<RankedAthlete>& pairs)
{
    QList<RankedAthlete> sorted = pairs;
    sortBestFirst(sorted);
    if (sorted.size() < 3)
        return std::nullopt;
    TeamAwardEntry entry;
    entry.id = QUuid::createUuid();
    entry.club = club;
    entry.athletes = sorted.mid(0, 3);
    entry.total = entry.athletes.at(0).score + entry.athletes.at(1).score + entry.athletes.at(2).score;
    return entry;
}

QMap<QString, QList<TeamAwardEntry>> MeetResults::teamAwards(const std::optional<MeetSession>& session) const
{
    std::optional<QSet<QUuid>> members;
    if (session)
        members = QSet<QUuid>(session->athleteIDs.cbegin(), session->athleteIDs.cend());
    QHash<QUuid, double> sums;
    for (const Athlete& athlete : roster_.athletes())
        if (!sums.contains(athlete.id))
            sums.insert(athlete.id, finals_.finalSum(athlete.id));

    QList<RankedAthlete> kept;
    for (qsizetype i = 0; i < roster_.athletes().size(); ++i) {
        const Athlete& athlete = roster_.athletes().at(i);
        if (athlete.isScratched || (members && !members->contains(athlete.id)))
            continue;
        const double sum = sums.value(athlete.id, 0.0);
        if (sum > 0) {
            kept.emplaceBack(roster_.athletes(), i, sum);
        } else if (isDemoMode()) {
            // The same first name scores the same in every run.
            const qint64 k = std::abs(stableTextHash(athlete.firstName) % 5);
            kept.emplaceBack(roster_.athletes(), i, std::max(8.5, 9.7 - 0.1 * double(k)));
        }
    }

    QMap<QString, QList<TeamAwardEntry>> byLevel;
    for (const auto& [level, pairs] : groupInOrder(kept, [](const Athlete& a) { return a.level; }))
        byLevel.insert(level, clubTeams(pairs));
    return byLevel;
}

QList<TeamAwardEntry> MeetResults::teamAwardsForGroup(const std::optional<QString>& group,
                                                         const std::optional<MeetSession>& session) const
{
    QList<RankedAthlete> pairs;
    for (const QList<RankedAthlete>& category : allAroundGroupsByAgeCategory(session))
        pairs += category;
    if (pairs.isEmpty() && isDemoMode())
        for (qsizetype i = 0; i < roster_.athletes().size(); ++i)
            pairs.emplaceBack(roster_.athletes(), i, std::max(7.5, 9.7 - 0.1 * double(i % 6)));

    if (group && *group != QLatin1String("All Groups")) {
        QList<RankedAthlete> inGroup;
        for (const RankedAthlete& pair : pairs)
            if (pair.athlete().group == *group)
                inGroup.push_back(pair);
        pairs = inGroup;
    }
    return clubTeams(pairs);
}

} // namespace corvexa
