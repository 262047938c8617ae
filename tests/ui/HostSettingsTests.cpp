/*
 * Runs HostSettings against the persistent Settings store and checks both directions: what a new
 * object makes of the stored values, and what the store holds afterwards. A launch is played by
 * constructing a HostSettings, so two objects built one after the other over the same store stand
 * for two starts of the program. Several tests put raw values into the store first, because
 * cleaning and rewriting happen during construction. The remembered judge devices are also
 * followed further, into a host built after the settings have tidied them.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QVariantMap>

#include "../host/HostTestSupport.h"
#include "model/Settings.h"
#include "ui/HostSettings.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class HostSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        // A style left behind by an earlier test would be taken for the user's choice, and the
        // first-launch expectations of glass would fail.
        Settings::remove(HostSettings::kBackgroundStyleKey);
    }
    static QVariant stored(const QString& key) { return Settings::value(key); }
};

} // namespace

TEST_F(HostSettingsTest, FirstLaunchStoresGlassAndAnEmptyMap)
{
    HostSettings settings;
    EXPECT_EQ(settings.backgroundStyle(), BackgroundStyle::glass);
    EXPECT_FALSE(settings.showAllLogs());
    EXPECT_TRUE(settings.rememberJudgeDevices());
    EXPECT_FALSE(settings.allowHostToEditScores());
    EXPECT_TRUE(settings.playConnectionSounds());
    EXPECT_TRUE(settings.rememberedAssignments().isEmpty());
    // No setter has been called, so what the store holds here was written by the constructor.
    EXPECT_EQ(stored(HostSettings::kBackgroundStyleKey), QVariant(QStringLiteral("glass")));
    const QVariant map = stored(HostSettings::kRememberedAssignmentsKey);
    // The type is checked on its own because toMap() also yields an empty map for a missing value
    // or one of another type.
    EXPECT_EQ(map.typeId(), QMetaType::QVariantMap);
    EXPECT_TRUE(map.toMap().isEmpty());
}

// A start that finds its settings as it would store them writes nothing
// (each write rewrites the file and syncs it to the disk); a change does.
TEST_F(HostSettingsTest, AStartThatFindsItsSettingsStoredLeavesTheFileAlone)
{
    { HostSettings first; }
    const QString path = Settings::open()->fileName();
    const auto modified = [&] { return QFileInfo(path).lastModified().toUTC(); };
    // Backdating the file makes a write visible however soon it comes: a rewrite stamps the
    // current time, whereas two writes in quick succession could carry the same stamp.
    const QDateTime past = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    // setFileTime() needs an open file, and ReadWrite opens it without truncating the stored
    // settings. A failed ASSERT leaves just this lambda, not the test around it.
    const auto setPast = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    };
    setPast();
    {
        HostSettings next;
        EXPECT_EQ(next.backgroundStyle(), BackgroundStyle::glass);
        // Both setters are given the values already held, so neither may touch the file.
        next.setBackgroundStyle(BackgroundStyle::glass);
        next.setRememberedJudgeAssignments({});
    }
    EXPECT_EQ(modified(), past);

    HostSettings changed;
    changed.setBackgroundStyle(BackgroundStyle::yellow);
    EXPECT_NE(modified(), past);
    // Backdated again so that the second change is judged apart from the first.
    setPast();
    changed.setRememberedJudgeAssignments({{QStringLiteral("X1"), EventType::floor}});
    EXPECT_NE(modified(), past);
    EXPECT_EQ(stored(HostSettings::kBackgroundStyleKey), QVariant(QStringLiteral("yellow")));
}

TEST_F(HostSettingsTest, StoredStyleIsReadExactlyAndRewritten)
{
    struct Case {
        QVariant stored;
        BackgroundStyle expected;
        QString rewritten;
    };
    // Names match by exact case: "violet" is kept, while "Violet", a null string and the number 3
    // each fall back to glass, which then replaces them in the store.
    const QList<Case> cases{
        {QStringLiteral("yellow"), BackgroundStyle::yellow, QStringLiteral("yellow")},
        {QStringLiteral("violet"), BackgroundStyle::violet, QStringLiteral("violet")},
        {QStringLiteral("Violet"), BackgroundStyle::glass, QStringLiteral("glass")},
        {QString(), BackgroundStyle::glass, QStringLiteral("glass")},
        {QVariant(3), BackgroundStyle::glass, QStringLiteral("glass")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        Settings::setValue(HostSettings::kBackgroundStyleKey, c.stored);
        HostSettings settings;
        EXPECT_EQ(settings.backgroundStyle(), c.expected);
        EXPECT_EQ(stored(HostSettings::kBackgroundStyleKey), QVariant(c.rewritten));
    }
}

TEST_F(HostSettingsTest, ChosenStyleIsKeptAcrossLaunchesAndShowAllLogsIsNot)
{
    {
        HostSettings settings;
        QSignalSpy changed(&settings, &HostSettings::backgroundStyleChanged);
        settings.setBackgroundStyle(BackgroundStyle::yellow);
        settings.setBackgroundStyle(BackgroundStyle::yellow);
        EXPECT_EQ(changed.count(), 2); // every assignment announces itself
        settings.setShowAllLogs(true);
    }
    // The first object is gone by now, so yellow can come from nowhere but the store.
    HostSettings next;
    EXPECT_EQ(next.backgroundStyle(), BackgroundStyle::yellow);
    EXPECT_FALSE(next.showAllLogs());
}

TEST_F(HostSettingsTest, StoredAssignmentsAreCleanedAndTheHostReadsTheCleanedMap)
{
    struct Case {
        const char* name;
        QVariant stored;
        QHash<QString, EventType> expected;
    };
    // A bad string costs its own entry, a value of another type costs the whole map: "Beam" drops
    // CD34 and leaves AB12, but the number 4 under CD34 takes the valid AB12 with it.
    const QList<Case> cases{
        {"one good, one unknown event",
         QVariantMap{{QStringLiteral("AB12"), QStringLiteral("beam")}, {QStringLiteral("CD34"), QStringLiteral("Beam")}},
         {{QStringLiteral("AB12"), EventType::beam}}},
        {"a number among the values drops the map",
         QVariantMap{{QStringLiteral("AB12"), QStringLiteral("vault")}, {QStringLiteral("CD34"), 4}},
         {}},
        {"allAround and unassigned are events",
         QVariantMap{{QStringLiteral("A1"), QStringLiteral("allAround")}, {QStringLiteral("B2"), QStringLiteral("unassigned")}},
         {{QStringLiteral("A1"), EventType::allAround}, {QStringLiteral("B2"), EventType::unassigned}}},
        {"not a map", QVariant(QStringLiteral("beam")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::setValue(HostSettings::kRememberedAssignmentsKey, c.stored);
        HostSettings settings;
        EXPECT_EQ(settings.rememberedJudgeAssignments(), c.expected);
        EXPECT_EQ(RememberedAssignments::read(), c.expected);

        // A host built afterwards finds the same devices.
        auto host = makeHost();
        // The host keeps a list of events for each device, so a stored AB12 with beam is expected
        // as AB12 with the one-element list {beam}.
        QHash<QString, QList<EventType>> expectedHost;
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            expectedHost.insert(it.key(), {it.value()});
        EXPECT_EQ(host->loadRememberedAssignments(), expectedHost);
    }
}

TEST_F(HostSettingsTest, AssigningTheMapPublishesAndStoresExactlyItsEntries)
{
    HostSettings settings;
    QSignalSpy changed(&settings, &HostSettings::rememberedJudgeAssignmentsChanged);
    settings.setRememberedJudgeAssignments({{QStringLiteral("X1"), EventType::floor}, {QStringLiteral("Y2"), EventType::highBar}});
    // Two entries assigned together are announced once, not once per entry.
    EXPECT_EQ(changed.count(), 1);
    const QVariantMap expected{{QStringLiteral("X1"), QStringLiteral("floor")}, {QStringLiteral("Y2"), QStringLiteral("highBar")}};
    EXPECT_EQ(stored(HostSettings::kRememberedAssignmentsKey).toMap(), expected);
}
