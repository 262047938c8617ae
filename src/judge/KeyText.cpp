/*
 * Measures the text at each stage and stops at the first font that fits.
 */
#include "judge/KeyText.h"

#include <QApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace corvexa {

FittedText fitKeyText(const QString& text, int pixelSize, QFont::Weight weight, qreal width, qreal minimumScale)
{
    QFont font = QApplication::font();
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    const qreal full = QFontMetricsF(font).horizontalAdvance(text);
    if (full <= width || text.isEmpty())
        return {font, text};

    // The limit rounds up and the fitting size down, so rounding neither breaks the minimum scale
    // nor widens the text. At 40 pixels, width 90 and a measured 120, fitting is 30; a
    // minimumScale of 0.8 raises that to 32.
    const int smallest = std::max(1, int(std::ceil(pixelSize * minimumScale)));
    const int fitting = int(std::floor(pixelSize * width / full));
    font.setPixelSize(std::max(smallest, fitting));
    if (QFontMetricsF(font).horizontalAdvance(text) <= width)
        return {font, text};

    // Tighten: up to 5 % closer letters.
    font.setLetterSpacing(QFont::PercentageSpacing, 95);
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return {font, text};
    return {font, metrics.elidedText(text, Qt::ElideRight, width)};
}

} // namespace corvexa
