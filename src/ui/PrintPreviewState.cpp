/*
 * Turns the printing enums into titles and symbol names, converts score-sheet layouts to and from
 * numbers, and stores what the preview shows. Each setter writes its field first and emits its
 * signal second, so a slot that reads the state back sees the new value. The setters do not touch
 * one another's fields, so a change of several fields reaches receivers as several signals, with
 * the state half changed in between.
 */
#include "ui/PrintPreviewState.h"

#include "model/Texts.h"

namespace corvexa {

QString title(ReportTemplate kind)
{
    switch (kind) {
    case ReportTemplate::labels: return localizedText(QStringLiteral("Athlete Labels"));
    case ReportTemplate::athleteCards: return localizedText(QStringLiteral("Athlete Cards"));
    case ReportTemplate::signInSheet: return localizedText(QStringLiteral("Sign-In Sheet"));
    case ReportTemplate::scoreSheet: return localizedText(QStringLiteral("Score Sheet"));
    case ReportTemplate::injuryReport: return localizedText(QStringLiteral("Injury Report"));
    case ReportTemplate::sessionReports: return localizedText(QStringLiteral("Session Reports"));
    }
    // Reached only by a value outside the enumerators, which gets an empty string. Without a
    // default case, a compiler that checks switches can point out an enumerator added later.
    return {};
}

QString systemImage(ReportTemplate kind)
{
    switch (kind) {
    case ReportTemplate::labels: return QStringLiteral("tag.fill");
    case ReportTemplate::athleteCards: return QStringLiteral("person.text.rectangle.fill");
    case ReportTemplate::signInSheet: return QStringLiteral("checklist.checked");
    case ReportTemplate::scoreSheet: return QStringLiteral("doc.text.fill");
    case ReportTemplate::injuryReport: return QStringLiteral("cross.case.fill");
    case ReportTemplate::sessionReports: return QStringLiteral("rectangle.stack.fill");
    }
    return {};
}

QList<ScoreSheetLayout> allScoreSheetLayouts()
{
    return {ScoreSheetLayout::one, ScoreSheetLayout::two, ScoreSheetLayout::four};
}

int rawValue(ScoreSheetLayout layout)
{
    return static_cast<int>(layout);
}

// Searches the list of layouts, so a new enumerator is accepted only once allScoreSheetLayouts()
// has it too. 2 gives `two`; 3 matches nothing and gives no value.
std::optional<ScoreSheetLayout> scoreSheetLayoutFromRaw(int raw)
{
    for (ScoreSheetLayout layout : allScoreSheetLayouts())
        if (rawValue(layout) == raw)
            return layout;
    return std::nullopt;
}

QString title(SignInMode mode)
{
    switch (mode) {
    case SignInMode::athletes: return localizedText(QStringLiteral("Athletes"));
    case SignInMode::coaches: return localizedText(QStringLiteral("Coaches"));
    case SignInMode::judges: return localizedText(QStringLiteral("Judges"));
    }
    return {};
}

PrintPreviewState::PrintPreviewState(QObject* parent)
    : QObject(parent)
{
}

void PrintPreviewState::setAthletes(const QList<Athlete>& value)
{
    athletes_ = value;
    Q_EMIT athletesChanged();
}

void PrintPreviewState::setMode(ReportTemplate value)
{
    mode_ = value;
    Q_EMIT modeChanged();
}

void PrintPreviewState::setSignInMode(SignInMode value)
{
    signInMode_ = value;
    Q_EMIT signInModeChanged();
}

void PrintPreviewState::setReportSessionName(const std::optional<QString>& value)
{
    reportSessionName_ = value;
    Q_EMIT reportSessionNameChanged();
}

void PrintPreviewState::setReportDate(std::optional<Date> value)
{
    reportDate_ = value;
    Q_EMIT reportDateChanged();
}

void PrintPreviewState::startNewJob()
{
    // Counted before the signal, so a slot that asks for jobNumber() gets the new job's number: 1
    // for the first.
    ++jobNumber_;
    Q_EMIT newJobStarted();
}

} // namespace corvexa
