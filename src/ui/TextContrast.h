#pragma once
// Text that reads on what lies behind it: the contrast of two colours as the
// accessibility guidelines compute it (relative luminance of sRGB), the
// opaque colours a panel of each background style shows behind its text, and
// text colours by role that reach 4.5:1 on every one of them.

#include <QColor>
#include <QList>

#include "ui/HostSettings.h"

namespace corvexa {

// WCAG 2 relative luminance of an opaque sRGB colour (its alpha is ignored).
double relativeLuminance(const QColor& color);
// (lighter + 0.05) / (darker + 0.05) of two opaque colours: 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// `top` (with its alpha) painted over the opaque `under`.
QColor composite(const QColor& top, const QColor& under);

// Text needs 4.5:1, large text (18 pt, or 14 pt bold) and icons 3:1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLargeTextContrast = 3.0;
// What to paint with to get there. Small text is antialiased: its thin and
// round strokes never cover a whole pixel, so as drawn a caption of 11
// pixels reads up to a third lower than the colour it is painted with.
// Text is painted at 7:1 and icons at 4.5:1 so that, as drawn, they still
// reach 4.5:1 and 3:1.
inline constexpr double kPaintedTextContrast = 7.0;
inline constexpr double kPaintedIconContrast = 4.5;

// The opaque colours a panel of `style` shows behind its content, over the
// host window's backdrop (`window`: the palette's window colour, the solid
// style's fill): every stop of the fill over every stop of the backdrop.
QList<QColor> panelBackdrops(BackgroundStyle style, const QColor& window);

// What a piece of text is: the main text, secondary text (details, counts),
// or a caption (small labels under or beside a value).
enum class TextRole { primary, secondary, caption };

// `wanted`, made darker or lighter only as far as needed to reach `ratio`
// on every colour of `backdrops` (an opaque colour comes back).
QColor readableOn(const QColor& wanted, const QList<QColor>& backdrops, double ratio = kTextContrast);
// Every backdrop of every style: a colour that reads on all of them reads
// whatever style the director picks.
QList<QColor> allPanelBackdrops(const QColor& window);
// `wanted`, deepened as far as needed to read on the panels of every style
// as drawn (the window colour taken from the application's palette).
QColor readableOnPanels(const QColor& wanted, double ratio = kPaintedTextContrast);
// The colour of a role on the panels of a style.
QColor panelTextColor(TextRole role, BackgroundStyle style, const QColor& window);
// The colour of a role on a plain opaque background (sheets, windows).
QColor textColorOn(TextRole role, const QColor& background);
// Deepens the application palette's hint text (a field's placeholder) until
// it reads on the field's own background (the platform's hint is the text
// colour at half strength, under 4.5:1 on a white field), and the selection
// until its text reads on it.
void useReadablePalette();
// `fill`, deepened as far as needed for `text` on it to read as drawn (a
// button's white title on its tint).
QColor fillUnder(const QColor& fill, const QColor& text = Qt::white);

} // namespace corvexa
