/*
 * Times a left-button press through an event filter on the target. A press starts a single-shot
 * timer; moving too far, releasing, hiding or a change of the enabled state stops it, and its
 * timeout emits the signal while the button is still held.
 */
#include "ui/LongPressDetector.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace corvexa {

// The target is also the parent, so the detector is deleted with it.
LongPressDetector::LongPressDetector(QWidget* target, int durationMs, int slop)
    : QObject(target)
    , slop_(slop)
{
    setObjectName(QStringLiteral("long-press"));
    timer_.setSingleShot(true);
    timer_.setInterval(durationMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        fired_ = true;
        Q_EMIT longPressed();
    });
    target->installEventFilter(this);
}

bool LongPressDetector::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->globalPosition().toPoint();
            fired_ = false;
            timer_.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->globalPosition().toPoint() - pressedAt_;
        // Squared lengths spare the root: with a slop of 10, a move of (6, 8) gives 100 and goes
        // on, (8, 8) gives 128 and stops the timer.
        if (timer_.isActive() && moved.x() * moved.x() + moved.y() * moved.y() > slop_ * slop_)
            timer_.stop();
        break;
    }
    case QEvent::MouseButtonRelease: {
        timer_.stop();
        const bool fired = std::exchange(fired_, false);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // The long press was the gesture: a button that is up when the
        // release reaches it does not click.
        if (fired && button && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            button->setDown(false);
        break;
    }
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // A hidden or disabled widget may get no release, so the press is dropped here.
        timer_.stop();
        fired_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvexa
