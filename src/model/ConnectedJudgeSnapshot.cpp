/*
 * Reduces a live judge record to the part worth restoring and converts that part to JSON and back.
 */
#include "model/ConnectedJudgeSnapshot.h"

namespace corvexa {

ConnectedJudgeSnapshot ConnectedJudgeSnapshot::of(const ConnectedJudge& judge, Date lastSeenAt)
{
    ConnectedJudgeSnapshot s;
    s.id = judge.id;
    // An unset code and an empty one both end up as an empty text, so the snapshot no longer tells
    // them apart; the label below is treated likewise.
    s.deviceCode = judge.deviceCode.value_or(QString());
    s.judgeLabel = judge.judgeLabel.value_or(QString());
    // A QSet has no fixed order, so two snapshots of equal sets may list the events differently.
    s.assignedEvents = QList<EventType>(judge.assignedEvents.cbegin(), judge.assignedEvents.cend());
    s.isAssigned = !s.assignedEvents.isEmpty();
    s.lastSeenAt = lastSeenAt;
    return s;
}

Json JsonCodec<ConnectedJudgeSnapshot>::encode(const ConnectedJudgeSnapshot& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("deviceCode", v.deviceCode)
        .add("judgeLabel", v.judgeLabel)
        .add("assignedEvents", v.assignedEvents)
        .add("isAssigned", v.isAssigned)
        .add("lastSeenAt", v.lastSeenAt)
        .take();
}

ConnectedJudgeSnapshot JsonCodec<ConnectedJudgeSnapshot>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    ConnectedJudgeSnapshot v;
    v.id = r.required<QUuid>("id");
    v.deviceCode = r.required<QString>("deviceCode");
    v.judgeLabel = r.required<QString>("judgeLabel");
    v.assignedEvents = r.required<QList<EventType>>("assignedEvents");
    // Taken as stored, not worked out again from the events as the factory above does.
    v.isAssigned = r.required<bool>("isAssigned");
    v.lastSeenAt = r.required<Date>("lastSeenAt");
    return v;
}

} // namespace corvexa
