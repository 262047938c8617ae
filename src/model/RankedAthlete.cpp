/*
 * Gives a lone athlete a one-entry roster and resolves an entry's place to its athlete.
 */
#include "model/RankedAthlete.h"

namespace corvexa {

RankedAthlete::RankedAthlete(Athlete athlete, double rankScore)
    : roster_{std::move(athlete)}
    , place_(0)
    , score(rankScore)
{
}

const Athlete& RankedAthlete::athlete() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const Athlete none;
    return place_ < 0 ? none : roster_.at(place_);
}

} // namespace corvexa
