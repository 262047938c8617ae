#pragma once
// The geometry of label sheets and athlete card sheets, with their built-in
// presets. All lengths are in points; every preset is a US Letter page.
//
// Templates are made once per run with fresh ids and never stored; two
// templates are the same template when their ids are equal, whatever their
// other fields hold.

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

namespace corvexa::pages {

// The grid of cells on one sheet, common to labels and cards.
struct SheetGrid {
    QSizeF pageSize;
    QMarginsF margins; // left = leading, right = trailing
    int columns = 1;
    int rows = 1;
    qreal horizontalSpacing = 0;
    qreal verticalSpacing = 0;
    QSizeF cellSize;

    // columns × rows, at least 1.
    int capacity() const;
    // Cell `index` in reading order: the block of columns is centred between
    // the left and right margins, the first row starts at the top margin, and
    // rows follow `verticalSpacing` apart whether or not they fit.
    QRectF cellRect(int index) const;
};

struct LabelTemplate {
    QUuid id;
    QString name;
    QSizeF pageSize;
    QMarginsF margins;
    int columns = 1;
    int rows = 1;
    qreal horizontalSpacing = 0;
    qreal verticalSpacing = 0;
    QSizeF labelSize;

    SheetGrid grid() const;
    int capacity() const { return grid().capacity(); }

    // The seven presets, "Avery 5160" first.
    static const QList<LabelTemplate>& all();

    bool operator==(const LabelTemplate& other) const { return id == other.id; }
};

struct AthleteCardTemplate {
    QUuid id;
    QString name;
    QSizeF pageSize;
    QMarginsF margins;
    int columns = 1;
    int rows = 1;
    qreal horizontalSpacing = 0;
    qreal verticalSpacing = 0;
    QSizeF cardSize;

    SheetGrid grid() const;
    int capacity() const { return grid().capacity(); }

    // The three presets, "2 × 4 Cards (Event)" first.
    static const QList<AthleteCardTemplate>& all();

    bool operator==(const AthleteCardTemplate& other) const { return id == other.id; }
};

inline size_t qHash(const LabelTemplate& t, size_t seed = 0) noexcept { return qHash(t.id, seed); }
inline size_t qHash(const AthleteCardTemplate& t, size_t seed = 0) noexcept { return qHash(t.id, seed); }

} // namespace corvexa::pages
