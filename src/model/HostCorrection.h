#pragma once
// How the host reads a judge's score report: only an edit request that names
// a score entry and a new value corrects anything.

#include <QList>

#include "model/ScoreIssue.h"
#include "model/ScoreLog.h"

namespace corvexa {

struct HostCorrection {
    enum class Outcome {
        notActedOn, // another reason, or no entry id or no value given
        scoreNotFound, // no score entry has the named id
        corrected,
    };
    Outcome outcome = Outcome::notActedOn;
    qsizetype index = -1; // of the corrected entry in the list
    ScoreLog entry; // the entry as corrected

    // What the report does to the list of score entries; the list itself is
    // not changed. The corrected entry keeps its value and its history; the
    // report's athlete and apparatus are not used.
    static HostCorrection of(const ScoreIssue& issue, const QList<ScoreLog>& scoreLogs);
};

} // namespace corvexa
