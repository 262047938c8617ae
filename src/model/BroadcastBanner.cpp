/*
 * Turns a banner into a JSON object and back. The encoder and the decoder name the same four keys,
 * so a key renamed on one side only would break the round trip.
 */
#include "model/BroadcastBanner.h"

namespace corvexa {

Json JsonCodec<BroadcastBanner>::encode(const BroadcastBanner& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("message", v.message)
        .add("effect", v.effect)
        .add("duration", v.duration)
        .take();
}

BroadcastBanner JsonCodec<BroadcastBanner>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    BroadcastBanner v;
    v.id = r.required<QUuid>("id");
    v.message = r.required<QString>("message");
    v.effect = r.required<AudienceEffect>("effect");
    v.duration = r.required<double>("duration");
    return v;
}

} // namespace corvexa
