#pragma once
// The content of the "print-preview" window: the shared print job and the
// live meet turned into the preview sheet, or the "No Athletes Selected"
// placeholder when a label or card job holds no athletes.
//
// The sheet gets the job's athletes and kind, its session name (the meet's
// name when it has none) and date (the meet's start date when it has none),
// the meet's coaches and judges and the scored events; the meet's values are
// read afresh whenever the meet changes. The sheet's options start from
// their first values when the window opens and when the placeholder gives
// way to the sheet; in between they keep what the director chose, except the
// start position: every new job from the reports center starts at label 1.

#include <QWidget>

class QStackedWidget;

namespace corvexa {

class Dialogs;
class EmptyStateView;
class HostController;
class LabelsPreviewSheet;
class PrintPreviewState;
struct AppContext;

class PrintPreviewWindow : public QWidget {
    Q_OBJECT

public:
    explicit PrintPreviewWindow(AppContext& context, QWidget* parent = nullptr);

    // Whether the placeholder is shown instead of the sheet.
    bool showsPlaceholder() const;
    LabelsPreviewSheet* sheet() const { return sheet_; }
    EmptyStateView* placeholder() const { return placeholder_; }

    // Brings the sheet up to date now rather than on the next turn.
    void refreshNow();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();

    HostController& host_;
    PrintPreviewState& previewState_;
    QStackedWidget* stack_;
    EmptyStateView* placeholder_;
    LabelsPreviewSheet* sheet_;
    bool refreshPending_ = false;
    bool freshOptions_ = true; // the next time the sheet appears, its options start over
    bool newJob_ = false; // a new job came: it starts at the first label
};

} // namespace corvexa
