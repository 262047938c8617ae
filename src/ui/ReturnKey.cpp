/*
 * Gives a field an event filter that turns Return and Enter into a click on a chosen button.
 */
#include "ui/ReturnKey.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace corvexa {

namespace {

class ReturnPresses : public QObject {
public:
    ReturnPresses(QWidget* field, QAbstractButton* button)
        : QObject(field)
        , button_(button)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The button may be deleted before the field; the QPointer is then null.
                if (button_ && button_->isEnabled() && button_->isVisible())
                    button_->click();
                // Swallowed even when the button could not be pressed, so that the key does not
                // set off a default button elsewhere.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> button_;
};

} // namespace

void returnPresses(QWidget* field, QAbstractButton* button)
{
    if (field && button)
        new ReturnPresses(field, button);
}

} // namespace corvexa
