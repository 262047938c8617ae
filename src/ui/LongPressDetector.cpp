#include "ui/LongPressDetector.h"

#include <QMouseEvent>
#include <QWidget>

namespace corvexa {

LongPressDetector::LongPressDetector(QWidget* target, int durationMs, int slop)
    : QObject(target)
    , slop_(slop)
{
    setObjectName(QStringLiteral("long-press"));
    timer_.setSingleShot(true);
    timer_.setInterval(durationMs);
    connect(&timer_, &QTimer::timeout, this, &LongPressDetector::longPressed);
    target->installEventFilter(this);
}

bool LongPressDetector::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->globalPosition().toPoint();
            timer_.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->globalPosition().toPoint() - pressedAt_;
        if (timer_.isActive() && moved.x() * moved.x() + moved.y() * moved.y() > slop_ * slop_)
            timer_.stop();
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        timer_.stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvexa
