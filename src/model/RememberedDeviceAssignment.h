#pragma once
// A remembered device code with the event, slot and label to give it again.

#include <QString>

#include <optional>

#include "model/EventType.h"
#include "model/Json.h"
#include "model/ScoreLog.h"

namespace corvexa {

struct RememberedDeviceAssignment {
    QString deviceCode;
    EventType event = EventType::unassigned;
    JudgeSlot judgeSlot = JudgeSlot::A;
    std::optional<QString> label;
};

template <>
struct JsonCodec<RememberedDeviceAssignment> {
    static Json encode(const RememberedDeviceAssignment& v);
    static RememberedDeviceAssignment decode(const Json& j, const std::string& path);
};

} // namespace corvexa
