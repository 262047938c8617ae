/*
 * Converts one result line, with its athlete nested inside, to JSON and back under matching keys.
 */
#include "model/PublicResultRow.h"

namespace corvexa {

Json JsonCodec<PublicResultRow>::encode(const PublicResultRow& v)
{
    return ObjectWriter()
        .add("position", v.position)
        .add("athlete", v.athlete)
        .add("score", v.score)
        .add("wasEdited", v.wasEdited)
        .take();
}

PublicResultRow JsonCodec<PublicResultRow>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    PublicResultRow v;
    v.position = r.required<qint64>("position");
    v.athlete = r.required<PublicAthlete>("athlete");
    // A missing score stays empty instead of becoming 0, so it can be told from a real zero.
    v.score = r.optional<double>("score");
    v.wasEdited = r.required<bool>("wasEdited");
    return v;
}

} // namespace corvexa
