#pragma once
// The finalized score of one athlete on one apparatus.

#include <QUuid>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

struct FinalResult {
    QUuid id; // new for every result written, also when it replaces one
    QUuid athleteID;
    EventType apparatus = EventType::unassigned;
    double finalScore = 0; // after the neutral deduction
    Date timestamp = 0;
    QUuid sessionID; // the active session, or the meet's id when none was active
    double neutralDeduction = 0;
    bool isFinalized = false;
};

template <>
struct JsonCodec<FinalResult> {
    static Json encode(const FinalResult& v);
    static FinalResult decode(const Json& j, const std::string& path);
};

} // namespace corvexa
