#pragma once
// One icon per named symbol ("questionmark.circle", "xmark.circle.fill", ...):
// a glyph of the bundled fonts, drawn in the given colour, optionally on or
// inside a circle. Unknown names draw a small dot, so a missing entry shows
// but never breaks a button; add the name to the table in SymbolIcon.cpp.

#include <QColor>
#include <QIcon>
#include <QString>

namespace corvexa {

QIcon symbolIcon(const QString& name, const QColor& color = QColor(30, 30, 30), int size = 18);
// Whether the table knows the name.
bool hasSymbol(const QString& name);

} // namespace corvexa
