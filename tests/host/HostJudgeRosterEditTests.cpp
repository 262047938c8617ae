// The director's edits of judge devices and age divisions: devices without a
// device code are told apart by their record, and a division is switched on
// and off in place.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

QList<QUuid> ids(const QList<ConnectedJudge>& judges)
{
    QList<QUuid> out;
    for (const ConnectedJudge& judge : judges)
        out.push_back(judge.id);
    return out;
}

class HostJudgeRosterEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
    }
    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostJudgeRosterEdits, DevicesWithoutACodeAreOnlyEverTheirOwnRecord)
{
    // Restored devices: three without a code, and two records of one code.
    restoreJudgeDevices(*host, {savedJudgeDevice(QString()), savedJudgeDevice(QString()), savedJudgeDevice(QString()),
                                savedJudgeDevice(QStringLiteral("K1")), savedJudgeDevice(QStringLiteral("K1"))});
    ASSERT_EQ(host->connectedJudges().size(), 5);
    const QList<ConnectedJudge> restored = host->connectedJudges();
    const ConnectedJudge& noCode = restored.at(0);
    const ConnectedJudge& alsoNoCode = restored.at(1);
    const ConnectedJudge& emptyCode = restored.at(2);
    const ConnectedJudge& sameCodeA = restored.at(3);
    const ConnectedJudge& sameCodeB = restored.at(4);

    // Assigning one code-less device leaves the others as they were.
    host->assignJudgeToEvent(emptyCode, QStringLiteral("Panel"), EventType::bars);
    for (const ConnectedJudge& judge : host->connectedJudges()) {
        if (judge.id == emptyCode.id) {
            EXPECT_EQ(judge.assignedEvents, QSet<EventType>{EventType::bars});
            EXPECT_EQ(judge.judgeLabel, QStringLiteral("Panel"));
        } else {
            EXPECT_TRUE(judge.assignedEvents.isEmpty());
            EXPECT_FALSE(judge.judgeLabel.has_value());
        }
    }
    host->assignJudgeToEvent(alsoNoCode, QStringLiteral("Second"), EventType::beam);
    EXPECT_EQ(host->connectedJudges().at(1).assignedEvents, QSet<EventType>{EventType::beam});
    EXPECT_TRUE(host->connectedJudges().at(0).assignedEvents.isEmpty());

    // Removing one code-less device removes only that record.
    LogCapture log;
    host->removeJudge(noCode);
    EXPECT_EQ(ids(host->connectedJudges()), (QList<QUuid>{alsoNoCode.id, emptyCode.id, sameCodeA.id, sameCodeB.id}));
    // A restored device without a code holds an empty one, which the line names.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("🗑️ Judge permanently removed: ")));
    host->removeJudge(emptyCode);
    EXPECT_EQ(ids(host->connectedJudges()), (QList<QUuid>{alsoNoCode.id, sameCodeA.id, sameCodeB.id}));
    // Records of one device code are one device.
    host->removeJudge(sameCodeB);
    EXPECT_EQ(ids(host->connectedJudges()), QList<QUuid>{alsoNoCode.id});
}

TEST_F(HostJudgeRosterEdits, AgeDivisionIsSwitchedInPlace)
{
    const AgeDivision junior{QUuid::createUuid(), QStringLiteral("Junior"), QStringLiteral("Level 5"), 0, 10, true};
    const AgeDivision senior{QUuid::createUuid(), QStringLiteral("Senior"), QStringLiteral("Level 5"), 11, {}, true};
    host->setAgeDivisions({junior, senior});
    Athlete athlete = testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"));
    athlete.level = QStringLiteral("Level 5");
    athlete.age = 12;
    athlete.ageCategory = QStringLiteral("Senior");
    host->setAthletes({athlete});
    int divisionsChanged = 0;
    int athletesChanged = 0;
    QObject::connect(host.get(), &HostController::ageDivisionsChanged, host.get(), [&] { ++divisionsChanged; });
    QObject::connect(host.get(), &HostController::athletesChanged, host.get(), [&] { ++athletesChanged; });

    host->setAgeDivisionActive(senior.id, false);
    ASSERT_EQ(host->ageDivisions().size(), 2);
    EXPECT_EQ(host->ageDivisions().at(1).id, senior.id);
    EXPECT_FALSE(host->ageDivisions().at(1).isActive);
    EXPECT_TRUE(host->ageDivisions().at(0).isActive);
    EXPECT_EQ(divisionsChanged, 1);
    EXPECT_EQ(athletesChanged, 1) << "the categories are set again";
    EXPECT_EQ(host->roster().athletes().first().ageCategory, QStringLiteral("Unassigned"));

    host->setAgeDivisionActive(senior.id, true);
    EXPECT_TRUE(host->ageDivisions().at(1).isActive);
    EXPECT_EQ(host->roster().athletes().first().ageCategory, QStringLiteral("Senior"));
    host->setAgeDivisionActive(QUuid::createUuid(), false);
    EXPECT_EQ(divisionsChanged, 2);
}
