#include "model/ResultsTable.h"

#include "model/AthleteDivision.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

#include "model/CsvText.h"
#include "model/Places.h"
#include "model/ScoreRule.h"
#include "model/ShownScore.h"
#include "model/Texts.h"

namespace corvexa {

bool resultRowBefore(const ResultRow& a, const ResultRow& b, const QList<EventType>& eventOrder)
{
    if (a.event.has_value() != b.event.has_value())
        return a.event.has_value();
    if (a.event && *a.event != *b.event) {
        // An event the order does not hold comes after every event it holds;
        // two such events take one place, so their rows go on to the division.
        const qsizetype end = eventOrder.size();
        qsizetype ia = eventOrder.indexOf(*a.event);
        qsizetype ib = eventOrder.indexOf(*b.event);
        ia = ia < 0 ? end : ia;
        ib = ib < 0 ? end : ib;
        if (ia != ib)
            return ia < ib;
    }
    if (const int c = comparePlainText(a.division, b.division))
        return c < 0;
    if (const int c = comparePlainText(a.level, b.level))
        return c < 0;
    return ShownScore(a.finalScore, ScoreList::resultsCsv) > ShownScore(b.finalScore, ScoreList::resultsCsv);
}

namespace {

// Every field is quoted; a text field is also made formula-safe (a number is not).
QString csvField(const QString& text, bool isText = true)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(u'\n', u' ');
    out.replace(u'\r', u' ');
    if (isText)
        out = formulaSafeCsvText(out);
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// The places of the distinct texts of one field of the lines in plain
// character order (texts that compare equal share a place).
template <class Field>
QHash<QString, int> textPlaces(const QList<ResultRow>& rows, const Field& field)
{
    QHash<QString, int> places;
    QStringList distinct;
    for (const ResultRow& row : rows) {
        const QString& text = field(row);
        if (!places.contains(text)) {
            places.insert(text, 0);
            distinct.push_back(text);
        }
    }
    std::sort(distinct.begin(), distinct.end(),
              [](const QString& a, const QString& b) { return comparePlainText(a, b) < 0; });
    int place = 0;
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        if (i > 0 && comparePlainText(distinct.at(i - 1), distinct.at(i)) != 0)
            ++place;
        places[distinct.at(i)] = place;
    }
    return places;
}

// The lines in the order of resultRowBefore, equal lines in their order. A
// meet's lines hold few distinct events, divisions and levels: each text's
// place is worked out once, and the sort compares numbers, not texts.
void sortResultRows(QList<ResultRow>& rows, const QList<EventType>& eventOrder)
{
    const QHash<QString, int> divisions = textPlaces(rows, [](const ResultRow& r) -> const QString& { return r.division; });
    const QHash<QString, int> levels = textPlaces(rows, [](const ResultRow& r) -> const QString& { return r.level; });
    struct Key {
        qsizetype event; // lines without an event last; events the order does not hold just before them
        int division;
        int level;
        ShownScore score;
        qsizetype at;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ResultRow& row = rows.at(i);
        qsizetype event = eventOrder.size() + 1;
        if (row.event) {
            event = eventOrder.indexOf(*row.event);
            if (event < 0)
                event = eventOrder.size();
        }
        keys.push_back({event, divisions.value(row.division), levels.value(row.level),
                        ShownScore(row.finalScore, ScoreList::resultsCsv), i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.event != b.event)
            return a.event < b.event;
        if (a.division != b.division)
            return a.division < b.division;
        if (a.level != b.level)
            return a.level < b.level;
        if (a.score != b.score)
            return a.score > b.score;
        return a.at < b.at;
    });
    QList<ResultRow> sorted;
    sorted.reserve(rows.size());
    for (const Key& key : keys)
        sorted.push_back(std::move(rows[key.at]));
    rows = std::move(sorted);
}

} // namespace

QList<AthleteEventScore> scoresInEntryOrder(const QList<ScoreLog>& logs)
{
    // Every kind of entry of each pair, in list order: the score rule only
    // looks at the entries of one athlete and event, so these give it the
    // same answer as the whole list at a fraction of the work. One table of
    // the pairs, made in one pass, also tells where each pair first has a
    // normal entry on an event: the pairs' order. The entries of all pairs
    // lie in one array, each pair's together, so that no pair needs a list
    // of its own.
    QHash<AthleteEventKey, qsizetype> pairAt;
    pairAt.reserve(logs.size() / 2);
    std::vector<qsizetype> firstNormal; // per pair: the list position of its first normal entry, or -1
    std::vector<qsizetype> pairOf;      // per entry: its pair
    std::vector<qsizetype> pairSize;    // per pair: how many entries it has
    pairOf.reserve(size_t(logs.size()));
    for (qsizetype i = 0; i < logs.size(); ++i) {
        const ScoreLog& log = logs.at(i);
        auto at = pairAt.constFind({log.athleteID, log.apparatus});
        if (at == pairAt.cend()) {
            at = pairAt.insert({log.athleteID, log.apparatus}, qsizetype(firstNormal.size()));
            firstNormal.push_back(-1);
            pairSize.push_back(0);
        }
        const size_t pair = size_t(*at);
        ++pairSize[pair];
        if (firstNormal[pair] < 0 && log.kind == ScoreEntryKind::normal && log.apparatus != EventType::unassigned)
            firstNormal[pair] = i;
        pairOf.push_back(qsizetype(pair));
    }
    std::vector<qsizetype> pairStart(pairSize.size() + 1, 0); // where each pair's entries begin in `entries`
    std::partial_sum(pairSize.cbegin(), pairSize.cend(), pairStart.begin() + 1);
    std::vector<const ScoreLog*> entries(size_t(logs.size()));
    {
        std::vector<qsizetype> filled(pairStart.cbegin(), pairStart.cend() - 1);
        for (qsizetype i = 0; i < logs.size(); ++i)
            entries[size_t(filled[size_t(pairOf[size_t(i)])]++)] = &logs.at(i);
    }
    QList<AthleteEventScore> scores;
    QList<const ScoreLog*> pairEntries;
    for (qsizetype i = 0; i < logs.size(); ++i) {
        const size_t pair = size_t(pairOf[size_t(i)]);
        if (firstNormal[pair] != i)
            continue;
        pairEntries.clear(); // keeps its room
        for (qsizetype at = pairStart[pair]; at < pairStart[pair + 1]; ++at)
            pairEntries.push_back(entries[size_t(at)]);
        const ScoreLog& log = logs.at(i);
        if (const auto score = computeFinalScore(log.athleteID, log.apparatus, pairEntries))
            scores.push_back({log.athleteID, log.apparatus, *score});
    }
    return scores;
}

QList<ResultRow> buildResultRows(const QList<Athlete>& athletes, const QList<ScoreLog>& logs,
                                 const QString& sessionName, const QList<EventType>& eventOrder)
{
    return buildResultRows(athletes, scoresInEntryOrder(logs), sessionName, eventOrder);
}

QList<ResultRow> buildResultRows(const QList<Athlete>& athletes, const QList<AthleteEventScore>& scores,
                                 const QString& sessionName, const QList<EventType>& eventOrder)
{
    QHash<QUuid, qsizetype> firstAthlete; // the first athlete of the list with each id
    firstAthlete.reserve(athletes.size());
    for (qsizetype i = 0; i < athletes.size(); ++i)
        if (!firstAthlete.contains(athletes[i].id))
            firstAthlete.insert(athletes[i].id, i);

    // An athlete's texts are made once and shared by the lines of all its
    // events; clubs, divisions and levels are shared by every line that
    // shows them (sharedRosterText), so that the lines of a big meet reach
    // few texts.
    struct Texts {
        QString name;
        QString club;
        QString division;
        QString level;
        QUuid id;
        bool isScratched = false;
    };
    QHash<QString, QString> levels; // as entered, as a line shows it
    const auto levelText = [&](const QString& level) -> const QString& {
        auto found = levels.constFind(level);
        if (found == levels.cend())
            found = levels.insert(level, sharedRosterText(resultLevel(level)));
        return *found;
    };
    std::vector<std::optional<Texts>> texts(size_t(athletes.size()));
    QList<ResultRow> rows;
    rows.reserve(scores.size());
    for (const AthleteEventScore& scored : scores) {
        if (!(scored.score > 0))
            continue;
        const auto found = firstAthlete.constFind(scored.athleteID);
        if (found == firstAthlete.cend())
            continue;
        std::optional<Texts>& made = texts[size_t(*found)];
        if (!made) {
            const Athlete& athlete = athletes[*found];
            made = Texts{athlete.firstName + u' ' + athlete.lastName, sharedRosterText(athlete.club),
                         sharedRosterText(divisionOf(athlete)), levelText(athlete.level), athlete.id,
                         athlete.isScratched};
        }
        ResultRow row;
        row.sessionName = sessionName;
        row.athleteID = made->id;
        row.athleteName = made->name;
        row.club = made->club;
        row.division = made->division;
        row.level = made->level;
        row.event = scored.event;
        row.isAllAround = false;
        row.finalScore = scored.score;
        row.isScratched = made->isScratched;
        rows.push_back(std::move(row));
    }
    sortResultRows(rows, eventOrder);
    return rows;
}

QString resultsEventLabel(const ResultRow& row)
{
    if (row.isAllAround)
        return QStringLiteral("ALL-AROUND");
    if (!row.event)
        return QStringLiteral("UNKNOWN");
    return localizedText(displayName(*row.event)).toUpper();
}

QHash<ResultsGroupKey, QList<ResultRow>> groupResultRows(const QList<ResultRow>& rows)
{
    QHash<ResultsGroupKey, QList<ResultRow>> groups;
    for (const auto& row : rows)
        groups[ResultsGroupKey{row.sessionName, resultsEventLabel(row), row.division, row.level}].push_back(row);
    return groups;
}

QList<RankedResultRow> rankResultRows(const QList<ResultRow>& rows)
{
    QList<ResultRow> sorted = rows;
    const auto shown = [](const ResultRow& r) { return ShownScore(r.finalScore, ScoreList::resultsCsv); };
    orderForPlaces(sorted, [](const ResultRow& r) { return r.isScratched; }, shown);
    QList<RankedResultRow> ranked;
    ranked.reserve(sorted.size());
    PlaceCounter places;
    for (const ResultRow& row : std::as_const(sorted)) {
        if (row.isScratched) {
            ranked.push_back({QString::fromLatin1(kScratchedPlace), row});
            continue;
        }
        const QString place = QString::number(places.next(shown(row)));
        ranked.push_back({places.tied() ? u'T' + place : place, row});
    }
    return ranked;
}

QString resultsCSV(const QList<ResultRow>& rows)
{
    QStringList lines{QString::fromLatin1(kResultsCSVHeader)};
    // Athletes of one event, division and level are placed together,
    // whichever session each competed in (her line names it): the places
    // every other list of the same results gives them.
    QHash<ResultsGroupKey, QList<ResultRow>> groups;
    for (const ResultRow& row : rows)
        groups[ResultsGroupKey{QString(), resultsEventLabel(row), row.division, row.level}].push_back(row);
    QList<ResultsGroupKey> keys = groups.keys();
    std::sort(keys.begin(), keys.end(), [](const ResultsGroupKey& a, const ResultsGroupKey& b) {
        if (const int c = comparePlainText(a.eventLabel, b.eventLabel))
            return c < 0;
        if (const int c = comparePlainText(a.division, b.division))
            return c < 0;
        return comparePlainText(a.level, b.level) < 0;
    });
    for (const auto& key : keys) {
        for (const auto& ranked : rankResultRows(groups.value(key))) {
            const QStringList quoted{csvField(ranked.row.sessionName),
                                     csvField(key.division),
                                     csvField(key.level),
                                     csvField(key.eventLabel),
                                     csvField(ranked.place, false),
                                     csvField(ranked.row.athleteName),
                                     csvField(ranked.row.club),
                                     csvField(shownScoreText(ranked.row.finalScore, ScoreList::resultsCsv), false)};
            lines.push_back(quoted.join(u','));
        }
    }
    return QChar(0xFEFF) + lines.join(u'\n') + u'\n';
}

} // namespace corvexa
