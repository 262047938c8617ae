#include "results/OfficialResults.h"

#include <QMap>

#include <algorithm>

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
    QList<RankedAthlete> rows = host.rankAthletesForEvent(event);
    if (rows.isEmpty() && host.isDemoMode()) {
        // The demo's results list scratched athletes too: after everyone placed, as a real ranking does.
        rows = host.eventResults(event);
        orderForPlaces(rows);
    }
    return rows;
}

QList<ResultGroup> groupResults(const QList<RankedAthlete>& rows)
{
    const QString unassigned = localizedText(QStringLiteral("Unassigned"));
    // A QMap of pairs orders by category, then level, both in plain text order.
    QMap<std::pair<QString, QString>, ResultGroup> groups;
    for (const RankedAthlete& row : rows) {
        const QString category = row.athlete.ageCategory.value_or(unassigned);
        const QString level = headerLevel(row.athlete.level);
        ResultGroup& group = groups[{category, level}];
        group.category = category;
        group.level = level;
        group.rows.push_back(row);
    }
    return groups.values();
}

bool canExportSession(const HostController& host)
{
    return !host.sessions().isEmpty() || host.isDemoMode();
}

bool canExportFullMeet(HostController& host)
{
    const QList<EventType> events = host.scoringEvents();
    if (std::any_of(events.cbegin(), events.cend(), [&](EventType e) { return host.hasEventResults(e); }))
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
