#include "app/HostMainWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>

#include "app/AppCommands.h"
#include "app/AppMenus.h"
#include "app/HostDashboardView.h"
#include "app/ScratchFloatingPanel.h"
#include "host/HostController.h"
#include "model/NotificationCenter.h"
#include "model/Texts.h"
#include "ui/CommandNotifications.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"
#include "ui/FloatingPanelManager.h"

namespace corvexa {

HostMainWindow::HostMainWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent)
    , ctx_(context)
    , commands_(new AppCommands(context, this))
    , dashboard_(new HostDashboardView(context))
{
    setWindowTitle(localizedText(QStringLiteral("Corvexa")));
    resize(1200, 820);
    setCentralWidget(dashboard_);
    dashboard_->installEventFilter(this);
    installMenus(*this, context, *commands_);

    auto& center = NotificationCenter::instance();
    center.observe(CommandNotification::openProject, this,
                   [this](const Notification&) { ctx_.panels.setShowProjectPicker(true); });
    center.observe(CommandNotification::importCSV, this,
                   [this](const Notification&) { ctx_.panels.setShowImport(true); });
    center.observe(CommandNotification::openSettings, this,
                   [this](const Notification&) { ctx_.panels.setShowSettings(true); });
    connect(&ctx_.panels, &FloatingPanelManager::showScratchChanged, this, &HostMainWindow::updateScratchPanel);
}

HostMainWindow::~HostMainWindow() = default;

void HostMainWindow::updateScratchPanel()
{
    const bool show = ctx_.panels.showScratch();
    if (show && !scratch_) {
        // A new card each time: empty field, at the centre.
        scratch_ = new ScratchFloatingPanel(ctx_.host, dashboard_);
        connect(scratch_, &ScratchFloatingPanel::closeRequested, this,
                [this] { ctx_.panels.setShowScratch(false); });
        connect(scratch_, &ScratchFloatingPanel::offsetChanged, this, &HostMainWindow::placeScratchPanel);
        placeScratchPanel();
        scratch_->show();
        scratch_->bibField()->setFocus();
    } else if (!show && scratch_) {
        scratch_->hide();
        scratch_->deleteLater();
        scratch_ = nullptr;
    }
}

void HostMainWindow::placeScratchPanel()
{
    if (!scratch_)
        return;
    const QSize size = scratch_->sizeHint();
    const QPoint centre((dashboard_->width() - size.width()) / 2, (dashboard_->height() - size.height()) / 2);
    scratch_->setGeometry(QRect(centre + scratch_->offset() + scratch_->dragOffset(), size));
    scratch_->raise();
}

bool HostMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dashboard_ && event->type() == QEvent::Resize)
        placeScratchPanel();
    return QMainWindow::eventFilter(watched, event);
}

void HostMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ctx_.panels.setHostController(&ctx_.host);
    ctx_.displayAwake.enable(kStayAwakeReason);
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
    }
    event->accept();
    ctx_.displayAwake.disable();
    Q_EMIT closed();
}

} // namespace corvexa
