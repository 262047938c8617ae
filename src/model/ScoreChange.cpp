/*
 * Turns the record of a moved final, and the key of an athlete on an event, into JSON objects and
 * back. Encode and decode of a type share their key names, so a key renamed on one side only is no
 * longer found on the other.
 */
#include "model/ScoreChange.h"

namespace corvexa {

Json JsonCodec<FinalChange>::encode(const FinalChange& v)
{
    return ObjectWriter()
        .add("athleteID", v.athleteID)
        .add("apparatus", v.apparatus)
        .add("from", v.from)
        .add("to", v.to)
        .add("cause", v.cause)
        .add("by", v.by)
        .add("at", v.at)
        .add("entryID", v.entryID)
        .add("earlier", v.earlier)
        .add("value", v.value)
        .take();
}

FinalChange JsonCodec<FinalChange>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    FinalChange v;
    v.athleteID = r.required<QUuid>("athleteID");
    v.apparatus = r.required<EventType>("apparatus");
    v.from = r.required<double>("from");
    v.to = r.required<double>("to");
    v.cause = r.required<FinalChangeCause>("cause");
    v.by = r.required<QString>("by");
    v.at = r.required<Date>("at");
    v.entryID = r.required<QUuid>("entryID");
    // Either may be absent, and stays empty instead of becoming 0, which would read as a real
    // score.
    v.earlier = r.optional<double>("earlier");
    v.value = r.optional<double>("value");
    return v;
}

Json JsonCodec<AthleteEventKey>::encode(const AthleteEventKey& v)
{
    // The member is event but its key is "apparatus", as in FinalChange; decode expects that name.
    return ObjectWriter().add("athleteID", v.athleteID).add("apparatus", v.event).take();
}

AthleteEventKey JsonCodec<AthleteEventKey>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    AthleteEventKey v;
    v.athleteID = r.required<QUuid>("athleteID");
    v.event = r.required<EventType>("apparatus");
    return v;
}

} // namespace corvexa
