/*
 * Hands out one process-wide set of delays, built with the header's defaults on the first call.
 */
#include "host/HostDurations.h"

namespace corvexa {

HostDurations& hostDurations()
{
    static HostDurations durations;
    return durations;
}

} // namespace corvexa
