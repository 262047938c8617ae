/*
 * Searches the judges one by one; an entry with the code but no events doesn't end the search.
 */
#include "host/PairedPlaces.h"

namespace corvexa {

bool keepsPairedPlace(const QList<ConnectedJudge>& judges, const QString& deviceCode)
{
    for (const ConnectedJudge& judge : judges)
        if (judge.deviceCode == deviceCode && !judge.assignedEvents.isEmpty())
            return true;
    return false;
}

} // namespace corvexa
