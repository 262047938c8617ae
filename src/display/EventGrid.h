#pragma once
// Where the board's cards go: two columns for fewer than five apparatus,
// three from five on, with the spacing, margins and cell aspect of each, the
// grid centred in the board. Cells keep their aspect and the grid shrinks
// as a whole when its rows would not fit the board's height.

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace corvexa {

struct EventGridMetrics {
    int columns = 2;
    double spacing = 32; // between columns and between rows
    double margin = 48; // around the grid
    double cellAspect = 1.35; // width : height
};

EventGridMetrics eventGridMetrics(qsizetype count);
// The cells of `count` cards in an area, in reading order.
QList<QRectF> eventGridCells(qsizetype count, QSizeF area);

} // namespace corvexa
