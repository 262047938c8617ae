/*
 * Converts the meet's public details to JSON and back under matching keys; location and host gym
 * may be absent.
 */
#include "model/PublicMeetInfo.h"

#include "model/IsoDate.h"

namespace corvexa {

Json JsonCodec<PublicMeetInfo>::encode(const PublicMeetInfo& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("name", v.name)
        .add("location", v.location)
        .add("startDate", IsoDate{v.startDate})
        .add("hostGym", v.hostGym)
        .take();
}

PublicMeetInfo JsonCodec<PublicMeetInfo>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    PublicMeetInfo v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    v.location = r.optional<QString>("location");
    // The start date is required, so the IsoDate is unwrapped directly, without the plainDate step
    // that optional dates take.
    v.startDate = r.required<IsoDate>("startDate").date;
    v.hostGym = r.optional<QString>("hostGym");
    return v;
}

} // namespace corvexa
