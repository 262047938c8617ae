/*
 * Converts the state told to the public display and the judge devices into a JSON object and back,
 * under the same keys in both directions.
 */
#include "model/BroadcastState.h"

namespace corvexa {

Json JsonCodec<BroadcastState>::encode(const BroadcastState& v)
{
    return ObjectWriter()
        .add("meetName", v.meetName)
        .add("currentAthleteID", v.currentAthleteID)
        .add("currentAthleteName", v.currentAthleteName)
        .add("currentEvent", v.currentEvent)
        .add("liveScore", v.liveScore)
        .add("phase", v.phase)
        .add("timerRemaining", v.timerRemaining)
        .take();
}

BroadcastState JsonCodec<BroadcastState>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    BroadcastState v;
    v.meetName = r.required<QString>("meetName");
    // The optional reads match the std::optional fields of the struct; only the meet name and the
    // phase are asked for as required, since those two fields have no unset form.
    v.currentAthleteID = r.optional<QUuid>("currentAthleteID");
    v.currentAthleteName = r.optional<QString>("currentAthleteName");
    v.currentEvent = r.optional<EventType>("currentEvent");
    v.liveScore = r.optional<LiveScoreState>("liveScore");
    v.phase = r.required<MeetPhase>("phase");
    v.timerRemaining = r.optional<double>("timerRemaining");
    return v;
}

} // namespace corvexa
