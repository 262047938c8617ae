#pragma once
// Milliseconds on a clock that only goes forward (not the time of day), for
// rates and shares measured over time (the judge link's share of packets a
// device may send, the connections an address may open).
//
// Tests replace it to hold time still or move it on in steps, so that what a
// rate allows is what the test gives it, never what a busy machine's pace
// makes of it; this is the only reason it can be replaced.

#include <QtGlobal>

#include <functional>

namespace corvexa::SteadyClock {

qint64 nowMs();
// A replacement must never go back; an empty function restores the real clock.
void setNowMsForTesting(std::function<qint64()> nowMs);

} // namespace corvexa::SteadyClock
