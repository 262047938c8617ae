/*
 * Holds the effects' named colours and the two lists that particles draw from.
 */
#include "display/EffectPalette.h"

namespace corvexa {

namespace NamedColor {
QColor red() { return QColor(235, 59, 52); }
QColor blue() { return QColor(28, 122, 255); }
QColor yellow() { return QColor(255, 206, 10); }
QColor green() { return QColor(50, 200, 90); }
QColor pink() { return QColor(255, 64, 128); }
QColor orange() { return QColor(255, 150, 10); }
QColor purple() { return QColor(172, 84, 224); }
} // namespace NamedColor

const QList<QColor>& confettiPalette()
{
    using namespace NamedColor;
    // Built on the first call and shared by reference afterwards. makePiece picks an index below
    // the list's size, so the list must not be empty, and a repeated colour would turn up more
    // often.
    static const QList<QColor> palette{red(), blue(), yellow(), green(), pink(), orange(), purple()};
    return palette;
}

const QList<QColor>& fireworkPalette()
{
    using namespace NamedColor;
    static const QList<QColor> palette{red(), yellow(), blue(), pink(), orange(), purple()};
    return palette;
}

} // namespace corvexa
