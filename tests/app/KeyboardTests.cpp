// The keyboard stays with the director: the hall's windows never take it,
// the menus give it back with one Escape, every control shows when it holds
// it, the windows of their own close from it, and the scratch panel leaves
// it where it was and says what it did.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../model/MeetTestData.h"
#include "AppTestSupport.h"
#include "app/HostMainView.h"
#include "app/ScratchFloatingPanel.h"
#include "display/BroadcastWindow.h"
#include "display/BroadcastWindowController.h"
#include "model/AudienceEffect.h"
#include "sessions/SessionFlowWindowController.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class KeyboardTest : public AppTest {
protected:
    // The application started with its main window holding the keyboard.
    HostMainWindow* startActive()
    {
        HostMainWindow* main = start();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main, kWindowShownWithinMs));
        return main;
    }
    // A few turns of the event loop: what the platform does after a window
    // comes on screen (its activation) has been taken in.
    static void turns()
    {
        for (int i = 0; i < 3; ++i)
            runEventLoopFor(0);
    }
    // A key pressed where the keyboard is now: the focused control, else the
    // active window (a key with neither goes nowhere, as on a desktop).
    static bool press(QKeyCombination key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!target)
            return false;
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        return true;
    }
    // Tab pressed until `target` holds the keyboard: false when it never
    // comes (a control out of the chain, or a trap that keeps the Tab).
    static bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 400 && !target->hasFocus(); ++i) {
            if (!press(QKeyCombination(Qt::Key_Tab)))
                return false;
        }
        return target->hasFocus();
    }
    // A field of the main window to type in.
    QLineEdit* someField()
    {
        for (QLineEdit* field : mainWindow()->findChildren<QLineEdit*>())
            if (field->isVisible() && field->isEnabled() && !field->isReadOnly())
                return field;
        return nullptr;
    }
};

} // namespace

// The scoreboard going full screen on the hall's screen, the public display,
// the warmup timer and a banner on the board: the main window keeps the
// keyboard, so its shortcuts work and a stray Escape reaches no board.
TEST_F(KeyboardTest, TheHallsWindowsLeaveTheKeyboardWithTheDirector)
{
    HostMainWindow* main = startActive();
    struct Case {
        const char* what;
        std::function<QWidget*()> open; // the window that came up
        bool fullScreen;
    };
    const QList<Case> cases{
        {"the scoreboard",
         [&]() -> QWidget* {
             action(QStringLiteral("action-open-scoreboard"))->trigger();
             return dashboard()->broadcastWindow().window();
         },
         true},
        {"a banner on the scoreboard",
         [&]() -> QWidget* {
             host().sendBroadcastBanner(QStringLiteral("Welcome"), AudienceEffect::confetti, 6);
             return dashboard()->broadcastWindow().window();
         },
         true},
        {"the public display",
         [&]() -> QWidget* {
             action(QStringLiteral("action-public-display"))->trigger();
             return ctx().windows.find(QStringLiteral("zelvo-public-display"));
         },
         true},
        {"the warmup timer",
         [&]() -> QWidget* {
             action(QStringLiteral("action-warmup-timer"))->trigger();
             return ctx().windows.find(QStringLiteral("public-timer"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* shown = c.open();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(waitUntil([&] { return shown->isVisible() && (!c.fullScreen || shown->isFullScreen()); }));
        turns();
        EXPECT_EQ(QApplication::activeWindow(), main);
        // A stray Escape goes to the director's window: the board stays full screen.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_Escape);
        turns();
        EXPECT_EQ(shown->isFullScreen(), c.fullScreen);
    }
    // A shortcut of the main window still works.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_R,
                    Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return dashboard()->itemSheetWindow() && dashboard()->itemSheetWindow()->isVisible(); }));

    // The director may still take the board on purpose: a click, and Escape there leaves full screen.
    dashboard()->itemSheetWindow()->reject();
    BroadcastWindow* board = dashboard()->broadcastWindow().window();
    QTest::mouseClick(board, Qt::LeftButton);
    board->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(board, kWindowShownWithinMs));
    QTest::keyClick(board, Qt::Key_Escape);
    EXPECT_FALSE(board->isFullScreen());
}

// F10 (or Alt) opens File; one Escape closes it and gives the keyboard back
// to the field it came from, where typing goes on.
TEST_F(KeyboardTest, OneEscapeLeavesTheMenusForTheFieldTheyCameFrom)
{
    HostMainWindow* main = startActive();
    QLineEdit* field = someField();
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    for (const Qt::Key opener : {Qt::Key_F10, Qt::Key_Alt}) {
        SCOPED_TRACE(opener == Qt::Key_F10 ? "F10" : "Alt");
        field->clear();
        if (opener == Qt::Key_F10) {
            QTest::keyClick(field, Qt::Key_F10);
        } else {
            QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(field, Qt::Key_Alt);
        }
        ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->menuAction(), main->menuBar()->actions().constFirst());
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        turns();
        // The window's keyboard is the field's again, not the menu bar's.
        EXPECT_EQ(main->focusWidget(), field) << (main->focusWidget() ? main->focusWidget()->metaObject()->className() : "none") << " " << (main->focusWidget() ? main->focusWidget()->objectName().toStdString() : std::string());
        EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
        QTest::keyClicks(main->focusWidget(), QStringLiteral("Ana"));
        EXPECT_EQ(field->text(), QStringLiteral("Ana"));
    }
}

// The gymnast list, SCR, START MEET and the round add button each show the
// focus when the keyboard reaches them: drawn otherwise than without it.
TEST_F(KeyboardTest, TheFocusShowsOnTheDashboardsControls)
{
    startActive();
    HostDashboardView* d = dashboard();
    host().setAthletes({testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))});
    settleViews();
    const auto shown = [&](const QString& name) -> QWidget* {
        for (QWidget* w : mainWindow()->findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    for (const QString& name : {QStringLiteral("athlete-list"), QStringLiteral("scratch-button"),
                                QStringLiteral("meet-button"), QStringLiteral("entry-add")}) {
        SCOPED_TRACE(name.toStdString());
        // The round add button is in the setup panel opened whole.
        if (!shown(name)) {
            d->toggleSetupFocus();
            settleViews();
        }
        QWidget* control = shown(name);
        ASSERT_NE(control, nullptr);
        QLineEdit* elsewhere = someField();
        ASSERT_NE(elsewhere, nullptr);
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
        elsewhere->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return elsewhere->hasFocus(); }));
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return control->hasFocus(); }));
        const QImage with = control->grab().toImage();
        EXPECT_NE(with, without);
    }
}

// Escape and Ctrl+W close every window of its own: Reports, the Warmup
// Timer, Age Divisions, Coaches, Judges, Filters, Print Preview and Create
// Groups' session flow.
TEST_F(KeyboardTest, EscapeAndCtrlWCloseTheWindowsOfTheirOwn)
{
    startActive();
    for (const QString& id :
         {QStringLiteral("reports-center"), QStringLiteral("public-timer"), QStringLiteral("age-divisions"),
          QStringLiteral("coaches-panel"), QStringLiteral("judges-panel"), QStringLiteral("pro-filters"),
          QStringLiteral("print-preview"), QString(SessionFlowWindowController::kWindowID)}) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(id.toStdString() + (escape ? " Escape" : " Ctrl+W"));
            // The session flow opens as Create Groups opens it.
            if (id == SessionFlowWindowController::kWindowID)
                SessionFlowWindowController::shared(ctx()).show(host());
            QWidget* window = id == SessionFlowWindowController::kWindowID ? ctx().windows.find(id) : ctx().windows.open(id);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
            turns();
            // Taken by the director (the warmup timer only so).
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, 2));
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, kWindowShownWithinMs));
            QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
                ? QApplication::focusWidget()
                : window;
            if (escape)
                QTest::keyClick(target, Qt::Key_Escape);
            else
                QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
            EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
        }
    }
}

// Return in Age Divisions' manual entry adds the division and leaves the
// keyboard in its name for the next one.
TEST_F(KeyboardTest, ReturnAddsAnAgeDivisionByHand)
{
    startActive();
    QWidget* window = ctx().windows.open(QStringLiteral("age-divisions"));
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kWindowShownWithinMs));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("divisions-manual-mode")), Qt::LeftButton);
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("division-name"));
    auto* level = window->findChild<QLineEdit*>(QStringLiteral("division-level"));
    auto* minAge = window->findChild<QLineEdit*>(QStringLiteral("division-min-age"));
    ASSERT_TRUE(name && level && minAge);
    ASSERT_TRUE(waitUntil([&] { return name->isVisible(); }));
    const qsizetype before = host().ageDivisions().size();
    name->setText(QStringLiteral("Junior"));
    level->setText(QStringLiteral("4"));
    minAge->setText(QStringLiteral("9"));
    minAge->setFocus(Qt::TabFocusReason);
    QTest::keyClick(minAge, Qt::Key_Return);
    ASSERT_EQ(host().ageDivisions().size(), before + 1);
    EXPECT_EQ(host().ageDivisions().last().name, QStringLiteral("Junior"));
    EXPECT_EQ(host().ageDivisions().last().minAge, 9);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return name->hasFocus(); }));
}

// SCR, a bib, Return: the panel closes, the keyboard goes back where it was
// (the gymnast list), and a passing notice names the athlete and what
// happened; a bib nobody holds is said too.
TEST_F(KeyboardTest, AScratchLeavesTheKeyboardWhereItWasAndSaysWhom)
{
    startActive();
    Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    ana.bibNumber = 12;
    host().setAthletes({ana});
    settleViews();
    auto* mainView = mainWindow()->findChild<HostMainView*>();
    ASSERT_NE(mainView, nullptr);
    QListView* list = nullptr;
    for (auto* view : mainWindow()->findChildren<QListView*>(QStringLiteral("athlete-list")))
        if (view->isVisible())
            list = view;
    ASSERT_NE(list, nullptr);
    auto* scr = mainWindow()->findChild<QToolButton*>(QStringLiteral("scratch-button"));
    ASSERT_NE(scr, nullptr);
    struct Case {
        QString bibs;
        QString notice;
        bool scratched;
    };
    for (const Case& c : {Case{QStringLiteral("12"), QStringLiteral("Ana Lee (bib 12) scratched"), true},
                          Case{QStringLiteral("12"), QStringLiteral("Ana Lee (bib 12) back in, scratch lifted"), false},
                          Case{QStringLiteral("99"), QStringLiteral("No athlete has bib 99"), false}}) {
        SCOPED_TRACE(c.bibs.toStdString());
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
        QTest::mouseClick(scr, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return mainView->scratchPanel() && mainView->scratchPanel()->bibField()->hasFocus(); }));
        QLineEdit* bib = mainView->scratchPanel()->bibField();
        QTest::keyClicks(bib, c.bibs);
        QTest::keyClick(bib, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !mainView->scratchPanel(); }));
        EXPECT_TRUE(waitUntil([&] { return list->hasFocus(); }));
        ASSERT_TRUE(host().systemNotice().has_value());
        EXPECT_EQ(host().systemNotice()->message, c.notice);
        EXPECT_EQ(host().roster().athletes().constFirst().isScratched, c.scratched);
    }
}

// A whole scoring step from the keyboard alone, Tab reaching each control:
// START MEET, a scratch by bib, the director's choice on a question of which
// entry counts, END MEET.
TEST_F(KeyboardTest, TheDirectorsScoringStepFromTheKeyboardAlone)
{
    HostMainWindow* main = startActive();
    Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"), {EventType::vault});
    ana.bibNumber = 11;
    Athlete bea = testAthlete(QStringLiteral("Bea"), QStringLiteral("Moss"), {EventType::vault});
    bea.bibNumber = 12;
    startSessionWith(ana);
    host().setAthletes({ana, bea});
    Meet meet = host().meet();
    meet.name = QStringLiteral("Spring Open");
    host().setMeet(meet);
    settleViews();
    auto* meetButton = main->findChild<QPushButton*>(QStringLiteral("meet-button"));
    auto* scr = main->findChild<QToolButton*>(QStringLiteral("scratch-button"));
    ASSERT_TRUE(meetButton && scr);

    // START MEET: the question it asks is answered Start.
    ASSERT_TRUE(tabTo(meetButton));
    dialogs_.answerAsk(1);
    QTest::keyClick(meetButton, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return host().meet().phase == MeetPhase::live; }));

    // A scratch: SCR, the bib, Return.
    ASSERT_TRUE(tabTo(scr));
    QTest::keyClick(scr, Qt::Key_Space);
    auto* mainView = main->findChild<HostMainView*>();
    ASSERT_TRUE(waitUntil([&] { return mainView->scratchPanel() && mainView->scratchPanel()->bibField()->hasFocus(); }));
    QTest::keyClicks(mainView->scratchPanel()->bibField(), QStringLiteral("12"));
    QTest::keyClick(mainView->scratchPanel()->bibField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !mainView->scratchPanel(); }));
    EXPECT_TRUE(host().roster().athletes().at(1).isScratched);

    // A device back from offline: its vault entry for Ana meets the spare's,
    // which stands. The director counts the returning device's.
    ScoreLog standing;
    standing.id = QUuid::createUuid();
    standing.athleteID = ana.id;
    standing.judgeID = QUuid::createUuid();
    standing.apparatus = EventType::vault;
    standing.value = 8.4;
    standing.judgeSlot = JudgeSlot::B;
    standing.deviceID = QStringLiteral("SPARE");
    ASSERT_EQ(host().storeScore(standing), ScoreOutcome::stored);
    ScoreLog offline = standing;
    offline.id = QUuid::createUuid();
    offline.judgeID = QUuid::createUuid();
    offline.value = 9.2;
    offline.deviceID = QStringLiteral("VLT2");
    offline.madeOffline = true;
    ASSERT_EQ(host().storeScore(offline), ScoreOutcome::undecidable);
    QPushButton* count = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QPushButton* b : main->findChildren<QPushButton*>(QStringLiteral("lasting-notice-choice")))
            if (b->isVisible() && b->property("entryCounts").toBool() && b->property("entryID").toUuid() == offline.id)
                count = b;
        return count != nullptr;
    }));
    ASSERT_TRUE(tabTo(count));
    QTest::keyClick(count, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return host().scoreBook().questions().isEmpty(); }));
    EXPECT_NE(host().scoreBook().find(offline.id), nullptr);

    // END MEET, answered End.
    ASSERT_TRUE(tabTo(meetButton));
    dialogs_.answerAsk(1);
    QTest::keyClick(meetButton, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return host().meet().phase == MeetPhase::completed; }));
}
