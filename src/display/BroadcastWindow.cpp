/*
 * Hosts the board in a top-level window and reports full-screen changes along with the frame the
 * window had before. Move and resize events keep windowedFrame_ current while the window is in its
 * normal state, and willEnterFullScreen carries it. toggleFullScreen announces an entry itself and
 * sets enteringFullScreen_, which changeEvent reads so that the entry is not announced twice.
 * Leaving is reported from changeEvent alone.
 */
#include "display/BroadcastWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include "model/Texts.h"
#include "ui/FullScreenHint.h"
#include "ui/WindowStacking.h"

namespace corvexa {

BroadcastWindow::BroadcastWindow(QWidget* board)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , board_(board)
{
    setObjectName(QStringLiteral("corvexa-display"));
    setWindowTitle(localizedText(QStringLiteral("Corvexa Display")));
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDefaultWidth, kDefaultHeight);
    markAsDisplayWindow(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(board_);

    auto* fullScreen = new QAction(localizedText(QStringLiteral("Toggle Full Screen")), this);
    fullScreen->setObjectName(QStringLiteral("action-toggle-full-screen"));
    fullScreen->setShortcuts({QKeySequence(QKeySequence::FullScreen), QKeySequence(Qt::Key_F11)});
    connect(fullScreen, &QAction::triggered, this, &BroadcastWindow::toggleFullScreen);
    // The shortcuts respond only once the action has been added to a widget.
    addAction(fullScreen);
    auto* leave = new QAction(localizedText(QStringLiteral("Exit Full Screen")), this);
    leave->setObjectName(QStringLiteral("action-exit-full-screen"));
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(leave, &QAction::triggered, this, [this] {
        // Escape must not enter full screen, which toggling a windowed display would do.
        if (isFullScreen())
            toggleFullScreen();
    });
    addAction(leave);
    new FullScreenHint(this);
}

void BroadcastWindow::toggleFullScreen()
{
    if (isFullScreen()) {
        showNormal();
        return;
    }
    rememberWindowedFrame();
    // Set before showFullScreen(), which may deliver the state change before it returns.
    enteringFullScreen_ = true;
    Q_EMIT willEnterFullScreen(windowedFrame_);
    showFullScreen();
}

void BroadcastWindow::rememberWindowedFrame()
{
    // Full-screen, maximized and minimized geometry is left out, so the frame stays the last
    // normal one.
    if (!isFullScreen() && !isMaximized() && !isMinimized())
        windowedFrame_ = geometry();
}

void BroadcastWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool was = change->oldState().testFlag(Qt::WindowFullScreen);
    const bool is = windowState().testFlag(Qt::WindowFullScreen);
    // Only a change of the full-screen flag counts: maximizing or minimizing alone passes without
    // a signal.
    if (!was && is) {
        // Full screen asked for by the window manager rather than by us.
        if (!enteringFullScreen_)
            Q_EMIT willEnterFullScreen(windowedFrame_);
        enteringFullScreen_ = false;
    } else if (was && !is) {
        Q_EMIT didExitFullScreen();
    }
}

void BroadcastWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    rememberWindowedFrame();
}

void BroadcastWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rememberWindowedFrame();
}

void BroadcastWindow::closeEvent(QCloseEvent* event)
{
    // Directly connected receivers run while the window is still open.
    Q_EMIT willClose();
    event->accept();
}

void BroadcastWindow::paintEvent(QPaintEvent*)
{
    // In place of a blur of the desktop: a dark translucent panel.
    QPainter p(this);
    p.fillRect(rect(), QColor(12, 12, 16, 210));
}

void BroadcastWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position();
    QWidget::mousePressEvent(event);
}

void BroadcastWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Movable by its background: a drag that starts on the board moves the window.
    if (pressedAt_ && (event->buttons() & Qt::LeftButton) && !isFullScreen()
        && (event->position() - *pressedAt_).manhattanLength() > 4) {
        // Cleared first, so one press starts at most one system move. The distance adds both axes:
        // 2 right and 2 down (4) is not yet a drag, 3 right and 2 down (5) is.
        pressedAt_.reset();
        if (QWindow* handle = windowHandle())
            handle->startSystemMove();
    }
    QWidget::mouseMoveEvent(event);
}

} // namespace corvexa
