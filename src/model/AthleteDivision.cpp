#include "model/AthleteDivision.h"

namespace corvexa {

QString divisionOf(const Athlete& athlete)
{
    return athlete.ageCategory && !athlete.ageCategory->isEmpty() ? *athlete.ageCategory
                                                                   : QStringLiteral("Unassigned");
}

} // namespace corvexa
