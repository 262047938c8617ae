/*
 * Computes centred card rectangles from a card count and a board size. The width gives a first
 * cell size, the height may shrink it, and the finished grid is then centred.
 */
#include "display/EventGrid.h"

#include <algorithm>

namespace corvexa {

namespace {
constexpr double kMinColumnWidth = 10;
}

EventGridMetrics eventGridMetrics(qsizetype count)
{
    if (count < 5)
        return {2, 32, 48, 1.35};
    return {3, 20, 24, 1.0};
}

QList<QRectF> eventGridCells(qsizetype count, QSizeF area)
{
    QList<QRectF> cells;
    if (count <= 0)
        return cells;
    const EventGridMetrics m = eventGridMetrics(count);
    // Rounds up, so a part-filled last row counts: 7 cards in 3 columns give 9 / 3 = 3 rows.
    const qsizetype rows = (count + m.columns - 1) / m.columns;
    double columnWidth = (area.width() - 2 * m.margin - (m.columns - 1) * m.spacing) / m.columns;
    double cellHeight = columnWidth / m.cellAspect;
    const double roomForRows = area.height() - 2 * m.margin - double(rows - 1) * m.spacing;
    // Four cards in 1000 by 600 start 436 wide and about 323 high; two rows need 646 but have 472,
    // so cells become 236 high and 318.6 wide.
    if (double(rows) * cellHeight > roomForRows) {
        cellHeight = roomForRows / double(rows);
        columnWidth = cellHeight * m.cellAspect;
    }
    // A tiny area can make the width negative. The minimum keeps cells positive, though the grid
    // may then reach beyond the area.
    columnWidth = std::max(columnWidth, kMinColumnWidth);
    cellHeight = columnWidth / m.cellAspect;
    const double gridWidth = m.columns * columnWidth + (m.columns - 1) * m.spacing;
    const double gridHeight = double(rows) * cellHeight + double(rows - 1) * m.spacing;
    const double left = (area.width() - gridWidth) / 2;
    const double top = (area.height() - gridHeight) / 2;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype row = i / m.columns;
        const qsizetype column = i % m.columns;
        cells.push_back(QRectF(left + double(column) * (columnWidth + m.spacing),
                               top + double(row) * (cellHeight + m.spacing), columnWidth, cellHeight));
    }
    return cells;
}

} // namespace corvexa
