/*
 * Converts a live score state to JSON and back, field by field, under key names that encode and
 * decode must keep the same.
 */
#include "model/LiveScoreState.h"

namespace corvexa {

Json JsonCodec<LiveScoreState>::encode(const LiveScoreState& v)
{
    return ObjectWriter()
        .add("athleteID", v.athleteID)
        .add("apparatus", v.apparatus)
        .add("executionScore", v.executionScore)
        .add("difficultyScore", v.difficultyScore)
        .add("neutralDeduction", v.neutralDeduction)
        .add("finalScore", v.finalScore)
        .add("isFinal", v.isFinal)
        .add("correctedBy", v.correctedBy)
        .take();
}

LiveScoreState JsonCodec<LiveScoreState>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    LiveScoreState v;
    v.athleteID = r.required<QUuid>("athleteID");
    v.apparatus = r.required<EventType>("apparatus");
    // The four scores are read as optionals so that a missing one stays empty and does not turn
    // into 0. correctedBy is handled likewise, while isFinal is a plain bool and goes through
    // required.
    v.executionScore = r.optional<double>("executionScore");
    v.difficultyScore = r.optional<double>("difficultyScore");
    v.neutralDeduction = r.optional<double>("neutralDeduction");
    v.finalScore = r.optional<double>("finalScore");
    v.isFinal = r.required<bool>("isFinal");
    v.correctedBy = r.optional<QString>("correctedBy");
    return v;
}

} // namespace corvexa
