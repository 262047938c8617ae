/*
 * Builds the display's two fonts from the system's own faces at a requested pixel size.
 */
#include "display/DisplayFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace corvexa {

QFont displayFont(double pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // Qt needs a pixel size above zero, so 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

QFont monospacedDisplayFont(double pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

} // namespace corvexa
