/*
 * Keeps one modal dialog in step with the dashboard's active sheet, in both directions. A change
 * of the active sheet runs follow(), which closes a dialog that no longer fits and has present()
 * build the right one. A dialog the user closes reports through its finished signal, which clears
 * the active sheet in turn. Both paths set sheet_ to null before anything else, and that is what
 * keeps them from answering each other.
 */
#include "app/ResultsSheets.h"

#include <QDialog>
#include <QVBoxLayout>

#include "app/HostDashboardView.h"
#include "model/Texts.h"
#include "results/AwardsCenterView.h"
#include "results/MeetResultsView.h"
#include "sessions/SessionPickerView.h"

namespace corvexa {

namespace {

// The session chooser of the results export: the sessions folder's picker
// as a window-modal sheet over `parent`.
SessionPickerPresenter sessionPickerPresenter()
{
    // The picker deletes itself on close, and open() returns at once, so the choice arrives later
    // through onSelect.
    return [](QWidget* parent, const QList<MeetSession>& sessions, std::function<void(const MeetSession&)> onSelect) {
        auto* picker = new SessionPickerView(sessions, std::move(onSelect), parent);
        picker->setObjectName(QStringLiteral("session-picker"));
        picker->setWindowModality(Qt::WindowModal);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->open();
    };
}

// A closed sheet leaves the window at once and goes on the next turn of the
// event loop (its own button may be sending the signal that closed it).
void discardSheet(QDialog* sheet)
{
    sheet->hide();
    sheet->setParent(nullptr);
    sheet->deleteLater();
}

} // namespace

ResultsSheets::ResultsSheets(HostDashboardView& dashboard, AppContext& context)
    : QObject(&dashboard)
    , dashboard_(dashboard)
    , ctx_(context)
{
    connect(&dashboard_, &HostDashboardView::activeSheetChanged, this, &ResultsSheets::follow);
}

void ResultsSheets::follow()
{
    const std::optional<DashboardSheet>& active = dashboard_.activeSheet();
    const bool ours = active && (active->kind == DashboardSheetKind::awards || active->kind == DashboardSheetKind::results);
    // Going from awards to results passes both conditions in one call: kind_ is still awards, so
    // the old dialog goes, then sheet_ is null and the results dialog is presented.
    if (sheet_ && (!ours || active->kind != kind_)) {
        QDialog* old = sheet_;
        // Cleared before close(), which emits finished: the handler there sees that sheet_ is no
        // longer its dialog and returns, so the newly active sheet is not cleared.
        sheet_ = nullptr;
        old->close();
        discardSheet(old);
    }
    if (ours && !sheet_)
        present(active->kind);
}

void ResultsSheets::present(DashboardSheetKind kind)
{
    kind_ = kind;
    auto* sheet = new QDialog(dashboard_.window());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumSize(900, 600);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    if (kind == DashboardSheetKind::awards) {
        sheet->setObjectName(QStringLiteral("awards-sheet"));
        sheet->setWindowTitle(localizedText(QStringLiteral("Awards")));
        auto* view = new AwardsCenterView(ctx_);
        connect(view, &AwardsCenterView::closeRequested, sheet, &QDialog::reject);
        layout->addWidget(view);
    } else {
        sheet->setObjectName(QStringLiteral("results-sheet"));
        sheet->setWindowTitle(localizedText(QStringLiteral("Official Results")));
        auto* view = new MeetResultsView(ctx_);
        view->setSessionPicker(sessionPickerPresenter());
        connect(view, &MeetResultsView::closeRequested, sheet, &QDialog::reject);
        layout->addWidget(view);
    }
    sheet->resize(1000, 700);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // True when follow() closed this dialog; it then discards the dialog itself.
        if (sheet_ != sheet)
            return;
        sheet_ = nullptr;
        discardSheet(sheet);
        // Cleared only while the dashboard still names this kind, so a different sheet made active
        // meanwhile stays.
        if (dashboard_.activeSheet() && dashboard_.activeSheet()->kind == kind_)
            dashboard_.setActiveSheet(std::nullopt);
    });
    sheet_ = sheet;
    sheet->open();
}

} // namespace corvexa
