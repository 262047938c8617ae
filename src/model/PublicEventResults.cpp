/*
 * Converts one results block to JSON and back, with its rows nested as a list. The keys in encode
 * and decode must stay the same.
 */
#include "model/PublicEventResults.h"

#include "model/IsoDate.h"

namespace corvexa {

Json JsonCodec<PublicEventResults>::encode(const PublicEventResults& v)
{
    return ObjectWriter()
        .add("event", v.event)
        .add("session", v.session)
        .add("sessionDate", isoDate(v.sessionDate))
        .add("results", v.results)
        .take();
}

PublicEventResults JsonCodec<PublicEventResults>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    PublicEventResults v;
    v.event = r.required<EventType>("event");
    v.session = r.required<QString>("session");
    v.sessionDate = plainDate(r.optional<IsoDate>("sessionDate"));
    // The key must be present even for a block without rows; its elements are read as
    // PublicResultRow.
    v.results = r.required<QList<PublicResultRow>>("results");
    return v;
}

} // namespace corvexa
