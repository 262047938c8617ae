#include "app/ResultsSheets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HostDashboardView.h"
#include "model/Clock.h"
#include "model/Texts.h"
#include "results/AwardsCenterView.h"
#include "results/MeetResultsView.h"

namespace corvexa {

namespace {

// The session chooser of the results export: a sheet over `parent` listing
// the sessions (name, and start time when set); a row chooses, Cancel leaves.
SessionPickerPresenter sessionPickerPresenter()
{
    return [](QWidget* parent, const QList<MeetSession>& sessions, std::function<void(const MeetSession&)> onSelect) {
        auto* picker = new QDialog(parent);
        picker->setObjectName(QStringLiteral("session-picker"));
        picker->setWindowTitle(localizedText(QStringLiteral("Select Session")));
        picker->setWindowModality(Qt::WindowModal);
        picker->setMinimumSize(420, 320);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(picker);
        auto* title = new QLabel(localizedText(QStringLiteral("Select Session")));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("session-picker-list"));
        for (const MeetSession& session : sessions) {
            QString text = session.name;
            if (session.startTime)
                text += u'\n' + QLocale().toString(dateTimeFromDate(*session.startTime).toLocalTime(), QLocale::ShortFormat);
            list->addItem(text);
        }
        auto* cancel = new QPushButton(localizedText(QStringLiteral("Cancel")));
        cancel->setObjectName(QStringLiteral("session-picker-cancel"));
        QObject::connect(cancel, &QPushButton::clicked, picker, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemActivated, picker, [picker, list, sessions, onSelect](QListWidgetItem* item) {
            const int row = list->row(item);
            if (row >= 0 && row < sessions.size())
                onSelect(sessions.at(row));
            picker->accept();
        });
        QObject::connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
        layout->addWidget(title);
        layout->addWidget(list, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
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
    if (sheet_ && (!ours || active->kind != kind_)) {
        QDialog* old = sheet_;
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
        if (sheet_ != sheet)
            return;
        sheet_ = nullptr;
        discardSheet(sheet);
        if (dashboard_.activeSheet() && dashboard_.activeSheet()->kind == kind_)
            dashboard_.setActiveSheet(std::nullopt);
    });
    sheet_ = sheet;
    sheet->open();
}

} // namespace corvexa
