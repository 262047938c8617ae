#pragma once
// Contrast of text and icons as a window draws them: the window is grabbed
// into an image and every text-bearing widget (labels, buttons, fields, the
// rows and cells item views paint through their delegates) is read from
// those pixels, glyph by glyph, against the colour just around each glyph.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace corvexa::testing {

// A place of a grabbed window that shows text or an icon, and the contrast it
// needs (4.5:1 for text; 3:1 for large text and icons).
struct TextRegion {
    QString what;   // the widget (class, objectName, text) for the message
    QRect rect;     // in the window's coordinates
    double required = 4.5;
    bool shapes = false; // an icon or a mark: a solid shape in it is read too
};

// What a region's weakest word reads at. A mark is a connected run of
// pixels that stand out from what is around them, read at its strongest
// pixel against that surround; marks side by side on a line make a word,
// read at its strongest mark. 21 when nothing stands out.
struct DrawnContrast {
    double ratio = 21;
    QRect glyph;    // the weakest word, in image coordinates
    int marks = 0;  // how many words were read
};

// Reads the marks of `rect` of `image`. A solid shape (a badge, a selected
// cell) is a fill that what lies on it is read against; with `shapes` (an
// icon, a status dot) the shape itself is read against what is around it too.
DrawnContrast drawnContrast(const QImage& image, const QRect& rect, bool shapes = false);

// Every visible text-bearing place of `window` (the window included). A
// widget with the property "statusMark" set (a dot that alone tells a state)
// is read as an icon; a disabled button only with "statusText" set (its
// title tells a state, as "Publishing…" does).
QList<TextRegion> textRegions(QWidget* window);

// The regions of `window` (grabbed now) that read below what they need, one
// line each; empty when every one reads.
QStringList unreadableText(QWidget* window);

} // namespace corvexa::testing
