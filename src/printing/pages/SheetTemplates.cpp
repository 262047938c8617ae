/*
 * Supplies the built-in label and card presets and works out where each cell lies on a page. Both
 * kinds of template convert themselves to a SheetGrid through grid(), so capacity and cell
 * positions are calculated in one place. The presets are built on the first call of all() and kept
 * in static lists, so the random ids that equality and hashing rely on stay the same for the rest
 * of the run.
 */
#include "printing/pages/SheetTemplates.h"

namespace corvexa::pages {

namespace {

const QSizeF kLetter(612, 792);

// Margins given as top / leading / bottom / trailing.
QMarginsF edges(qreal top, qreal leading, qreal bottom, qreal trailing)
{
    // QMarginsF takes left, top, right, bottom, so the arguments change places here.
    return QMarginsF(leading, top, trailing, bottom);
}

LabelTemplate label(const char16_t* name, int columns, int rows, QSizeF size, qreal hSpacing, qreal vSpacing,
                    QMarginsF margins)
{
    // Two calls with the same arguments give unequal templates, because each gets its own id.
    return LabelTemplate{QUuid::createUuid(), QString::fromUtf16(name), kLetter, margins, columns, rows,
                         hSpacing, vSpacing, size};
}

AthleteCardTemplate card(const char16_t* name, int columns, int rows, QSizeF size, qreal spacing, qreal margin)
{
    return AthleteCardTemplate{QUuid::createUuid(), QString::fromUtf16(name), kLetter,
                               QMarginsF(margin, margin, margin, margin), columns, rows, spacing, spacing, size};
}

} // namespace

int SheetGrid::capacity() const
{
    const int product = columns * rows;
    // A column or row count of zero still gives 1, so a caller may divide by the capacity.
    return product < 2 ? 1 : product;
}

QRectF SheetGrid::cellRect(int index) const
{
    // Keeps the division and remainder below from dividing by zero.
    const int cols = columns < 1 ? 1 : columns;
    const int column = index % cols;
    const int row = index / cols;
    const qreal blockWidth = cols * cellSize.width() + (cols - 1) * horizontalSpacing;
    // Half of the width left over goes to each side. For "Avery 5160" the block is 3 × 181 + 2 ×
    // 14 = 571 wide, the room is 612 - 28 = 584, so the first column starts at 14 + 6.5 = 20.5.
    // Cell 4 is then column 1, row 1, at (215.5, 108).
    const qreal firstX = margins.left() + (pageSize.width() - margins.left() - margins.right() - blockWidth) / 2;
    return QRectF(firstX + column * (cellSize.width() + horizontalSpacing),
                  margins.top() + row * (cellSize.height() + verticalSpacing), cellSize.width(), cellSize.height());
}

SheetGrid LabelTemplate::grid() const
{
    return SheetGrid{pageSize, margins, columns, rows, horizontalSpacing, verticalSpacing, labelSize};
}

SheetGrid AthleteCardTemplate::grid() const
{
    return SheetGrid{pageSize, margins, columns, rows, horizontalSpacing, verticalSpacing, cardSize};
}

const QList<LabelTemplate>& LabelTemplate::all()
{
    // The 2" high presets stack five rows with no gap between them: with a
    // gap their grid would be 768 points high, past the 720 between the
    // margins, and the last row would run off the page.
    const QMarginsF avery = edges(36, 14, 36, 14);
    const QMarginsF badge = edges(36, 36, 36, 36);
    static const QList<LabelTemplate> presets{
        label(u"Avery 5160", 3, 10, QSizeF(181, 72), 14, 0, avery),
        label(u"Avery 5161", 2, 10, QSizeF(272, 72), 14, 0, avery),
        label(u"Avery 5162 (1⅓\" x 4\")", 2, 7, QSizeF(262, 96), 14, 6, avery),
        label(u"Avery 5163 (2\" x 4\")", 2, 5, QSizeF(262, 144), 14, 0, avery),
        label(u"Avery 5164 (3⅓\" x 4\")", 2, 3, QSizeF(262, 240), 14, 12, avery),
        label(u"Avery 5395 (2\" x 3\")", 3, 5, QSizeF(160, 144), 12, 0, badge),
        label(u"Square Badge (2\" x 2\")", 3, 5, QSizeF(144, 144), 12, 0, badge),
    };
    return presets;
}

const QList<AthleteCardTemplate>& AthleteCardTemplate::all()
{
    // Rows, gaps and margins must stay within 792 points, as cellRect() doesn't check. The three
    // stacks are 702 of 720, 658 of 736 and 708 of 712 points high.
    static const QList<AthleteCardTemplate> presets{
        card(u"2 × 4 Cards (Event)", 2, 4, QSizeF(252, 162), 18, 36),
        card(u"3 × 3 Compact", 3, 3, QSizeF(164, 210), 14, 28),
        card(u"Large 2 × 3 (Judges)", 2, 3, QSizeF(236, 220), 24, 40),
    };
    return presets;
}

} // namespace corvexa::pages
