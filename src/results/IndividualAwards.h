#pragma once
// What the individual awards show and print for one award mode and scope,
// worked out afresh from the host controller on every call.
//
//   title            "All-Around Awards" or "<Event> Awards", with " – " and
//                    the session's name when a session is chosen
//   groupedResults   division title ("<age division> – Level <level>") to
//                    its ranked athletes; in demo mode without results, the
//                    demo results keyed by age category
//   screenSections   one section per group, in plain title order, places
//                    counted within the section; groups whose age division
//                    is "Unassigned" are printed but not listed on screen

#include <QList>
#include <QString>

#include <optional>

#include "model/AwardRankings.h"
#include "model/AwardStandings.h"
#include "model/MeetSession.h"
#include "printing/AwardPageSplit.h"
#include "results/AwardsTypes.h"

namespace corvexa {

class HostController;

// The division title: age division, " – Level ", level.
QString divisionTitle(const AwardDivision& division);

// The header of the awards pane and of every printed award page.
QString awardsTitle(const AwardsMode& mode, const std::optional<MeetSession>& session);

// One group of the individual awards.
struct AwardGroup {
    QString title;       // division title, or the age category for demo results
    QString ageDivision; // "Unassigned" for athletes without an age category
    QList<RankedAthlete> rows;
};

// The groups in plain title order. Should two groups come out with one
// title (demo results keyed by a category that reads like a division
// title), they are merged, best first.
QList<AwardGroup> awardGroups(HostController& host, const AwardsMode& mode, const std::optional<MeetSession>& session);
// The same from standings kept for the mode and scope.
QList<AwardGroup> awardGroups(HostController& host, const AwardStandings& standings);
// Whether the demo results stand in for the standings: in demo mode, when
// nobody has a score above 0.
bool showsDemoAwards(HostController& host, const AwardStandings& standings);

// The groups as the printed pages take them.
AwardDivisions groupedResults(HostController& host, const AwardsMode& mode, const std::optional<MeetSession>& session);
AwardDivisions toDivisions(const QList<AwardGroup>& groups);

// The groups listed on screen: all but those of the age division "Unassigned".
QList<AwardGroup> screenSections(const QList<AwardGroup>& groups);
bool listedOnScreen(const QString& ageDivision);

// Every row of every group (the Print button and the empty state go by it).
qsizetype awardRowCount(const QList<AwardGroup>& groups);

} // namespace corvexa
