// The audience windows as the running application reaches them: the live
// results board in "zelvo-public-display" and the countdown window of the
// Window menu.

#include <gtest/gtest.h>

#include <QTest>

#include "AppTestSupport.h"
#include "app/PublicDisplayWindow.h"
#include "display/EventScoreCard.h"
#include "display/OfficialResultsView.h"
#include "display/PublicTimerWindow.h"
#include "display/WarmupCountdown.h"
#include "app/MeetControlView.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

void settleQueued()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The director makes an athlete of the roster current on `event`: the board announces it.
void announce(HostController& host, EventType event, const QString& first, const QString& last)
{
    const Athlete athlete = testAthlete(first, last, {event});
    host.setAthletes(host.roster().athletes() + QList<Athlete>{athlete});
    host.activateAthlete(athlete, event);
}

} // namespace

class DisplayWindowsTest : public AppTest {};

TEST_F(DisplayWindowsTest, ThePublicDisplayShowsALiveBoardAndEachOpeningAFreshOne)
{
    start();
    action(QStringLiteral("action-public-display"))->trigger();
    auto* display = qobject_cast<PublicDisplayWindow*>(ctx().windows.find(QStringLiteral("zelvo-public-display")));
    ASSERT_NE(display, nullptr);
    auto* board = qobject_cast<OfficialResultsView*>(display->board());
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisibleTo(display));
    settleQueued();
    ASSERT_EQ(board->cards().size(), host().scoringEvents().size());

    announce(host(), EventType::vault, QStringLiteral("Ava"), QStringLiteral("Reed"));
    ASSERT_EQ(host().broadcastState()->currentAthleteName, QStringLiteral("Ava Reed"));
    settleQueued();
    EventScoreCard* vault = board->cards().at(host().scoringEvents().indexOf(EventType::vault));
    EXPECT_EQ(vault->gymnastText(), QStringLiteral("Ava Reed"));

    // Closed and opened again: a new board that remembers no athlete.
    QPointer<OfficialResultsView> first(board);
    display->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    action(QStringLiteral("action-public-display"))->trigger();
    auto* again = qobject_cast<OfficialResultsView*>(display->board());
    ASSERT_NE(again, nullptr);
    settleQueued();
    EXPECT_TRUE(again->lastAthleteByEvent().isEmpty());
    EXPECT_EQ(again->cards().at(host().scoringEvents().indexOf(EventType::vault))->gymnastText(),
              QStringLiteral("\u2014"));
}

// Window ▸ Warmup Timer counts toward the countdown the director starts
// from the meet control panel, nothing else, and never turns the display on.
TEST_F(DisplayWindowsTest, TheWarmupTimerCountsTowardTheDirectorsCountdownAndOpensNothing)
{
    start();
    Meet meet = host().meet();
    meet.phase = MeetPhase::completed;
    host().setMeet(meet);
    action(QStringLiteral("action-warmup-timer"))->trigger();
    auto* timer = qobject_cast<PublicTimerWindow*>(ctx().windows.find(QStringLiteral("public-timer")));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isVisible());
    EXPECT_EQ(timer->windowTitle(), QStringLiteral("Warmup Timer"));
    EXPECT_EQ(timer->headingText(), QStringLiteral("MEET STARTS IN"));

    // No countdown set: nothing counts, however long the window stays up.
    const QString idle = timer->timeText();
    for (int i = 0; i < 30; ++i)
        timer->tick();
    EXPECT_EQ(timer->timeText(), idle);
    EXPECT_FALSE(host().isBroadcastingResults());
    EXPECT_TRUE(timer->isVisible());

    // The director turns the display on and starts a 2-minute meet-start
    // countdown from the meet control panel (on a clock the test holds).
    auto* countdown = ctx().windows.findChild<WarmupCountdown*>(QStringLiteral("warmup-countdown"));
    ASSERT_NE(countdown, nullptr);
    const auto now = std::make_shared<double>(100.0);
    countdown->setClock([now] { return *now; });
    auto* control = dashboard()->findChild<MeetControlView*>();
    ASSERT_NE(control, nullptr);
    control->toggleBroadcast();
    ASSERT_TRUE(host().isBroadcastingResults());
    control->setWarmupMinutes(2);
    control->setTimerMode(TimerMode::meetStart);
    control->startCountdown();
    EXPECT_EQ(timer->headingText(), timerModeTitle(TimerMode::meetStart));
    EXPECT_EQ(timer->timeText(), QStringLiteral("02:00"));
    *now += 24;
    timer->tick();
    EXPECT_EQ(timer->timeText(), QStringLiteral("01:36"));

    // The display goes off; the count runs out and turns nothing on.
    control->toggleBroadcast();
    ASSERT_FALSE(host().isBroadcastingResults());
    *now += 200;
    for (int i = 0; i < 3; ++i)
        timer->tick();
    EXPECT_EQ(timer->timeText(), QStringLiteral("00:00"));
    EXPECT_FALSE(host().isBroadcastingResults());
    EXPECT_TRUE(timer->isVisible());
}
