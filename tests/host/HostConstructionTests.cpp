// Construction of the host controller: start values, the decision whether a
// restore may follow, remembered devices, the heartbeat and the scoring events.

#include <gtest/gtest.h>

#include <QTimer>

#include "HostTestSupport.h"
#include "link/LinkSettings.h"
#include "model/Files.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// Builds HostController objects from different meets, settings and snapshot files and checks what
// they hold, log and announce. Settings, the snapshot file and the remembered assignments carry
// over from one host to the next, so the environment is reset before each test, and tests that
// need such leftovers write them before constructing. Some of the work happens on later turns of
// the event loop, such as the heartbeat and the check for a recoverable meet, and is waited for.
// The last test builds hosts one after another over the same port setting.
class HostConstruction : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }
};

// Wraps a meet in the little a readable snapshot needs here: one athlete and a fixed save time.
MeetSnapshot snapshotOf(const Meet& meet)
{
    MeetSnapshot s;
    s.meet = meet;
    s.athletes = {testAthlete(u"Ada"_s, u"Lind"_s)};
    s.savedAt = 1000;
    return s;
}

} // namespace

TEST_F(HostConstruction, StartsInSetupWhateverTheMeetsPhase)
{
    // The live phase stays on the meet, while the host's own state starts in setup; the two are
    // separate values. Bars stands at index 1 of the test meet's events.
    auto host = makeHost(testMeet(MeetPhase::live), EventType::bars);
    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->currentEventIndex(), 1);
    EXPECT_EQ(host->currentState().phase, MeetPhase::setup);
    EXPECT_FALSE(host->currentState().currentEvent);
    // A broadcast state exists as soon as the constructor returns, already in setup and with
    // neither event nor athlete.
    ASSERT_TRUE(host->broadcastState());
    EXPECT_EQ(host->broadcastState()->meetName, u"Spring Open"_s);
    EXPECT_EQ(host->broadcastState()->phase, MeetPhase::setup);
    EXPECT_FALSE(host->broadcastState()->currentEvent);
    EXPECT_FALSE(host->broadcastState()->currentAthleteID);
    EXPECT_FALSE(host->rememberJudgeDevices());
    EXPECT_FALSE(host->isReadyToSync());
    EXPECT_TRUE(host->mcManager().isListening());
}

TEST_F(HostConstruction, EventOutsideTheMeetGivesIndexZero)
{
    Meet noEvents = testMeet();
    noEvents.events.clear();
    // Two ways to miss: rings isn't among the test meet's events, and the second meet has none at
    // all. Index 0 therefore doesn't prove that the event was found, and with an empty list it
    // points at nothing.
    for (const Meet& meet : {testMeet(), noEvents}) {
        auto host = makeHost(meet, EventType::rings);
        EXPECT_EQ(host->currentEventIndex(), 0);
    }
}

// Whether the constructor holds back its first broadcast, by the live flag
// and the snapshot file.
TEST_F(HostConstruction, WaitsForRestoreOnlyWithTheFlagOrAReadableSnapshot)
{
    enum class File { none, valid, invalid };
    struct Case {
        bool liveFlag;
        File file;
        bool waits;
        bool failureLogged;
    };
    // Columns are flag, file, waits, failure logged. The flag alone is enough to wait, and so is a
    // readable file alone. With an unreadable file the flag decides: without it the load fails, is
    // logged and nothing waits; with it the host waits and no load failure is logged.
    const Case cases[] = {
        {false, File::none, false, false},  {true, File::none, true, false},   {false, File::valid, true, false},
        {false, File::invalid, false, true}, {true, File::invalid, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flag " << c.liveFlag << " file " << int(c.file));
        // File and flag of one row would otherwise decide the next.
        resetHostEnvironment();
        Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), c.liveFlag);
        const QString path = MeetSnapshotManager().snapshotURL();
        if (c.file == File::valid) {
            // The saved meet is still in setup, so a readable snapshot counts even when its meet
            // never went live.
            ASSERT_TRUE(MeetSnapshotManager().save(snapshotOf(testMeet(MeetPhase::setup))));
        }
        if (c.file == File::invalid) {
            // The JSON is cut off in the middle, so the file exists but can't be parsed. The write
            // returns something that is false on success, hence ASSERT_FALSE.
            ASSERT_FALSE(Files::writeAtomically(path, "{\"meet\": 12", Files::Privacy::OwnerOnly));
        }
        // Must exist before the host, since the lines checked below are logged during
        // construction.
        LogCapture log;
        auto host = makeHost(testMeet(), EventType::beam, shortDurations());
        EXPECT_EQ(log.contains(u"🧠 Host waiting for possible restore"_s), c.waits);
        EXPECT_EQ(log.contains(u"❌ Failed to load snapshot:"_s), c.failureLogged);
        EXPECT_TRUE(log.contains(u"🧠 HostController INIT"_s));
        // The log-only check, a moment after construction.
        const QString recoverable = QStringLiteral("🧠 Recoverable meet detected – waiting for user confirmation");
        if (c.file == File::valid) {
            EXPECT_TRUE(waitUntil([&] { return log.contains(recoverable); }));
        } else {
            // Waiting for a line that should never come would only cost time, so the check is
            // called directly. It comes after the failure check above, so anything it logs itself
            // can't affect that result.
            host->checkRecoverableMeet();
            EXPECT_FALSE(log.contains(recoverable));
        }
    }
}

TEST_F(HostConstruction, HeartbeatStartsOnceAfterConstruction)
{
    auto host = makeHost();
    // Still null when the constructor returns; the timer is made on a later turn of the event
    // loop.
    EXPECT_EQ(host->heartbeatTimer(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return host->heartbeatTimer() != nullptr; }));
    EXPECT_EQ(host->heartbeatTimer()->interval(), 20000);
    EXPECT_TRUE(host->heartbeatTimer()->isActive());
    // A second start replaces the running timer; one heartbeat runs.
    host->startHeartbeat();
    host->startHeartbeat();
    QCoreApplication::processEvents();
    // Counts the timers that run, not the children found, so a stopped one the host still owns
    // does no harm. With the automatic start this makes three starts and one active timer.
    const auto timers = host->findChildren<QTimer*>(QStringLiteral("heartbeat"));
    int active = 0;
    for (QTimer* t : timers)
        active += t->isActive() ? 1 : 0;
    EXPECT_EQ(active, 1);
}

TEST_F(HostConstruction, RemembersJudgeDevicesOnlyWhenAsked)
{
    // B7 is given before A2, yet the host lists A2 first below: the judges come out in order of
    // device code.
    RememberedAssignments::write({{QStringLiteral("B7"), EventType::beam}, {QStringLiteral("A2"), EventType::vault}});
    {
        // The first host is gone before the setting changes. It shows that stored devices are
        // ignored until remembering is switched on.
        LogCapture log;
        auto host = makeHost();
        EXPECT_TRUE(host->connectedJudges().isEmpty());
        EXPECT_FALSE(log.contains(u"💾 Restored judges from disk:"_s));
    }
    Settings::setValue(QStringLiteral("rememberJudgeDevices"), true);
    LogCapture log;
    auto host = makeHost();
    ASSERT_EQ(host->connectedJudges().size(), 2);
    const ConnectedJudge& first = host->connectedJudges().at(0);
    EXPECT_EQ(first.deviceCode, u"A2"_s);
    // Only a code and an event were stored, so the code stands in as the name, and the judge stays
    // offline without a peer until the device connects.
    EXPECT_EQ(first.deviceName, u"A2"_s);
    EXPECT_EQ(first.assignedEvents, QSet<EventType>{EventType::vault});
    EXPECT_FALSE(first.isOnline);
    EXPECT_FALSE(first.peerID);
    EXPECT_EQ(first.meetID, testMeet().id);
    EXPECT_TRUE(log.contains(u"💾 Restored judges from disk: [(A2, [vault]), (B7, [beam])]"_s));
}

TEST_F(HostConstruction, RememberedAssignmentsHaveOneFormReadByBothSides)
{
    auto host = makeHost();
    EXPECT_TRUE(host->loadRememberedAssignments().isEmpty());
    RememberedAssignments::write({{QStringLiteral("C9"), EventType::floor}});
    // One event is written per device but a list is read back, so C9 with floor comes out as C9
    // with [floor].
    EXPECT_EQ(host->loadRememberedAssignments(), (QHash<QString, QList<EventType>>{{u"C9"_s, {EventType::floor}}}));
    // Anything else under the key counts as nothing at all, never as part of a map.
    for (const QVariant& junk : {QVariant(QStringLiteral("{\"C9\":[\"floor\"]}")),
                                 QVariant(QVariantMap{{u"C9"_s, u"floor"_s}, {u"D1"_s, u"trampoline"_s}}),
                                 QVariant(QVariantMap{{u"C9"_s, 3}})}) {
        // Three kinds of junk: JSON text instead of a map, an unknown event beside a good one, and
        // a number where an event name belongs. In the second the good C9 entry is lost as well,
        // because one bad entry voids the whole map.
        Settings::setValue(RememberedAssignments::kKey, junk);
        LogCapture log;
        EXPECT_TRUE(host->loadRememberedAssignments().isEmpty());
        EXPECT_TRUE(log.contains(u"❌ Remembered judge assignments unreadable — ignored"_s));
    }
}

TEST_F(HostConstruction, ScoringEventsDropAllAroundAndUnassigned)
{
    struct Case {
        GymnasticsProgram program;
        QList<EventType> events;
        QList<EventType> expected;
    };
    // First row: filtering leaves nothing, so the program's default events are used, as they are
    // for the empty list in the last row. Second row: all-around goes from the middle and the
    // order stays. Third row: a repeated event is kept twice.
    const Case cases[] = {
        {GymnasticsProgram::mag, {EventType::allAround, EventType::unassigned}, defaultEvents(GymnasticsProgram::mag)},
        {GymnasticsProgram::wag, {EventType::beam, EventType::allAround, EventType::vault}, {EventType::beam, EventType::vault}},
        {GymnasticsProgram::wag, {EventType::vault, EventType::vault, EventType::bars},
         {EventType::vault, EventType::vault, EventType::bars}},
        {GymnasticsProgram::wag, {}, defaultEvents(GymnasticsProgram::wag)},
    };
    // One host takes all the rows, so the list has to follow each new meet and can't be fixed at
    // construction.
    auto host = makeHost();
    for (const Case& c : cases) {
        Meet meet = testMeet();
        meet.program = c.program;
        meet.events = c.events;
        host->setMeet(meet);
        EXPECT_EQ(host->scoringEvents(), c.expected);
    }
}

TEST_F(HostConstruction, PublishedFieldsAnnounceEveryAssignment)
{
    auto host = makeHost();
    int meetChanges = 0;
    int athleteChanges = 0;
    QObject::connect(host.get(), &HostController::meetChanged, [&] { ++meetChanges; });
    QObject::connect(host.get(), &HostController::athletesChanged, [&] { ++athleteChanges; });
    // Setting the same meet twice counts as two changes, and an empty roster set over an empty one
    // counts as one: the setters announce without comparing old and new.
    host->setMeet(host->meet());
    host->setMeet(host->meet());
    host->setAthletes({});
    EXPECT_EQ(meetChanges, 2);
    EXPECT_EQ(athleteChanges, 1);
    // Through the property system too.
    EXPECT_TRUE(host->setProperty("isBroadcastingResults", true));
    EXPECT_TRUE(host->isBroadcastingResults());
}

TEST_F(HostConstruction, AJudgePortTakenAtStartIsReplacedAndTheNewOneKept)
{
    const QString key = QString::fromLatin1(LinkSettings::portKey);
    // Another program holds the port of the settings.
    HostMCManager other(loopbackHostOptions());
    ASSERT_TRUE(other.isListening());
    // Points the settings at a port that is already taken, so the host has to choose another.
    Settings::setValue(key, other.port());
    // The port comes from the settings; address and advertising are overridden to keep the test on
    // this machine.
    const auto fromSettings = [] {
        HostLinkOptions options = HostLinkOptions::fromSettings();
        options.listenAddress = QHostAddress(QHostAddress::LocalHost);
        options.advertise = false;
        return options;
    };
    quint16 chosen = 0;
    {
        LogCapture log;
        HostController host(testMeet(), EventType::beam, fromSettings());
        // Read before the scope ends, because the host must be destroyed to free this port for the
        // next start.
        chosen = host.mcManager().port();
        ASSERT_NE(chosen, 0);
        EXPECT_NE(chosen, other.port());
        EXPECT_EQ(LinkSettings::port(), chosen);
        EXPECT_TRUE(log.contains(QStringLiteral("Judge link port %1 kept for the next start").arg(chosen)));
    }
    // The next start listens where the judges were pointed.
    {
        // Finding the port free again, the second host takes it from the settings and leaves the
        // setting as it was.
        HostController again(testMeet(), EventType::beam, fromSettings());
        EXPECT_EQ(again.mcManager().port(), chosen);
        EXPECT_EQ(LinkSettings::port(), chosen);
    }
    // Ports a caller gives are its own business: nothing is kept.
    Settings::remove(key);
    auto given = makeHost(testMeet(), EventType::beam);
    // Here the taken port is passed in by the caller. The host still moves to a free one, but the
    // choice isn't stored.
    HostController fallback(testMeet(), EventType::beam, loopbackHostOptions(portOf(*given)));
    EXPECT_NE(portOf(fallback), portOf(*given));
    EXPECT_FALSE(Settings::value(key).isValid());
}
