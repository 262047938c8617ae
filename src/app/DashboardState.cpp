/*
 * Gives each dashboard sheet the text it is compared by and finds the help tour's following step.
 */
#include "app/DashboardState.h"

#include "model/Json.h"

namespace corvexa {

QString DashboardSheet::identity() const
{
    if (kind == DashboardSheetKind::editAthlete && athlete)
        return uuidText(athlete->id);
    return rawValue(kind);
}

std::optional<HostHelpStep> nextHelpStep(HostHelpStep step)
{
    const QList<HostHelpStep> steps = allRawCases<HostHelpStep>();
    const auto index = steps.indexOf(step);
    // An unlisted step has index -1; startMeet, at 6 of 7, has no successor.
    if (index < 0 || index + 1 >= steps.size())
        return std::nullopt;
    return steps.at(index + 1);
}

} // namespace corvexa
