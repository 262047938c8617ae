/*
 * Drives a running dashboard through posted commands, menu actions, clicks and direct calls, then
 * checks the view, the shared context and the host. The fixture starts the application before each
 * of its tests, so a test begins with a dashboard in place. State is spread over the view (sheet,
 * focus layout, help step), the context's panels and windows, and the host (meet, roster, notice).
 * Some changes show at once and are checked directly, while others arrive through the event loop
 * and are waited for.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/PanelCard.h"
#include "model/MeetDocumentStore.h"
#include "ui/CommandNotifications.h"
#include "ui/NoticeCard.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Works on a copy of the whole meet and hands it back, so the other fields keep the values the
// host had.
void setPhase(HostController& host, MeetPhase phase)
{
    Meet meet = host.meet();
    meet.phase = phase;
    host.setMeet(meet);
}

} // namespace

class DashboardTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // dashboard() without a null check of their own.
        ASSERT_NE(dashboard(), nullptr);
    }
    // Searches the whole widget tree below the dashboard and gives null when no QToolButton has
    // that name. The meet button is a QPushButton, so its test looks it up separately.
    QToolButton* button(const QString& name) { return dashboard()->findChild<QToolButton*>(name); }
};

TEST_F(DashboardTest, TheNineCommandsWorkInEveryLayout)
{
    // A saved project appears in the list after "projectSaved".
    MeetDocument document;
    // The fresh id lets the check further down prove that the listed project is the one saved
    // here.
    document.id = QUuid::createUuid();
    document.name = QStringLiteral("Spring Open");
    const QString path = MeetDocumentStore::shared().projectPath(document.name);
    ASSERT_FALSE(MeetDocumentStore::shared().save(document, path).has_value());

    HostDashboardView* d = dashboard();
    // The split layout comes first. The help command at the end of each round leads back to it, so
    // the second round has to toggle into meet focus again.
    for (bool meetFocused : {false, true}) {
        SCOPED_TRACE(meetFocused ? "meet focused" : "split");
        if (meetFocused != d->isMeetExpanded())
            d->toggleMeetFocus();
        ASSERT_EQ(d->isMeetExpanded(), meetFocused);

        struct Case {
            QString name;
            std::optional<DashboardSheetKind> sheet;
        };
        for (const Case& c : {Case{CommandNotification::openAwards, DashboardSheetKind::awards},
                              Case{CommandNotification::openSessionsList, DashboardSheetKind::sessionFlow},
                              Case{CommandNotification::openOfficialResults, DashboardSheetKind::results},
                              Case{CommandNotification::openPublicPreview, DashboardSheetKind::publicPreview}}) {
            // Cleared before each command, so a sheet left by the previous case cannot pass for
            // this one's result.
            d->setActiveSheet(std::nullopt);
            postCommandNotification(c.name);
            ASSERT_TRUE(d->activeSheet().has_value()) << c.name.toStdString();
            EXPECT_EQ(d->activeSheet()->kind, *c.sheet);
        }

        // Capture begins after the four commands above because the log is compared as an exact
        // list: one extra line, or the two in the other order, fails the test.
        LogCapture log;
        d->setActiveSheet(std::nullopt);
        postCommandNotification(CommandNotification::openSessionConfirmation);
        ASSERT_TRUE(d->activeSheet().has_value());
        EXPECT_EQ(d->activeSheet()->kind, DashboardSheetKind::sessionConfirmation);
        EXPECT_EQ(log.lines(),
                  (QStringList{QStringLiteral("[HostDashboardView] Notification .openSessionConfirmation received"),
                               QStringLiteral("[HostDashboardView] setting activeSheet = .sessionConfirmation | "
                                              "sessions.count=0 currentEditingSessionName= activeSessionID=nil")}));

        // Each command must raise two flags, one in the view and one in the shared panels. All
        // four are lowered first, since the second round would otherwise find them still set from
        // the first.
        d->setIsImportingCSV(false);
        d->setShowSettings(false);
        ctx().panels.setShowImport(false);
        ctx().panels.setShowSettings(false);
        postCommandNotification(CommandNotification::importCSV);
        postCommandNotification(CommandNotification::openSettings);
        EXPECT_TRUE(d->isImportingCSV());
        EXPECT_TRUE(d->showSettings());
        EXPECT_TRUE(ctx().panels.showImport());
        EXPECT_TRUE(ctx().panels.showSettings());

        // A new spy per round keeps the expected count at 1. In the second round the list must
        // still hold one project, so a reload replaces the entries and does not append to them.
        QSignalSpy projects(d, &HostDashboardView::projectsChanged);
        postCommandNotification(CommandNotification::projectSaved);
        EXPECT_EQ(projects.count(), 1);
        ASSERT_EQ(d->projects().size(), 1);
        EXPECT_EQ(d->projects().first().id, document.id);

        // With no step set beforehand, the step found afterwards must come from the command. The
        // layout check below matters most in the meet-focused round, as the split round was never
        // expanded.
        d->setHelpStep(std::nullopt);
        postCommandNotification(CommandNotification::openHelpOverlay);
        EXPECT_EQ(d->helpStep(), HostHelpStep::importAthletes);
        EXPECT_FALSE(d->isMeetExpanded()); // the tour returns to the split layout
        EXPECT_TRUE(d->card(QStringLiteral("setup"))->isVisible());
    }
    QFile::remove(path);
}

TEST_F(DashboardTest, ProjectsOpensThePickerFlag)
{
    action(QStringLiteral("action-projects"))->trigger();
    EXPECT_TRUE(ctx().panels.showProjectPicker());
    ctx().panels.setShowProjectPicker(false); // the picker closes
    // The flag is down again here, so finding it raised shows that the action works a second time
    // and is not a leftover.
    action(QStringLiteral("action-projects"))->trigger();
    EXPECT_TRUE(ctx().panels.showProjectPicker());
}

TEST_F(DashboardTest, FocusLayoutsAndTheHelpButton)
{
    HostDashboardView* d = dashboard();
    PanelCard* setup = d->card(QStringLiteral("setup"));
    PanelCard* judges = d->card(QStringLiteral("judges"));
    QToolButton* help = button(QStringLiteral("help-button"));
    ASSERT_TRUE(help && setup && judges);
    EXPECT_TRUE(help->isVisible());

    QTest::mouseClick(button(QStringLiteral("setup-focus-toggle")), Qt::LeftButton);
    EXPECT_TRUE(d->isSetupExpanded());
    EXPECT_TRUE(setup->isVisible());
    EXPECT_FALSE(judges->isVisible());
    // The help button is hidden along with the judges card while setup has the focus, and returns
    // with the split layout.
    EXPECT_FALSE(help->isVisible());

    // The meet toggle switches straight from the setup focus to the meet focus.
    d->toggleMeetFocus();
    EXPECT_FALSE(d->isSetupExpanded());
    EXPECT_TRUE(d->isMeetExpanded());
    EXPECT_FALSE(setup->isVisible());
    EXPECT_TRUE(judges->isVisible());

    // Leaving meet focus leads to the split layout, not back to the setup focus that was active
    // before it.
    QTest::mouseClick(button(QStringLiteral("meet-focus-toggle")), Qt::LeftButton);
    EXPECT_FALSE(d->isMeetExpanded());
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(judges->isVisible());
    EXPECT_TRUE(help->isVisible());

    // Entered by call and left by click: both routes must act on the same state.
    d->toggleSetupFocus();
    QTest::mouseClick(button(QStringLiteral("setup-focus-toggle")), Qt::LeftButton);
    EXPECT_FALSE(d->isSetupExpanded());
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(d->helpStep(), HostHelpStep::importAthletes);
}

TEST_F(DashboardTest, MeetButtonFollowsThePhase)
{
    struct Case {
        MeetPhase phase;
        QString title;
        bool enabled;
    };
    auto* meetButton = dashboard()->findChild<QPushButton*>(QStringLiteral("meet-button"));
    ASSERT_NE(meetButton, nullptr);
    for (const Case& c : {Case{MeetPhase::setup, QStringLiteral("START MEET"), true},
                          Case{MeetPhase::live, QStringLiteral("END MEET"), true},
                          Case{MeetPhase::completed, QStringLiteral("MEET COMPLETED"), false},
                          Case{MeetPhase::locked, QStringLiteral("MEET LOCKED"), false}}) {
        setPhase(host(), c.phase);
        // The label follows the host through the event loop, so it is waited for. Once it matches,
        // the view's own title and the enabled state must agree with it.
        ASSERT_TRUE(waitUntil([&] { return meetButton->text() == c.title; })) << c.title.toStdString();
        EXPECT_EQ(dashboard()->meetButtonTitle(), c.title);
        EXPECT_EQ(meetButton->isEnabled(), c.enabled);
    }
    // The loop ends in the locked phase with the button disabled, and Qt ignores clicks on a
    // disabled button. The phase goes back to setup and the test waits for the button before
    // clicking.
    setPhase(host(), MeetPhase::setup);
    ASSERT_TRUE(waitUntil([&] { return meetButton->isEnabled(); }));
    QTest::mouseClick(meetButton, Qt::LeftButton);
    EXPECT_TRUE(dashboard()->showConfirm());
}

TEST_F(DashboardTest, HeaderButtons)
{
    HostDashboardView* d = dashboard();
    QTest::mouseClick(button(QStringLiteral("sessions-button")), Qt::LeftButton);
    EXPECT_EQ(d->activeSheet()->kind, DashboardSheetKind::sessionFlow);
    // Clicked while the session sheet is still active: the new sheet takes its place without a
    // close in between.
    QTest::mouseClick(button(QStringLiteral("awards-button")), Qt::LeftButton);
    EXPECT_EQ(d->activeSheet()->kind, DashboardSheetKind::awards);

    // These two buttons are checked by the notifications they post, in click order, rather than by
    // the sheet that results.
    NotificationRecorder recorder({CommandNotification::openPublicPreview, CommandNotification::openOfficialResults});
    QTest::mouseClick(button(QStringLiteral("public-preview-button")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("official-results-button")), Qt::LeftButton);
    EXPECT_EQ(recorder.posted,
              (QStringList{CommandNotification::openPublicPreview, CommandNotification::openOfficialResults}));

    QTest::mouseClick(button(QStringLiteral("labels-button")), Qt::LeftButton);
    EXPECT_TRUE(ctx().windows.isOpen(QStringLiteral("reports-center")));

    QTest::mouseClick(button(QStringLiteral("assign-to-events-button")), Qt::LeftButton);
    EXPECT_TRUE(ctx().panels.showGymnastEvents());
    // The same button closes the panel it opened.
    QTest::mouseClick(button(QStringLiteral("assign-to-events-button")), Qt::LeftButton);
    EXPECT_FALSE(ctx().panels.showGymnastEvents());

    auto* toolbarBadge = d->findChild<QLabel*>(QStringLiteral("toolbar-demo-badge"));
    auto* gymnastsBadge = d->findChild<QLabel*>(QStringLiteral("gymnasts-demo-badge"));
    EXPECT_FALSE(toolbarBadge->isVisible());
    ASSERT_TRUE(host().roster().athletes().isEmpty());
    host().startDemoMode();
    ASSERT_TRUE(waitUntil([&] { return toolbarBadge->isVisible(); }));
    // Checked without a wait of its own, so both badges must have appeared by the time the first
    // is seen.
    EXPECT_TRUE(gymnastsBadge->isVisible());
}

TEST_F(DashboardTest, HelpRectanglesAreRoundedAndStoredLater)
{
    HostDashboardView* d = dashboard();
    // The first appearance reports every target.
    ASSERT_TRUE(waitUntil([&] {
        return d->frame(HelpFrame::setupPanel) && d->frame(HelpFrame::judgesPanel) && d->frame(HelpFrame::startMeetButton)
            && d->frame(HelpFrame::assignJudgesButton) && d->frame(HelpFrame::sessionsButton);
    }));

    QSignalSpy stored(d, &HostDashboardView::frameStored);
    // Each of the four numbers is rounded by itself: 10.5 to 11, 20.4 to 20, 100.5 to 101, -3.5 to
    // -4. Rounding the edges instead would give a width of 100, from 111 - 11. The negative height
    // is kept as it is.
    d->captureFrame(HelpFrame::createGroupsButton, QRectF(10.5, 20.4, 100.5, -3.5));
    // Not at once: 0.05 s later (looked at before the event loop runs, as a
    // busy machine may let those 0.05 s pass before any turn of it).
    EXPECT_FALSE(d->frame(HelpFrame::createGroupsButton).has_value());
    ASSERT_TRUE(waitUntil([&] { return stored.count() == 1; }));
    EXPECT_EQ(d->frame(HelpFrame::createGroupsButton), QRect(11, 20, 101, -4)); // halves away from zero

    d->captureFrame(HelpFrame::createGroupsButton, QRectF(10.6, 19.8, 100.7, -3.6)); // rounds to the same
    // The wait of 200 ms is well past the 0.05 s delay, so silence means that an unchanged
    // rectangle is not announced again.
    EXPECT_FALSE(stored.wait(200));
    EXPECT_EQ(stored.count(), 1);

    // The tour's targets and their fallbacks.
    EXPECT_EQ(d->helpTargetFrame(HostHelpStep::importAthletes), d->frame(HelpFrame::setupPanel));
    EXPECT_EQ(d->helpTargetFrame(HostHelpStep::assignJudges), d->frame(HelpFrame::judgesPanel));
    EXPECT_EQ(d->helpTargetFrame(HostHelpStep::startMeet), d->frame(HelpFrame::meetControlPanel));
    // The button's own frame is used here; the next test covers the case where it has not been
    // measured.
    EXPECT_EQ(d->helpTargetFrame(HostHelpStep::assignSession), d->frame(HelpFrame::assignToEventsButton));
    LogCapture log;
    EXPECT_EQ(d->helpTargetFrame(HostHelpStep::createSession), d->frame(HelpFrame::sessionsButton));
    EXPECT_EQ(log.count(QStringLiteral("Step: createSession Frame: (")), 1);

    // The start-meet step is the last one, so advancing from it ends the tour and leaves no step.
    d->setHelpStep(HostHelpStep::startMeet);
    d->advanceHelpStep();
    EXPECT_FALSE(d->helpStep().has_value());
    d->setHelpStep(HostHelpStep::importAthletes);
    d->advanceHelpStep();
    EXPECT_EQ(d->helpStep(), HostHelpStep::gymnastSetup);
}

TEST_F(DashboardTest, HelpTargetsFallBackToTheGymnastsCard)
{
    // A dashboard never shown has measured nothing but what it is told.
    HostDashboardView d(ctx());
    QSignalSpy stored(&d, &HostDashboardView::frameStored);
    d.captureFrame(HelpFrame::gymnastSetup, QRectF(0, 0, 300, 200));
    ASSERT_TRUE(waitUntil([&] { return stored.count() == 1; }));
    EXPECT_EQ(d.helpTargetFrame(HostHelpStep::assignSession), QRect(0, 0, 300, 200));
    EXPECT_EQ(d.helpTargetFrame(HostHelpStep::activateSession), QRect(0, 0, 300, 200));
    // The gymnasts card stands in for the two session steps only; the judges step has no such
    // fallback and stays empty.
    EXPECT_FALSE(d.helpTargetFrame(HostHelpStep::assignJudges).has_value());
}

TEST_F(DashboardTest, TheNoticeBannerShowsAndClosesTheHostNotice)
{
    auto* band = dashboard()->findChild<QWidget*>(QStringLiteral("notice-band"));
    ASSERT_NE(band, nullptr);
    auto* card = dashboard()->findChild<NoticeCard*>(QStringLiteral("notice-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    host().postSystemNotice(QStringLiteral("Project Saved"));
    // Visible straight after the post, with no wait: the card must follow the host's notice
    // directly.
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->message(), QStringLiteral("Project Saved"));
    host().postSystemNotice(QStringLiteral("End meet first")); // replaced in place
    EXPECT_EQ(card->message(), QStringLiteral("End meet first"));
    // Closing the card must clear the notice in the host as well as hide the card.
    QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("notice-close")), Qt::LeftButton);
    EXPECT_FALSE(host().systemNotice().has_value());
    EXPECT_FALSE(card->isVisible());
}

// A plain test without the fixture, since a sheet's identity needs no running application.
TEST(DashboardSheet, IdentityTellsEditedAthletesApart)
{
    Athlete a = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    Athlete b = testAthlete(QStringLiteral("Bo"), QStringLiteral("Kim"));
    const DashboardSheet first{DashboardSheetKind::editAthlete, a};
    const DashboardSheet second{DashboardSheetKind::editAthlete, b};
    EXPECT_NE(first.identity(), second.identity());
    // For an edited athlete the identity is the athlete's id in upper case without braces, so two
    // athletes under the same sheet kind differ. A sheet without an athlete uses the name of its
    // kind.
    EXPECT_EQ(first.identity(), a.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ((DashboardSheet{DashboardSheetKind::sessionFlow, std::nullopt}).identity(), QStringLiteral("sessionFlow"));
}
