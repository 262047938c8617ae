// The public display window and the display switch, with real windows on
// the offscreen platform and a host controller on the loopback link.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>

#include "DisplayTestSupport.h"
#include "display/BroadcastWindow.h"
#include "display/BroadcastWindowController.h"
#include "display/OfficialResultsView.h"

namespace corvexa {
namespace {

using namespace corvexa::testing;

// Drives a BroadcastWindowController in two ways, directly through show() with a function that
// builds the board, or through the host's broadcasting flag once followDisplaySwitch has tied the
// two together. The tests then check how many windows are up, their geometry, and when they are
// destroyed. The controller lets go of a closed window at once, but the window object is deleted
// later, so the tests hold it in a QPointer and wait for that to turn null. Both helpers look from
// outside, one at the application's top-level widgets and the other at the controller's current
// board.
int openDisplayWindows()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<BroadcastWindow*>(w) && w->isVisible())
            ++count;
    return count;
}

// Null means either no window or a board of another type, so callers assert on the result before
// using it.
OfficialResultsView* boardOf(const BroadcastWindowController& controller)
{
    return controller.window() ? qobject_cast<OfficialResultsView*>(controller.window()->board()) : nullptr;
}

class DisplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
        controller = std::make_unique<BroadcastWindowController>();
    }
    void TearDown() override
    {
        // The controller goes first because its window may still hold a board built on a reference
        // to the host.
        controller.reset();
        host.reset();
        settle();
    }

    // Declared before the controller so that, with members destroyed in reverse order, the host
    // still outlives it.
    std::unique_ptr<HostController> host;
    std::unique_ptr<BroadcastWindowController> controller;
};

TEST_F(DisplayWindowTest, ShowOpensOneCentredWindowAndASecondShowChangesNothing)
{
    // Counts the boards made. It must still be 1 after the second show(), which proves the
    // function was not called again.
    int built = 0;
    auto makeBoard = [&] {
        ++built;
        return new OfficialResultsView(*host);
    };
    controller->show(makeBoard);
    BroadcastWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Corvexa Display"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), QSize(1080, 720));
    EXPECT_EQ(window->minimumSize(), QSize(600, 400));
    const QPoint offCentre = window->geometry().center() - window->screen()->availableGeometry().center();
    // The horizontal and vertical offsets are added together, so 2 across and 2 down passes, while
    // 3 and 2 fails.
    EXPECT_LE(offCentre.manhattanLength(), 4) << "centred on its screen";

    window->resize(300, 200);
    EXPECT_EQ(window->size(), QSize(600, 400)) << "not smaller than 600 × 400";

    const QWidget* board = window->board();
    controller->show(makeBoard);
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->board(), board);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(openDisplayWindows(), 1);
}

TEST_F(DisplayWindowTest, ClosingTheWindowTurnsTheSwitchOffAndOnAgainGivesAFreshBoard)
{
    followDisplaySwitch(*host, *controller);
    host->setIsBroadcastingResults(true);
    OfficialResultsView* first = boardOf(*controller);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(openDisplayWindows(), 1);

    // Leave state on the first board: a remembered athlete, a countdown and a banner.
    const Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Park"), {EventType::beam});
    host->setAthletes({ada});
    host->activateAthlete(ada, EventType::beam);
    NotificationCenter::instance().post(kStartWarmupTimerNotification, 120);
    host->sendBroadcastBanner(QStringLiteral("Hello"), AudienceEffect::confetti, 60);
    // All three must have reached the first board, or finding them absent from the fresh one would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] {
        return first->warmupRunning() && first->banner() && !first->lastAthleteByEvent().isEmpty();
    }));

    // The close button: the window goes, and one turn later the switch is off.
    QPointer<BroadcastWindow> window = controller->window();
    window->close();
    EXPECT_EQ(controller->window(), nullptr);
    // Must be checked before any wait, since the flag drops only once the event loop runs.
    EXPECT_TRUE(host->isBroadcastingResults()) << "turned off one turn later";
    ASSERT_TRUE(waitUntil([&] { return !host->isBroadcastingResults(); }));
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); })) << "a closed window is never shown again";
    EXPECT_EQ(openDisplayWindows(), 0);

    host->setIsBroadcastingResults(true);
    OfficialResultsView* fresh = boardOf(*controller);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(controller->window()->size(), QSize(1080, 720));
    EXPECT_TRUE(fresh->lastAthleteByEvent().isEmpty());
    EXPECT_FALSE(fresh->warmupRunning());
    EXPECT_FALSE(fresh->banner().has_value());
}

TEST_F(DisplayWindowTest, TurningTheSwitchOffClosesTheWindow)
{
    followDisplaySwitch(*host, *controller);
    host->setIsBroadcastingResults(true);
    QPointer<BroadcastWindow> window = controller->window();
    ASSERT_TRUE(window);
    // Turning it on again while open keeps the one window.
    host->setIsBroadcastingResults(true);
    EXPECT_EQ(controller->window(), window.data());

    host->setIsBroadcastingResults(false);
    EXPECT_EQ(controller->window(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    // The flag and the window count are read after this, so a late reaction to the close that
    // turned the switch on again would be caught.
    settle();
    EXPECT_FALSE(host->isBroadcastingResults());
    EXPECT_EQ(openDisplayWindows(), 0);
}

TEST_F(DisplayWindowTest, LeavingFullScreenRestoresTheWindowedFrame)
{
    controller->show([&] { return new OfficialResultsView(*host); });
    BroadcastWindow* window = controller->window();
    const QRect frame(140, 90, 900, 640);
    window->setGeometry(frame);
    // The frame has to be in place before full screen, because it is the one the controller
    // records on entry; until then normalFrame() is empty.
    ASSERT_TRUE(waitUntil([&] { return window->geometry() == frame; }));
    EXPECT_FALSE(controller->normalFrame().has_value());

    window->toggleFullScreen();
    ASSERT_TRUE(waitUntil([&] { return window->isFullScreen(); }));
    ASSERT_TRUE(controller->normalFrame().has_value());
    EXPECT_EQ(*controller->normalFrame(), frame);

    window->toggleFullScreen();
    // Waits for state and geometry together, since the window may leave full screen before its old
    // frame is back.
    ASSERT_TRUE(waitUntil([&] { return !window->isFullScreen() && window->geometry() == frame; }));
    EXPECT_EQ(*controller->normalFrame(), frame) << "the frame stays recorded";
}

TEST_F(DisplayWindowTest, TheControllerTakesItsOpenWindowWithIt)
{
    bool closed = false;
    controller->onClose = [&closed] { closed = true; };
    controller->show([&] { return new OfficialResultsView(*host); });
    QPointer<BroadcastWindow> window = controller->window();
    controller.reset();
    // Checked without a wait: destroying the controller deletes the window at once, and onClose
    // stays uncalled.
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(closed);
}

} // namespace
} // namespace corvexa
