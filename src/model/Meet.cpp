/*
 * Hashes a meet and turns it into JSON and back. All three functions walk the same thirteen
 * fields, so a field added to the struct has to be added to each of them: what the writer or the
 * reader leaves out is lost on the next load.
 */
#include "model/Meet.h"

#include "model/RecordHash.h"

namespace corvexa {

// Takes in the fields that the defaulted operator== compares, so equal meets give equal hashes
// under one seed. Nothing that equality ignores may be added here.
size_t qHash(const Meet& v, size_t seed) noexcept
{
    return RecordHash(seed)
        .add(v.id)
        .add(v.name)
        .add(v.lifecycle)
        .add(v.phase)
        .add(v.location)
        .add(v.hostGym)
        .add(v.startDate)
        .add(v.endDate)
        .add(v.program)
        .add(v.events)
        .add(v.federation)
        .add(v.judges)
        .add(v.coaches)
        .value();
}

Json JsonCodec<Meet>::encode(const Meet& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("name", v.name)
        .add("lifecycle", v.lifecycle)
        .add("phase", v.phase)
        .add("location", v.location)
        .add("hostGym", v.hostGym)
        .add("startDate", v.startDate)
        .add("endDate", v.endDate)
        .add("program", v.program)
        .add("events", v.events)
        .add("federation", v.federation)
        .add("judges", v.judges)
        .add("coaches", v.coaches)
        .take();
}

Meet JsonCodec<Meet>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    Meet v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    v.lifecycle = r.required<MeetLifecycle>("lifecycle");
    v.phase = r.required<MeetPhase>("phase");
    v.location = r.optional<QString>("location");
    v.hostGym = r.optional<QString>("hostGym");
    v.startDate = r.required<Date>("startDate");
    v.endDate = r.optional<Date>("endDate");
    // An unknown program text fails the record; only an absent one defaults.
    v.program = r.optional<GymnasticsProgram>("program").value_or(GymnasticsProgram::wag);
    // Must come after the program is read, because the fallback depends on it: a mag meet stored
    // without events gets six, a wag meet four.
    const auto events = r.optional<QList<EventType>>("events");
    v.events = (events && !events->isEmpty()) ? *events : defaultEvents(v.program);
    v.federation = r.optional<FederationType>("federation");
    v.judges = r.optional<QList<Judge>>("judges").value_or(QList<Judge>{});
    v.coaches = r.optional<QList<Coach>>("coaches").value_or(QList<Coach>{});
    return v;
}

} // namespace corvexa
