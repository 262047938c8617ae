#include "sessions/SessionFlowWindowController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "sessions/SessionFlowSheetView.h"
#include "sessions/SessionRules.h"
#include "ui/CloseKeys.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

// ---- The window ----------------------------------------------------------------

SessionFlowWindow::SessionFlowWindow(SessionFlowWindowController& controller, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , controller_(controller)
{
    setWindowTitle(localizedText(QStringLiteral("Session Flow")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(kDefaultSize);
    // Escape and Ctrl+W close it as its close button does.
    closesOnEscapeAndCtrlW(this);
}

void SessionFlowWindow::setSheet(SessionFlowSheetView* sheet)
{
    if (sheet_) {
        sheet_->hide();
        sheet_->deleteLater();
    }
    sheet_ = sheet;
    layout()->addWidget(sheet);
    sheet->show(); // at once, also while the window is coming on screen
}

void SessionFlowWindow::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        controller_.windowWillShow(*this);
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void SessionFlowWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    controller_.windowWillClose();
    // The next showing makes a fresh sheet; until then this one would follow
    // every change of the host's groups unseen (cards made for a session
    // deployed meanwhile).
    if (sheet_) {
        sheet_->hide();
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
}

// ---- The controller ------------------------------------------------------------------

SessionFlowWindowController::SessionFlowWindowController(AppContext& context, QObject* parent)
    : QObject(parent)
    , ctx_(context)
{
    setObjectName(QStringLiteral("session-flow-controller"));
    ctx_.windows.add(kWindowID, [this] { return new SessionFlowWindow(*this); });
}

SessionFlowWindowController& SessionFlowWindowController::shared(AppContext& context)
{
    auto* found = context.windows.findChild<SessionFlowWindowController*>(QString(), Qt::FindDirectChildrenOnly);
    if (!found)
        found = new SessionFlowWindowController(context, &context.windows);
    return *found;
}

SessionFlowWindow* SessionFlowWindowController::window() const
{
    if (!ctx_.windows.isOpen(kWindowID))
        return nullptr;
    return qobject_cast<SessionFlowWindow*>(ctx_.windows.find(kWindowID));
}

void SessionFlowWindowController::show(HostController& host)
{
    flowHost_ = &host;
    // While a session is deployed or running its groups are the working
    // groups: a new flow edits that session, and the sheet names it.
    if (!isEditingFlow_ && !ctx_.windows.isOpen(kWindowID))
        if (const std::optional<MeetSession> running = host.meetDay().runningSession())
            beginEditing(*running, host);
    ctx_.windows.open(kWindowID); // a fresh flow when it comes on screen; else forward
}

void SessionFlowWindowController::beginEditing(const MeetSession& session, HostController& host)
{
    eventsSetWhileEditing_.clear();
    disconnect(eventWatch_);
    isEditingFlow_ = true;
    editingSessionID_ = session.id;
    eventWatch_ = connect(&host, &HostController::groupEventSet, this,
                          [this](const QUuid& groupID, EventType event) { eventsSetWhileEditing_.insert(groupID, event); });
    host.setCurrentSessionStartTime(session.startTime);
    host.setCurrentEditingSessionName(session.name);
}

void SessionFlowWindowController::windowWillShow(SessionFlowWindow& window)
{
    HostController& host = flowHost_ ? *flowHost_ : ctx_.host;
    flowHost_ = &host;
    // A new flow starts from no groups, unless a session is pending, or one
    // is running: its rotation groups are the working groups.
    if (!isEditingFlow_ && !host.currentSessionStartTime() && host.currentEditingSessionName().isEmpty()
        && !host.sessionPlan().activeID())
        host.setPersistentGroups({});
    QPointer<HostController> hostRef(&host);
    auto* sheet = new SessionFlowSheetView(
        host, ctx_.dialogs,
        [this, hostRef] {
            if (hostRef)
                saveEditedSession(*hostRef);
        },
        [this] { return editingSessionID_; });
    window.setSheet(sheet);
}

void SessionFlowWindowController::openForEditing(const MeetSession& session, HostController& host)
{
    // What the director sets from here on counts; the rotation does not.
    eventsSetWhileEditing_.clear();
    disconnect(eventWatch_);
    // Only a session whose groups may change, and none while another runs.
    const MeetDay day = host.meetDay();
    if (!day.allows(SessionMove::regroup, session))
        return;
    const std::optional<QUuid> active = host.sessionPlan().activeID();
    if (active && *active != session.id)
        return;
    // One flow window at a time: an open one closes as its close button would.
    if (ctx_.windows.isOpen(kWindowID))
        ctx_.windows.close(kWindowID);
    if (ctx_.windows.isOpen(kWindowID))
        return; // it refused to close
    beginEditing(session, host);
    // The active session's working groups are its live rotation groups.
    if (!(active && *active == session.id))
        host.setPersistentGroups(session.groups);
    show(host);
}

void SessionFlowWindowController::saveEditedSession(HostController& host)
{
    if (editingSessionID_)
        writeBackEditedSession(host, *editingSessionID_, host.currentEditingSessionName(),
                               host.currentSessionStartTime(), eventsSetWhileEditing_);
    editingSessionID_.reset();
    ctx_.windows.close(kWindowID);
}

void SessionFlowWindowController::windowWillClose()
{
    if (isEditingFlow_) {
        if (flowHost_)
            flowHost_->setCurrentEditingSessionName(QString());
        if (flowHost_)
            flowHost_->setCurrentSessionStartTime(std::nullopt);
    }
    editingSessionID_.reset();
    isEditingFlow_ = false;
}

} // namespace corvexa
