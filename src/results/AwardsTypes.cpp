/*
 * Gives each scope a distinct text key, with the id unbraced and upper-cased.
 */
#include "results/AwardsTypes.h"

namespace corvexa {

QString AwardsScope::identity() const
{
    if (!sessionID)
        return QStringLiteral("fullMeet");
    return QStringLiteral("session-") + sessionID->toString(QUuid::WithoutBraces).toUpper();
}

} // namespace corvexa
