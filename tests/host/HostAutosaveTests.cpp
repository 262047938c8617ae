// Autosave of the restore snapshot and the application lifecycle hooks.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// Runs a HostController through debounced saves, immediate saves and the terminate, quit and
// resign-active hooks, then checks three traces: the snapshot file, the live flag in Settings and
// the log. The environment is reset before the host is built, because file and flag outlive a host
// and would leak into the next test. Most tests call makeLive first, since a host without athletes
// refuses to save. Debounced saves need the event loop, so those tests wait with waitUntil, while
// immediate saves are checked right after the call.
class HostAutosave : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost(testMeet(), EventType::beam, shortDurations());
    }

    // Gives the host two athletes and then the phase, by copying the meet, changing it and setting
    // it back. The phase can also be locked or setup, for the tests that need a meet on either
    // side of the live rule.
    void makeLive(MeetPhase phase = MeetPhase::live)
    {
        host->setAthletes({testAthlete(u"Ada"_s, u"Lind"_s), testAthlete(u"Bea"_s, u"Moss"_s)});
        Meet meet = host->meet();
        meet.phase = phase;
        host->setMeet(meet);
    }

    // A new manager supplies the path, so this looks at the disk and not at anything the host
    // remembers.
    static bool snapshotExists() { return QFileInfo::exists(MeetSnapshotManager().snapshotURL()); }
    // Tells a flag that was never written (nullopt) from one stored as false; a comparison with
    // true fails for both.
    static std::optional<bool> liveFlag()
    {
        if (!Settings::contains(QStringLiteral("meetWasLiveOnLastLaunch")))
            return std::nullopt;
        return Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"));
    }

    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostAutosave, NewerRequestReplacesThePendingOne)
{
    // Pins the default of 800 ms; the host under test runs on shortDurations() instead, so the
    // wait below is measured against its own value.
    EXPECT_EQ(HostDurations{}.autosaveDebounceMs, 800);
    makeLive();
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    // No event loop turn comes between the three requests, so none of them can fire before the
    // next replaces it.
    host->scheduleAutosave(QStringLiteral("first"));
    host->scheduleAutosave(QStringLiteral("second"));
    host->scheduleAutosave(QStringLiteral("third"));
    const qint64 lastRequestAt = clock.elapsed();
    EXPECT_FALSE(snapshotExists());
    EXPECT_TRUE(host->hasPendingAutosave());
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"💾 Autosaved snapshot:"_s); }));
    EXPECT_GE(clock.elapsed() - lastRequestAt, host->durations().autosaveDebounceMs);
    // The replaced requests are gone: nothing else is pending.
    EXPECT_FALSE(host->hasPendingAutosave());
    // One save, carrying the reason "third": the earlier requests were dropped, neither run nor
    // merged into it.
    EXPECT_EQ(log.count(u"💾 Autosaved snapshot:"_s), 1);
    EXPECT_TRUE(log.contains(u"💾 Autosaved snapshot: third | athletes: 2 | scores: 0"_s));
    const auto saved = MeetSnapshotManager().load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->athletes.size(), 2);
}

TEST_F(HostAutosave, SaveAtOnceAndItsRefusals)
{
    LogCapture log;
    // The fixture's host has no athletes yet, which is enough for a refusal even on an immediate
    // save.
    host->autosaveNow(QStringLiteral("updateSession"));
    EXPECT_TRUE(log.contains(u"⏭️ Autosave skipped (no athletes yet) reason: updateSession"_s));
    EXPECT_FALSE(snapshotExists());

    makeLive();
    // With athletes in place, the restore block is the one thing left that can refuse the save.
    host->setRestoreBlockedForThisLaunch(true);
    host->autosaveNow(QStringLiteral("updateSession"));
    EXPECT_TRUE(log.contains(u"🚫 Autosave skipped (restore blocked)"_s));
    EXPECT_FALSE(snapshotExists());

    host->setRestoreBlockedForThisLaunch(false);
    // Lifting the block is enough, and the file is there as soon as the call returns, with no turn
    // of the event loop.
    host->autosaveNow(QStringLiteral("scoreAcceptedBeforeAck"));
    EXPECT_TRUE(snapshotExists());
    EXPECT_TRUE(log.contains(u"💾 Autosaved snapshot: scoreAcceptedBeforeAck | athletes: 2 | scores: 0"_s));
}

TEST_F(HostAutosave, TerminateWithALiveMeetSavesAtOnceAndRecordsIt)
{
    // A locked meet counts as live here, just as one in the live phase does.
    for (MeetPhase phase : {MeetPhase::live, MeetPhase::locked}) {
        // The same host serves both passes, so the reset keeps the second from succeeding on the
        // file and flag of the first.
        resetHostEnvironment();
        makeLive(phase);
        LogCapture log;
        // Leaves a debounced request waiting, so that terminate has to save by itself and also
        // cancel this one; a count of 2 below would mean both ran.
        host->scheduleAutosave(QStringLiteral("updateSession"));
        host->appWillTerminate();
        EXPECT_EQ(liveFlag(), true);
        EXPECT_TRUE(snapshotExists());
        EXPECT_TRUE(log.contains(u"💾 Autosaved snapshot: appWillTerminate"_s));
        EXPECT_TRUE(log.contains(u"💾 Live meet snapshot saved on terminate"_s));
        // The pending debounced save never runs.
        EXPECT_FALSE(host->hasPendingAutosave());
        EXPECT_EQ(log.count(u"💾 Autosaved snapshot:"_s), 1);
    }
}

TEST_F(HostAutosave, TerminateWithoutALiveMeetWritesNothing)
{
    makeLive(MeetPhase::setup);
    // Starting from a stored false, the last check rules out both a flag turned true and a removed
    // key.
    Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), false);
    host->scheduleAutosave(QStringLiteral("updateSession"));
    host->appWillTerminate();
    // The waiting request is cancelled even though nothing is saved in its place.
    EXPECT_FALSE(host->hasPendingAutosave());
    EXPECT_FALSE(snapshotExists());
    EXPECT_EQ(liveFlag(), false);
}

TEST_F(HostAutosave, TerminateWithRestoreBlockedRecordsTheFlagButWritesNothing)
{
    makeLive();
    host->setRestoreBlockedForThisLaunch(true);
    LogCapture log;
    host->appWillTerminate();
    // The block stops the file but not the flag, and the flag alone makes a later host wait for a
    // restore.
    EXPECT_EQ(liveFlag(), true);
    EXPECT_FALSE(snapshotExists());
    EXPECT_TRUE(log.contains(u"🚫 Autosave skipped (restore blocked)"_s));
    EXPECT_TRUE(log.contains(u"💾 Live meet snapshot saved on terminate"_s));
}

TEST_F(HostAutosave, ApplicationQuitRunsTheTerminateHook)
{
    makeLive();
    // The zero timer fires once exec() is running; a quit() called before that would have no
    // effect. The hook isn't called by hand, so the host must react to the application quitting.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(liveFlag(), true);
    EXPECT_TRUE(snapshotExists());
}

TEST_F(HostAutosave, ResignActiveMarksALiveMeetRecoverable)
{
    makeLive();
    LogCapture log;
    host->appWillResignActive();
    EXPECT_EQ(liveFlag(), true);
    EXPECT_TRUE(log.contains(u"💾 Live meet marked recoverable"_s));
    // This save is waited for, where the terminate tests find theirs at once.
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"💾 Autosaved snapshot: appWillResignActive"_s); }));

    Meet completed = host->meet();
    completed.phase = MeetPhase::completed;
    host->setMeet(completed);
    // For a completed meet the same hook turns the flag from true back to false and leaves no save
    // waiting.
    host->appWillResignActive();
    EXPECT_EQ(liveFlag(), false);
    EXPECT_FALSE(host->hasPendingAutosave());
}

TEST_F(HostAutosave, RestorePendingFollowsFlagSnapshotAndDecisions)
{
    EXPECT_FALSE(host->isRestorePending());
    Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), true);
    EXPECT_TRUE(host->isRestorePending());
    // Clears the flag so that the next true can come from the snapshot alone.
    Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), false);
    makeLive();
    host->autosaveNow(QStringLiteral("updateSession"));
    EXPECT_TRUE(host->isRestorePending());
    // The block outweighs a snapshot that is still on disk.
    host->setRestoreBlockedForThisLaunch(true);
    EXPECT_FALSE(host->isRestorePending());
}

TEST_F(HostAutosave, RosterChangesOfALiveMeetReachTheSnapshotOnTheDebounce)
{
    // Returns a pointer into the given snapshot, valid only while that snapshot lives, or nullptr
    // when the id isn't in it.
    const auto athleteIn = [](const MeetSnapshot& s, const QUuid& id) -> const Athlete* {
        for (const Athlete& a : s.athletes)
            if (a.id == id)
                return &a;
        return nullptr;
    };
    // In setup too, a meet no saved project holds: a setup is kept like a
    // started meet.
    makeLive(MeetPhase::setup);
    host->addAthleteAndSync(testAthlete(u"Zoe"_s, u"Park"_s, {}));
    EXPECT_TRUE(host->hasPendingAutosave());

    makeLive();
    // Puts Ada and Bea on disk as a baseline. The checks below load this file before the first
    // change is saved, and two of them use the found athlete without a null test.
    ASSERT_EQ(host->autosaveNow(u"start"_s), HostController::SnapshotWrite::written);
    const Athlete added = testAthlete(u"Cy"_s, u"Nord"_s, {});
    Athlete renamed = host->roster().athletes().at(0);
    renamed.firstName = u"Adeline"_s;
    const QUuid bea = host->roster().athletes().at(1).id;
    // The cases run in order on one host, so each starts from the roster and file the one before
    // left.
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<bool(const MeetSnapshot&)> holds;
    } cases[] = {
        {"an athlete added at the scorers' table", [&] { host->addAthleteAndSync(added); },
         [&](const MeetSnapshot& s) { return athleteIn(s, added.id) != nullptr; }},
        {"an athlete edited", [&] { ASSERT_FALSE(host->saveAthlete(renamed)); },
         [&](const MeetSnapshot& s) { return athleteIn(s, renamed.id)->firstName == u"Adeline"_s; }},
        {"an athlete put on an event", [&] { host->assignAthleteToEvent(bea, EventType::floor); },
         [&](const MeetSnapshot& s) { return athleteIn(s, bea)->events.contains(EventType::floor); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(host->hasPendingAutosave());
        // The file still holds the old roster here, which shows that the change waits for the
        // debounce and isn't written at once.
        EXPECT_FALSE(c.holds(*MeetSnapshotManager().load()));
        ASSERT_TRUE(waitUntil([&] { return !host->hasPendingAutosave(); }));
        const std::optional<MeetSnapshot> saved = MeetSnapshotManager().load();
        ASSERT_TRUE(saved);
        EXPECT_TRUE(c.holds(*saved));
    }
}
