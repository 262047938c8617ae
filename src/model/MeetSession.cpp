/*
 * Builds sessions from the working groups, moves them between statuses and converts them to and
 * from JSON. A new session starts as planned, and activateSession then works on the whole list, so
 * that making one session active completes the one that was active before it.
 */
#include "model/MeetSession.h"

#include <QSet>

#include <algorithm>

namespace corvexa {

QList<SessionStatus> allSessionStatuses()
{
    return allRawCases<SessionStatus>();
}

MeetSession MeetSession::fromWorkingGroups(const QString& name, std::optional<Date> startTime,
                                           std::optional<Date> currentSessionStartTime,
                                           const QList<PersistentGroup>& workingGroups)
{
    MeetSession session;
    session.id = QUuid::createUuid();
    session.name = name;
    // Tests whether a time was given, not its value, so a given time of 0 still wins over the
    // host's. With neither, the session has no start time.
    session.startTime = startTime ? startTime : currentSessionStartTime;
    // The set answers whether an athlete was met, while the list keeps the order: groups {A, B}
    // and {B, C} give A, B, C.
    QSet<QUuid> seen;
    for (const PersistentGroup& group : workingGroups) {
        for (const QUuid& athlete : group.athleteIDs) {
            if (!seen.contains(athlete)) {
                seen.insert(athlete);
                session.athleteIDs.push_back(athlete);
            }
        }
    }
    session.groups = workingGroups;
    session.status = SessionStatus::planned;
    return session;
}

bool activateSession(QList<MeetSession>& sessions, const QUuid& sessionID)
{
    // The id is looked up before anything changes; otherwise an unknown id would complete the
    // active session and put none in its place.
    const bool known = std::any_of(sessions.cbegin(), sessions.cend(),
                                   [&](const MeetSession& s) { return s.id == sessionID; });
    if (!known)
        return false;
    for (MeetSession& session : sessions) {
        // Testing the id first keeps a session that is already active from being completed.
        // Activating the third of planned, active, completed gives planned, completed, active.
        if (session.id == sessionID)
            session.status = SessionStatus::active;
        else if (session.status == SessionStatus::active)
            session.status = SessionStatus::completed;
    }
    return true;
}

Json JsonCodec<MeetSession>::encode(const MeetSession& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("name", v.name)
        .add("startTime", v.startTime)
        .add("athleteIDs", v.athleteIDs)
        .add("groups", v.groups)
        .add("status", v.status)
        .take();
}

MeetSession JsonCodec<MeetSession>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    MeetSession v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    v.startTime = r.optional<Date>("startTime");
    v.athleteIDs = r.required<QList<QUuid>>("athleteIDs");
    v.groups = r.required<QList<PersistentGroup>>("groups");
    v.status = r.required<SessionStatus>("status");
    return v;
}

} // namespace corvexa
