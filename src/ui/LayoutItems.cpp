/*
 * Empties a layout from the front, recursing into nested layouts with nothing kept back there,
 * while widgets are hidden and detached at once but deleted later.
 */
#include "ui/LayoutItems.h"

#include <QLayout>
#include <QWidget>

namespace corvexa {

void clearLayout(QLayout* layout, int keepTrailing)
{
    while (layout->count() > keepTrailing) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget())
            discard(widget);
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        // takeAt gave up ownership; for a nested layout the item is that layout itself.
        delete item;
    }
}

void discard(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace corvexa
