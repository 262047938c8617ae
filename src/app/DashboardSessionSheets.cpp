/*
 * Keeps at most one session dialog in step with the dashboard's activeSheet. A change of
 * activeSheet queues reconcile() for the next event-loop turn, which compares the wanted kind with
 * the one on screen, takes down the old dialog and opens the new one. The way back runs through
 * the dialog's finished signal, which clears activeSheet. Both paths share presented_ and
 * presentedKind_, which are written together so that a late signal from a replaced dialog can be
 * told apart.
 */
#include "app/DashboardSessionSheets.h"

#include <QTimer>

#include "app/HostDashboardView.h"
#include "host/HostController.h"
#include "model/Json.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionRules.h"
#include "sessions/SessionsListView.h"

namespace corvexa {

namespace {

bool isSessionSheet(DashboardSheetKind kind)
{
    return kind == DashboardSheetKind::sessionFlow || kind == DashboardSheetKind::sessionConfirmation;
}

} // namespace

DashboardSessionSheets::DashboardSessionSheets(HostDashboardView& dashboard, AppContext& context)
    : QObject(&dashboard)
    , dashboard_(dashboard)
    , ctx_(context)
{
    connect(&dashboard_, &HostDashboardView::activeSheetChanged, this, &DashboardSessionSheets::schedule);
}

void DashboardSessionSheets::schedule()
{
    // Several changes within one turn end in a single reconcile() that sees only the last value:
    // sessionFlow, none, then sessionConfirmation opens just the confirmation.
    if (queued_)
        return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Reset first, so a change made while reconcile() runs can queue another turn.
        queued_ = false;
        reconcile();
    });
}

void DashboardSessionSheets::reconcile()
{
    const std::optional<DashboardSheet>& wanted = dashboard_.activeSheet();
    // A sheet of another kind, such as results, counts as none here: it takes a session sheet down
    // and opens nothing.
    const std::optional<DashboardSheetKind> kind =
        wanted && isSessionSheet(wanted->kind) ? std::optional<DashboardSheetKind>(wanted->kind) : std::nullopt;
    // presented_ turns null by itself once its dialog is deleted, so the same kind can then open
    // again.
    if (presented_ && presentedKind_ == kind)
        return;
    if (presented_) {
        QDialog* old = presented_;
        // State is cleared and signals are cut before closing; otherwise the finished handler
        // would clear the activeSheet that already names the next sheet.
        presented_ = nullptr;
        presentedKind_.reset();
        old->disconnect(this);
        if (auto* confirmation = qobject_cast<SessionConfirmationView*>(old))
            confirmation->dismiss();
        else
            old->close();
    }
    if (!kind)
        return;

    QWidget* parent = dashboard_.window();
    QDialog* sheet = nullptr;
    if (*kind == DashboardSheetKind::sessionFlow) {
        HostController& host = ctx_.host;
        SessionFlowWindowController& flow = SessionFlowWindowController::shared(ctx_);
        sheet = new SessionsListView(host, flow, ctx_.dialogs, [&flow, &host] { flow.show(host); }, parent);
        sheet->setMinimumSize(sheet->minimumSize().expandedTo(QSize(600, 400)));
    } else {
        sheet = sessionConfirmationSheet(ctx_.host, parent);
    }
    // The dialog deletes itself on closing, so presented_ must stay a QPointer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    presented_ = sheet;
    presentedKind_ = kind;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (presented_ != sheet)
            return;
        presented_ = nullptr;
        presentedKind_.reset();
        // activeSheet may already name a non-session sheet, which this closing must not wipe.
        const std::optional<DashboardSheet>& current = dashboard_.activeSheet();
        if (current && isSessionSheet(current->kind))
            dashboard_.setActiveSheet(std::nullopt);
    });
    sheet->open();
}

SessionConfirmationView* DashboardSessionSheets::sessionConfirmationSheet(HostController& host, QWidget* parent)
{
    // The name typed in the session flow, else the next number.
    const bool typed = !isBlankSessionName(host.currentEditingSessionName());
    // Fixed while the sheet is built. With 2 stored sessions it offers "Session 3"; if another
    // arrives before confirming, the callback counts 3 and creates "Session 4".
    const QString proposed = proposedSessionName(host);
    const auto active = host.sessionPlan().activeID();
    logLine(QStringLiteral("[HostDashboardView] building sessionConfirmationSheet"));
    logLine(QStringLiteral("[HostDashboardView] computed sessionName=") + proposed);
    logLine(QStringLiteral("[HostDashboardView] currentEditingSessionName=") + host.currentEditingSessionName());
    logLine(QStringLiteral("[HostDashboardView] sessions.count=") + QString::number(host.sessionPlan().sessions().size()));
    logLine(QStringLiteral("[HostDashboardView] activeSessionID=") + (active ? uuidText(*active) : QStringLiteral("nil")));
    QPointer<HostController> hostRef(&host);
    return new SessionConfirmationView(
        proposed, host.currentSessionStartTime(), host.sessionPlan().groups(), host.roster().athletes(),
        [] { logLine(QStringLiteral("[HostDashboardView] sessionConfirmationSheet onCancel")); },
        [hostRef, proposed, typed] {
            logLine(QStringLiteral("[HostDashboardView] sessionConfirmationSheet onConfirm creating ") + proposed);
            if (!hostRef)
                return;
            // A numbered name is the number free now (a session may have come meanwhile).
            const QString name = typed ? proposed
                                       : localizedText(QStringLiteral("Session %lld"))
                                             .replace(QStringLiteral("%lld"), QString::number(hostRef->sessionPlan().sessions().size() + 1));
            // The start time is read at confirmation, so a change made while the sheet was up
            // counts; it must be read before the reset below.
            hostRef->createSession(name, hostRef->currentSessionStartTime().value_or(Clock::nowDate()));
            // The pending session is now a stored one.
            hostRef->setCurrentEditingSessionName(QString());
            hostRef->setCurrentSessionStartTime(std::nullopt);
        },
        parent);
}

} // namespace corvexa
