#pragma once
// What the individual awards show and print for one award mode and scope,
// worked out afresh from the host controller on every call.
//
//   title            "All-Around Awards" or "<Event> Awards", with " – " and
//                    the session's name when a session is chosen
//   groupedResults   division title ("<age division> – Level <level>") to
//                    its ranked athletes; in demo mode without results, the
//                    demo results keyed by age category
//   groups           one per award division, in the order of every results
//                    list (age division, then level: model/ResultPlacings.h),
//                    places counted within the group; listed alike on
//                    screen and on paper, "Unassigned" included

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

// The groups in the order of every results list, from the results'
// placings (MeetResults::resultPlacings). Demo results stand in groups
// in plain title order; should two come out with one title, they are
// merged, best first.
QList<AwardGroup> awardGroups(HostController& host, const AwardsMode& mode, const std::optional<MeetSession>& session);
// The same from standings kept for the mode and scope.
QList<AwardGroup> awardGroups(HostController& host, const AwardStandings& standings);
// Whether the demo results stand in for the standings: in demo mode, when
// nobody has a score above 0.
bool showsDemoAwards(HostController& host, const AwardStandings& standings);

// The groups as the printed pages take them.
AwardDivisions groupedResults(HostController& host, const AwardsMode& mode, const std::optional<MeetSession>& session);
AwardDivisions toDivisions(const QList<AwardGroup>& groups);

// Every row of every group (the Print button and the empty state go by it).
qsizetype awardRowCount(const QList<AwardGroup>& groups);

} // namespace corvexa
