/*
 * Writes the public results document as one JSON object and reads it back, leaving each nested
 * part to the codec of its own type.
 */
#include "model/MeetPublicPayload.h"

#include "model/IsoDate.h"

namespace corvexa {

Json JsonCodec<MeetPublicPayload>::encode(const MeetPublicPayload& v)
{
    return ObjectWriter()
        .add("meet", v.meet)
        .add("program", v.program)
        .add("events", v.events)
        .add("sessions", v.sessions)
        .add("generatedAt", IsoDate{v.generatedAt})
        .take();
}

MeetPublicPayload JsonCodec<MeetPublicPayload>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    MeetPublicPayload v;
    v.meet = r.required<PublicMeetInfo>("meet");
    v.program = r.required<GymnasticsProgram>("program");
    v.events = r.required<QList<PublicEventResults>>("events");
    v.sessions = r.required<QList<PublicSessionPayload>>("sessions");
    // The field is a plain Date, so the IsoDate wrapper has to be used on both sides: it selects
    // the text form here as it does in encode.
    v.generatedAt = r.required<IsoDate>("generatedAt").date;
    return v;
}

} // namespace corvexa
