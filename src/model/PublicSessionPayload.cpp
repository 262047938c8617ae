/*
 * Converts a session to JSON and back, its results blocks nested under "events". All three keys
 * are required on reading, so an empty session still needs its list.
 */
#include "model/PublicSessionPayload.h"

namespace corvexa {

Json JsonCodec<PublicSessionPayload>::encode(const PublicSessionPayload& v)
{
    return ObjectWriter().add("id", v.id).add("name", v.name).add("events", v.events).take();
}

PublicSessionPayload JsonCodec<PublicSessionPayload>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    PublicSessionPayload v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    v.events = r.required<QList<PublicEventResults>>("events");
    return v;
}

} // namespace corvexa
