#pragma once
// A meet option the host sends to every judge device.

#include "model/Json.h"

namespace corvexa {

struct MeetMode {
    bool judgeSelectsGymnast = false;
};

template <>
struct JsonCodec<MeetMode> {
    static Json encode(const MeetMode& v);
    static MeetMode decode(const Json& j, const std::string& path);
};

} // namespace corvexa
