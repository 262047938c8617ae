/*
 * Turns a score report into a corrected copy of the entry it names, with the index telling the
 * caller where that entry stands.
 */
#include "model/HostCorrection.h"

namespace corvexa {

HostCorrection HostCorrection::of(const ScoreIssue& issue, const QList<ScoreLog>& scoreLogs)
{
    HostCorrection result;
    // Both optionals are known to hold values past this check, which the dereference in the loop
    // relies on.
    if (issue.reason != IssueReason::scoreEditRequest || !issue.originalScoreID || !issue.correctedValue)
        return result;
    for (qsizetype i = 0; i < scoreLogs.size(); ++i) {
        // The first entry with the id ends the search.
        if (scoreLogs[i].id != *issue.originalScoreID)
            continue;
        result.outcome = Outcome::corrected;
        result.index = i;
        result.entry = scoreLogs[i];
        result.entry.isCorrected = true;
        result.entry.correctedValue = issue.correctedValue;
        result.entry.correctedAt = issue.timestamp;
        result.entry.correctedBy = uuidText(issue.judgeID);
        result.entry.correctedByRole = ScoreEditor::judge;
        result.entry.correctionReason = issue.note;
        return result;
    }
    result.outcome = Outcome::scoreNotFound;
    return result;
}

} // namespace corvexa
