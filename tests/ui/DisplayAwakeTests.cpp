/*
 * Runs DbusDisplayAwake against fake services on a private session bus and checks the calls that
 * arrive there, the cookie held and the lines logged. The answer to enable() comes through the
 * event loop, so a test registers its fake and sets up the settled spy first, then enables, and
 * waits for the signal before it reads the outcome. A release is likewise awaited on the fake's
 * side, since disable() returns before the call has arrived. The last test does without a bus and
 * expects its failure line at once.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../support/PrivateSessionBus.h"
#include "../support/TestSupport.h"
#include "model/Log.h"
#include "ui/DisplayAwake.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// The tests count these log lines by their text, so the three must follow the wording
// DbusDisplayAwake writes. After a change on one side only, the checks for a count of 0 would pass
// without proving anything.
const QString kEnabled = QStringLiteral("🔋 Stay Awake ENABLED (macOS)");
const QString kFailed = QStringLiteral("⚠️ Failed to enable Stay Awake (macOS)");
const QString kDisabled = QStringLiteral("🌙 Stay Awake DISABLED (macOS)");
const QString kReason = QStringLiteral("Judge Scoring Active");
// The calls' timeout in these tests: no machine, however busy, takes this long
// to answer on a private bus, so an answer, never the clock, settles a call.
constexpr int kPatientCallMs = 10 * 60 * 1000;

// Runs the event loop until the enable has been answered (the wait's own
// bound only ends a hang).
bool settledOnce(const QSignalSpy& settled)
{
    // Counts from the spy's creation, so a signal that came before this call is enough and the
    // wait returns at once.
    return waitUntil([&] { return settled.count() >= 1; });
}

// Gives each test a bus of its own, so no service registered by one test is found by another.
// Without a running daemon the test is skipped, not failed. The bus goes in TearDown, after the
// test body's client and fake have been destroyed.
class DbusDisplayAwakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus_ = std::make_unique<PrivateSessionBus>();
        if (!bus_->isRunning())
            GTEST_SKIP() << "dbus-daemon could not be started";
    }
    void TearDown() override { bus_.reset(); }

    std::unique_ptr<PrivateSessionBus> bus_;
};

} // namespace

TEST_F(DbusDisplayAwakeTest, InhibitsOnceAndReleasesTheSameCookie)
{
    auto saver = makeFakeScreenSaver();
    ASSERT_TRUE(registerFakeService(*bus_, saver.get(), QStringLiteral("org.freedesktop.ScreenSaver"),
                                    QStringLiteral("/org/freedesktop/ScreenSaver")));
    LogCapture log;
    DbusDisplayAwake awake(bus_->connect(QStringLiteral("client")));
    // 600,000 ms against the 30,000 ms waitUntil allows: when an answer is lost, the test's own
    // wait fails long before the call could time out.
    awake.setCallTimeoutMs(kPatientCallMs);
    QSignalSpy settled(&awake, &DbusDisplayAwake::settled);

    awake.enable(kReason);
    awake.enable(kReason); // on its way: nothing more
    ASSERT_TRUE(settledOnce(settled));
    // Both calls above were made before the loop ran, so the second found the first still
    // unanswered and must not have sent another Inhibit.
    ASSERT_EQ(saver->callsTo(QStringLiteral("Inhibit")).size(), 1);
    EXPECT_EQ(saver->calls.first().arguments, (QVariantList{QStringLiteral("Corvexa Host"), kReason}));
    EXPECT_EQ(awake.cookie(), 42u);
    EXPECT_EQ(log.count(kEnabled), 1);

    awake.enable(kReason); // held: no second inhibit
    QCoreApplication::processEvents();
    awake.disable();
    // The cookie is given up within disable() itself, while the release is still on its way to the
    // service; hence the wait that follows.
    EXPECT_EQ(awake.cookie(), 0u);
    ASSERT_TRUE(waitUntil([&] { return !saver->callsTo(QStringLiteral("UnInhibit")).isEmpty(); }));
    // The cookie travels as an unsigned integer, so the expected value is built from 42u; a plain
    // 42 would make a variant of another type.
    EXPECT_EQ(saver->callsTo(QStringLiteral("UnInhibit")).first().arguments, QVariantList{QVariant::fromValue(42u)});
    // Counted only after the release has arrived: messages from one connection are delivered in
    // order, so a second Inhibit sent earlier would be among the calls by now.
    EXPECT_EQ(saver->callsTo(QStringLiteral("Inhibit")).size(), 1);
    EXPECT_EQ(log.count(kDisabled), 1);

    awake.disable(); // nothing held: nothing written
    EXPECT_EQ(log.count(kDisabled), 1);
}

TEST_F(DbusDisplayAwakeTest, ACookieArrivingAfterDisableIsReleasedAtOnce)
{
    auto saver = makeFakeScreenSaver();
    ASSERT_TRUE(registerFakeService(*bus_, saver.get(), QStringLiteral("org.freedesktop.ScreenSaver"),
                                    QStringLiteral("/org/freedesktop/ScreenSaver")));
    LogCapture log;
    DbusDisplayAwake awake(bus_->connect(QStringLiteral("client")));
    awake.setCallTimeoutMs(kPatientCallMs);
    QSignalSpy settled(&awake, &DbusDisplayAwake::settled);
    awake.enable(kReason);
    // No event loop runs between the two calls, so the cookie is still to come when disable() is
    // called. It must be released on arrival: 42 goes back in UnInhibit, cookie() stays 0 and the
    // enabled line is not written.
    awake.disable();
    ASSERT_TRUE(settledOnce(settled));
    ASSERT_TRUE(waitUntil([&] { return !saver->callsTo(QStringLiteral("UnInhibit")).isEmpty(); }));
    EXPECT_EQ(saver->callsTo(QStringLiteral("UnInhibit")).first().arguments, QVariantList{QVariant::fromValue(42u)});
    EXPECT_EQ(awake.cookie(), 0u);
    EXPECT_EQ(log.count(kEnabled), 0);
}

TEST_F(DbusDisplayAwakeTest, FallsBackToTheGnomeSessionManager)
{
    // Only the GNOME service is registered on this bus, so the request has to move on from the
    // screen saver name, which nobody owns here.
    auto gnome = makeFakeGnomeSessionManager();
    ASSERT_TRUE(registerFakeService(*bus_, gnome.get(), QStringLiteral("org.gnome.SessionManager"),
                                    QStringLiteral("/org/gnome/SessionManager")));
    DbusDisplayAwake awake(bus_->connect(QStringLiteral("client")));
    awake.setCallTimeoutMs(kPatientCallMs);
    QSignalSpy settled(&awake, &DbusDisplayAwake::settled);
    awake.enable(kReason);
    ASSERT_TRUE(settledOnce(settled));
    ASSERT_EQ(gnome->callsTo(QStringLiteral("Inhibit")).size(), 1);
    // The two numbers must be unsigned and stand in these places: name, 0, reason, 8. The screen
    // saver's Inhibit takes only the name and the reason.
    EXPECT_EQ(gnome->calls.first().arguments,
              (QVariantList{QStringLiteral("Corvexa Host"), QVariant::fromValue(0u), kReason, QVariant::fromValue(8u)}));
    EXPECT_EQ(awake.cookie(), 7u);
    awake.disable();
    // Spelled Uninhibit here but UnInhibit for the screen saver. D-Bus method names are
    // case-sensitive, so the two must not be unified.
    ASSERT_TRUE(waitUntil([&] { return !gnome->callsTo(QStringLiteral("Uninhibit")).isEmpty(); }));
    EXPECT_EQ(gnome->callsTo(QStringLiteral("Uninhibit")).first().arguments, QVariantList{QVariant::fromValue(7u)});
}

TEST_F(DbusDisplayAwakeTest, NoServiceGivesOneFailureLineAndNothingToRelease)
{
    LogCapture log;
    DbusDisplayAwake awake(bus_->connect(QStringLiteral("client")));
    awake.setCallTimeoutMs(kPatientCallMs);
    QSignalSpy settled(&awake, &DbusDisplayAwake::settled);
    awake.enable(kReason);
    // The signal also comes when enabling has failed, which lets the test wait for the failure
    // instead of guessing a delay.
    ASSERT_TRUE(settledOnce(settled));
    EXPECT_EQ(log.count(kFailed), 1);
    EXPECT_EQ(awake.cookie(), 0u);
    awake.disable();
    EXPECT_EQ(log.count(kDisabled), 0);
}

TEST(DbusDisplayAwake, NoBusGivesOneFailureLineAndNoReleaseLine)
{
    LogCapture log;
    // A plain TEST without the fixture, so it runs even where dbus-daemon cannot be started. The
    // socket path does not exist, which leaves the connection unconnected.
    DbusDisplayAwake awake(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/corvexa-bus"),
                                                         QStringLiteral("no-bus")));
    awake.enable(kReason);
    awake.disable();
    // Checked without running the event loop: with no bus there is no answer to wait for, so
    // enable() has to log the failure before it returns.
    EXPECT_EQ(log.count(kFailed), 1);
    EXPECT_EQ(log.count(kDisabled), 0);
    EXPECT_EQ(log.count(kEnabled), 0);
    // Qt keeps a named connection until it is removed by name, even a failed one.
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}
