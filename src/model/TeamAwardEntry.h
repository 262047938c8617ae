#pragma once
// One team award: a club, its counting athletes and their total. The host
// builds it for the awards views; it has no JSON form.

#include <QList>
#include <QString>
#include <QUuid>

#include "model/RankedAthlete.h"

namespace corvexa {

struct TeamAwardEntry {
    QUuid id;
    QString club;
    QList<RankedAthlete> athletes;
    double total = 0;
};

} // namespace corvexa
