#pragma once
// The event-score rule: from the judge entries of one athlete on one event to
// the athlete's final score on it.

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

#include "model/EventType.h"
#include "model/ResultRow.h"
#include "model/ScoreLog.h"

namespace corvexa {

// Entries grouped by judge identity key. Groups stand in the order in which
// each key first appears in the input; every group keeps the input's order.
using JudgeIdentityGroups = QList<std::pair<QString, QList<ScoreLog>>>;

JudgeIdentityGroups groupLogsByJudgeIdentity(const QList<ScoreLog>& logs);

struct JudgeAverage {
    double mean = 0;
    QList<double> used;
};

// The mean of the first two values; none unless the judge count is 2 and at
// least two values are given.
std::optional<JudgeAverage> averageJudgeScores(const QList<double>& values, int requiredJudgeCount);

// The athlete's score on the event: the mean of two judges' latest values
// less the last neutral deduction in list order, never below zero (0 also
// where that is not a finite number); none while fewer than two judges have
// scored. With more than two judge identities, each judge slot counts once
// with its latest entry (a device that took a judge's place judges in its
// slot), slot A, then B, then entries without a slot, latest first; the
// first two count, whatever the order of the list.
std::optional<double> computeFinalScore(const QUuid& athleteID, EventType event, const QList<ScoreLog>& logs);

// The last neutral deduction in list order for the athlete and event, 0 without one.
double neutralDeductionFor(const QUuid& athleteID, EventType event, const QList<ScoreLog>& logs);

// The same two over entries held elsewhere (a log's entries picked in list
// order, such as one athlete's on one event): the same answers, no copies.
std::optional<double> computeFinalScore(const QUuid& athleteID, EventType event, const QList<const ScoreLog*>& logs);
double neutralDeductionFor(const QUuid& athleteID, EventType event, const QList<const ScoreLog*>& logs);

// A log's entries by athlete and event, in list order: pointers into `logs`,
// valid while it is neither changed nor gone.
QHash<AthleteEventKey, QList<const ScoreLog*>> groupLogsByAthleteEvent(const QList<ScoreLog>& logs);

} // namespace corvexa
