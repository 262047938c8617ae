/*
 * Holds a judge's report about a score as plain data, with the texts of its reasons and its JSON
 * form. It changes no score itself: the corrected value is only carried along.
 */
#pragma once
// A judge's report about a score.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

enum class IssueReason { wrongAthlete, wrongScore, scoreEditRequest, technicalIssue, other };
template <>
struct RawEnumTable<IssueReason> {
    // The count is part of the type: a sixth row does not compile until it is raised, and a count
    // above the rows adds blank entries that pair wrongAthlete with an empty text.
    static constexpr std::array<std::pair<IssueReason, std::string_view>, 5> entries{{
        {IssueReason::wrongAthlete, "wrongAthlete"},
        {IssueReason::wrongScore, "wrongScore"},
        {IssueReason::scoreEditRequest, "scoreEditRequest"},
        {IssueReason::technicalIssue, "technicalIssue"},
        {IssueReason::other, "other"},
    }};
};
QList<IssueReason> allIssueReasons();

struct ScoreIssue {
    QUuid id;
    std::optional<QUuid> athleteID;
    QUuid judgeID;
    EventType apparatus = EventType::unassigned;
    IssueReason reason = IssueReason::other;
    std::optional<QUuid> originalScoreID; // the score entry the report is about
    std::optional<double> correctedValue;
    std::optional<QString> note;
    Date timestamp = 0;
};

template <>
struct JsonCodec<ScoreIssue> {
    static Json encode(const ScoreIssue& v);
    static ScoreIssue decode(const Json& j, const std::string& path);
};

} // namespace corvexa
