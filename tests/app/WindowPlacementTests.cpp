// The windows as a director meets them: display windows on the audience's
// screen, alerts and sheets above them, Escape out of full screen, every
// window inside its screen, and the questions that end or delete something
// never answered by Return.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "AppTestSupport.h"
#include <QLabel>
#include <QMenu>

#include "app/PublicDisplayWindow.h"
#include "display/BroadcastWindow.h"
#include "display/BroadcastWindowController.h"
#include "display/EventScoreCard.h"
#include "display/OfficialResultsView.h"
#include "ui/NoticeCard.h"
#include "ui/WindowStacking.h"

using namespace corvexa;
using namespace corvexa::testing;

class WindowPlacementTest : public AppTest {
protected:
    // The main window on the first screen.
    HostMainWindow* startOnFirstScreen()
    {
        HostMainWindow* main = start();
        main->move(40, 40);
        return main;
    }
    static bool inside(const QWidget* window, const QScreen* screen)
    {
        return screen->geometry().contains(window->frameGeometry());
    }
};

TEST_F(WindowPlacementTest, DisplayWindowsOpenOnTheScreenWithoutTheMainWindow)
{
    ASSERT_GE(QGuiApplication::screens().size(), 2) << "the tests run with two screens";
    QScreen* first = QGuiApplication::screens().at(0);
    QScreen* second = QGuiApplication::screens().at(1);
    HostMainWindow* main = startOnFirstScreen();
    ASSERT_EQ(main->screen(), first);
    EXPECT_EQ(displayScreen(), second);

    host().setIsBroadcastingResults(true);
    BroadcastWindow* broadcast = dashboard()->broadcastWindow().window();
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->screen(), second);
    EXPECT_TRUE(inside(broadcast, second));
    EXPECT_TRUE(broadcast->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    action(QStringLiteral("action-public-display"))->trigger();
    auto* board = qobject_cast<PublicDisplayWindow*>(ctx().windows.find(QStringLiteral("zelvo-public-display")));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->screen(), second);
    ASSERT_TRUE(waitUntil([&] { return board->isFullScreen(); }));
    EXPECT_EQ(board->screen(), second);

    QWidget* timer = ctx().windows.open(QStringLiteral("public-timer"));
    EXPECT_EQ(timer->screen(), second);
    EXPECT_TRUE(inside(timer, second));

    // The main window moved to the second screen: the displays go to the first.
    ctx().windows.close(QStringLiteral("public-timer"));
    main->move(second->geometry().topLeft() + QPoint(40, 40));
    EXPECT_EQ(displayScreen(), first);
    timer = ctx().windows.open(QStringLiteral("public-timer"));
    EXPECT_EQ(timer->screen(), first);
}

TEST_F(WindowPlacementTest, AlertsAndSheetsOfTheMainWindowComeAboveTheDisplay)
{
    HostMainWindow* main = startOnFirstScreen();
    host().setIsBroadcastingResults(true);
    ASSERT_NE(dashboard()->broadcastWindow().window(), nullptr);
    ASSERT_TRUE(dashboard()->broadcastWindow().window()->isVisible());

    // "Start Meet?" is asked over the main window.
    dialogs_.answerAsk(-1);
    dashboard()->setShowConfirm(true);
    ASSERT_TRUE(waitUntil([&] { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size() == 1; }));
    const ScriptedDialogs::Request asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).first();
    EXPECT_EQ(asked.title, QStringLiteral("Start Meet?"));
    ASSERT_NE(asked.parent, nullptr);
    EXPECT_EQ(asked.parent->window(), main);

    // The settings sheet: modal to the main window, at the display's level.
    dashboard()->setShowSettings(true);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() != nullptr; }));
    QDialog* sheet = dashboard()->settingsSheetWindow();
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_NE(sheet->windowHandle(), nullptr);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_TRUE(sheet->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    dashboard()->setShowSettings(false);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() == nullptr; }));

    // The display switched off: the next sheet is an ordinary one.
    host().setIsBroadcastingResults(false);
    ASSERT_TRUE(waitUntil([&] { return !anyDisplayWindowVisible(); }));
    dashboard()->setShowSettings(true);
    ASSERT_TRUE(waitUntil([&] {
        return dashboard()->settingsSheetWindow() && dashboard()->settingsSheetWindow()->isVisible();
    }));
    EXPECT_FALSE(dashboard()->settingsSheetWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowPlacementTest, EscapeTakesThePublicDisplayOutOfFullScreen)
{
    startOnFirstScreen();
    action(QStringLiteral("action-public-display"))->trigger();
    auto* board = qobject_cast<PublicDisplayWindow*>(ctx().windows.find(QStringLiteral("zelvo-public-display")));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(waitUntil([&] { return board->isFullScreen(); }));
    // Taken by the director on purpose (it never takes the keyboard itself).
    QTest::mouseClick(board, Qt::LeftButton);
    board->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(board, kWindowShownWithinMs));
    QTest::keyClick(board, Qt::Key_Escape);
    EXPECT_FALSE(board->isFullScreen());
    EXPECT_TRUE(board->isVisible()) << "Escape leaves full screen, it does not close the window";
}

TEST_F(WindowPlacementTest, EveryWindowOpensInsideItsScreen)
{
    HostMainWindow* main = startOnFirstScreen();
    QScreen* screen = main->screen();
    // The main window low on its screen, where a window centred on it would
    // hang below the bottom.
    main->move(screen->availableGeometry().bottomRight() - QPoint(1300, 860));
    for (const QString& id : {QStringLiteral("reports-center"), QStringLiteral("age-divisions"),
                              QStringLiteral("judges-panel"), QStringLiteral("coaches-panel"),
                              QStringLiteral("pro-filters"), QStringLiteral("print-preview")}) {
        SCOPED_TRACE(id.toStdString());
        QWidget* window = ctx().windows.open(id);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        // A window moved off the screen comes back inside when it opens again.
        ctx().windows.close(id);
        window->move(screen->availableGeometry().bottomRight() - QPoint(10, 10));
        ctx().windows.open(id);
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
        ctx().windows.close(id);
    }
    // The judges window at its own size.
    QWidget* judges = ctx().windows.open(QStringLiteral("judges-panel"));
    EXPECT_EQ(judges->size(), QSize(420, 500));
}

TEST_F(WindowPlacementTest, ReturnNeverEndsTheMeet)
{
    start();
    Meet meet = host().meet();
    meet.phase = MeetPhase::live;
    host().setMeet(meet);
    dialogs_.answerAsk(-1);
    dashboard()->setShowConfirm(true);
    ASSERT_TRUE(waitUntil([&] { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size() == 1; }));
    const ScriptedDialogs::Request end = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).first();
    EXPECT_EQ(end.title, QStringLiteral("End Meet?"));
    EXPECT_EQ(end.buttons.value(end.destructiveButton), QStringLiteral("End"));
    EXPECT_EQ(end.defaultButton, end.cancelButton);
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
}

// The scoreboard opened with the hall's screen beside the director's fills
// it at once; the board says how to leave full screen, and so does the
// Window menu, whose item (F11) takes it in and out.
TEST_F(WindowPlacementTest, TheScoreboardFillsTheHallsScreenAndSaysHowToLeave)
{
    ASSERT_GE(QGuiApplication::screens().size(), 2) << "the tests run with two screens";
    QScreen* second = QGuiApplication::screens().at(1);
    startOnFirstScreen();
    action(QStringLiteral("action-open-scoreboard"))->trigger();
    BroadcastWindow* board = dashboard()->broadcastWindow().window();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(waitUntil([&] { return board->isFullScreen(); }));
    EXPECT_EQ(board->screen(), second);
    auto* hint = board->findChild<QLabel*>(QStringLiteral("full-screen-hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Esc")));

    QAction* fullScreen = action(QStringLiteral("action-scoreboard-full-screen"));
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_EQ(fullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    auto* windowMenu = mainWindow()->findChild<QMenu*>(QStringLiteral("menu-window"));
    Q_EMIT windowMenu->aboutToShow();
    EXPECT_TRUE(fullScreen->isChecked());
    EXPECT_TRUE(fullScreen->text().contains(QStringLiteral("Leave")));
    fullScreen->trigger();
    ASSERT_TRUE(waitUntil([&] { return !board->isFullScreen(); }));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(board->isVisible());
    fullScreen->trigger();
    ASSERT_TRUE(waitUntil([&] { return board->isFullScreen(); }));
    EXPECT_TRUE(hint->isVisible());

    // Escape on the board, taken by the director on purpose, leaves it too.
    QTest::mouseClick(board, Qt::LeftButton);
    board->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(board));
    QTest::keyClick(board, Qt::Key_Escape);
    EXPECT_FALSE(board->isFullScreen());

    // The public display says the same.
    action(QStringLiteral("action-public-display"))->trigger();
    auto* display = qobject_cast<PublicDisplayWindow*>(ctx().windows.find(QStringLiteral("zelvo-public-display")));
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(waitUntil([&] { return display->isFullScreen(); }));
    auto* displayHint = display->findChild<QLabel*>(QStringLiteral("full-screen-hint"));
    ASSERT_NE(displayHint, nullptr);
    EXPECT_TRUE(displayHint->isVisible());
}

// The public display's line saying how to leave full screen never lies
// over the host's notice: the notice comes below it while it shows, and
// back to the top when it goes.
TEST_F(WindowPlacementTest, TheFullScreenHintLeavesThePublicDisplaysNoticeInView)
{
    startOnFirstScreen();
    host().postSystemNotice(QStringLiteral("Scores cannot be saved"), NoticeKind::error);
    action(QStringLiteral("action-public-display"))->trigger();
    auto* display = qobject_cast<PublicDisplayWindow*>(ctx().windows.find(QStringLiteral("zelvo-public-display")));
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(waitUntil([&] { return display->isFullScreen(); }));
    auto* hint = display->findChild<QLabel*>(QStringLiteral("full-screen-hint"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible());
    NoticeCard* card = display->noticeCard();
    ASSERT_TRUE(card->isVisible());
    const auto cardRect = [&] { return QRect(card->mapTo(display, QPoint(0, 0)), card->size()); };
    EXPECT_FALSE(hint->geometry().intersects(cardRect())) << cardRect().y() << " under a hint to " << hint->geometry().bottom();
    hint->hide();
    EXPECT_EQ(card->parentWidget()->y(), PublicDisplayWindow::kNoticeTop);
}

// New Meet from the File menu while the scoreboard and the public display
// are up: neither shows anything of the meet that was.
TEST_F(WindowPlacementTest, NewMeetLeavesNothingOfTheLastMeetOnTheDisplays)
{
    startOnFirstScreen();
    const Athlete ava = testAthlete(QStringLiteral("Ava"), QStringLiteral("Reed"), {EventType::vault});
    host().setAthletes({ava});
    action(QStringLiteral("action-open-scoreboard"))->trigger();
    action(QStringLiteral("action-public-display"))->trigger();
    BroadcastWindow* scoreboard = dashboard()->broadcastWindow().window();
    auto* display = qobject_cast<PublicDisplayWindow*>(ctx().windows.find(QStringLiteral("zelvo-public-display")));
    ASSERT_NE(scoreboard, nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(waitUntil([&] { return display->isFullScreen() && scoreboard->isFullScreen(); }));
    const QList<OfficialResultsView*> boards{qobject_cast<OfficialResultsView*>(scoreboard->board()),
                                             qobject_cast<OfficialResultsView*>(display->board())};
    ASSERT_NE(boards.at(0), nullptr);
    ASSERT_NE(boards.at(1), nullptr);
    const auto vaultShows = [&](OfficialResultsView* board) {
        const int at = host().scoringEvents().indexOf(EventType::vault);
        return board->cards().size() > at ? board->cards().at(at)->gymnastText() : QString();
    };
    host().activateAthlete(ava, EventType::vault);
    for (OfficialResultsView* board : boards)
        ASSERT_TRUE(waitUntil([&] { return vaultShows(board) == QStringLiteral("Ava Reed"); }));

    Meet ended = host().meet();
    ended.phase = MeetPhase::completed;
    host().setMeet(ended);
    dialogs_.answerAsk(1);
    action(QStringLiteral("action-new-meet"))->trigger();
    ASSERT_TRUE(host().roster().athletes().isEmpty());
    for (OfficialResultsView* board : {qobject_cast<OfficialResultsView*>(scoreboard->board()),
                                       qobject_cast<OfficialResultsView*>(display->board())}) {
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(waitUntil([&] { return board->lastAthleteByEvent().isEmpty(); }));
        const auto showsAva = [&] {
            const QList<EventScoreCard*> cards = board->cards();
            return std::any_of(cards.cbegin(), cards.cend(),
                               [](EventScoreCard* card) { return card->gymnastText().contains(QStringLiteral("Reed")); });
        };
        EXPECT_TRUE(waitUntil([&] { return !showsAva(); })) << vaultShows(board).toStdString();
    }
}
