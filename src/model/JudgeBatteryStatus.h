#pragma once
// The last battery report of a judge device, kept in memory only.

#include "model/Clock.h"
#include "model/MeetEnums.h"

namespace corvexa {

struct JudgeBatteryStatus {
    int level = 0; // as the device reported it
    BatteryState state = BatteryState::unknown;
    Date updatedAt = 0; // when the host received the report
};

} // namespace corvexa
