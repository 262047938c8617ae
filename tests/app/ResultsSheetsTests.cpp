// The awards and official-results sheets and the score review list, reached
// from the running application's dashboard.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "results/AwardsCenterView.h"
#include "results/HostScoreReviewView.h"
#include "results/MeetResultsView.h"
#include "sessions/SessionPickerView.h"
#include "ui/CommandNotifications.h"

using namespace corvexa;
using namespace corvexa::testing;

// Sheets are looked up among the main window's descendants, so a dialog parented anywhere else
// would not be found by these helpers.
class ResultsSheetsTest : public AppTest {
protected:
    // GoogleTest skips the test body after a fatal failure in SetUp, so the tests can use
    // dashboard() without checking it again.
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        ASSERT_NE(dashboard(), nullptr);
    }
    // The sheet on screen with this name (closed ones wait for deletion).
    QDialog* sheet(const QString& name)
    {
        // findChildren returns hidden dialogs too, so a closed sheet of the same name can come
        // before its successor. Checking visibility picks the one on screen, where findChild might
        // return the old one.
        for (QDialog* dialog : mainWindow()->findChildren<QDialog*>(name))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    // The sheet the dashboard presents (one event-loop turn after the command).
    QDialog* waitForSheet(const QString& name)
    {
        // A timeout returns null, and the callers stop on it with ASSERT_NE.
        if (!waitUntil([&] { return sheet(name) != nullptr; }))
            return nullptr;
        return sheet(name);
    }
    // Every sheet on screen over the main window.
    QList<QDialog*> visibleSheets()
    {
        QList<QDialog*> shown;
        // No name filter here: comparing the result with a one-element list checks both which
        // sheet is shown and that no other dialog is visible beside it.
        for (QDialog* dialog : mainWindow()->findChildren<QDialog*>())
            if (dialog->isVisible())
                shown.push_back(dialog);
        return shown;
    }
};

TEST_F(ResultsSheetsTest, MenuCommandsOpenTheSheetsAndClosingClearsTheActiveSheet)
{
    action(QStringLiteral("action-awards"))->trigger();
    QDialog* awards = waitForSheet(QStringLiteral("sheet-awards"));
    ASSERT_NE(awards, nullptr);
    EXPECT_GE(awards->minimumWidth(), 900);
    // Tall on a full-HD screen; smaller on a laptop's, its rows scrolling.
    EXPECT_GE(awards->height(), 600);
    ASSERT_NE(awards->findChild<AwardsCenterView*>(), nullptr);
    // One sheet, holding the one awards view.
    EXPECT_EQ(visibleSheets(), QList<QDialog*>{awards});
    // Unlike visibleSheets(), this count includes hidden widgets, so a second awards view left
    // anywhere under the window would fail it.
    EXPECT_EQ(mainWindow()->findChildren<AwardsCenterView*>().size(), 1);
    QTest::mouseClick(awards->findChild<QToolButton*>(QStringLiteral("awards-close-button")), Qt::LeftButton);
    // Read straight after the click, so the dashboard has to drop its active sheet while handling
    // the click. The dialog itself may leave the screen later, which is why the next check waits.
    EXPECT_FALSE(dashboard()->activeSheet().has_value());
    ASSERT_TRUE(waitUntil([&] { return visibleSheets().isEmpty(); }));

    action(QStringLiteral("action-official-results"))->trigger();
    QDialog* results = waitForSheet(QStringLiteral("sheet-results"));
    ASSERT_NE(results, nullptr);
    ASSERT_NE(results->findChild<MeetResultsView*>(), nullptr);
    EXPECT_EQ(visibleSheets(), QList<QDialog*>{results});
    EXPECT_EQ(mainWindow()->findChildren<MeetResultsView*>().size(), 1);
    // Another sheet replaces it.
    dashboard()->showSheet(DashboardSheetKind::awards);
    // The pointer is fetched again because the first awards dialog was closed above and may
    // already be deleted.
    awards = waitForSheet(QStringLiteral("sheet-awards"));
    ASSERT_NE(awards, nullptr);
    // Old and new sheet may both be visible for a moment, so this waits for the list to hold the
    // awards sheet alone.
    ASSERT_TRUE(waitUntil([&] { return visibleSheets() == QList<QDialog*>{awards}; }));
    dashboard()->setActiveSheet(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return visibleSheets().isEmpty(); }));

    // Cancel on the results sheet.
    QTest::mouseClick(dashboard()->findChild<QToolButton*>(QStringLiteral("official-results-button")), Qt::LeftButton);
    results = waitForSheet(QStringLiteral("sheet-results"));
    ASSERT_NE(results, nullptr);
    QTest::mouseClick(results->findChild<QPushButton*>(QStringLiteral("meet-results-cancel")), Qt::LeftButton);
    EXPECT_FALSE(dashboard()->activeSheet().has_value());
    ASSERT_TRUE(waitUntil([&] { return visibleSheets().isEmpty(); }));
}

TEST_F(ResultsSheetsTest, SessionExportChoosesInTheSessionPicker)
{
    MeetSession session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Session 1");
    // The session is in place before the sheet opens; it gives the picker its row 0, chosen
    // further down.
    host().setSessions({session});
    action(QStringLiteral("action-official-results"))->trigger();
    QDialog* results = waitForSheet(QStringLiteral("sheet-results"));
    ASSERT_NE(results, nullptr);
    auto* view = results->findChild<MeetResultsView*>();
    ASSERT_TRUE(view->sessionAction()->isEnabled());
    view->sessionAction()->trigger();
    auto* picker = mainWindow()->findChild<SessionPickerView*>(QStringLiteral("session-picker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->sessions().size(), 1);
    // The answer is queued before choose(), because the save request is made while choose() runs.
    // It carries no path, so the test looks at the request alone.
    dialogs_.answerSaveFile(std::nullopt);
    picker->choose(0);
    const auto panels = dialogs_.requestsOf(ScriptedDialogs::Kind::saveFile);
    ASSERT_EQ(panels.size(), 1);
    // The space in "Session 1" becomes an underscore in the file name. Only the prefix is
    // compared, leaving the rest of the name open.
    EXPECT_TRUE(panels.first().suggestedName.startsWith(QStringLiteral("Results-Session_1-")));
}

TEST_F(ResultsSheetsTest, ScoreReviewSitsInTheMeetControlCard)
{
    auto* review = dashboard()->findChild<HostScoreReviewView*>(QStringLiteral("score-review-view"));
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->isShowingEmptyState());
    // Switched on before the log is restored: the log's athlete id is freshly made and belongs to
    // nobody on the roster.
    ctx().settings.setShowAllLogs(true);
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = QUuid::createUuid();
    log.apparatus = EventType::vault;
    log.value = 9.25;
    restoreScoreLogs(host(), {log});
    ASSERT_TRUE(waitUntil([&] { return review->lines().size() == 1; }));
    // 9.25 has an exact binary form, so no rounding enters into the expected text.
    EXPECT_EQ(review->lines().first().value, QStringLiteral("9.25"));
    ctx().settings.setShowAllLogs(false);
}
