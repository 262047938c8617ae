/*
 * Converts a judge assignment to JSON and back under four shared key names; a key renamed in
 * encode must be renamed in decode too. Only meetName, a std::optional, is read through optional.
 */
#include "model/JudgeAssignment.h"

namespace corvexa {

Json JsonCodec<JudgeAssignment>::encode(const JudgeAssignment& v)
{
    return ObjectWriter()
        .add("judgeID", v.judgeID)
        .add("judgeName", v.judgeName)
        .add("apparatus", v.apparatus)
        .add("meetName", v.meetName)
        .take();
}

JudgeAssignment JsonCodec<JudgeAssignment>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    JudgeAssignment v;
    v.judgeID = r.required<QUuid>("judgeID");
    v.judgeName = r.required<QString>("judgeName");
    v.apparatus = r.required<EventType>("apparatus");
    v.meetName = r.optional<QString>("meetName");
    return v;
}

} // namespace corvexa
