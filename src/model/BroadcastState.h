#pragma once
// What the public display and the judge devices are told about the meet.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"
#include "model/Json.h"
#include "model/LiveScoreState.h"
#include "model/MeetEnums.h"

namespace corvexa {

struct BroadcastState {
    QString meetName;
    std::optional<QUuid> currentAthleteID;
    std::optional<QString> currentAthleteName; // first name, one space, last name
    std::optional<EventType> currentEvent;
    std::optional<LiveScoreState> liveScore;
    MeetPhase phase = MeetPhase::setup;
    std::optional<double> timerRemaining; // seconds
};

template <>
struct JsonCodec<BroadcastState> {
    static Json encode(const BroadcastState& v);
    static BroadcastState decode(const Json& j, const std::string& path);
};

} // namespace corvexa
