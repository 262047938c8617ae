#pragma once
// Milliseconds on a clock that only goes forward (not the time of day), for
// waits, rates and bounds measured over time: the judge link's share of
// packets a device may send, the connections an address may open, the join
// code guard's waits. A change of the computer's date or time never moves
// it; only differences mean anything.
//
// Tests replace it to hold time still or move it on in steps, so that what a
// rate allows is what the test gives it, never what a busy machine's pace
// makes of it; this is the only reason it can be replaced.

#include <QtGlobal>

#include <functional>

namespace corvexa::SteadyClock {

qint64 nowMs();
// A replacement must never go back; an empty function restores the real clock.
void setNowForTesting(std::function<qint64()> now);

} // namespace corvexa::SteadyClock
