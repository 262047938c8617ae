/*
 * Feeds the preview sheet from the shared print state and the live meet, and switches to the
 * placeholder when there is nothing to lay out. Change signals end in scheduleRefresh, which
 * gathers them into one refresh on the next event-loop turn. refresh then picks the stack page,
 * hands over the inputs and applies the two pending flags, one for a full option reset and one for
 * the start position.
 */
#include "printing/PrintPreviewWindow.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "printing/EmptyStateView.h"
#include "printing/LabelsPreviewSheet.h"
#include "ui/AppContext.h"
#include "ui/PrintPreviewState.h"

namespace corvexa {

PrintPreviewWindow::PrintPreviewWindow(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , host_(context.host)
    , previewState_(context.printPreview)
    , stack_(new QStackedWidget)
    , placeholder_(new EmptyStateView(QStringLiteral("person.crop.circle.badge.exclamationmark"),
                                      QStringLiteral("No Athletes Selected"),
                                      QStringLiteral("Select one or more athletes from Reports Center.")))
    , sheet_(new LabelsPreviewSheet(context.printPreview, context.dialogs))
{
    setObjectName(QStringLiteral("print-preview-content"));
    placeholder_->setObjectName(QStringLiteral("print-preview-placeholder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(placeholder_);
    stack_->addWidget(sheet_);
    layout->addWidget(stack_);

    // One loop can connect all four because these signals share a signature, so their member
    // pointers have the same type.
    for (auto signal : {&PrintPreviewState::athletesChanged, &PrintPreviewState::modeChanged,
                        &PrintPreviewState::reportSessionNameChanged, &PrintPreviewState::reportDateChanged})
        connect(&previewState_, signal, this, &PrintPreviewWindow::scheduleRefresh);
    connect(&host_, &HostController::meetChanged, this, &PrintPreviewWindow::scheduleRefresh);
    // Each new job starts at the first label; the other options stay.
    connect(&previewState_, &PrintPreviewState::newJobStarted, this, [this] {
        newJob_ = true;
        scheduleRefresh();
    });
    refresh();
}

bool PrintPreviewWindow::showsPlaceholder() const
{
    return stack_->currentWidget() == placeholder_;
}

void PrintPreviewWindow::scheduleRefresh()
{
    if (refreshPending_)
        return;
    // Several setters called in a row, say for athletes, mode and date, lead to one refresh that
    // sees all the new values.
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // refreshNow may have run since the timer was set. It clears the flag, so this turn then
        // does nothing.
        if (refreshPending_)
            refresh();
    });
}

void PrintPreviewWindow::refreshNow()
{
    refresh();
    sheet_->refreshNow();
}

void PrintPreviewWindow::refresh()
{
    refreshPending_ = false;
    const ReportTemplate mode = previewState_.mode();
    const bool placeholder = previewState_.athletes().isEmpty()
        && (mode == ReportTemplate::labels || mode == ReportTemplate::athleteCards);
    if (placeholder) {
        // A pending newJob_ stays set here and is applied when the sheet next appears.
        freshOptions_ = true;
        stack_->setCurrentWidget(placeholder_);
        return;
    }
    const Meet& meet = host_.meet();
    PreviewInputs inputs;
    inputs.sessionName = previewState_.reportSessionName().value_or(meet.name);
    inputs.athletes = previewState_.athletes();
    inputs.coaches = meet.coaches;
    inputs.judges = meet.judges;
    inputs.events = host_.scoringEvents();
    inputs.mode = mode;
    inputs.meetDate = previewState_.reportDate().value_or(meet.startDate);
    sheet_->setInputs(std::move(inputs));
    // The reset must come after the placeholder check, or the flag would be used up while the
    // sheet isn't shown.
    if (freshOptions_) {
        freshOptions_ = false;
        sheet_->resetOptions();
    }
    if (newJob_) {
        newJob_ = false;
        sheet_->setStartIndex(0);
    }
    stack_->setCurrentWidget(sheet_);
}

void PrintPreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (freshOptions_)
        refresh();
}

void PrintPreviewWindow::hideEvent(QHideEvent* event)
{
    // A window that is merely minimised still counts as visible in Qt, so the check below keeps
    // its options.
    QWidget::hideEvent(event);
    // Closed: the next opening starts with fresh options.
    if (!isVisible())
        freshOptions_ = true;
}

} // namespace corvexa
