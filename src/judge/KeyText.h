#pragma once
// One line of key text that fits its width: the font shrinks down to a
// smallest scale, then the letters tighten, and only then is the text cut
// with an ellipsis.

#include <QFont>
#include <QString>

namespace corvexa {

struct FittedText {
    QFont font;
    QString text;
};

// `pixelSize` and `weight` give the full-size system font.
FittedText fitKeyText(const QString& text, int pixelSize, QFont::Weight weight, qreal width, qreal minimumScale);

} // namespace corvexa
