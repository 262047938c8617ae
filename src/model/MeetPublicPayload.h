#pragma once
// The public results document: the meet, its result blocks and when it was
// generated. Its JSON form writes every date as ISO 8601 text.

#include <QList>

#include "model/Clock.h"
#include "model/Json.h"
#include "model/MeetEnums.h"
#include "model/PublicEventResults.h"
#include "model/PublicMeetInfo.h"
#include "model/PublicSessionPayload.h"

namespace corvexa {

struct MeetPublicPayload {
    PublicMeetInfo meet;
    GymnasticsProgram program = GymnasticsProgram::wag;
    QList<PublicEventResults> events;
    QList<PublicSessionPayload> sessions;
    Date generatedAt = 0; // ISO 8601 text in JSON
};

template <>
struct JsonCodec<MeetPublicPayload> {
    static Json encode(const MeetPublicPayload& v);
    static MeetPublicPayload decode(const Json& j, const std::string& path);
};

} // namespace corvexa
