/*
 * Groups the switched-on divisions by level once, so that each athlete is checked only against
 * those of her level. The groups hold pointers into the caller's list, which must neither change
 * nor go away while the placement is in use.
 */
#include "model/AgeDivisionPlacement.h"

#include <algorithm>

namespace corvexa {

namespace {
QString levelKey(const QString& level)
{
    return level.toCaseFolded();
}
} // namespace

AgeDivisionPlacement::AgeDivisionPlacement(const QList<AgeDivision>& divisions)
    : divisions_(divisions)
{
    for (const AgeDivision& division : divisions_)
        if (division.isActive)
            activeByLevel_[levelKey(division.level)].push_back(&division);
}

QString AgeDivisionPlacement::categoryOf(const Athlete& athlete) const
{
    if (!athlete.age)
        return unassigned();
    const auto found = activeByLevel_.constFind(levelKey(athlete.level));
    if (found == activeByLevel_.cend())
        return unassigned();
    // The first match wins: with 6 to 8 listed before 8 to 11, an athlete aged 8 gets the former.
    for (const AgeDivision* division : *found)
        if (division->holdsAge(*athlete.age))
            return division->name;
    return unassigned();
}

bool AgeDivisionPlacement::coversLevel(const QList<AgeDivision>& divisions, const QString& level)
{
    const QString key = levelKey(level);
    return std::any_of(divisions.cbegin(), divisions.cend(),
                       [&](const AgeDivision& division) { return levelKey(division.level) == key; });
}

} // namespace corvexa
