/*
 * Hashes a remembered judge device and converts it to JSON and back; both keys are required on
 * reading.
 */
#include "model/RememberedJudgeDevice.h"

namespace corvexa {

size_t qHash(const RememberedJudgeDevice& device, size_t seed) noexcept
{
    // Covers the same two fields as operator==, so equal devices hash alike; a field added to one
    // belongs in the other.
    return qHashMulti(seed, device.deviceCode, rawValue(device.apparatus));
}

Json JsonCodec<RememberedJudgeDevice>::encode(const RememberedJudgeDevice& v)
{
    return ObjectWriter().add("deviceCode", v.deviceCode).add("apparatus", v.apparatus).take();
}

RememberedJudgeDevice JsonCodec<RememberedJudgeDevice>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    RememberedJudgeDevice v;
    v.deviceCode = r.required<QString>("deviceCode");
    v.apparatus = r.required<EventType>("apparatus");
    return v;
}

} // namespace corvexa
