// The countdown window: it counts toward the countdown the director started
// (on a clock the test holds), nothing else, and never turns the display on.

#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "display/BroadcastWindowController.h"
#include "display/PublicTimerWindow.h"
#include "display/WarmupCountdown.h"
#include "model/NotificationCenter.h"

namespace corvexa {
namespace {

using namespace corvexa::testing;

class TimerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
        followDisplaySwitch(*host, display);
        countdown = std::make_unique<WarmupCountdown>(clock.clock());
    }
    void TearDown() override
    {
        window.reset();
        countdown.reset();
        host.reset();
        settle();
    }

    void openWindow()
    {
        window = std::make_unique<PublicTimerWindow>(*countdown);
        window->show();
    }
    // The meet control panel's countdown button.
    static void startCountdown(int seconds, const QString& title)
    {
        NotificationCenter::instance().post(
            kStartWarmupTimerNotification,
            QVariantMap{{QStringLiteral("seconds"), seconds}, {QStringLiteral("title"), title}});
    }
    // One second on the held clock, and the window's tick.
    void second()
    {
        clock.advance(1);
        window->tick();
    }

    ManualClock clock;
    BroadcastWindowController display;
    std::unique_ptr<HostController> host;
    std::unique_ptr<WarmupCountdown> countdown;
    std::unique_ptr<PublicTimerWindow> window;
};

TEST_F(TimerWindowTest, WithNoCountdownStartedItCountsNothingAndOpensNothing)
{
    Meet meet = host->meet();
    meet.phase = MeetPhase::completed;
    host->setMeet(meet);
    openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Warmup Timer"));
    EXPECT_EQ(window->size(), QSize(500, 300));
    EXPECT_EQ(window->headingText(), QStringLiteral("MEET STARTS IN"));
    EXPECT_EQ(window->timeText(), QStringLiteral("--:--"));
    EXPECT_EQ(window->hintText(), QStringLiteral("Start a countdown from the meet control panel."));
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->timer().interval(), 1000);

    for (int i = 0; i < 60; ++i)
        second();
    EXPECT_EQ(window->timeText(), QStringLiteral("--:--"));
    EXPECT_FALSE(host->isBroadcastingResults());
    EXPECT_EQ(display.window(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TimerWindowTest, CountsTowardTheCountdownStartedAndStaysAtZeroWhenItRunsOut)
{
    openWindow();
    startCountdown(120, QStringLiteral("MEET START IN"));
    // At once, without waiting for a tick.
    EXPECT_EQ(window->headingText(), QStringLiteral("MEET START IN"));
    EXPECT_EQ(window->timeText(), QStringLiteral("02:00"));
    EXPECT_TRUE(window->hintText().isEmpty());
    for (int i = 0; i < 24; ++i)
        second();
    EXPECT_EQ(window->timeText(), QStringLiteral("01:36"));
    clock.advance(0.5); // a tick that comes early counts no second
    window->tick();
    EXPECT_EQ(window->timeText(), QStringLiteral("01:36"));

    for (int i = 0; i < 200; ++i)
        second();
    EXPECT_EQ(window->timeText(), QStringLiteral("00:00"));
    EXPECT_FALSE(host->isBroadcastingResults());
    EXPECT_TRUE(window->isVisible());

    // A new countdown (a warm-up this time) replaces it.
    startCountdown(300, QStringLiteral("WARM UP"));
    EXPECT_EQ(window->headingText(), QStringLiteral("WARM UP"));
    EXPECT_EQ(window->timeText(), QStringLiteral("05:00"));
}

TEST_F(TimerWindowTest, AWindowOpenedLaterShowsTheCountdownAlreadyRunning)
{
    startCountdown(300, QStringLiteral("WARM UP"));
    clock.advance(61);
    openWindow();
    EXPECT_EQ(window->headingText(), QStringLiteral("WARM UP"));
    EXPECT_EQ(window->timeText(), QStringLiteral("03:59"));

    // Closed and opened again, it still counts toward the same end.
    window->close();
    EXPECT_FALSE(window->timer().isActive());
    clock.advance(60);
    window->show();
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->timeText(), QStringLiteral("02:59"));

    // What does not describe a countdown changes nothing.
    for (const QVariant& object : {QVariant(), QVariant(QStringLiteral("300")),
                                   QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("WARM UP")}})})
        NotificationCenter::instance().post(kStartWarmupTimerNotification, object);
    window->tick();
    EXPECT_EQ(window->timeText(), QStringLiteral("02:59"));
}

} // namespace
} // namespace corvexa
