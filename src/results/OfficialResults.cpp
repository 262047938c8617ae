#include "results/OfficialResults.h"

#include <QMap>

#include <algorithm>
#include <numeric>
#include <vector>

#include "host/HostController.h"
#include "model/Clock.h"
#include "model/Places.h"
#include "model/Texts.h"
#include "printing/AwardPages.h"

namespace corvexa {

namespace {

QString namePart(const QString& text)
{
    QString part = text;
    part.replace(u' ', u'_');
    return fileNameSafe(part);
}

} // namespace

QString headerLevel(const QString& level)
{
    QString out = level;
    out.remove(QStringLiteral("Level "));
    out.remove(QStringLiteral("LEVEL "));
    return out;
}

QString resultGroupHeader(const ResultGroup& group)
{
    QString text = localizedText(QStringLiteral("%@ – Level %@"));
    const QString args[] = {group.category, group.level};
    qsizetype at = 0;
    for (const QString& arg : args) {
        at = text.indexOf(QStringLiteral("%@"), at);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        at += arg.size();
    }
    return text;
}

QList<RankedAthlete> eventRows(HostController& host, EventType event)
{
    QList<RankedAthlete> rows = host.results().rankAthletesForEvent(event);
    if (rows.isEmpty() && host.isDemoMode()) {
        // The demo's results list scratched athletes too: after everyone placed, as a real ranking does.
        rows = host.results().eventResults(event);
        orderForPlaces(rows, ScoreList::officialResults);
    }
    return rows;
}

QList<ResultGroup> eventResultGroups(HostController& host, EventType event)
{
    const QList<DivisionPlacings> placings =
        host.results().resultPlacings(event, std::nullopt, ScoreList::officialResults);
    if (placings.isEmpty() && host.isDemoMode())
        return groupResults(eventRows(host, event));
    const QString unassigned = localizedText(QStringLiteral("Unassigned"));
    QList<ResultGroup> groups;
    groups.reserve(placings.size());
    for (const DivisionPlacings& division : placings) {
        ResultGroup group;
        group.category = division.division.ageDivision == QLatin1String("Unassigned") ? unassigned
                                                                                      : division.division.ageDivision;
        group.level = division.division.level;
        group.rows = division.listed();
        group.places = division.places;
        group.places.resize(group.rows.size(), 0);
        groups.push_back(std::move(group));
    }
    return groups;
}

QList<ResultGroup> groupResults(QList<RankedAthlete> rows)
{
    const QString unassigned = localizedText(QStringLiteral("Unassigned"));
    // A QMap of pairs orders by category, then level, both in plain text
    // order. A roster holds few pairs of texts: each pair is worked out into
    // its group once and found again by the texts as they stand (two pairs
    // may make one group: "Level 4" and "4").
    QMap<std::pair<QString, QString>, ResultGroup> groups;
    QHash<QString, QList<std::pair<std::optional<QString>, ResultGroup*>>> byLevel; // by level, then category
    // The athletes are read in the order they stand in the roster, not in
    // the ranking's: at a big meet that is the order of their records in
    // memory. (The rows are counted into their places: no sort.)
    const auto placeOf = [&](qsizetype i) { return size_t(std::max(rows.at(i).place(), qsizetype(0))); };
    size_t places = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        places = std::max(places, placeOf(i) + 1);
    std::vector<qsizetype> placeStarts(places + 1, 0);
    for (qsizetype i = 0; i < rows.size(); ++i)
        ++placeStarts[placeOf(i) + 1];
    std::partial_sum(placeStarts.begin(), placeStarts.end(), placeStarts.begin());
    std::vector<qsizetype> byPlace(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        byPlace[size_t(placeStarts[placeOf(i)]++)] = i;
    std::vector<ResultGroup*> groupOf(size_t(rows.size()));
    QHash<ResultGroup*, qsizetype> sizes;
    for (const qsizetype at : byPlace) {
        const RankedAthlete& row = rows.at(at);
        auto& categories = byLevel[row.athlete().level];
        const auto found = std::find_if(categories.cbegin(), categories.cend(),
                                        [&](const auto& c) { return c.first == row.athlete().ageCategory; });
        ResultGroup* group = found == categories.cend() ? nullptr : found->second;
        if (!group) {
            const QString category = row.athlete().ageCategory.value_or(unassigned);
            const QString level = headerLevel(row.athlete().level);
            group = &groups[{category, level}];
            group->category = category;
            group->level = level;
            categories.push_back({row.athlete().ageCategory, group});
        }
        groupOf[size_t(at)] = group;
        ++sizes[group];
    }
    // Each group's room is made once: an athlete is moved once, into its place.
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        it.key()->rows.reserve(*it);
    for (qsizetype i = 0; i < rows.size(); ++i)
        groupOf[size_t(i)]->rows.push_back(std::move(rows[i]));
    return groups.values();
}

bool canExportSession(const HostController& host)
{
    return !host.sessionPlan().sessions().isEmpty() || host.isDemoMode();
}

bool canExportFullMeet(HostController& host)
{
    const QList<EventType> events = host.scoringEvents();
    if (std::any_of(events.cbegin(), events.cend(), [&](EventType e) { return host.results().hasEventResults(e); }))
        return true;
    return host.isDemoMode();
}

QString sessionExportName(const MeetSession& session)
{
    return QStringLiteral("Results-") + namePart(session.name) + u'-' + fileTimestamp();
}

QString fullMeetExportName(const QString& meetName)
{
    return QStringLiteral("Results-") + namePart(meetName) + QStringLiteral("-FullMeet-") + fileTimestamp();
}

} // namespace corvexa
