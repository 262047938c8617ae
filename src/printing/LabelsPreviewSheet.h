#pragma once
// The print preview's sheet: an option bar above the preview of one report
// kind (label sheets, athlete cards, sign-in sheets, blank score sheets or
// the injury report), printed through the vector route with Print or
// Ctrl+P.
//
// The bar shows, by kind: Print; the title ("Label Preview" for labels,
// "Preview" for the others, none for score sheets); the sign-in audience
// (sign-in sheets); the score-sheet layout (score sheets); the label
// template (labels); the start position (labels and cards); the card
// template (cards).
//
// The options (layout, label template, start position, card template)
// belong to the sheet and keep their values while it stays on screen, also
// when a new job arrives; resetOptions() puts them back to their first
// values. The start position runs from #1 to the capacity of the template
// of the kind shown (label template for labels, card template for cards)
// and comes down to the last position when a template or the kind changes
// to one with fewer.
//
// The sign-in audience is the one option shared with the rest of the
// application: each time the sheet comes on screen the picker takes the
// shared state's audience, and every choice in the picker is written back,
// so the next preview starts with the audience chosen last.

#include <QList>
#include <QWidget>

#include <optional>

#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/Coach.h"
#include "model/EventType.h"
#include "model/Judge.h"
#include "printing/PageAssembly.h"
#include "printing/routes/VectorPdfRoute.h"
#include "ui/PrintPreviewState.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace corvexa {

class Dialogs;

// What the print preview window hands the sheet.
struct PreviewInputs {
    std::optional<QString> sessionName;
    QList<Athlete> athletes;
    QList<Coach> coaches;
    QList<Judge> judges;
    QList<EventType> events;
    ReportTemplate mode = ReportTemplate::labels;
    Date meetDate = 0;
};

class LabelsPreviewSheet : public QWidget {
    Q_OBJECT

public:
    LabelsPreviewSheet(PrintPreviewState& previewState, Dialogs& dialogs, QWidget* parent = nullptr);

    // A new job; the options stay as they are.
    void setInputs(PreviewInputs inputs);
    const PreviewInputs& inputs() const { return inputs_; }

    // The options back to their first values: one score sheet per page,
    // the first label template, start position #1, the first card template.
    void resetOptions();

    SignInMode localSignInMode() const { return localSignInMode_; }
    void setLocalSignInMode(SignInMode mode);
    ScoreSheetLayout scoreSheetLayout() const { return job_.scoreSheetLayout; }
    void setScoreSheetLayout(ScoreSheetLayout layout);
    const pages::LabelTemplate& labelTemplate() const { return job_.labelTemplate; }
    void setLabelTemplate(const pages::LabelTemplate& labelTemplate);
    int startIndex() const { return job_.startIndex; }
    void setStartIndex(int index);
    const pages::AthleteCardTemplate& cardTemplate() const { return job_.cardTemplate; }
    void setCardTemplate(const pages::AthleteCardTemplate& cardTemplate);

    // The highest start index of the kind shown: the capacity of its
    // template less one; 0 for kinds without a start position.
    int maxStartIndex() const;

    // The job as it prints: the inputs, the options and the shared
    // audience.
    PreviewJob job() const;

    // Print and Ctrl+P: the pages of the kind shown through the vector
    // route; nothing for session reports.
    PrintOutcome printDocument();

    // Rebuilds the preview now rather than on the next event-loop turn.
    void refreshNow();
    // The page widgets of the preview, top to bottom.
    QList<QWidget*> previewPages() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildOptionBar();
    void updateOptionBar();
    void clampStartIndex();
    void scheduleRefresh();
    void rebuildPreview();

    PrintPreviewState& previewState_;
    Dialogs& dialogs_;
    PreviewInputs inputs_;
    PreviewJob job_; // the options; inputs and audience are filled in by job()
    SignInMode localSignInMode_ = SignInMode::athletes;
    bool refreshPending_ = false;
    bool updatingControls_ = false;

    QPushButton* print_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* audience_ = nullptr;
    QButtonGroup* audienceButtons_ = nullptr;
    QWidget* layoutPicker_ = nullptr;
    QComboBox* layoutBox_ = nullptr;
    QWidget* templatePicker_ = nullptr;
    QComboBox* templateBox_ = nullptr;
    QWidget* startControl_ = nullptr;
    QSpinBox* startBox_ = nullptr;
    QWidget* cardPicker_ = nullptr;
    QComboBox* cardBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    QList<QWidget*> pages_;
};

} // namespace corvexa
