#include "app/HostMainWindow.h"

#include <QCloseEvent>
#include <QScopeGuard>

#include <utility>

#include "app/AppCommands.h"
#include "app/AppMenus.h"
#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"

namespace corvexa {

HostMainWindow::HostMainWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent)
    , ctx_(context)
    , commands_(new AppCommands(context, this))
    , view_(new HostMainView(context))
{
    setWindowTitle(localizedText(QStringLiteral("Corvexa")));
    resize(1200, 820);
    setCentralWidget(view_);
    installMenus(*this, context, *commands_);
    // Quitting waits for a save the director asked for that is still being
    // written: once it is the window closes (asking again only for what
    // changed meanwhile); a save that failed keeps it, and its notice says
    // the project was not written.
    connect(commands_, &AppCommands::saveFinished, this, [this](bool written) {
        if (std::exchange(closeAfterSave_, false) && written)
            close();
        liveQuitConfirmed_ = false;
    });
}

HostMainWindow::~HostMainWindow() = default;

void HostMainWindow::enableStayAwake()
{
    ctx_.displayAwake.enable(kStayAwakeReason);
}

void HostMainWindow::disableStayAwake()
{
    ctx_.displayAwake.disable();
}

void HostMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    enableStayAwake();
    if (QWindow* window = windowHandle(); window && window != watchedWindow_) {
        window->installEventFilter(this);
        watchedWindow_ = window;
    }
}

bool HostMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The widget's own close runs its questions in nested event loops, and
    // while it runs the widget takes any further close for granted: one the
    // desktop delivers to the window meanwhile would take the window off
    // the screen whatever the director then answers, and leave the
    // application running without it. The question up decides alone.
    if (closing_ && event->type() == QEvent::Close && watched == watchedWindow_) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool HostMainWindow::keepsUnsavedChanges()
{
    // After Save the window stays until the project is written, then closes
    // (asking again only for what changed meanwhile).
    return commands_->mayReplaceMeet(
        this, localizedText(QStringLiteral("Save changes to “%1” before quitting?")).arg(ctx_.host.meet().name),
        [this] { close(); });
}

void HostMainWindow::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        // Never reached through the widget itself; kept for a close sent here
        // directly while the questions of the first are up.
        event->ignore();
        return;
    }
    closing_ = true;
    const auto doneClosing = qScopeGuard([this] { closing_ = false; });
    const bool live = ctx_.host.meet().phase == MeetPhase::live;
    if (live && !liveQuitConfirmed_) {
        const int choice = ctx_.dialogs.ask(
            this, Question{localizedText(QStringLiteral("Quit while the meet is live?")),
                           localizedText(QStringLiteral("The live meet is saved and can be resumed at the next start.")),
                           {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Quit"))},
                           0, 0, 1});
        if (choice != 1) {
            event->ignore();
            return;
        }
        liveQuitConfirmed_ = true;
    }
    if (ctx_.host.isSavingProject()) {
        // A save is being written (or waits on the worker behind a publish):
        // the window closes once it is, or asks then.
        closeAfterSave_ = true;
        event->ignore();
        return;
    }
    if (!live && !keepsUnsavedChanges()) {
        event->ignore();
        return;
    }
    liveQuitConfirmed_ = false;
    event->accept();
    disableStayAwake();
    Q_EMIT closed();
}

} // namespace corvexa
