#pragma once
// One competition session: its athletes, its rotation groups and a status.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/Json.h"
#include "model/PersistentGroup.h"

namespace corvexa {

enum class SessionStatus { planned, active, completed };
template <>
struct RawEnumTable<SessionStatus> {
    static constexpr std::array<std::pair<SessionStatus, std::string_view>, 3> entries{{
        {SessionStatus::planned, "planned"},
        {SessionStatus::active, "active"},
        {SessionStatus::completed, "completed"},
    }};
};
QList<SessionStatus> allSessionStatuses();

struct MeetSession {
    QUuid id;
    QString name;
    std::optional<Date> startTime;
    QList<QUuid> athleteIDs; // kept apart from the groups' athletes
    QList<PersistentGroup> groups;
    SessionStatus status = SessionStatus::planned;

    // A planned session with a new id made from the working groups: the
    // given start time, else the host's current session start time; the
    // groups as they stand; every athlete of the groups once, in the order
    // first met.
    static MeetSession fromWorkingGroups(const QString& name, std::optional<Date> startTime,
                                         std::optional<Date> currentSessionStartTime,
                                         const QList<PersistentGroup>& workingGroups);
};

// Makes the session with `sessionID` active and every other active session
// completed, in list order. False, with nothing changed, when no session has
// that id.
bool activateSession(QList<MeetSession>& sessions, const QUuid& sessionID);

template <>
struct JsonCodec<MeetSession> {
    static Json encode(const MeetSession& v);
    static MeetSession decode(const Json& j, const std::string& path);
};

} // namespace corvexa
