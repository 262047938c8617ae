/*
 * Holds where the host stands in the meet, together with the codec declaration that carries it to
 * and from JSON.
 */
#pragma once
// The host's own position in the meet.

#include <QUuid>

#include <optional>

#include "model/EventType.h"
#include "model/Json.h"
#include "model/MeetEnums.h"

namespace corvexa {

struct CurrentState {
    std::optional<QUuid> currentAthleteID;
    std::optional<EventType> currentEvent;
    // A fresh state is in setup, with the other fields unset.
    MeetPhase phase = MeetPhase::setup;
    std::optional<double> timerRemaining; // seconds
};

template <>
struct JsonCodec<CurrentState> {
    static Json encode(const CurrentState& v);
    static CurrentState decode(const Json& j, const std::string& path);
};

} // namespace corvexa
