/*
 * Derives the on-screen fonts from the application's font and builds the grey colours. Sizes are
 * factors of one base size, so the styles keep their proportions when the application font
 * changes. styleLabel() applies a screenFont() and a colour to a label.
 */
#include "printing/ScreenText.h"

#include "ui/TextContrast.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

namespace corvexa {

QFont screenFont(ScreenTextStyle style)
{
    QFont font = QApplication::font();
    // pointSizeF() is -1 for a font sized in pixels; 10 points then serve as the base.
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    // Changes the local `font` and returns a copy. With a base of 10, title2 becomes 16 points and
    // caption 8.8.
    auto sized = [&](qreal factor, QFont::Weight weight) {
        font.setPointSizeF(base * factor);
        font.setWeight(weight);
        return font;
    };
    switch (style) {
    case ScreenTextStyle::title2: return sized(1.6, QFont::Normal);
    case ScreenTextStyle::title3: return sized(1.4, QFont::Normal);
    case ScreenTextStyle::headline: return sized(1.05, QFont::DemiBold);
    case ScreenTextStyle::body: return sized(1.0, QFont::Normal);
    case ScreenTextStyle::subheadline: return sized(0.95, QFont::Normal);
    case ScreenTextStyle::caption: return sized(0.88, QFont::Normal);
    case ScreenTextStyle::caption2: return sized(0.82, QFont::Normal);
    }
    // Reached only by a value outside the enumerators.
    return font;
}

QFont monospacedFont(qreal pointSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QColor secondaryTextColor()
{
    // Deep enough to read as drawn on the window and the panels.
    return readableOnPanels(QColor(110, 110, 115));
}

QColor secondaryFill(qreal alpha)
{
    QColor c(120, 120, 128);
    c.setAlphaF(float(alpha));
    return c;
}

void styleLabel(QLabel* label, ScreenTextStyle style, const QColor& color)
{
    label->setFont(screenFont(style));
    // The palette is a copy, so the colour reaches the label only through setPalette().
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Also as a style rule, which item views and style sheets above the
    // label cannot override.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

} // namespace corvexa
