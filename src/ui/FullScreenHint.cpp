/*
 * Shows the hint when its window becomes visible in full screen, and hides it when a timer runs
 * out or full screen ends. The window's events arrive through an event filter: state, show and
 * hide events go to follow(), which compares with the last known state, while resizes go to
 * place(), which centres the label again.
 */
#include "ui/FullScreenHint.h"

#include <QEvent>

#include "model/Texts.h"

namespace corvexa {

FullScreenHint::FullScreenHint(QWidget* window)
    : QLabel(window)
    , window_(window)
{
    setObjectName(QStringLiteral("full-screen-hint"));
    setText(localizedText(QStringLiteral("Press Esc or F11 to leave full screen")));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    setFont(font);
    // White on a near-black plate: it reads over the board and over a desktop.
    setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 215); border-radius: 10px;"
                                 " padding: 10px 22px; }"));
    // A child that is not explicitly hidden would appear together with its window.
    hide();
    hide_.setSingleShot(true);
    hide_.setInterval(kShownMs);
    connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
    window_->installEventFilter(this);
}

bool FullScreenHint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        case QEvent::Resize:
            place();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void FullScreenHint::follow()
{
    const bool full = window_->isVisible() && window_->isFullScreen();
    // Only the step into full screen starts the timer; a further event while still full screen
    // does not bring back a hint that has timed out. Hiding the window clears the flag, so showing
    // it again in full screen does.
    if (full && !wasFullScreen_) {
        place();
        show();
        raise();
        hide_.start();
    } else if (!full) {
        hide_.stop();
        hide();
    }
    wasFullScreen_ = full;
}

void FullScreenHint::place()
{
    // Sized first, since the centring uses the label's own width: a 400 wide label in a 1920 wide
    // window lands at x 760.
    adjustSize();
    move((window_->width() - width()) / 2, 32);
    raise();
}

} // namespace corvexa
