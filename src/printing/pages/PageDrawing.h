#pragma once
// Drawing helpers shared by the printed pages.
//
// Every length on a page is in points and is drawn as one painter unit: a
// page painted on screen at 100 % shows one point as one pixel, and the PDF
// and printer routes scale the painter. Fonts therefore carry pixel sizes
// (one pixel = one point), never point sizes, which Qt would convert with
// the device's resolution.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace corvexa::pages {

// The application's font family at `size` points and `weight`.
QFont pageFont(int size, QFont::Weight weight = QFont::Normal);

// The text styles the pages use.
QFont titleFont();       // 22, bold
QFont headlineFont();    // 13, semibold
QFont subheadlineFont(); // 11
QFont bodyFont();        // 13
QFont captionFont();     // 10
QFont caption2Font();    // 10
QFont footnoteFont();    // 10

// Ink colours: black, and the grey of secondary text on screen.
QColor ink();
QColor secondaryInk();

// One line of text: its height and its natural width with this font.
qreal lineHeight(const QFont& font);
qreal textWidth(const QFont& font, const QString& text);

// How one line of text that is too wide for its box is fitted.
enum class Fit {
    elide,          // cut at the end with an ellipsis
    shrinkThenElide // shrink down to 70 % of its size, then cut
};

// Draws `text` on one line inside `box`, placed by `align` (horizontal and
// vertical flags), fitted by `fit` when too wide.
void drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, Fit fit = Fit::elide);

// A text that must show whole on paper (there is no tooltip there): wrapped
// to lines of at most `width`, at the font's size while that takes no more
// than `maxLines` lines, else set smaller (down to 60 %) until it does; at
// the smallest size it takes as many lines as it needs. A word wider than a
// line is broken inside the word.
struct WrappedText {
    QFont font;
    QList<QString> lines;
    qreal lineHeight = 0;
    qreal height() const { return lineHeight * qreal(lines.size()); }
};
WrappedText wrapWhole(const QString& text, const QFont& font, qreal width, int maxLines);
// Draws the lines from `topLeft` down, left-aligned.
void drawWrapped(QPainter& painter, const QPointF& topLeft, const WrappedText& wrapped, const QColor& color);

// Two black rules at opposite edges inside `box`: with a height, the top
// and bottom edges (each `height` thick and as wide as the box); with a
// width, the left and right edges. Both together frame the box.
void ruleLine(QPainter& painter, const QRectF& box, std::optional<qreal> width, std::optional<qreal> height);

// The four-sided border inside `box`: ruleLine with the height, then with
// the width.
void ruleBorder(QPainter& painter, const QRectF& box, qreal thickness);

// The text of a ruled table cell: "_______" when `text` is empty or only
// white space, otherwise `text` unchanged.
QString placeholderCellText(const QString& text);

} // namespace corvexa::pages
