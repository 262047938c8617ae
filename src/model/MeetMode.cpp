/*
 * Turns the meet option into a JSON object of one key and back; reading does not fall back on the
 * struct's default.
 */
#include "model/MeetMode.h"

namespace corvexa {

Json JsonCodec<MeetMode>::encode(const MeetMode& v)
{
    return ObjectWriter().add("judgeSelectsGymnast", v.judgeSelectsGymnast).take();
}

MeetMode JsonCodec<MeetMode>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    MeetMode v;
    v.judgeSelectsGymnast = r.required<bool>("judgeSelectsGymnast");
    return v;
}

} // namespace corvexa
