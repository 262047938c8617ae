#include "display/BroadcastWindowController.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QTimer>

#include "display/BroadcastWindow.h"
#include "display/OfficialResultsView.h"
#include "host/HostController.h"
#include "ui/WindowStacking.h"

namespace corvexa {

namespace {
constexpr int kRestoreFrameMs = 250;
}

BroadcastWindowController::BroadcastWindowController(QObject* parent)
    : QObject(parent)
{
}

BroadcastWindowController::~BroadcastWindowController()
{
    // The window does not outlive its controller; nobody is told of it.
    if (window_) {
        window_->disconnect(this);
        delete window_.data();
    }
}

void BroadcastWindowController::show(const BoardFactory& makeBoard)
{
    if (window_)
        return;
    auto* window = new BroadcastWindow(makeBoard());
    window->setAttribute(Qt::WA_DeleteOnClose);

    // Centred on its screen: the one without the main window when there are two.
    placeOnDisplayScreen(window);

    QPointer<BroadcastWindowController> self(this);
    connect(window, &BroadcastWindow::willEnterFullScreen, this, [self](QRect frame) {
        if (self)
            self->normalFrame_ = frame;
    });
    connect(window, &BroadcastWindow::didExitFullScreen, this, [self, window] {
        if (!self || !self->normalFrame_)
            return;
        auto* animation = new QPropertyAnimation(window, "geometry", window);
        animation->setDuration(kRestoreFrameMs);
        animation->setStartValue(window->geometry());
        animation->setEndValue(*self->normalFrame_);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
    connect(window, &BroadcastWindow::willClose, this, [self] {
        if (!self)
            return;
        self->window_ = nullptr;
        if (self->onClose)
            self->onClose();
    });

    // Shown in front, the keyboard left with the director's window.
    window->show();
    window->raise();
    window_ = window;
    // On a screen of its own (the hall's, beside the director's) the board
    // fills it, once the window is on it; alone with the main window it
    // stays framed beside it.
    if (QGuiApplication::screens().size() > 1) {
        const QWidget* main = mainWindow();
        if (main && main->isVisible() && window->screen() != main->screen()) {
            QTimer::singleShot(kFullScreenDelayMs, window, [window] {
                if (window->isVisible() && !window->isFullScreen())
                    window->toggleFullScreen();
            });
        }
    }
}

void displaySwitchChanged(HostController& host, BroadcastWindowController& controller)
{
    if (host.isBroadcastingResults()) {
        QPointer<HostController> hostRef(&host);
        controller.onClose = [hostRef] {
            QTimer::singleShot(0, hostRef, [hostRef] {
                if (hostRef)
                    hostRef->setIsBroadcastingResults(false);
            });
        };
        controller.show([&host] { return new OfficialResultsView(host); });
        return;
    }
    if (BroadcastWindow* window = controller.window())
        window->close();
    controller.clearWindow();
}

void followDisplaySwitch(HostController& host, BroadcastWindowController& controller)
{
    QObject::connect(&host, &HostController::isBroadcastingResultsChanged, &controller,
                     [&host, &controller] { displaySwitchChanged(host, controller); });
}

} // namespace corvexa
