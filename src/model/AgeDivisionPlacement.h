#pragma once
// Which age division an athlete belongs to: the meet's one rule, read by
// every pass that sets the athletes' age categories (a template applied, a
// division added or switched on or off, an import, an athlete added or
// edited).
//
// - An athlete without an age belongs to no division.
// - Otherwise she belongs to the first division of the list, in its stored
//   order, that is switched on, whose level is hers (letter case ignored,
//   nothing trimmed) and whose ages hold hers. Where switched-on divisions
//   of her level overlap, the earlier one takes her.
// - A switched-off division takes nobody: its athletes go to the next
//   switched-on division of their level that holds their age.
// - Where none fits, she belongs to none: her category is "Unassigned".

#include <QHash>
#include <QList>
#include <QString>

#include "model/AgeDivision.h"
#include "model/Athlete.h"

namespace corvexa {

class AgeDivisionPlacement {
public:
    // The category of an athlete that no division takes.
    static QString unassigned() { return QStringLiteral("Unassigned"); }

    // A placement over these divisions, which it reads until it goes.
    explicit AgeDivisionPlacement(const QList<AgeDivision>& divisions);

    // The name of the athlete's division, or "Unassigned".
    QString categoryOf(const Athlete& athlete) const;
    // Whether some division of the list, switched on or off, is of this
    // level (letter case ignored): the level has been set up.
    static bool coversLevel(const QList<AgeDivision>& divisions, const QString& level);

private:
    const QList<AgeDivision>& divisions_;
    // The switched-on divisions of each level (letter case folded), in list
    // order, so that a pass over the roster looks each level up once.
    QHash<QString, QList<const AgeDivision*>> activeByLevel_;
};

} // namespace corvexa
