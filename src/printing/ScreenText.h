#pragma once
// The text styles of the printing windows on screen, scaled from the
// application's font, and the two greys of secondary text and fills.

#include <QColor>
#include <QFont>

class QLabel;

namespace corvexa {

enum class ScreenTextStyle { title2, title3, headline, body, subheadline, caption, caption2 };

QFont screenFont(ScreenTextStyle style);
// The monospaced system font at `pointSize`.
QFont monospacedFont(qreal pointSize, QFont::Weight weight = QFont::Normal);

// Grey of secondary text.
QColor secondaryTextColor();
// The secondary colour at `alpha` (0..1), for light fills.
QColor secondaryFill(qreal alpha);

// Sets `label`'s font and text colour.
void styleLabel(QLabel* label, ScreenTextStyle style, const QColor& color);

} // namespace corvexa
