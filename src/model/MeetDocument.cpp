/*
 * Converts a meet document to the JSON of a project file and back. Both directions go field by
 * field through one writer or reader, and the inherited link record is handled by writeLinkRecord
 * and readLinkRecord on that same object. The reader fills in what a file may lack, and its
 * defaults are not always the struct's own initial values.
 */
#include "model/MeetDocument.h"

namespace corvexa {

Json JsonCodec<MeetDocument>::encode(const MeetDocument& v)
{
    ObjectWriter writer;
    // The id and name go in first because MeetDocumentStore::readSummary stops as soon as it has
    // both, and looks at the first 64 KiB before it takes in the rest of a file.
    writer.add("id", v.id)
        .add("name", v.name)
        .add("createdAt", v.createdAt)
        .add("lastModified", v.lastModified)
        .add("phase", v.phase)
        .add("program", v.program)
        .add("events", v.events)
        .add("ageDivisions", v.ageDivisions)
        .add("athletes", v.athletes)
        .add("judges", v.judges)
        .add("rememberedJudgeDevices", v.rememberedJudgeDevices)
        .add("coaches", v.coaches)
        .add("groups", v.groups)
        .add("sessions", v.sessions)
        .add("confirmedScores", v.confirmedScores)
        .add("payments", v.payments)
        .add("madeFinals", v.madeFinals)
        .add("finalChanges", v.finalChanges)
        .add("scoreOrder", v.scoreOrder.isEmpty() ? std::nullopt : std::optional(v.scoreOrder));
    writeLinkRecord(writer, v);
    return writer.add("judgeDevices", v.judgeDevices.isEmpty() ? std::nullopt : std::optional(v.judgeDevices))
        .add("documentVersion", v.documentVersion)
        .add("location", v.location)
        .add("hostGym", v.hostGym)
        .add("endDate", v.endDate)
        .add("federation", v.federation)
        .take();
}

MeetDocument JsonCodec<MeetDocument>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    MeetDocument v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    v.createdAt = r.required<Date>("createdAt");
    v.lastModified = r.required<Date>("lastModified");
    v.phase = r.required<MeetPhase>("phase");
    v.program = r.optional<GymnasticsProgram>("program").value_or(GymnasticsProgram::wag);
    v.ageDivisions = r.required<QList<AgeDivision>>("ageDivisions");
    v.athletes = r.required<QList<Athlete>>("athletes");
    v.judges = r.required<QList<Judge>>("judges");
    v.rememberedJudgeDevices = r.optional<QList<RememberedJudgeDevice>>("rememberedJudgeDevices").value_or(QList<RememberedJudgeDevice>{});
    v.coaches = r.optional<QList<Coach>>("coaches").value_or(QList<Coach>{});
    v.groups = r.required<QList<PersistentGroup>>("groups");
    v.sessions = r.required<QList<MeetSession>>("sessions");
    v.confirmedScores = r.required<QList<ScoreLog>>("confirmedScores");
    v.payments = r.optional<QList<PaymentRecord>>("payments").value_or(QList<PaymentRecord>{});
    // Held as an optional first, since value_or alone cannot tell an absent key from an empty
    // list: absent gives keepsMadeFinals false, [] gives true, and madeFinals is empty in both
    // cases.
    const std::optional<QList<FinalResult>> madeFinals = r.optional<QList<FinalResult>>("madeFinals");
    v.keepsMadeFinals = madeFinals.has_value();
    v.madeFinals = madeFinals.value_or(QList<FinalResult>{});
    v.finalChanges = r.optional<QList<FinalChange>>("finalChanges").value_or(QList<FinalChange>{});
    v.scoreOrder = r.optional<ScoreOrder>("scoreOrder").value_or(ScoreOrder{});
    readLinkRecord(r, v);
    v.judgeDevices = r.optional<QList<ConnectedJudgeSnapshot>>("judgeDevices").value_or(QList<ConnectedJudgeSnapshot>{});
    // A file without the key counts as version 1, while a new MeetDocument starts at 3. The number
    // read is kept as it is, and encode writes it back.
    v.documentVersion = r.optional<int>("documentVersion").value_or(1);
    v.location = r.optional<QString>("location");
    v.hostGym = r.optional<QString>("hostGym");
    v.endDate = r.optional<Date>("endDate");
    v.federation = r.optional<FederationType>("federation");
    // Uses v.program, so it has to stay below the line that reads it.
    const auto events = r.optional<QList<EventType>>("events");
    v.events = (events && !events->isEmpty()) ? *events : defaultEvents(v.program);
    return v;
}

} // namespace corvexa
