/*
 * Follows meet sessions through the running application: groups are prepared in the flow window,
 * confirmed into a planned session, then deployed from the sessions list. The groups, a typed name
 * and a start time wait in the host as pending state; creating a session moves them into it and
 * clears them, and deploying puts the session's groups back into the plan. The tests click real
 * buttons, then compare the host's plan with what was on screen. Dialog answers are queued before
 * the click that raises the question.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/DashboardSessionSheets.h"
#include "model/Log.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowSheetView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionGroupCard.h"
#include "sessions/SessionWidgets.h"
#include "sessions/SessionsListView.h"
#include "ui/CommandNotifications.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Handling one event can post another, so several rounds are run. The number is fixed: this does
// not wait for a condition the way waitUntil does.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

class SessionSheetsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        ASSERT_NE(dashboard(), nullptr);
        QList<Athlete> roster;
        // The first two athletes keep the club testAthlete gives them and the last two move to
        // Riverside, so a club filter splits the roster two and two.
        for (const char* name : {"Ada", "Bea", "Cleo", "Dana"})
            roster.push_back(testAthlete(QString::fromLatin1(name), QStringLiteral("Lee")));
        roster[2].club = QStringLiteral("Riverside");
        roster[3].club = QStringLiteral("Riverside");
        host().setAthletes(roster);
    }
    SessionsListView* sessionsList() { return visible<SessionsListView>(); }
    SessionConfirmationView* confirmationSheet() { return visible<SessionConfirmationView>(); }
    // Asked anew at each call, because "Done" closes the window and a stored pointer would outlive
    // it. Null means no flow is open.
    SessionFlowWindow* flowWindow() { return SessionFlowWindowController::shared(ctx()).window(); }
    SessionFlowSheetView* flowSheet() { return flowWindow() ? flowWindow()->sheet() : nullptr; }
    void click(QWidget* parent, const QString& name)
    {
        // Searching for QAbstractButton lets one helper serve push buttons, tool buttons and step
        // rows. A null parent ends in the same failure as a missing button, with the name printed.
        auto* button = parent ? parent->findChild<QAbstractButton*>(name) : nullptr;
        // A fatal assertion in a helper returns from the helper, not from the test that called it.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
};

TEST_F(SessionSheetsTest, TheWholeFlowFromTheDashboard)
{
    // The sessions list from the dashboard's Sessions button.
    click(dashboard(), QStringLiteral("sessions-button"));
    SessionsListView* list = sessionsList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_GE(list->minimumWidth(), 600);
    EXPECT_GE(list->minimumHeight(), 400);

    // Prepare Groups: the flow window with two groups; one event, "Done" refused.
    click(list, QStringLiteral("prepare-groups-card"));
    ASSERT_NE(flowSheet(), nullptr);
    EXPECT_TRUE(flowWindow()->isVisible());
    click(flowSheet(), QStringLiteral("add-group-button"));
    click(flowSheet(), QStringLiteral("add-group-button"));
    ASSERT_EQ(flowSheet()->cards().size(), 2);
    SessionGroupCard* first = flowSheet()->cards().at(0);
    SessionGroupCard* second = flowSheet()->cards().at(1);
    // Selecting after filtering takes the athletes of that club, so each group gets two and nobody
    // is in both.
    first->setClubFilter(QStringLiteral("Northside"));
    click(first, QStringLiteral("select-filtered-button"));
    second->setClubFilter(QStringLiteral("Riverside"));
    click(second, QStringLiteral("select-filtered-button"));
    // The second group is left without an event on purpose, which is what "Done" objects to.
    click(first, QStringLiteral("event-chip-vault"));
    click(flowSheet(), QStringLiteral("done-button"));
    ASSERT_FALSE(dialogs_.requests().isEmpty());
    EXPECT_EQ(dialogs_.requests().last().title, QStringLiteral("Missing Event"));
    EXPECT_TRUE(flowWindow() != nullptr);

    // The other event; "Done" closes the window and leaves the session pending.
    click(second, QStringLiteral("event-chip-bars"));
    click(flowSheet(), QStringLiteral("done-button"));
    EXPECT_EQ(flowWindow(), nullptr);
    ASSERT_TRUE(host().currentSessionStartTime().has_value());
    const Date start = *host().currentSessionStartTime();
    // Copied now, because creating the session empties the plan's groups. The copy is compared
    // with the created session and again after the deploy.
    const QList<PersistentGroup> groups = host().sessionPlan().groups();
    ASSERT_EQ(groups.size(), 2);

    // "Then confirm the session" (no session yet: the empty state's step), then "Create Session".
    auto* confirm = list->findChild<StepRow*>(QStringLiteral("empty-confirm-step"));
    ASSERT_TRUE(confirm->isVisible());
    // A mouse click on a disabled widget does nothing, so checking this first makes a failure show
    // its cause.
    ASSERT_TRUE(confirm->isEnabled());
    click(list, QStringLiteral("empty-confirm-step"));
    // This confirmation belongs to the sessions list; the dashboard presents its own, tested
    // further down.
    ASSERT_NE(list->confirmationSheet(), nullptr);
    click(list->confirmationSheet(), QStringLiteral("create-session-button"));
    ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
    const MeetSession created = host().sessionPlan().sessions().first();
    EXPECT_EQ(created.name, QStringLiteral("Session 1"));
    EXPECT_EQ(created.startTime, start);
    EXPECT_EQ(created.status, SessionStatus::planned);
    EXPECT_EQ(created.groups, groups);
    EXPECT_EQ(created.athleteIDs.size(), 4);
    // The pending groups, name and start time are used up by the creation, so the next session
    // starts with none of them.
    EXPECT_TRUE(host().sessionPlan().groups().isEmpty());
    // Qt treats a null and an empty QString as equal, so either one passes.
    EXPECT_EQ(host().currentEditingSessionName(), QString());
    EXPECT_FALSE(host().currentSessionStartTime().has_value());

    // Deploy.
    const QString rowName = QStringLiteral("session-row-") + created.id.toString(QUuid::WithoutBraces).toUpper();
    click(list->findChild<QWidget*>(rowName), QStringLiteral("deploy-button"));
    EXPECT_EQ(host().sessionPlan().activeID(), created.id);
    EXPECT_EQ(host().sessionPlan().sessions().first().status, SessionStatus::active);
    // The plan goes from two groups to none at creation and back to the same two at deploy.
    EXPECT_EQ(host().sessionPlan().groups(), groups);

    // Closing the list clears the dashboard's sheet.
    click(list, QStringLiteral("sessions-close-button"));
    EXPECT_FALSE(dashboard()->activeSheet().has_value());
}

TEST_F(SessionSheetsTest, CreateGroupsOpensOneWindow)
{
    QAction* createGroups = action(QStringLiteral("action-create-groups"));
    ASSERT_NE(createGroups, nullptr);
    createGroups->trigger();
    SessionFlowWindow* window = flowWindow();
    ASSERT_NE(window, nullptr);
    SessionFlowSheetView* sheet = flowSheet();
    // The added group marks this flow: had the second trigger started afresh, it would be gone.
    click(sheet, QStringLiteral("add-group-button"));
    createGroups->trigger();
    EXPECT_EQ(flowWindow(), window);
    EXPECT_EQ(flowSheet(), sheet); // the same flow, its group kept
    EXPECT_EQ(host().sessionPlan().groups().size(), 1);
    int flowWindows = 0;
    // The controller knows one window, so the application's top-level widgets are counted to catch
    // a second one it does not hold.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<SessionFlowWindow*>(w) && w->isVisible())
            ++flowWindows;
    EXPECT_EQ(flowWindows, 1);
}

TEST_F(SessionSheetsTest, TheDashboardsConfirmationSheetCreatesTheNextSession)
{
    host().setPersistentGroups({PersistentGroup::added(0)});
    // A pending name of blanks is no name: the session is numbered.
    host().setCurrentEditingSessionName(QStringLiteral(" \t "));
    // A fixed instant, so the created session's start can be compared exactly below.
    host().setCurrentSessionStartTime(Date(7.7e8));
    // Opened before the command, since the lines checked below are written while the sheet is
    // being built.
    LogCapture log;
    action(QStringLiteral("action-create-session"))->trigger();
    settle();
    auto* sheet = confirmationSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->sessionName(), QStringLiteral("Session 1"));
    EXPECT_TRUE(log.contains(QStringLiteral("[HostDashboardView] building sessionConfirmationSheet")));
    EXPECT_TRUE(log.contains(QStringLiteral("[HostDashboardView] computed sessionName=Session 1")));
    // The pending name is logged as stored, blanks included, although the sheet falls back to a
    // number.
    EXPECT_TRUE(log.contains(QStringLiteral("[HostDashboardView] currentEditingSessionName= \t ")));
    EXPECT_TRUE(log.contains(QStringLiteral("[HostDashboardView] sessions.count=0")));
    EXPECT_TRUE(log.contains(QStringLiteral("[HostDashboardView] activeSessionID=nil")));

    click(sheet, QStringLiteral("create-session-button"));
    EXPECT_TRUE(log.contains(QStringLiteral("[HostDashboardView] sessionConfirmationSheet onConfirm creating Session 1")));
    ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
    EXPECT_EQ(host().sessionPlan().sessions().first().name, QStringLiteral("Session 1"));
    EXPECT_EQ(host().sessionPlan().sessions().first().startTime, Date(7.7e8));
    EXPECT_EQ(host().currentEditingSessionName(), QString());
    EXPECT_FALSE(host().currentSessionStartTime().has_value());
    EXPECT_FALSE(dashboard()->activeSheet().has_value());

    // Cancel creates nothing; with nothing pending a confirmation starts now.
    action(QStringLiteral("action-create-session"))->trigger();
    settle();
    sheet = confirmationSheet();
    ASSERT_NE(sheet, nullptr);
    // One session exists by now, so the next number is 2. Cancelling does not use it up: the
    // confirmation after this one is "Session 2" again.
    EXPECT_EQ(sheet->sessionName(), QStringLiteral("Session 2"));
    click(sheet, QStringLiteral("cancel-button"));
    EXPECT_TRUE(log.contains(QStringLiteral("[HostDashboardView] sessionConfirmationSheet onCancel")));
    EXPECT_EQ(host().sessionPlan().sessions().size(), 1);

    // Read before the command, so it is a lower bound for a start time taken during the
    // confirmation.
    const Date before = Clock::nowDate();
    action(QStringLiteral("action-create-session"))->trigger();
    settle();
    sheet = confirmationSheet();
    ASSERT_NE(sheet, nullptr);
    click(sheet, QStringLiteral("create-session-button"));
    ASSERT_EQ(host().sessionPlan().sessions().size(), 2);
    EXPECT_EQ(host().sessionPlan().sessions().last().name, QStringLiteral("Session 2"));
    // The pending start was cleared by the first creation, so this one comes from the clock. A
    // value up to 1 below the earlier reading still passes.
    EXPECT_GE(*host().sessionPlan().sessions().last().startTime, before - 1);
}

// Deploying a session completes the one that runs: asked first, naming it,
// Cancel the default and changing nothing; with no session running, no
// question.
TEST_F(SessionSheetsTest, DeployingWhileAnotherSessionRunsAsksFirst)
{
    const QList<Athlete> roster = host().roster().athletes();
    for (int i = 0; i < 2; ++i) {
        host().addGroup();
        // first() is the group just added, because createSession empties the plan at the end of
        // each round. Round 0 takes athletes 0 and 1, round 1 takes 2 and 3.
        const QUuid group = host().sessionPlan().groups().first().id;
        host().moveAthleteToGroup(roster.at(2 * i).id, group);
        host().moveAthleteToGroup(roster.at(2 * i + 1).id, group);
        host().setGroupEvent(group, i == 0 ? EventType::vault : EventType::floor);
        host().createSession(QStringLiteral("Session %1").arg(i + 1), std::nullopt);
    }
    // These are copies from before any deploy: their ids stay valid, but their status does not
    // follow later changes, so the checks below read the host again.
    const MeetSession first = host().sessionPlan().sessions().at(0);
    const MeetSession second = host().sessionPlan().sessions().at(1);
    click(dashboard(), QStringLiteral("sessions-button"));
    SessionsListView* list = sessionsList();
    ASSERT_NE(list, nullptr);
    const auto deploy = [&](const MeetSession& session) {
        click(list->findChild<QWidget*>(QStringLiteral("session-row-") + session.id.toString(QUuid::WithoutBraces).toUpper()),
              QStringLiteral("deploy-button"));
    };

    // Nothing runs yet: Session 1 goes live without a question.
    deploy(first);
    EXPECT_EQ(host().sessionPlan().activeID(), first.id);
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());
    host().startMeet();
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    // After the deploy the plan holds Session 1's groups. They are kept to show that Cancel leaves
    // them alone.
    const QList<PersistentGroup> running = host().sessionPlan().groups();

    // Session 2 while Session 1 runs: asked, naming Session 1; Cancel changes nothing.
    dialogs_.answerAsk(0);
    deploy(second);
    QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Deploy “Session 2”?"));
    EXPECT_TRUE(asked.first().text.contains(QStringLiteral("“Session 1”"))) << asked.first().text.toStdString();
    EXPECT_TRUE(asked.first().text.contains(QStringLiteral("completes"))) << asked.first().text.toStdString();
    EXPECT_EQ(asked.first().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Deploy")}));
    EXPECT_EQ(asked.first().defaultButton, 0);
    EXPECT_EQ(asked.first().cancelButton, 0);
    EXPECT_EQ(asked.first().destructiveButton, 1);
    EXPECT_EQ(host().sessionPlan().activeID(), first.id);
    EXPECT_EQ(host().sessionPlan().sessions().at(0).status, SessionStatus::active);
    EXPECT_EQ(host().sessionPlan().sessions().at(1).status, SessionStatus::planned);
    EXPECT_EQ(host().sessionPlan().groups(), running);

    // Deploy: Session 1 is completed, Session 2 runs.
    dialogs_.answerAsk(1);
    deploy(second);
    // Requests add up over the test, so two means one question for the cancelled deploy and one
    // for this.
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 2);
    EXPECT_EQ(host().sessionPlan().activeID(), second.id);
    EXPECT_EQ(host().sessionPlan().sessions().at(0).status, SessionStatus::completed);
    EXPECT_EQ(host().sessionPlan().sessions().at(1).status, SessionStatus::active);
}

// Edit > Create Groups, a typed name, Done, then Create Session: the session
// takes the name typed, and the sheet counts the groups' athletes, not the
// roster's.
TEST_F(SessionSheetsTest, CreateSessionTakesTheNameTypedInTheFlowAndCountsTheGroupsAthletes)
{
    action(QStringLiteral("action-create-groups"))->trigger();
    settle();
    ASSERT_NE(flowSheet(), nullptr);
    auto* name = flowSheet()->findChild<QLineEdit*>(QStringLiteral("session-name-field"));
    ASSERT_NE(name, nullptr);
    // Typed key by key, so the name reaches the host through the field's own signals.
    QTest::keyClicks(name, QStringLiteral("Saturday Morning"));
    click(flowSheet(), QStringLiteral("add-group-button"));
    ASSERT_EQ(flowSheet()->cards().size(), 1);
    SessionGroupCard* card = flowSheet()->cards().at(0);
    // The filter matches Cleo and Dana, so the group has two of the four athletes. The differing
    // numbers let the summary check tell a group count from a roster count.
    card->setClubFilter(QStringLiteral("Riverside"));
    click(card, QStringLiteral("select-filtered-button"));
    click(card, QStringLiteral("event-chip-vault"));
    click(flowSheet(), QStringLiteral("done-button"));
    ASSERT_EQ(flowWindow(), nullptr);
    ASSERT_EQ(host().sessionPlan().groups().size(), 1);
    ASSERT_EQ(host().sessionPlan().groups().first().athleteIDs.size(), 2);
    ASSERT_EQ(host().roster().athletes().size(), 4);

    action(QStringLiteral("action-create-session"))->trigger();
    settle();
    SessionConfirmationView* sheet = confirmationSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->sessionName(), QStringLiteral("Saturday Morning"));
    // The labels in the summary boxes share the name "value", so the box has to be found first and
    // the label searched for inside it.
    auto value = [sheet](const QString& box) {
        auto* label = sheet->findChild<QWidget*>(box)->findChild<QLabel*>(QStringLiteral("value"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(value(QStringLiteral("summary-session")), QStringLiteral("Saturday Morning"));
    EXPECT_EQ(value(QStringLiteral("summary-athletes")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("summary-groups")), QStringLiteral("1"));
    click(sheet, QStringLiteral("create-session-button"));
    ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
    EXPECT_EQ(host().sessionPlan().sessions().first().name, QStringLiteral("Saturday Morning"));
    EXPECT_EQ(host().sessionPlan().sessions().first().athleteIDs.size(), 2);
    EXPECT_EQ(host().currentEditingSessionName(), QString());
}

// The afternoon after the morning: END MEET, then Deploy of the next session
// from the sessions list; the dashboard offers START MEET for it, and its
// Start makes the meet live again. (The morning ended before its athletes
// competed: until the afternoon is deployed, START MEET would take it up
// again, and the deploy asks first, naming it.)
TEST_F(SessionSheetsTest, TheNextSessionOfAnEndedMeetIsDeployedAndStarted)
{
    const QList<Athlete> roster = host().roster().athletes();
    const auto makeSession = [&](const QString& name, const QList<QUuid>& members) {
        host().addGroup();
        const QUuid group = host().sessionPlan().groups().last().id;
        host().moveAthletesToGroup(members, group);
        host().setGroupEvent(group, EventType::vault);
        host().createSession(name, 760000000.0);
        // The new session is appended, so last() is the one just made. Its id is returned because
        // the tests need it after the list has changed.
        return host().sessionPlan().sessions().last().id;
    };
    const QUuid morning = makeSession(QStringLiteral("Morning"), {roster[0].id, roster[1].id});
    const QUuid afternoon = makeSession(QStringLiteral("Afternoon"), {roster[2].id, roster[3].id});
    auto* meetButton = dashboard()->findChild<QPushButton*>(QStringLiteral("meet-button"));
    ASSERT_NE(meetButton, nullptr);
    // One button both starts and ends the meet, each time after a question. The answer is queued
    // first, since the click does not return until the question is answered.
    const auto pressMeetButton = [&](int answer) {
        dialogs_.answerAsk(answer);
        QTest::mouseClick(meetButton, Qt::LeftButton);
        settle();
    };

    // Activated through the host directly, so no deploy question is involved in setting up the
    // morning.
    host().activateSession(morning);
    pressMeetButton(1); // Start
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    pressMeetButton(1); // End
    ASSERT_EQ(host().meet().phase, MeetPhase::completed);
    // The label follows the meet's phase, possibly a little later, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return meetButton->text() == QStringLiteral("START MEET"); }));

    click(dashboard(), QStringLiteral("sessions-button"));
    SessionsListView* list = sessionsList();
    ASSERT_NE(list, nullptr);
    const QString rowName = QStringLiteral("session-row-") + afternoon.toString(QUuid::WithoutBraces).toUpper();
    // Deploying completes the stopped morning session: asked first, naming
    // it; the director answers Deploy.
    dialogs_.answerAsk(1);
    click(list->findChild<QWidget*>(rowName), QStringLiteral("deploy-button"));
    EXPECT_EQ(host().sessionPlan().activeID(), afternoon);
    const QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_FALSE(asked.isEmpty());
    // The Start and End questions may be on record as well, so the last one is the deploy's.
    EXPECT_EQ(asked.last().title, QStringLiteral("Deploy “Afternoon”?"));
    EXPECT_TRUE(asked.last().text.contains(QStringLiteral("“Morning”"))) << asked.last().text.toStdString();
    // The morning session was created first and keeps index 0.
    EXPECT_EQ(host().sessionPlan().sessions().at(0).status, SessionStatus::completed);
    // Clears the script, so the Start below runs on its own queued answer.
    dialogs_.clear();
    click(list, QStringLiteral("sessions-close-button"));

    ASSERT_TRUE(waitUntil([&] { return meetButton->text() == QStringLiteral("START MEET"); }));
    EXPECT_TRUE(meetButton->isEnabled());
    pressMeetButton(1); // Start
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    EXPECT_EQ(meetButton->text(), QStringLiteral("END MEET"));
}
