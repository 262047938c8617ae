/*
 * Defines the enums that choose what is printed and how; two of them pair their cases with text
 * names in a table, while the layout uses its own number as raw value.
 */
#pragma once
// The report kinds of the Reports Center, the sign-in audiences and the
// score-sheet layouts.

#include <QList>
#include <QString>

#include <optional>

#include "model/RawEnum.h"

namespace corvexa {

enum class ReportTemplate { labels, athleteCards, signInSheet, scoreSheet, injuryReport, sessionReports };
// The array size is written out, so a new case needs both an entry and a larger size.
template <>
struct RawEnumTable<ReportTemplate> {
    static constexpr std::array<std::pair<ReportTemplate, std::string_view>, 6> entries{{
        {ReportTemplate::labels, "labels"},
        {ReportTemplate::athleteCards, "athleteCards"},
        {ReportTemplate::signInSheet, "signInSheet"},
        {ReportTemplate::scoreSheet, "scoreSheet"},
        {ReportTemplate::injuryReport, "injuryReport"},
        {ReportTemplate::sessionReports, "sessionReports"},
    }};
};

enum class SignInMode { athletes, coaches, judges };
template <>
struct RawEnumTable<SignInMode> {
    static constexpr std::array<std::pair<SignInMode, std::string_view>, 3> entries{{
        {SignInMode::athletes, "athletes"},
        {SignInMode::coaches, "coaches"},
        {SignInMode::judges, "judges"},
    }};
};

// The values have gaps, so an int such as 3 matches no case; scoreSheetLayoutFromRaw returns an
// optional for that reason.
enum class ScoreSheetLayout { one = 1, two = 2, four = 4 };

QString title(ReportTemplate kind);
QString systemImage(ReportTemplate kind);
QList<ScoreSheetLayout> allScoreSheetLayouts();
int rawValue(ScoreSheetLayout layout);
std::optional<ScoreSheetLayout> scoreSheetLayoutFromRaw(int raw);
QString title(SignInMode mode);

} // namespace corvexa
