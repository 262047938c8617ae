/*
 * Writes a judge's report as a JSON object and reads it back under the same keys, and lists the
 * reasons a report can give.
 */
#include "model/ScoreIssue.h"

namespace corvexa {

QList<IssueReason> allIssueReasons()
{
    return allRawCases<IssueReason>();
}

Json JsonCodec<ScoreIssue>::encode(const ScoreIssue& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("athleteID", v.athleteID)
        .add("judgeID", v.judgeID)
        .add("apparatus", v.apparatus)
        .add("reason", v.reason)
        .add("originalScoreID", v.originalScoreID)
        .add("correctedValue", v.correctedValue)
        .add("note", v.note)
        .add("timestamp", v.timestamp)
        .take();
}

ScoreIssue JsonCodec<ScoreIssue>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    ScoreIssue v;
    v.id = r.required<QUuid>("id");
    // A report need not name an athlete, an entry, a corrected value or a note. These stay empty
    // when absent, so a missing corrected value is not taken for a score of 0.
    v.athleteID = r.optional<QUuid>("athleteID");
    v.judgeID = r.required<QUuid>("judgeID");
    v.apparatus = r.required<EventType>("apparatus");
    v.reason = r.required<IssueReason>("reason");
    v.originalScoreID = r.optional<QUuid>("originalScoreID");
    v.correctedValue = r.optional<double>("correctedValue");
    v.note = r.optional<QString>("note");
    v.timestamp = r.required<Date>("timestamp");
    return v;
}

} // namespace corvexa
