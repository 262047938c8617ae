#pragma once
// The assignment the host sends to a judge device.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

struct JudgeAssignment {
    QUuid judgeID; // the id of the device's ConnectedJudge record
    QString judgeName; // the device's label, or "Judge"
    EventType apparatus = EventType::unassigned;
    std::optional<QString> meetName;
};

template <>
struct JsonCodec<JudgeAssignment> {
    static Json encode(const JudgeAssignment& v);
    static JudgeAssignment decode(const Json& j, const std::string& path);
};

} // namespace corvexa
