// The countdown window: it counts down from 25 and then turns the display on.

#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "display/BroadcastWindowController.h"
#include "display/PublicTimerWindow.h"

namespace corvexa {
namespace {

using namespace corvexa::testing;

class TimerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
        window = new PublicTimerWindow(*host);
        window->setAttribute(Qt::WA_DeleteOnClose);
        guard = window;
    }
    void TearDown() override
    {
        delete guard.data();
        host.reset();
        settle();
    }

    std::unique_ptr<HostController> host;
    PublicTimerWindow* window = nullptr;
    QPointer<PublicTimerWindow> guard;
};

TEST_F(TimerWindowTest, CountsDownFromTwentyFiveThenTurnsTheDisplayOnAndCloses)
{
    BroadcastWindowController display;
    followDisplaySwitch(*host, display);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Warmup Timer"));
    EXPECT_EQ(window->size(), QSize(500, 300));
    EXPECT_EQ(window->headingText(), QStringLiteral("MEET STARTS IN"));
    EXPECT_EQ(window->timeText(), QStringLiteral("00:25"));
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->timer().interval(), 1000);

    for (int i = 0; i < 24; ++i)
        window->tick();
    EXPECT_EQ(window->timeText(), QStringLiteral("00:01"));
    window->tick();
    EXPECT_EQ(window->timeText(), QStringLiteral("00:00"));
    EXPECT_FALSE(host->isBroadcastingResults());

    window->tick();
    EXPECT_TRUE(host->isBroadcastingResults());
    EXPECT_NE(display.window(), nullptr) << "the display window opens";
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); })) << "and the countdown window is gone";
}

TEST_F(TimerWindowTest, ClosedEarlyItOpensNothingAndReopeningStartsAgain)
{
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->tick();
    window->tick();
    EXPECT_EQ(window->timeText(), QStringLiteral("00:23"));
    window->close();
    EXPECT_FALSE(window->timer().isActive());
    settle();
    EXPECT_FALSE(host->isBroadcastingResults());

    window->show();
    EXPECT_EQ(window->timeText(), QStringLiteral("00:25"));
    EXPECT_TRUE(window->timer().isActive());
}

} // namespace
} // namespace corvexa
