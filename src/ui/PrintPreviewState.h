#pragma once
// What the print preview shows, handed from the reports center to the print
// preview window, and the vocabulary of printing: the report kinds, the
// score-sheet layouts and the sign-in audiences. One state per process; it is
// never reset and never saved.

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/RawEnum.h"

namespace corvexa {

// The kinds of printable output, in the order of the reports center's cards.
enum class ReportTemplate { labels, athleteCards, signInSheet, scoreSheet, injuryReport, sessionReports };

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

// The localized title ("Athlete Labels", ...).
QString title(ReportTemplate kind);
// The symbol name drawn on its card (see symbolIcon).
QString systemImage(ReportTemplate kind);

// Score sheets per page; the raw value is the number.
enum class ScoreSheetLayout { one = 1, two = 2, four = 4 };
QList<ScoreSheetLayout> allScoreSheetLayouts();
int rawValue(ScoreSheetLayout layout);
// No value for anything but 1, 2 and 4.
std::optional<ScoreSheetLayout> scoreSheetLayoutFromRaw(int raw);

// Whose sign-in sheet is printed.
enum class SignInMode { athletes, coaches, judges };

template <>
struct RawEnumTable<SignInMode> {
    static constexpr std::array<std::pair<SignInMode, std::string_view>, 3> entries{{
        {SignInMode::athletes, "athletes"},
        {SignInMode::coaches, "coaches"},
        {SignInMode::judges, "judges"},
    }};
};

// The localized title ("Athletes", "Coaches", "Judges").
QString title(SignInMode mode);

class PrintPreviewState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<corvexa::Athlete> athletes READ athletes WRITE setAthletes NOTIFY athletesChanged)
    Q_PROPERTY(corvexa::ReportTemplate mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(corvexa::SignInMode signInMode READ signInMode WRITE setSignInMode NOTIFY signInModeChanged)
    Q_PROPERTY(std::optional<QString> reportSessionName READ reportSessionName WRITE setReportSessionName NOTIFY reportSessionNameChanged)
    Q_PROPERTY(std::optional<double> reportDate READ reportDate WRITE setReportDate NOTIFY reportDateChanged)

public:
    explicit PrintPreviewState(QObject* parent = nullptr);

    // The athletes of the job, in the reports center's order.
    const QList<Athlete>& athletes() const { return athletes_; }
    void setAthletes(const QList<Athlete>& value);
    ReportTemplate mode() const { return mode_; }
    void setMode(ReportTemplate value);
    SignInMode signInMode() const { return signInMode_; }
    void setSignInMode(SignInMode value);
    // The session name printed on the pages.
    const std::optional<QString>& reportSessionName() const { return reportSessionName_; }
    void setReportSessionName(const std::optional<QString>& value);
    // The date printed on the pages.
    std::optional<Date> reportDate() const { return reportDate_; }
    void setReportDate(std::optional<Date> value);

    // A new job from the reports center ("Generate Report"): the preview
    // starts it at the first label, whatever the last job started at.
    void startNewJob();
    int jobNumber() const { return jobNumber_; }

Q_SIGNALS:
    void athletesChanged();
    void modeChanged();
    void signInModeChanged();
    void reportSessionNameChanged();
    void reportDateChanged();
    void newJobStarted();

private:
    QList<Athlete> athletes_;
    ReportTemplate mode_ = ReportTemplate::labels;
    SignInMode signInMode_ = SignInMode::athletes;
    std::optional<QString> reportSessionName_;
    std::optional<Date> reportDate_;
    int jobNumber_ = 0;
};

} // namespace corvexa
