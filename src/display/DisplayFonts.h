#pragma once
// The fonts of the public display: the system's sans-serif face and its
// monospaced face, sized in pixels (a point of the display is one pixel).

#include <QFont>

namespace corvexa {

QFont displayFont(double pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospacedDisplayFont(double pixelSize, QFont::Weight weight = QFont::Bold);

} // namespace corvexa
