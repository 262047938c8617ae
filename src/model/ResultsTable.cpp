#include "model/ResultsTable.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

#include "model/CsvText.h"
#include "model/Places.h"
#include "model/ScoreRule.h"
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
    return a.finalScore > b.finalScore;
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

} // namespace

QList<ResultRow> buildResultRows(const QList<Athlete>& athletes, const QList<ScoreLog>& logs,
                                 const QString& sessionName, const QList<EventType>& eventOrder)
{
    // The pairs in the order each first has a normal entry on an event.
    QList<AthleteEventKey> order;
    QSet<AthleteEventKey> seen;
    for (const auto& log : logs) {
        if (log.kind != ScoreEntryKind::normal || log.apparatus == EventType::unassigned)
            continue;
        const AthleteEventKey key{log.athleteID, log.apparatus};
        if (!seen.contains(key)) {
            seen.insert(key);
            order.push_back(key);
        }
    }

    // The score rule only looks at the entries of one athlete and event, so
    // every kind of entry of each pair, in list order, gives it the same
    // answer as the whole list at a fraction of the work.
    const QHash<AthleteEventKey, QList<const ScoreLog*>> allEntries = groupLogsByAthleteEvent(logs);

    QHash<QUuid, qsizetype> firstAthlete; // the first athlete of the list with each id
    for (qsizetype i = 0; i < athletes.size(); ++i)
        if (!firstAthlete.contains(athletes[i].id))
            firstAthlete.insert(athletes[i].id, i);

    QList<ResultRow> rows;
    for (const auto& key : order) {
        const auto found = firstAthlete.constFind(key.athleteID);
        if (found == firstAthlete.cend())
            continue;
        const Athlete& athlete = athletes[*found];
        const auto score = computeFinalScore(athlete.id, key.event, allEntries.value(key));
        if (!score || !(*score > 0))
            continue;
        ResultRow row;
        row.sessionName = sessionName;
        row.athleteID = athlete.id;
        row.athleteName = athlete.firstName + u' ' + athlete.lastName;
        row.club = athlete.club;
        row.division = resultDivision(athlete.ageCategory);
        row.level = resultLevel(athlete.level);
        row.event = key.event;
        row.isAllAround = false;
        row.finalScore = *score;
        row.isScratched = athlete.isScratched;
        rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const ResultRow& a, const ResultRow& b) { return resultRowBefore(a, b, eventOrder); });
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
    orderForPlaces(
        sorted, [](const ResultRow& r) { return r.isScratched; }, [](const ResultRow& r) { return r.finalScore; });
    QList<RankedResultRow> ranked;
    ranked.reserve(sorted.size());
    PlaceCounter places;
    for (const ResultRow& row : std::as_const(sorted)) {
        if (row.isScratched) {
            ranked.push_back({QString::fromLatin1(kScratchedPlace), row});
            continue;
        }
        const QString place = QString::number(places.next(row.finalScore));
        ranked.push_back({places.tied() ? u'T' + place : place, row});
    }
    return ranked;
}

QString resultsCSV(const QList<ResultRow>& rows)
{
    QStringList lines{QString::fromLatin1(kResultsCSVHeader)};
    const auto groups = groupResultRows(rows);
    QList<ResultsGroupKey> keys = groups.keys();
    std::sort(keys.begin(), keys.end(), [](const ResultsGroupKey& a, const ResultsGroupKey& b) {
        if (const int c = comparePlainText(a.session, b.session))
            return c < 0;
        if (const int c = comparePlainText(a.eventLabel, b.eventLabel))
            return c < 0;
        if (const int c = comparePlainText(a.division, b.division))
            return c < 0;
        return comparePlainText(a.level, b.level) < 0;
    });
    for (const auto& key : keys) {
        for (const auto& ranked : rankResultRows(groups.value(key))) {
            // QString::number never uses the user's locale: always a full stop.
            const QStringList quoted{csvField(key.session),
                                     csvField(key.division),
                                     csvField(key.level),
                                     csvField(key.eventLabel),
                                     csvField(ranked.place, false),
                                     csvField(ranked.row.athleteName),
                                     csvField(ranked.row.club),
                                     csvField(QString::number(ranked.row.finalScore, 'f', 3), false)};
            lines.push_back(quoted.join(u','));
        }
    }
    return QChar(0xFEFF) + lines.join(u'\n') + u'\n';
}

} // namespace corvexa
