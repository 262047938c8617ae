#include "app/AppWindows.h"

#include <QDialog>

#include "app/HostMainWindow.h"
#include "app/PublicDisplayWindow.h"
#include "app/WindowFrame.h"
#include "display/OfficialResultsView.h"
#include "display/PublicResultsPreviewView.h"
#include "display/PublicTimerWindow.h"
#include "display/WarmupCountdown.h"
#include "results/AwardsCenterView.h"
#include "results/MeetResultsView.h"
#include "roster/AthleteEditorPanel.h"
#include "roster/AthleteManualEntryView.h"
#include "roster/GymnastsSetupContainerView.h"
#include "roster/JudgeAssignmentView.h"
#include "roster/AgeDivisionsSetupView.h"
#include "roster/CoachesPanelView.h"
#include "roster/JudgesPanelView.h"
#include "roster/ProAthleteFilterView.h"
#include "printing/PrintPreviewWindow.h"
#include "printing/ReportsCenterView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionPickerView.h"
#include "ui/AppContext.h"
#include "ui/ViewSlots.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowStacking.h"

namespace corvexa {

namespace {

// A lent view's own close button closes the sheet that holds it.
void closeHoldingSheet(QWidget* view)
{
    QWidget* holder = view->window();
    if (holder == view)
        return;
    if (auto* sheet = qobject_cast<QDialog*>(holder))
        sheet->reject();
    else
        holder->close();
}

// The session chooser of the results export: the sessions folder's picker
// as a window-modal sheet over `parent`.
SessionPickerPresenter sessionPickerPresenter()
{
    return [](QWidget* parent, const QList<MeetSession>& sessions, std::function<void(const MeetSession&)> onSelect) {
        auto* picker = new SessionPickerView(sessions, std::move(onSelect), parent);
        picker->setObjectName(QStringLiteral("session-picker"));
        picker->setWindowModality(Qt::WindowModal);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->open();
    };
}

// The manual athlete form in the setup panel, joined to the panel's binding:
// the panel's add button submits it, its error shows under the buttons.
QWidget* makeAthleteForm(AppContext& context, const AthleteFormRequest& request)
{
    auto* form = new AthleteManualEntryView(context.host);
    if (request.onAdd)
        form->setOnAdd(request.onAdd);
    if (request.isBibAvailable)
        form->setIsBibAvailable(request.isBibAvailable);
    if (AthleteFormBinding* binding = request.binding) {
        QObject::connect(binding, &AthleteFormBinding::submitAthleteFormChanged, form, [binding, form] {
            if (binding->submitAthleteForm() && !form->submitTrigger())
                form->setSubmitTrigger(true);
        });
        QObject::connect(form, &AthleteManualEntryView::submitTriggerChanged, binding, [binding](bool value) {
            if (!value && binding->submitAthleteForm())
                binding->setSubmitAthleteForm(false);
        });
        QObject::connect(form, &AthleteManualEntryView::externalErrorMessageChanged, binding,
                         [binding, form] { binding->setAthleteFormError(form->externalErrorMessage()); });
        binding->setAthleteFormError(form->externalErrorMessage());
    }
    return form;
}

} // namespace

void registerWindows(WindowRegistry& windows, AppContext& context)
{
    windows.add(QStringLiteral("main-host-window"), [&context] {
        auto* main = new HostMainWindow(context);
        // Alerts without a window of their own and the display windows' screen go by it.
        setMainWindow(main);
        return main;
    });
    windows.add(QStringLiteral("zelvo-public-display"), [&context] {
        auto* display = new PublicDisplayWindow(context);
        // A fresh live results board each time the window opens.
        display->setBoardFactory([&host = context.host] { return new OfficialResultsView(host); });
        return display;
    });

    // The windows below get their views from the roster, sessions, display
    // and printing folders; each frame holds its title and size.
    windows.add(QStringLiteral("pro-filters"), [&context] {
        return new WindowFrame(QStringLiteral("Filters"), QSize(500, 600), new ProAthleteFilterView(context));
    });
    windows.add(QStringLiteral("print-preview"), [&context] {
        return new WindowFrame(QStringLiteral("Print Preview"), QSize(940, 900), new PrintPreviewWindow(context));
    });
    windows.add(QStringLiteral("coaches-panel"), [&context] {
        return new WindowFrame(QStringLiteral("Coaches"), QSize(560, 520), new CoachesPanelView(context));
    });
    windows.add(QStringLiteral("age-divisions"), [&context] {
        return new WindowFrame(QStringLiteral("Age Divisions"), QSize(900, 700), new AgeDivisionsSetupView(context));
    });
    windows.add(QStringLiteral("reports-center"), [&context] {
        return new WindowFrame(QStringLiteral("Reports Center"), QSize(900, 700), new ReportsCenterView(context));
    });
    windows.add(QStringLiteral("judges-panel"), [&context] {
        return new WindowFrame(QStringLiteral("Judges"), QSize(420, 500), new JudgesPanelView(context));
    });
    // The countdown the director starts, heard from the start of the
    // application on, so that the countdown window opened later shows it.
    auto* countdown = new WarmupCountdown(steadyEffectClock(), &windows);
    countdown->setObjectName(QStringLiteral("warmup-countdown"));
    windows.add(QStringLiteral("public-timer"), [countdown] { return new PublicTimerWindow(*countdown); });

    // The views the dashboard's panels and sheets hold.
    windows.addView<AthleteFormRequest>(ViewSlot::athleteManualEntry, [&context](const AthleteFormRequest& request) {
        return makeAthleteForm(context, request);
    });
    windows.addView<GymnastsSetupRequest>(ViewSlot::gymnastsSetup, [&context](const GymnastsSetupRequest& request) {
        return new GymnastsSetupContainerView(context, request.onEdit);
    });
    windows.addView<PlainViewRequest>(ViewSlot::judgeAssignment, [&context](const PlainViewRequest&) {
        return new JudgeAssignmentView(context.host);
    });
    windows.addView<AthleteEditorRequest>(ViewSlot::athleteEditor, [&context](const AthleteEditorRequest& request) {
        return new AthleteEditorPanel(context.host, request.athlete, request.federation, request.onSave,
                                      request.onCancel);
    });
    windows.addView<PlainViewRequest>(ViewSlot::meetResults, [&context](const PlainViewRequest&) {
        auto* view = new MeetResultsView(context);
        view->setSessionPicker(sessionPickerPresenter());
        QObject::connect(view, &MeetResultsView::closeRequested, view, [view] { closeHoldingSheet(view); });
        return view;
    });
    windows.addView<PlainViewRequest>(ViewSlot::awardsCenter, [&context](const PlainViewRequest&) {
        auto* view = new AwardsCenterView(context);
        QObject::connect(view, &AwardsCenterView::closeRequested, view, [view] { closeHoldingSheet(view); });
        return view;
    });
    windows.addView<PlainViewRequest>(ViewSlot::publicResultsPreview, [&context](const PlainViewRequest&) {
        return new PublicResultsPreviewView(context);
    });
    // "session-flow": the session flow window, declared by its controller.
    SessionFlowWindowController::shared(context);
}

} // namespace corvexa
