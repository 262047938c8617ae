#pragma once
// The one rule of the age division an athlete competes in, as the lineup
// and every results list read it (the awards on screen and on paper, the
// official results and their CSV, the public document): her age category,
// "Unassigned" when she has none (no category, or an empty one).

#include <QString>

#include <optional>

#include "model/Athlete.h"

namespace corvexa {

QString divisionOf(const Athlete& athlete);
// The same rule over an age category alone (a public document's athlete).
QString divisionOf(const std::optional<QString>& ageCategory);

} // namespace corvexa
