#pragma once
// The colours that carry a meaning in every window: blue for what the
// director can do, green for what is done or live, orange for what wants a
// look, red for errors, grey for what only explains. Each meaning comes in
// the tints that read as drawn (see TextContrast.h):
//  - tintMark: the bright hue itself, for what carries no text (a status
//    dot, a large symbol, the wash under a badge);
//  - tintText: text and small symbols on the light surfaces of sheets,
//    cards, lists and windows (white, the window's grey, the pale wash of
//    the same hue under a badge);
//  - tintTextOnPanels: text on the host window's panels, in every
//    background style the director can pick;
//  - tintFill / tintFillPressed: behind a white title (a button, a selected
//    card), and the same pressed.
// Views take their colours from here rather than writing hues of their own,
// so that a colour is made readable once for every window.

#include <QColor>
#include <QString>

namespace corvexa {

enum class Tint { action, done, attention, error, secondary };

QColor tintMark(Tint tint);
QColor tintText(Tint tint);
QColor tintTextOnPanels(Tint tint);
QColor tintFill(Tint tint);
QColor tintFillPressed(Tint tint);

// The opacity of a badge's wash of its own hue (over white or a sheet).
inline constexpr double kBadgeWashAlpha = 0.12;
// A badge's wash: the hue at kBadgeWashAlpha, as a style sheet colour.
QString tintWashCss(Tint tint);

// "QPushButton { … }" style sheet of a button with a white title on a fill
// of `tint`: its fill, pressed fill, and the look while it cannot be used
// (a pale fill under a title that still reads). `extra` goes into the
// button's main rule (radius, padding, weight).
QString filledButtonCss(Tint tint, const QString& extra, const QString& selector = QStringLiteral("QPushButton"));

// "<selector>:focus { … }": the ring a control with a style sheet of its
// own wears while it holds the keyboard (such a sheet leaves out the
// platform's focus frame): a 2 px border of the action blue, or of white on
// a control filled with a colour (`onFill`), with the control's radius.
QString focusRingCss(const QString& selector, int radius, bool onFill = false);

} // namespace corvexa
