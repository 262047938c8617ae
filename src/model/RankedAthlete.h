#pragma once
// One entry of a ranking: an athlete with the score it is ranked by. Lists
// of them run best first.

#include "model/Athlete.h"

namespace corvexa {

struct RankedAthlete {
    Athlete athlete;
    double score = 0;
};

} // namespace corvexa
