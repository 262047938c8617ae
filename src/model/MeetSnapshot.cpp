/*
 * Writes and reads the restore snapshot as one JSON object, and drops the score logs marked as
 * gone. The list can hold such logs for a while, with openPlaces counting and marking them by
 * position; encode writes only the standing ones, and closeOpenPlaces removes the others from the
 * list itself. The marks are not written, so a decoded snapshot starts from a list without gaps.
 */
#include "model/MeetSnapshot.h"

namespace corvexa {

Json JsonCodec<MeetSnapshot>::encode(const MeetSnapshot& v)
{
    ObjectWriter writer;
    writer
        .add("meet", v.meet)
        .add("currentState", v.currentState)
        .add("broadcastState", v.broadcastState)
        .add("athletes", v.athletes)
        .add("scoreLogs", v.openPlaces.count > 0 ? v.standingScoreLogs() : v.scoreLogs)
        .add("finalResults", v.finalResults)
        .add("persistentGroups", v.persistentGroups)
        .add("currentEventIndex", v.currentEventIndex)
        .add("judges", v.judges)
        .add("releasedAthleteQueues", v.releasedAthleteQueues)
        .add("sessions", v.sessions)
        .add("activeSessionID", v.activeSessionID)
        .add("savedAt", v.savedAt);
    // The snapshot is itself a MeetLinkRecord, so its link keys land in this same object.
    writeLinkRecord(writer, v);
    return writer.add("finalChanges", v.finalChanges.isEmpty() ? std::nullopt : std::optional(v.finalChanges))
        .add("scoreOrder", v.scoreOrder.isEmpty() ? std::nullopt : std::optional(v.scoreOrder))
        .add("ageDivisions", v.ageDivisions)
        .add("payments", v.payments.isEmpty() ? std::nullopt : std::optional(v.payments))
        .take();
}

QList<ScoreLog> MeetSnapshot::standingScoreLogs() const
{
    // Marks match logs by index, so they are used only when there is one for each log; otherwise
    // the list comes back whole.
    if (openPlaces.count <= 0 || openPlaces.marks.size() != scoreLogs.size())
        return scoreLogs;
    QList<ScoreLog> standing;
    standing.reserve(scoreLogs.size() - openPlaces.count);
    // With five logs, a count of 2 and gone marks at 1 and 3, the logs at 0, 2 and 4 remain, in
    // their old order.
    for (qsizetype i = 0; i < scoreLogs.size(); ++i)
        if ((openPlaces.marks.at(i) & OpenPlaces::gone) == 0)
            standing.push_back(scoreLogs.at(i));
    return standing;
}

void MeetSnapshot::closeOpenPlaces()
{
    // This has to come before the reset below, since standingScoreLogs reads the marks: with them
    // cleared first, the gone logs would stay.
    if (openPlaces.count > 0)
        scoreLogs = standingScoreLogs();
    openPlaces = OpenPlaces();
}

MeetSnapshot JsonCodec<MeetSnapshot>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    MeetSnapshot v;
    v.meet = r.required<Meet>("meet");
    v.currentState = r.required<CurrentState>("currentState");
    v.broadcastState = r.optional<BroadcastState>("broadcastState");
    v.athletes = r.required<QList<Athlete>>("athletes");
    v.scoreLogs = r.required<QList<ScoreLog>>("scoreLogs");
    v.finalResults = r.required<QList<FinalResult>>("finalResults");
    v.persistentGroups = r.required<QList<PersistentGroup>>("persistentGroups");
    v.currentEventIndex = r.required<int>("currentEventIndex");
    v.judges = r.required<QList<ConnectedJudgeSnapshot>>("judges");
    v.releasedAthleteQueues =
        r.optional<QMap<QString, QList<QUuid>>>("releasedAthleteQueues").value_or(QMap<QString, QList<QUuid>>{});
    v.sessions = r.optional<QList<MeetSession>>("sessions").value_or(QList<MeetSession>{});
    v.activeSessionID = r.optional<QUuid>("activeSessionID");
    v.savedAt = r.required<Date>("savedAt");
    readLinkRecord(r, v);
    v.finalChanges = r.optional<QList<FinalChange>>("finalChanges").value_or(QList<FinalChange>{});
    v.scoreOrder = r.optional<ScoreOrder>("scoreOrder").value_or(ScoreOrder{});
    // Unlike the lists around it, this one stays optional, so an absent key remains distinct from
    // an empty list.
    v.ageDivisions = r.optional<QList<AgeDivision>>("ageDivisions");
    v.payments = r.optional<QList<PaymentRecord>>("payments").value_or(QList<PaymentRecord>{});
    return v;
}

} // namespace corvexa
