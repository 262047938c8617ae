#pragma once
// The slots of the main window that views of other folders fill, and what
// each slot hands its view. A folder declares its view once, in
// registerWindows (src/app/AppWindows.cpp):
//
//   windows.addView<PlainViewRequest>(ViewSlot::meetResults,
//       [&context](const PlainViewRequest&) { return new MeetResultsView(context); });
//
// The dashboard then builds a new view each time the slot is shown, with the
// request below. A slot nobody has declared stays empty (an empty sheet of
// its minimum size, an empty panel). The application declares every slot.

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/MeetEnums.h"

namespace corvexa {

namespace ViewSlot {
// ---- Dashboard panel contents ----
// The manual athlete form in the setup panel's athlete row: AthleteFormRequest.
inline const QString athleteManualEntry = QStringLiteral("athlete-manual-entry");
// The gymnasts setup panel's content: GymnastsSetupRequest.
inline const QString gymnastsSetup = QStringLiteral("gymnasts-setup");
// The judges panel's content (connected judge devices): PlainViewRequest.
inline const QString judgeAssignment = QStringLiteral("judge-assignment");

// ---- Dashboard item sheets ----
inline const QString meetResults = QStringLiteral("meet-results");                     // PlainViewRequest, 900 × 600
inline const QString awardsCenter = QStringLiteral("awards-center");                   // PlainViewRequest, 900 × 600
inline const QString publicResultsPreview = QStringLiteral("public-results-preview"); // PlainViewRequest, 900 × 600
inline const QString athleteEditor = QStringLiteral("athlete-editor");                 // AthleteEditorRequest
} // namespace ViewSlot

// A slot whose view needs nothing but what its factory captured.
struct PlainViewRequest {};

// The contract between the setup panel and the manual athlete form. The
// panel owns the binding; the form observes it:
// - submitAthleteForm turns true when the panel's add button is pressed: the
//   form validates its fields, calls onAdd when they pass, and sets the
//   switch back to false itself;
// - the form writes its current error into athleteFormError (none when it
//   has none); the panel shows it under its buttons;
// - the panel posts "clearAthleteForm" for its clear button.
class AthleteFormBinding : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool submitAthleteForm READ submitAthleteForm WRITE setSubmitAthleteForm NOTIFY submitAthleteFormChanged)
public:
    using QObject::QObject;

    bool submitAthleteForm() const { return submitAthleteForm_; }
    void setSubmitAthleteForm(bool value)
    {
        submitAthleteForm_ = value;
        Q_EMIT submitAthleteFormChanged();
    }
    const std::optional<QString>& athleteFormError() const { return athleteFormError_; }
    void setAthleteFormError(const std::optional<QString>& value)
    {
        athleteFormError_ = value;
        Q_EMIT athleteFormErrorChanged();
    }

Q_SIGNALS:
    void submitAthleteFormChanged();
    void athleteFormErrorChanged();

private:
    bool submitAthleteForm_ = false;
    std::optional<QString> athleteFormError_;
};

struct AthleteFormRequest {
    AthleteFormBinding* binding = nullptr; // owned by the panel; outlives the form
    std::function<void(const Athlete&)> onAdd;
    std::function<bool(int bib)> isBibAvailable;
};

struct GymnastsSetupRequest {
    // Opens the athlete editor sheet for the athlete.
    std::function<void(const Athlete&)> onEdit;
};

// The athlete editor sheet. onSave hands the edited athlete to the host; when
// the host refuses it, the dashboard shows the reason over the open editor,
// which stays open. onCancel closes the editor.
struct AthleteEditorRequest {
    Athlete athlete;
    std::optional<FederationType> federation;
    std::function<void(const Athlete&)> onSave;
    std::function<void()> onCancel;
};

} // namespace corvexa
