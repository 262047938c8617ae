#pragma once
// The named colours of the audience effects.

#include <QColor>
#include <QList>

namespace corvexa {

// The confetti palette: red, blue, yellow, green, pink, orange, purple.
const QList<QColor>& confettiPalette();
// The spark colours of a firework: red, yellow, blue, pink, orange, purple.
const QList<QColor>& fireworkPalette();

namespace NamedColor {
QColor red();
QColor blue();
QColor yellow();
QColor green();
QColor pink();
QColor orange();
QColor purple();
} // namespace NamedColor

} // namespace corvexa
