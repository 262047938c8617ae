/*
 * Writes a result as a JSON object and reads it back by the same keys, so a key renamed in one
 * method must be renamed in the other.
 */
#include "model/FinalResult.h"

namespace corvexa {

Json JsonCodec<FinalResult>::encode(const FinalResult& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("athleteID", v.athleteID)
        .add("apparatus", v.apparatus)
        .add("finalScore", v.finalScore)
        .add("timestamp", v.timestamp)
        .add("sessionID", v.sessionID)
        .add("neutralDeduction", v.neutralDeduction)
        .add("isFinalized", v.isFinalized)
        .take();
}

FinalResult JsonCodec<FinalResult>::decode(const Json& j, const std::string& path)
{
    // Throws a DecodeError carrying the path when the value is not an object, before any field is
    // asked for.
    ObjectReader r(j, path);
    FinalResult v;
    v.id = r.required<QUuid>("id");
    v.athleteID = r.required<QUuid>("athleteID");
    v.apparatus = r.required<EventType>("apparatus");
    v.finalScore = r.required<double>("finalScore");
    v.timestamp = r.required<Date>("timestamp");
    v.sessionID = r.required<QUuid>("sessionID");
    v.neutralDeduction = r.required<double>("neutralDeduction");
    v.isFinalized = r.required<bool>("isFinalized");
    return v;
}

} // namespace corvexa
