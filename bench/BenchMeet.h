#pragma once
// The sample meet of the benchmarks that fill a roster: four events and
// athletes with the fields of a real entry.

#include <QList>
#include <QUuid>

#include "model/Athlete.h"

namespace corvexa::bench {

inline const QList<EventType> kEvents{EventType::vault, EventType::bars, EventType::beam, EventType::floor};

// Athlete number i: names, one of 30 clubs and 8 levels, a bib from 100, a
// family contact, entered on all four events.
inline Athlete athlete(int i)
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = QStringLiteral("Firstname%1").arg(i);
    a.lastName = QStringLiteral("Lastname%1").arg(i);
    // The club, level and category as a roster read from a file or a
    // CSV import holds them.
    a.club = sharedRosterText(QStringLiteral("Gym Club %1").arg(i % 30));
    a.level = sharedRosterText(QStringLiteral("Level %1").arg(3 + i % 8));
    a.age = 8 + i % 10;
    a.bibNumber = 100 + i;
    a.ageCategory = sharedRosterText(QStringLiteral("Level %1 Junior").arg(3 + i % 8));
    FamilyInfo family;
    family.parentName = QStringLiteral("Parent of %1").arg(i);
    family.parentPhone = QStringLiteral("555-0100");
    family.parentEmail = QStringLiteral("parent%1@example.com").arg(i);
    family.emergencyContact = QStringLiteral("Emergency %1").arg(i);
    family.emergencyPhone = QStringLiteral("555-0199");
    a.familyInfo = family;
    a.events = {kEvents.begin(), kEvents.end()};
    return a;
}

} // namespace corvexa::bench
