#pragma once
// A label made of a title and a named symbol: the title is looked up as a
// localization key (the key itself when it has no entry) and shown beside
// the symbol's icon. The symbol's name stays readable on the widget as its
// "symbol" property.

#include <QString>

class QAbstractButton;

namespace corvexa {

void setLocalizedLabel(QAbstractButton* button, const QString& titleKey, const QString& symbol);

} // namespace corvexa
