#pragma once
// Milliseconds on a monotonic clock, for waits and bounds: a change of the
// computer's date or time never moves it. Only differences mean anything.
// Tests may replace it.

#include <QtGlobal>

#include <functional>

namespace corvexa::SteadyClock {

qint64 nowMs();
void setNowForTesting(std::function<qint64()> now); // empty function restores the real clock

} // namespace corvexa::SteadyClock
