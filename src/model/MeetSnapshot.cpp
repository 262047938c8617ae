#include "model/MeetSnapshot.h"

namespace corvexa {

Json JsonCodec<MeetSnapshot>::encode(const MeetSnapshot& v)
{
    return ObjectWriter()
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
        .add("savedAt", v.savedAt)
        .add("waitingFinalizes", v.waitingFinalizes.isEmpty() ? std::nullopt : std::optional(v.waitingFinalizes))
        .add("judgePlaces", v.judgePlaces.isEmpty() ? std::nullopt : std::optional(v.judgePlaces))
        .add("judgeClocks", v.judgeClocks.isEmpty() ? std::nullopt : std::optional(v.judgeClocks))
        .add("finalChanges", v.finalChanges.isEmpty() ? std::nullopt : std::optional(v.finalChanges))
        .add("scoreOrder", v.scoreOrder.isEmpty() ? std::nullopt : std::optional(v.scoreOrder))
        .take();
}

QList<ScoreLog> MeetSnapshot::standingScoreLogs() const
{
    if (openPlaces.count <= 0 || openPlaces.marks.size() != scoreLogs.size())
        return scoreLogs;
    QList<ScoreLog> standing;
    standing.reserve(scoreLogs.size() - openPlaces.count);
    for (qsizetype i = 0; i < scoreLogs.size(); ++i)
        if ((openPlaces.marks.at(i) & OpenPlaces::gone) == 0)
            standing.push_back(scoreLogs.at(i));
    return standing;
}

void MeetSnapshot::closeOpenPlaces()
{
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
    v.waitingFinalizes = r.optional<QList<AthleteEventKey>>("waitingFinalizes").value_or(QList<AthleteEventKey>{});
    v.judgePlaces = r.optional<QMap<QString, QStringList>>("judgePlaces").value_or(QMap<QString, QStringList>{});
    v.judgeClocks = r.optional<JudgeClocks>("judgeClocks").value_or(JudgeClocks{});
    v.finalChanges = r.optional<QList<FinalChange>>("finalChanges").value_or(QList<FinalChange>{});
    v.scoreOrder = r.optional<ScoreOrder>("scoreOrder").value_or(ScoreOrder{});
    return v;
}

} // namespace corvexa
