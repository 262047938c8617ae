#pragma once
// Small rules the session views share: how a session's date is shown, the
// athletes a list of groups holds, the open-session test with the session
// being edited left out, and writing an edited session back in place.

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/MeetSession.h"
#include "model/PersistentGroup.h"

namespace corvexa {

class HostController;

// A date and time in the user's locale: the abbreviated date ("Mar 5, 2025")
// and the short time ("3:30 PM").
QString sessionDateText(Date date);
// The short date and time of the user's locale, to the minute, for a date picker.
QString dateTimePickerFormat();

// Every athlete id of the groups once, in the order first met.
QList<QUuid> athleteIDsOfGroups(const QList<PersistentGroup>& groups);

// Whether an open session (planned, deployed or running: see MeetDay) other
// than `editedSession` lists the athlete. Without an edited session this is
// the host's own test.
bool isAthleteInOtherOpenSession(const HostController& host, const QUuid& athleteID,
                                 const std::optional<QUuid>& editedSession);

// The athletes listed by open sessions other than `editedSession`.
QSet<QUuid> athletesInOtherOpenSessions(const HostController& host, const std::optional<QUuid>& editedSession);

// A text key's placeholders "%@" filled in order with `values`.
QString fillTextPlaceholders(QString text, const QStringList& values);

// The first stored session with the id, if any.
std::optional<MeetSession> storedSession(const HostController& host, const QUuid& sessionID);

// Rewrites the first stored session with `sessionID`: its name, its groups
// (the working groups as they stand), its athletes (from those groups, each
// once) and its start time. A group the session already held keeps its
// start event unless the director set its event during the edit
// (`eventsSetWhileEditing`): the running session's working groups stand on
// their current rotation event, which is not where they start. Its status
// is kept: the running session stays active, a planned one planned. False,
// with nothing written, when no session has that id any more.
bool writeBackEditedSession(HostController& host, const QUuid& sessionID, const QString& name,
                            std::optional<Date> startTime, const QHash<QUuid, EventType>& eventsSetWhileEditing);

// The number the next session gets: the number of sessions plus one.
int nextSessionNumber(const HostController& host);

// A session name of nothing but spaces and tabs is no name.
bool isBlankSessionName(const QString& name);
// The name a confirmation gives the pending session: the name typed in the
// session flow, or "Session " and the next number while that is blank.
QString proposedSessionName(const HostController& host);

} // namespace corvexa
