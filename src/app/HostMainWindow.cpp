#include "app/HostMainWindow.h"

#include <QCloseEvent>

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
    // Quitting waits for the save the director chose: once it is written the
    // window closes (asking again only for what changed meanwhile); a save
    // that failed keeps it.
    connect(commands_, &AppCommands::saveFinished, this, [this](bool written) {
        if (std::exchange(closeAfterSave_, false) && written)
            close();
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
}

bool HostMainWindow::keepsUnsavedChanges()
{
    if (!ctx_.host.hasUnsavedChanges())
        return true;
    enum { cancel, dontSave, save };
    const int choice = ctx_.dialogs.ask(
        this, Question{localizedText(QStringLiteral("Save changes to “%1” before quitting?")).arg(ctx_.host.meet().name),
                       localizedText(QStringLiteral("The athletes, groups, sessions and scores that no saved project "
                                                    "holds are lost if you don't save them.")),
                       {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Don't Save")),
                        localizedText(QStringLiteral("Save"))},
                       cancel, save, dontSave});
    if (choice == dontSave)
        return true;
    // Save Project, with its own notices; the window stays until it is written.
    if (choice == save && commands_->saveProject())
        closeAfterSave_ = true;
    return false;
}

void HostMainWindow::closeEvent(QCloseEvent* event)
{
    if (ctx_.host.meet().phase == MeetPhase::live) {
        const int choice = ctx_.dialogs.ask(
            this, Question{localizedText(QStringLiteral("Quit while the meet is live?")),
                           localizedText(QStringLiteral("The live meet is saved and can be resumed at the next start.")),
                           {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Quit"))},
                           0, 0, 1});
        if (choice != 1) {
            event->ignore();
            return;
        }
    } else if (ctx_.host.isSavingProject()) {
        // A save is being written: the window closes once it is, or asks then.
        closeAfterSave_ = true;
        event->ignore();
        return;
    } else if (!keepsUnsavedChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    disableStayAwake();
    Q_EMIT closed();
}

} // namespace corvexa
