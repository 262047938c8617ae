#pragma once
// One entry of a ranking: an athlete with the score it is ranked by. Lists
// of them run best first.
//
// An entry refers to its athlete in the roster it was ranked from rather
// than holding a copy: it keeps that roster (an implicitly shared list, so
// the roster itself is not copied) and the athlete's place in it. Making,
// moving and dropping an entry then touch none of the athlete's texts, which
// at a big meet no longer fit the processor's caches. The entry reads the
// roster as it was when it was ranked, also after the host's roster changes.

#include <QList>

#include "model/Athlete.h"

namespace corvexa {

class RankedAthlete {
public:
    RankedAthlete() = default;
    // An entry of an athlete outside any roster (demo results, tests): it
    // holds a roster of its own.
    explicit RankedAthlete(Athlete athlete, double score);
    // The athlete at `place` in `roster`.
    RankedAthlete(const QList<Athlete>& roster, qsizetype place, double rankScore)
        : roster_(roster)
        , place_(place)
        , score(rankScore)
    {
    }

    // The athlete; a default-made entry reads an empty one.
    const Athlete& athlete() const;
    // The athlete's place in the roster it was ranked from.
    qsizetype place() const { return place_; }

private:
    QList<Athlete> roster_;
    qsizetype place_ = -1;

public:
    double score = 0;
};

} // namespace corvexa
