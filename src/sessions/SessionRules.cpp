/*
 * Holds the stateless helpers behind the session views: locale-based date formats, athlete lookups
 * over groups and sessions, placeholder filling, naming and the write-back of an edited session.
 * They read the host's plan afresh on each call and keep nothing between calls. Of them,
 * writeBackEditedSession alone changes the host, and it does so with one call that hands over the
 * whole edited list.
 */
#include "sessions/SessionRules.h"

#include <algorithm>

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include "host/HostController.h"

namespace corvexa {

namespace {

// The locale's long date without its weekday and with short month names.
QString abbreviatedDateFormat(const QLocale& locale)
{
    // "dddd, MMMM d, yyyy" loses "dddd, " and becomes "MMM d, yyyy". Where the weekday stands
    // last, as in "d MMMM yyyy, dddd", removing it leaves a comma at the end, which the loop below
    // cuts off.
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    format = format.trimmed();
    while (format.endsWith(QLatin1Char(',')))
        format.chop(1);
    return format;
}

// A format without its seconds (some locales' short time keeps them).
QString withoutSeconds(QString format)
{
    // The separator goes with the seconds: "h:mm:ss AP" becomes "h:mm AP", and "HH.mm.ss" becomes
    // "HH.mm".
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    return format.remove(seconds);
}

} // namespace

QString sessionDateText(Date date)
{
    const QLocale locale;
    const QDateTime local = dateTimeFromDate(date).toLocalTime();
    return locale.toString(local.date(), abbreviatedDateFormat(locale)) + QStringLiteral(", ")
        + locale.toString(local.time(), withoutSeconds(locale.timeFormat(QLocale::ShortFormat)));
}

QString dateTimePickerFormat()
{
    return withoutSeconds(QLocale().dateTimeFormat(QLocale::ShortFormat));
}

QList<QUuid> athleteIDsOfGroups(const QList<PersistentGroup>& groups)
{
    // The list keeps the order and the set answers the membership test: groups holding A, B and B,
    // C give A, B, C.
    QList<QUuid> ids;
    QSet<QUuid> seen;
    for (const PersistentGroup& group : groups)
        for (const QUuid& id : group.athleteIDs)
            if (!seen.contains(id)) {
                seen.insert(id);
                ids.push_back(id);
            }
    return ids;
}

bool isAthleteInOtherOpenSession(const HostController& host, const QUuid& athleteID,
                                 const std::optional<QUuid>& editedSession)
{
    return host.meetDay().isInOpenSession(athleteID, editedSession);
}

QSet<QUuid> athletesInOtherOpenSessions(const HostController& host, const std::optional<QUuid>& editedSession)
{
    const MeetDay day = host.meetDay();
    QSet<QUuid> ids;
    for (const MeetSession& session : host.sessionPlan().sessions())
        if (day.holdsAthletes(session) && (!editedSession || session.id != *editedSession))
            for (const QUuid& id : session.athleteIDs)
                ids.insert(id);
    return ids;
}

QString fillTextPlaceholders(QString text, const QStringList& values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%@"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        // The search resumes behind the inserted value, so a "%@" inside a value is not filled in
        // turn: "%@ and %@" with "A%@" and "B" gives "A%@ and B". Surplus values are ignored and
        // surplus placeholders stay.
        from = at + value.size();
    }
    return text;
}

std::optional<MeetSession> storedSession(const HostController& host, const QUuid& sessionID)
{
    for (const MeetSession& session : host.sessionPlan().sessions())
        if (session.id == sessionID)
            return session;
    return std::nullopt;
}

bool writeBackEditedSession(HostController& host, const QUuid& sessionID, const QString& name,
                            std::optional<Date> startTime, const QHash<QUuid, EventType>& eventsSetWhileEditing)
{
    // The edit is made on a copy of the list, so the host sees nothing of it until setSessions.
    QList<MeetSession> sessions = host.sessionPlan().sessions();
    for (MeetSession& session : sessions) {
        if (session.id != sessionID)
            continue;
        session.name = name;
        QList<PersistentGroup> groups = host.sessionPlan().groups();
        for (PersistentGroup& group : groups) {
            if (eventsSetWhileEditing.contains(group.id))
                continue;
            // Matched by id, not by position. A group the session did not hold before finds no
            // match and keeps the event it has now.
            const auto stored = std::find_if(session.groups.cbegin(), session.groups.cend(),
                                             [&](const PersistentGroup& g) { return g.id == group.id; });
            if (stored != session.groups.cend())
                group.currentEvent = stored->currentEvent;
        }
        session.groups = groups;
        // Derived after the groups are replaced, so that the athlete list agrees with them.
        session.athleteIDs = athleteIDsOfGroups(session.groups);
        session.startTime = startTime;
        host.setSessions(sessions);
        return true;
    }
    return false;
}

int nextSessionNumber(const HostController& host)
{
    return int(host.sessionPlan().sessions().size()) + 1;
}

bool isBlankSessionName(const QString& name)
{
    // An empty name counts as blank too, because all_of is true for an empty range.
    return std::all_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

QString proposedSessionName(const HostController& host)
{
    const QString pending = host.currentEditingSessionName();
    return !isBlankSessionName(pending) ? pending : QStringLiteral("Session ") + QString::number(nextSessionNumber(host));
}

} // namespace corvexa
