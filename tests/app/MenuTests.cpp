/*
 * Checks the host's menus by triggering their commands and pressing their keys, then looking at
 * what was posted, opened or switched on. The fixture tests call start() before they fetch an
 * action, the host or the main window. A table drives the plain commands: an action is triggered
 * while a recorder listens, and the window registry is then asked for the window. The keyboard
 * tests send real key events instead, so they need the main window active first. One test stands
 * outside the fixture, because it needs a state with no host controller at all.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "AppTestSupport.h"
#include "app/AppCommands.h"
#include "ui/CommandNotifications.h"
#include "ui/ExternalUrls.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// One row of the command table. An empty posts is itself an expectation, that none of the listed
// notifications comes; an empty opens just skips the window checks.
struct MenuCase {
    QString action;
    QString title;
    QString shortcut; // portable text; empty: none
    QString posts;    // the notification it posts, if any
    QString opens;    // the window it opens, if any
};

// The recorder listens for the whole list and not just the row's own notification, so a command
// that posts a wrong or additional one of these is caught too.
const QStringList kAllNotifications{
    CommandNotification::openProject,       CommandNotification::importCSV,
    CommandNotification::openSettings,      CommandNotification::openHelpOverlay,
    CommandNotification::projectSaved,      CommandNotification::openSessionConfirmation,
    CommandNotification::openSessionsList,  CommandNotification::openOfficialResults,
    CommandNotification::openAwards,        CommandNotification::openPublicPreview,
};

} // namespace

class MenuTest : public AppTest {};

TEST_F(MenuTest, EachCommandPostsItsNotificationOrOpensItsWindow)
{
    start();
    const QList<MenuCase> cases{
        {QStringLiteral("action-projects"), QStringLiteral("Projects"), {}, CommandNotification::openProject, {}},
        {QStringLiteral("action-import-csv"), QStringLiteral("Import CSV"), {}, CommandNotification::importCSV, {}},
        {QStringLiteral("action-settings"), QStringLiteral("Settings"), {}, CommandNotification::openSettings, {}},
        {QStringLiteral("action-age-divisions"), QStringLiteral("Age Divisions"), QStringLiteral("Ctrl+Shift+D"), {},
         QStringLiteral("age-divisions")},
        {QStringLiteral("action-create-groups"), QStringLiteral("Create Groups"), QStringLiteral("Ctrl+Shift+G"), {},
         QStringLiteral("session-flow")},
        {QStringLiteral("action-create-session"), QStringLiteral("Create Session"), QStringLiteral("Ctrl+Shift+C"),
         CommandNotification::openSessionConfirmation, {}},
        {QStringLiteral("action-session-flow"), QStringLiteral("Session Flow"), QStringLiteral("Ctrl+Shift+F"),
         CommandNotification::openSessionsList, {}},
        {QStringLiteral("action-official-results"), QStringLiteral("Official Results"), QStringLiteral("Ctrl+Shift+R"),
         CommandNotification::openOfficialResults, {}},
        {QStringLiteral("action-awards"), QStringLiteral("Awards"), QStringLiteral("Ctrl+Shift+A"),
         CommandNotification::openAwards, {}},
        {QStringLiteral("action-public-preview"), QStringLiteral("Public Preview"), QStringLiteral("Ctrl+Shift+P"),
         CommandNotification::openPublicPreview, {}},
        {QStringLiteral("action-corvexa-help"), QStringLiteral("Corvexa Help"), {}, CommandNotification::openHelpOverlay,
         {}},
        {QStringLiteral("action-public-display"), QStringLiteral("Public Display"), QStringLiteral("Ctrl+Shift+B"), {},
         QStringLiteral("zelvo-public-display")},
        {QStringLiteral("action-warmup-timer"), QStringLiteral("Warmup Timer"), QStringLiteral("Ctrl+Shift+T"), {},
         QStringLiteral("public-timer")},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        QAction* a = action(c.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), c.title);
        // Portable text reads the same on each platform, whereas native text would not match the
        // table on macOS. An action without a shortcut gives an empty string, which equals the
        // row's empty one.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), c.shortcut);

        // Made anew for each row and before the trigger, so what earlier commands posted is not
        // counted here.
        NotificationRecorder recorder(kAllNotifications);
        a->trigger();
        // The whole list is compared, so a notification posted twice fails as well as a missing
        // one.
        EXPECT_EQ(recorder.posted, c.posts.isEmpty() ? QStringList() : QStringList{c.posts});
        if (!c.opens.isEmpty()) {
            QWidget* window = ctx().windows.find(c.opens);
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isVisible());
            a->trigger(); // single instance: the same window again
            // The pointers are compared: a second window made under the same name would differ
            // from the first.
            EXPECT_EQ(ctx().windows.find(c.opens), window);
            ctx().windows.close(c.opens);
        }
    }
}

TEST_F(MenuTest, ScoreboardAndOnlineGuide)
{
    start();
    QAction* scoreboard = action(QStringLiteral("action-open-scoreboard"));
    ASSERT_NE(scoreboard, nullptr);
    EXPECT_EQ(scoreboard->text(), QStringLiteral("Open Scoreboard"));
    // The spy stands before the first trigger and counts across both: the first switches
    // broadcasting on and gives one signal, the second must add none.
    QSignalSpy broadcasting(&host(), &HostController::isBroadcastingResultsChanged);
    scoreboard->trigger();
    EXPECT_TRUE(host().isBroadcastingResults());
    scoreboard->trigger(); // already on: nothing changes
    EXPECT_EQ(broadcasting.count(), 1);

    QList<QUrl> opened;
    // Takes the place of the real opening of links, so the test can read the address the command
    // asks for.
    setExternalUrlHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    action(QStringLiteral("action-online-guide"))->trigger();
    // The handler holds a reference to the local list, so it is taken out before that list goes
    // out of scope.
    setExternalUrlHandlerForTesting({});
    EXPECT_EQ(opened, QList<QUrl>{AppCommands::onlineGuideUrl()});
    EXPECT_EQ(opened.first().scheme(), QStringLiteral("https"));
}

TEST_F(MenuTest, TheMenuBarHasNoAboutItemAndNoDeadCommands)
{
    start();
    for (QAction* a : mainWindow()->findChildren<QAction*>()) {
        // Separators and entries that lead to a submenu run no command of their own, so the rules
        // below do not apply to them.
        if (a->isSeparator() || a->menu())
            continue;
        // The visible text goes into the failure message, since an action without an object name
        // could not be told by it.
        EXPECT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(a->text().contains(QStringLiteral("About"))) << a->text().toStdString();
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
}

TEST(CreateGroups, DoesNothingBeforeAnyDashboardWasMade)
{
    resetHostEnvironment();
    GuiTestContext gui;
    ASSERT_EQ(activeHostController(), nullptr); // earlier tests' hosts are gone
    // The window is registered so that there is something to open; otherwise the last check would
    // hold whatever createGroups() did.
    gui.windows.add(QStringLiteral("session-flow"), [] { return new QWidget; });
    AppCommands commands(gui.context, nullptr);
    commands.createGroups();
    EXPECT_FALSE(gui.windows.isOpen(QStringLiteral("session-flow")));
}

// The menus from the keyboard: F10 opens the first, Alt and a menu's letter
// opens that one, Alt alone takes the keyboard to the menu bar; every window
// of the View and Window menus has a shortcut (what each opens: above).
TEST_F(MenuTest, TheMenusAndTheirWindowsAreReachedFromTheKeyboard)
{
    HostMainWindow* main = start();
    main->activateWindow();
    // Shortcuts and menu keys depend on the active window, so the test stops here if activation
    // does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QMenuBar* bar = main->menuBar();
    // Null both when no popup is open and when the open one is not a menu, so it serves as the
    // waiting condition too.
    const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    const auto closeMenus = [&] {
        // The active popup is asked for again after each close, as closing one can leave another
        // below it.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QApplication::processEvents();
    };

    QTest::keyClick(main, Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    EXPECT_EQ(openMenu()->objectName(), QStringLiteral("menu-file"));
    closeMenus();

    const QList<std::pair<Qt::Key, QString>> letters{{Qt::Key_F, QStringLiteral("menu-file")},
                                                     {Qt::Key_E, QStringLiteral("menu-edit")},
                                                     {Qt::Key_V, QStringLiteral("menu-view")},
                                                     {Qt::Key_W, QStringLiteral("menu-window")},
                                                     {Qt::Key_H, QStringLiteral("menu-help")}};
    for (const auto& [key, menu] : letters) {
        SCOPED_TRACE(menu.toStdString());
        QTest::keyClick(main, key, Qt::AltModifier);
        ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
        EXPECT_EQ(openMenu()->objectName(), menu);
        // A menu left open would satisfy the next wait at once and take the next letter itself.
        closeMenus();
    }

    // Alt alone opens the first menu; Alt with another key does not.
    QTest::keyPress(main, Qt::Key_Alt, Qt::AltModifier);
    // No other key came between press and release, which is what makes this Alt alone.
    QTest::keyRelease(main, Qt::Key_Alt, Qt::NoModifier);
    ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    EXPECT_EQ(openMenu()->objectName(), QStringLiteral("menu-file"));
    EXPECT_NE(bar->activeAction(), nullptr);
    closeMenus();
    QTest::keyPress(main, Qt::Key_Alt, Qt::AltModifier);
    // Left comes while Alt is down, so the release that follows ends a key combination and must
    // open nothing.
    QTest::keyClick(main, Qt::Key_Left, Qt::AltModifier);
    QTest::keyRelease(main, Qt::Key_Alt, Qt::NoModifier);
    // There is nothing to wait for when no menu should appear, so the pending events are run
    // before looking.
    QApplication::processEvents();
    EXPECT_EQ(openMenu(), nullptr);
    closeMenus();

    for (const QString& name : {QStringLiteral("menu-view"), QStringLiteral("menu-window")}) {
        auto* menu = main->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            // The main window's entry and Minimize are exempt from having a shortcut.
            if (!a->isSeparator() && a->objectName() != QStringLiteral("action-window-main")
                && a->objectName() != QStringLiteral("action-minimize")) {
                EXPECT_FALSE(a->shortcut().isEmpty()) << a->objectName().toStdString();
            }
        }
    }
}

// No two commands share a shortcut (a shared one does nothing), and the keys
// themselves open the window.
TEST_F(MenuTest, EveryShortcutIsOneCommandsAndItsKeysWork)
{
    HostMainWindow* main = start();
    QHash<QKeySequence, QString> taken;
    for (QAction* a : main->findChildren<QAction*>()) {
        // Goes through the alternative shortcuts too, not just the primary one.
        for (const QKeySequence& key : a->shortcuts()) {
            // Empty for a key not met yet. If Ctrl+Shift+D is already held by
            // action-age-divisions, a differently named action with the same key fails, and the
            // message names both.
            const QString other = taken.value(key);
            EXPECT_TRUE(other.isEmpty() || other == a->objectName())
                << key.toString().toStdString() << ": " << other.toStdString() << " and " << a->objectName().toStdString();
            taken.insert(key, a->objectName());
        }
    }
    NotificationRecorder opened({CommandNotification::openOfficialResults});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // Ctrl+Shift+R is the table's shortcut for Official Results. It is pressed rather than
    // triggered, so the path from key to command is tested as well.
    QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return opened.posted.size() == 1; }));
}
