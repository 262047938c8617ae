/*
 * Shows a board on a black window with a notice band floating above it. The board lies in the
 * window's layout; the band does not, so placeNotice sets its geometry by hand whenever the
 * notice, the window's size or the full-screen hint changes. Showing the window builds a board
 * when a factory is set and starts the delayed switch to full screen; hiding it drops that board
 * again.
 */
#include "app/PublicDisplayWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/FullScreenHint.h"
#include "ui/NoticeCard.h"
#include "ui/WindowStacking.h"

namespace corvexa {

PublicDisplayWindow::PublicDisplayWindow(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , noticeBand_(new QWidget(this))
    , notice_(new NoticeCard(context.host, noticeBand_))
{
    setWindowTitle(localizedText(QStringLiteral("Public Display")));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    resize(1280, 800);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* band = new QHBoxLayout(noticeBand_);
    band->setContentsMargins(0, 0, 0, 0);
    band->addStretch(1);
    band->addWidget(notice_);
    band->addStretch(1);
    notice_->setMinimumWidth(360);
    connect(&ctx_.host, &HostController::systemNoticeChanged, this, &PublicDisplayWindow::placeNotice);
    // Runs once before hint_ exists; placeNotice takes a null hint as one that isn't showing.
    placeNotice();

    // Escape leaves full screen (the window stays open, framed).
    auto* leave = new QAction(localizedText(QStringLiteral("Exit Full Screen")), this);
    leave->setObjectName(QStringLiteral("action-exit-full-screen"));
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(leave, &QAction::triggered, this, [this] {
        if (isFullScreen())
            showNormal();
    });
    addAction(leave);
    auto* toggle = new QAction(localizedText(QStringLiteral("Toggle Full Screen")), this);
    toggle->setObjectName(QStringLiteral("action-toggle-full-screen"));
    toggle->setShortcuts({QKeySequence(QKeySequence::FullScreen), QKeySequence(Qt::Key_F11)});
    connect(toggle, &QAction::triggered, this, [this] {
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
    });
    addAction(toggle);
    hint_ = new FullScreenHint(this);
    // The notice moves below the hint while the hint shows, so the hint
    // never covers it.
    hint_->installEventFilter(this);
    markAsDisplayWindow(this);
}

bool PublicDisplayWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The hint's events are only watched, never consumed: the base class's answer is returned in
    // every case.
    if (watched == hint_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide
                             || event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeNotice();
    return QWidget::eventFilter(watched, event);
}

void PublicDisplayWindow::setBoard(QWidget* board)
{
    if (board_)
        board_->deleteLater();
    board_ = board;
    if (board)
        layout()->addWidget(board);
    // A newly added board is stacked above its older siblings and would cover the band.
    noticeBand_->raise();
}

void PublicDisplayWindow::placeNotice()
{
    const bool shown = ctx_.host.systemNotice().has_value();
    noticeBand_->setVisible(shown);
    if (shown) {
        // bottom() is the hint's last row, hence the + 1. A hint ending at row 63 puts the band at
        // 63 + 1 + 8 = 72; one ending at row 19 gives 28, so kNoticeTop (40) wins.
        const int top = hint_ && hint_->isVisible() ? std::max(kNoticeTop, hint_->geometry().bottom() + 1 + kNoticeGap)
                                                    : kNoticeTop;
        noticeBand_->setGeometry(0, top, width(), noticeBand_->sizeHint().height());
        noticeBand_->raise();
    }
}

void PublicDisplayWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimizing; those
    // neither move the window nor build a board.
    if (!event->spontaneous() && !isFullScreen())
        placeOnDisplayScreen(this);
    if (boardFactory_ && !event->spontaneous() && !board_) {
        setBoard(boardFactory_());
        board_->show();
    }
    // The state is checked when the timer fires, since the window may have been closed or made
    // full screen during the delay. With `this` as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(kFullScreenDelayMs, this, [this] {
        if (isVisible() && !isFullScreen())
            showFullScreen();
    });
}

void PublicDisplayWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Without a factory the board is kept, as nothing could build it again; minimizing keeps it
    // too.
    if (boardFactory_ && !event->spontaneous() && board_) {
        board_->hide();
        board_->deleteLater();
        // Cleared now, because the pointer would stay set until the deferred deletion, and a
        // window shown again before then would build no new board.
        board_ = nullptr;
    }
}

void PublicDisplayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

} // namespace corvexa
