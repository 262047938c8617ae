// The dashboard's sheets: the item sheet (results, public preview, awards;
// the two session sheets are DashboardSessionSheets'), the athlete editor, the settings
// sheet, the project picker, and the alerts that show failures over them.
// Each follows its piece of dashboard state one event-loop turn after the
// state changes, so a command returns before its sheet appears.

#include <QDialog>
#include <QFrame>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "app/HostDashboardView.h"
#include "app/HostSettingsView.h"
#include "app/ProjectPicker.h"
#include "app/SheetFrame.h"
#include "host/HostController.h"
#include "model/Json.h"
#include "model/Log.h"
#include "ui/ViewSlots.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/FloatingPanelManager.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

namespace {

// Only the kind goes into the name, so a sheet keeps the same object name whatever else the
// DashboardSheet carries.
QString sheetObjectName(const DashboardSheet& sheet)
{
    return QStringLiteral("sheet-") + rawValue(sheet.kind);
}

// Closes a sheet without reporting its end to the dashboard.
void dropSheet(QPointer<QDialog>& sheet, QObject* receiver)
{
    // The order matters. Closing an open dialog emits finished, and the handler connected to it
    // would reset dashboard state that may already ask for another sheet; clearing the pointer and
    // disconnecting first keeps that from happening. deleteLater() lets this run from a slot or
    // callback of the sheet itself. A null pointer is left as it is.
    if (QDialog* old = sheet.data()) {
        sheet = nullptr;
        QObject::disconnect(old, nullptr, receiver, nullptr);
        old->close();
        old->deleteLater();
    }
}

} // namespace

// ---- Item sheet ----------------------------------------------------------------

QDialog* HostDashboardView::makeItemSheet(const DashboardSheet& sheet)
{
    QWidget* parent = window();
    const QString name = sheetObjectName(sheet);
    // Called only after the switch has picked a slot, so a kind without one asks the registry for
    // nothing.
    auto lent = [this](const QString& slot) { return ctx_.windows.makeView(slot, PlainViewRequest{}); };
    QString slot;
    QString title;
    switch (sheet.kind) {
    case DashboardSheetKind::results:
        slot = ViewSlot::meetResults;
        title = QStringLiteral("Official Results");
        break;
    case DashboardSheetKind::publicPreview:
        slot = ViewSlot::publicResultsPreview;
        title = QStringLiteral("Public Preview");
        break;
    case DashboardSheetKind::awards:
        slot = ViewSlot::awardsCenter;
        title = QStringLiteral("Awards");
        break;
    default:
        // A kind that has no view here still gets an empty frame, so the caller has a dialog to
        // connect and open in each case.
        return new SheetFrame(parent, name, QSize());
    }
    auto* frame = new SheetFrame(parent, name, QSize(900, 420), lent(slot));
    frame->setWindowTitle(localizedText(title));
    frame->showHostNotices(host_);
    frame->resize(1000, 700);
    return frame;
}

// Brings the open sheet in line with activeSheet_. It may run several times for one change: a run
// that finds the wanted sheet already open returns at once, and with nothing wanted it closes what
// is there.
void HostDashboardView::presentItemSheet()
{
    // The two session sheets are presented by DashboardSessionSheets.
    const bool ours = activeSheet_ && activeSheet_->kind != DashboardSheetKind::sessionFlow
                      && activeSheet_->kind != DashboardSheetKind::sessionConfirmation;
    // Empty when no sheet is wanted or when the wanted one is a session sheet; an open item sheet
    // is then dropped below, while activeSheet_ keeps its value for the session sheets.
    const QString wanted = ours ? activeSheet_->identity() : QString();
    if (itemSheet_ && itemSheetIdentity_ == wanted)
        return;
    dropSheet(itemSheet_, this);
    itemSheetIdentity_.clear();
    if (!ours)
        return;
    QDialog* sheet = makeItemSheet(*activeSheet_);
    itemSheet_ = sheet;
    itemSheetIdentity_ = wanted;
    // Reached when the sheet ends by itself, as when the director closes it. A sheet that is no
    // longer the current one is ignored. Clearing activeSheet_ queues presentItemSheet() once
    // more, which then finds nothing to open or close.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (itemSheet_ != sheet)
            return;
        itemSheet_ = nullptr;
        itemSheetIdentity_.clear();
        sheet->deleteLater();
        setActiveSheet(std::nullopt);
    });
    // open() returns at once, unlike exec(); the result comes through finished, so that connection
    // has to exist before this call.
    sheet->open();
}

// ---- Athlete editor ---------------------------------------------------------------

void HostDashboardView::presentEditorSheet()
{
    // The athlete's id identifies the open editor. Setting the same athlete again leaves the
    // editor and what was typed in it alone; another athlete, or none, replaces or closes it.
    const QString wanted = editingAthlete_ ? uuidText(editingAthlete_->id) : QString();
    if (editorSheet_ && editorSheet_->property("athleteID").toString() == wanted)
        return;
    dropSheet(editorSheet_, this);
    if (!editingAthlete_)
        return;
    // The callbacks are handed to a view made elsewhere. The guarded pointer turns them into
    // no-ops once the dashboard is gone.
    QPointer<HostDashboardView> self(this);
    AthleteEditorRequest request;
    request.athlete = storedAthlete(editingAthlete_->id).value_or(*editingAthlete_);
    // Kept as the base that saveEditedAthlete() compares with. It must be the very copy the editor
    // starts from, or edits and changes made elsewhere could not be told apart.
    editorOpenedWith_ = request.athlete;
    request.federation = host_.meet().federation;
    request.onSave = [self](const Athlete& athlete) {
        if (self)
            self->saveEditedAthlete(athlete);
    };
    // Cancel only changes the state; the sheet is dropped in the next turn, so the editor view is
    // not taken down inside its own callback.
    request.onCancel = [self] {
        if (self)
            self->setEditingAthlete(std::nullopt);
    };
    auto* sheet = new SheetFrame(window(), QStringLiteral("sheet-editAthlete"), QSize(),
                                 ctx_.windows.makeView(ViewSlot::athleteEditor, request));
    // Read back at the top of this method to recognise an editor that already shows this athlete.
    sheet->setProperty("athleteID", wanted);
    sheet->setWindowTitle(localizedText(QStringLiteral("edit_gymnast")));
    editorSheet_ = sheet;
    // Closing the sheet by its window frame ends the edit just as Cancel does, without saving.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (editorSheet_ != sheet)
            return;
        editorSheet_ = nullptr;
        sheet->deleteLater();
        setEditingAthlete(std::nullopt);
    });
    sheet->open();
}

// Returns a copy, so the result stays valid when the roster changes afterwards. An id that is not
// on the roster gives nothing, and callers then fall back on the athlete they hold.
std::optional<Athlete> HostDashboardView::storedAthlete(const QUuid& id) const
{
    for (const Athlete& athlete : host_.roster().athletes())
        if (athlete.id == id)
            return athlete;
    return std::nullopt;
}

void HostDashboardView::saveEditedAthlete(const Athlete& athlete)
{
    // Only what the director changed: the roster may have moved on while
    // the editor was open (a session, a judge device's edit).
    const std::optional<Athlete> stored = storedAthlete(athlete.id);
    // The base counts only for the athlete it was taken from. Without a matching base, or when the
    // athlete has left the roster, the editor's version is handed to the host whole.
    const bool sameEdit = editorOpenedWith_ && editorOpenedWith_->id == athlete.id;
    const auto refused = host_.saveAthlete(stored && sameEdit ? withEdits(*stored, *editorOpenedWith_, athlete) : athlete);
    // No refusal means the host took the athlete; clearing the state closes the editor one turn
    // later.
    if (!refused) {
        setEditingAthlete(std::nullopt);
        return;
    }
    // editingAthlete_ stays set after a refusal, so the editor remains open with its entries and
    // the alert appears over it.
    setErrorMessage(refused->description);
    presentError(localizedText(QStringLiteral("Athlete Not Saved")), refused->description,
                 editorSheet_ ? static_cast<QWidget*>(editorSheet_.data()) : window());
}

// ---- Settings sheet ------------------------------------------------------------------

void HostDashboardView::presentSettingsSheet()
{
    if (!showSettings_) {
        dropSheet(settingsSheet_, this);
        return;
    }
    if (settingsSheet_)
        return;
    auto* view = new HostSettingsView(ctx_);
    // The settings scroll when the screen is lower than the sheet, and the
    // sheet grows with them (a message under the results service) up to it.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settings-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(view);
    // The vertical scroll bar's width is added to the sheet's, so the bar does not take room from
    // the settings; with the horizontal bar off, they could not be scrolled sideways.
    const int scrollBar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    auto* sheet = new SheetFrame(window(), QStringLiteral("sheet-settings"),
                                 QSize(view->width() + scrollBar, 320), scroll);
    // Without a known screen, 1280 by 800 is assumed. The sheet stays 80 pixels lower than the
    // available height: on 800 it opens at most 720 high.
    const QRect available = window()->screen() ? window()->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    sheet->resize(view->width() + scrollBar, std::min(view->sizeHint().height(), available.height() - 80));
    // The sheet grows but does not shrink: at 500, a hint of 560 makes it 560, and a later hint of
    // 500 leaves it there. The limit is the screen as it was when the sheet opened. With the sheet
    // as context, the connection ends with it.
    connect(view, &HostSettingsView::contentHeightChanged, sheet, [sheet, view, available, scrollBar] {
        const int wanted = std::min(view->sizeHint().height(), available.height() - 80);
        if (wanted > sheet->height())
            sheet->resize(view->width() + scrollBar, wanted);
    });
    sheet->setWindowTitle(localizedText(QStringLiteral("Settings")));
    settingsSheet_ = sheet;
    // Done takes the same road as closing the window: accept() emits finished, and the handler
    // below clears the state.
    connect(view, &HostSettingsView::doneRequested, sheet, &QDialog::accept);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (settingsSheet_ != sheet)
            return;
        settingsSheet_ = nullptr;
        sheet->deleteLater();
        setShowSettings(false);
    });
    sheet->open();
}

// ---- Project picker --------------------------------------------------------------------

QDialog* HostDashboardView::projectPickerWindow() const
{
    return projectPicker_;
}

void HostDashboardView::presentProjectPicker()
{
    // The wish to show the picker is held by the panel manager, not by the dashboard, so both
    // closing by hand and closing by command have to end in its flag being false.
    if (!ctx_.panels.showProjectPicker()) {
        if (ProjectPicker* old = projectPicker_.data()) {
            projectPicker_ = nullptr;
            disconnect(old, nullptr, this, nullptr);
            old->close();
            old->deleteLater();
        }
        return;
    }
    if (projectPicker_)
        return;
    // The folder is read again each time the list opens, so a project copied
    // into it while the application runs is there.
    reloadProjects();
    // Built after the reload, so the picker does not start from an outdated list.
    auto* picker = new ProjectPicker(ctx_, *this, window());
    projectPicker_ = picker;
    connect(picker, &QDialog::finished, this, [this, picker] {
        if (projectPicker_ != picker)
            return;
        projectPicker_ = nullptr;
        picker->deleteLater();
        ctx_.panels.setShowProjectPicker(false);
    });
    picker->open();
}

// ---- Failure alerts ---------------------------------------------------------------------

void HostDashboardView::presentError(const QString& title, const QString& text, QWidget* over)
{
    // A sheet passed as the owner keeps the alert above that sheet; with null it belongs to the
    // dashboard's window.
    Message message;
    message.title = title;
    message.text = text;
    message.isWarning = true;
    ctx_.dialogs.inform(over ? over : window(), message);
}

} // namespace corvexa
