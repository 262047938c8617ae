/*
 * Converts the host's position in the meet to a JSON object and back, under the same keys both
 * ways.
 */
#include "model/CurrentState.h"

namespace corvexa {

Json JsonCodec<CurrentState>::encode(const CurrentState& v)
{
    return ObjectWriter()
        .add("currentAthleteID", v.currentAthleteID)
        .add("currentEvent", v.currentEvent)
        .add("phase", v.phase)
        .add("timerRemaining", v.timerRemaining)
        .take();
}

CurrentState JsonCodec<CurrentState>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    CurrentState v;
    v.currentAthleteID = r.optional<QUuid>("currentAthleteID");
    v.currentEvent = r.optional<EventType>("currentEvent");
    // The phase alone is read as required; the athlete, event and timer may each be unset in the
    // struct.
    v.phase = r.required<MeetPhase>("phase");
    v.timerRemaining = r.optional<double>("timerRemaining");
    return v;
}

} // namespace corvexa
