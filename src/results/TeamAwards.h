#pragma once
// What the team awards show and print, worked out afresh from the host
// controller on every call: the levels with scored athletes, the level
// shown, the teams of that level and their pages.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include "model/MeetSession.h"
#include "model/TeamAwardEntry.h"

namespace corvexa {

class HostController;

using TeamAwardsByLevel = QMap<QString, QList<TeamAwardEntry>>;

// The levels of the team awards in plain text order (character code, not
// locale): "10" before "9" before "Bronze".
QStringList teamLevels(const TeamAwardsByLevel& awards);

// The level the team view shows: the level chosen, else the first level
// with scored athletes, else the first level of any athlete of the roster,
// else none (empty).
QString effectiveTeamLevel(const HostController& host, const std::optional<MeetSession>& session,
                           const QString& selectedTeamLevel);

// Whether the team tab has anything to show: a team in some level, or else a
// team of all groups together.
bool hasTeamAwards(const HostController& host, const std::optional<MeetSession>& session);

// The place of each team of a list, best total first: totals the awards
// show alike share a place (model/Places.h).
QList<int> teamPlaces(const QList<TeamAwardEntry>& entries);

// The teams packed onto printed pages: 90 + 24 per athlete (at most three)
// within 700 points, a team never split. No teams give no page.
QList<QList<TeamAwardEntry>> teamPrintPages(const QList<TeamAwardEntry>& entries);

} // namespace corvexa
