/*
 * Checks that team award entries and battery records keep the values they are built from, also
 * after the source of a copy changes.
 */
#include <gtest/gtest.h>

#include "model/JudgeBatteryStatus.h"
#include "model/TeamAwardEntry.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

// Plain in-memory records: built field by field and copied whole.
TEST(InMemoryRecords, TeamAwardEntryAndBatteryStatusHoldTheirFields)
{
    Athlete ana;
    ana.id = QUuid::createUuid();
    ana.firstName = QStringLiteral("Ana");
    ana.club = QStringLiteral("Flyers");
    // The total is handed in with the rows: 37.25 + 36.5 = 73.75.
    TeamAwardEntry entry{QUuid::createUuid(), QStringLiteral("Flyers"), {RankedAthlete(ana, 37.25), RankedAthlete(Athlete{}, 36.5)}, 73.75};
    const TeamAwardEntry copy = entry;
    // Overwrites a row after copying; the copy must still show Ana, so it may not share its rows
    // with the original.
    entry.athletes[0] = RankedAthlete(Athlete{}, 1.0);
    ASSERT_EQ(copy.athletes.size(), 2);
    EXPECT_EQ(copy.athletes[0].athlete().id, ana.id);
    EXPECT_EQ(copy.athletes[0].athlete().firstName, u"Ana"_s);
    EXPECT_EQ(copy.athletes[0].score, 37.25);
    EXPECT_EQ(copy.total, 73.75);

    const JudgeBatteryStatus battery{42, BatteryState::unplugged, 99.5};
    EXPECT_EQ(battery.state, BatteryState::unplugged);
}
