/*
 * Sets a button's looked-up title, its icon and the symbol's name in one call, so the three agree.
 */
#include "ui/LocalizedLabel.h"

#include <QAbstractButton>

#include "model/Texts.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

void setLocalizedLabel(QAbstractButton* button, const QString& titleKey, const QString& symbol)
{
    button->setText(localizedText(titleKey));
    button->setIcon(symbolIcon(symbol));
    button->setProperty("symbol", symbol);
}

} // namespace corvexa
