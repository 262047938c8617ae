/*
 * Converts a judge profile to JSON and back; all three fields are plain values, so decode reads
 * each through required.
 */
#include "model/LocalJudgeProfile.h"

namespace corvexa {

Json JsonCodec<LocalJudgeProfile>::encode(const LocalJudgeProfile& v)
{
    return ObjectWriter().add("id", v.id).add("name", v.name).add("slot", v.slot).take();
}

LocalJudgeProfile JsonCodec<LocalJudgeProfile>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    LocalJudgeProfile v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    v.slot = r.required<JudgeSlot>("slot");
    return v;
}

} // namespace corvexa
