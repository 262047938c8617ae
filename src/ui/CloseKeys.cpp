/*
 * Gives a window two routes to QWidget::close(): an event filter for plain Escape and a QAction
 * for Ctrl+W, both parented to the window so Qt deletes them with it.
 */
#include "ui/CloseKeys.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace corvexa {

namespace {

// Escape that reached the window: what a child leaves, the window takes.
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Modifiers must match exactly, so Shift+Escape falls through to normal handling.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                window_->close();
                // Consumed here, so the window's own key handler does not see this Escape, even if
                // its closeEvent refuses.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

} // namespace

void closesOnEscapeAndCtrlW(QWidget* window)
{
    if (!window)
        return;
    new EscapeCloses(window);
    auto* close = new QAction(window);
    close->setObjectName(QStringLiteral("action-close-window"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    // Parenting alone does not arm the shortcut; the action must be added to a widget.
    window->addAction(close);
}

} // namespace corvexa
