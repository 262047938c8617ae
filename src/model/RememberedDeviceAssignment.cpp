/*
 * Converts a remembered device assignment to JSON and back under matching keys. Code, event and
 * slot are required on reading, so the struct's defaults for them never stand in for a missing
 * key.
 */
#include "model/RememberedDeviceAssignment.h"

namespace corvexa {

Json JsonCodec<RememberedDeviceAssignment>::encode(const RememberedDeviceAssignment& v)
{
    return ObjectWriter()
        .add("deviceCode", v.deviceCode)
        .add("event", v.event)
        .add("judgeSlot", v.judgeSlot)
        .add("label", v.label)
        .take();
}

RememberedDeviceAssignment JsonCodec<RememberedDeviceAssignment>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    RememberedDeviceAssignment v;
    v.deviceCode = r.required<QString>("deviceCode");
    v.event = r.required<EventType>("event");
    v.judgeSlot = r.required<JudgeSlot>("judgeSlot");
    // An absent label stays empty, distinct from a label with no text.
    v.label = r.optional<QString>("label");
    return v;
}

} // namespace corvexa
