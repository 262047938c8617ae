/*
 * Both overloads end in one test, so an athlete and a bare category cannot get different
 * divisions.
 */
#include "model/AthleteDivision.h"

namespace corvexa {

QString divisionOf(const Athlete& athlete)
{
    return divisionOf(athlete.ageCategory);
}

QString divisionOf(const std::optional<QString>& ageCategory)
{
    return ageCategory && !ageCategory->isEmpty() ? *ageCategory : QStringLiteral("Unassigned");
}

} // namespace corvexa
