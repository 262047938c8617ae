#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

#include "AppTestSupport.h"
#include "app/AppCommands.h"
#include "ui/CommandNotifications.h"
#include "ui/ExternalUrls.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

struct MenuCase {
    QString action;
    QString title;
    QString shortcut; // portable text; empty: none
    QString posts;    // the notification it posts, if any
    QString opens;    // the window it opens, if any
};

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
        {QStringLiteral("action-official-results"), QStringLiteral("Official Results"), {},
         CommandNotification::openOfficialResults, {}},
        {QStringLiteral("action-awards"), QStringLiteral("Awards"), {}, CommandNotification::openAwards, {}},
        {QStringLiteral("action-public-preview"), QStringLiteral("Public Preview"), {},
         CommandNotification::openPublicPreview, {}},
        {QStringLiteral("action-corvexa-help"), QStringLiteral("Corvexa Help"), {}, CommandNotification::openHelpOverlay,
         {}},
        {QStringLiteral("action-public-display"), QStringLiteral("Public Display"), {}, {},
         QStringLiteral("zelvo-public-display")},
        {QStringLiteral("action-warmup-timer"), QStringLiteral("Warmup Timer"), {}, {}, QStringLiteral("public-timer")},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        QAction* a = action(c.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), c.title);
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), c.shortcut);

        NotificationRecorder recorder(kAllNotifications);
        a->trigger();
        EXPECT_EQ(recorder.posted, c.posts.isEmpty() ? QStringList() : QStringList{c.posts});
        if (!c.opens.isEmpty()) {
            QWidget* window = ctx().windows.find(c.opens);
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isVisible());
            a->trigger(); // single instance: the same window again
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
    QSignalSpy broadcasting(&host(), &HostController::isBroadcastingResultsChanged);
    scoreboard->trigger();
    EXPECT_TRUE(host().isBroadcastingResults());
    scoreboard->trigger(); // already on: nothing changes
    EXPECT_EQ(broadcasting.count(), 1);

    QList<QUrl> opened;
    setExternalUrlHandlerForTesting([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    action(QStringLiteral("action-online-guide"))->trigger();
    setExternalUrlHandlerForTesting({});
    EXPECT_EQ(opened, QList<QUrl>{AppCommands::onlineGuideUrl()});
    EXPECT_EQ(opened.first().scheme(), QStringLiteral("https"));
}

TEST_F(MenuTest, TheMenuBarHasNoAboutItemAndNoDeadCommands)
{
    start();
    for (QAction* a : mainWindow()->findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu())
            continue;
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
    gui.windows.add(QStringLiteral("session-flow"), [] { return new QWidget; });
    AppCommands commands(gui.context, nullptr);
    commands.createGroups();
    EXPECT_FALSE(gui.windows.isOpen(QStringLiteral("session-flow")));
}
