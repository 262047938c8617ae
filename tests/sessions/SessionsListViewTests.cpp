/*
 * Tests the dialog that lists a meet's stored sessions and leads through preparing groups,
 * confirming, deploying, editing and deleting. Tests seed the host, open the list, act through its
 * widgets or methods and read the session plan back. The pending name, the pending start and the
 * working groups live in the host and are shared by the list, the confirmation sheet and the
 * editing window, so many checks are about which action clears them and which leaves them alone.
 * After a host change, settle() lets the widgets catch up before they are read.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "SessionsTestSupport.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowSheetView.h"
#include "sessions/SessionRules.h"
#include "sessions/SessionWidgets.h"
#include "sessions/SessionsListView.h"

using namespace corvexa;
using namespace corvexa::testing;

// Owns one list at a time. The lookup helpers go through list_, so makeList() has to come first.
class SessionsListTest : public SessionsTest {
protected:
    SessionsListView* makeList(std::function<void()> onOpenGroups = {})
    {
        // On a second call the new list is built before the assignment destroys the old one, so
        // both exist for a moment on the same host.
        list_ = std::make_unique<SessionsListView>(host(), flow(), dialogs(), std::move(onOpenGroups));
        list_->resize(640, 520);
        // Qt reports the children of a hidden window as not visible, so the isVisible() checks in
        // the tests depend on the list being shown.
        list_->show();
        return list_.get();
    }
    // The list goes before the base fixture, which supplies the host, flow and dialogs it was
    // built on.
    void TearDown() override
    {
        list_.reset();
        SessionsTest::TearDown();
    }
    // Settles first, so that the row of a session just stored or changed can be found, and returns
    // null if there is none. Tests call it again after a change and do not keep the old pointer,
    // since a row's controls depend on the session's status.
    QWidget* row(const QUuid& session)
    {
        settle();
        return list_->findChild<QWidget*>(QStringLiteral("session-row-") + session.toString(QUuid::WithoutBraces).toUpper());
    }
    bool isEmptyStateShown()
    {
        return list_->findChild<QWidget*>(QStringLiteral("sessions-empty-state"))->isVisible();
    }
    ActionCard* card(const QString& name) { return list_->findChild<ActionCard*>(name); }
    // Accepts the confirmation sheet and lets its dismissal run.
    void createFromSheet()
    {
        ASSERT_NE(list_->confirmationSheet(), nullptr);
        QTest::mouseClick(child<QPushButton>(list_->confirmationSheet(), QStringLiteral("create-session-button")),
                          Qt::LeftButton);
        settle();
    }
    // Puts athletes 0 to 2 into two working groups. The start time counts as a pending value of
    // its own; pass nullopt for groups with nothing pending beside them.
    void prepareWorkingGroups(std::optional<Date> start = Date(7.2e8))
    {
        host().setPersistentGroups({group(QStringLiteral("Group 1"), {id(0), id(1)}, EventType::vault),
                                    group(QStringLiteral("Group 2"), {id(2)}, EventType::bars)});
        host().setCurrentSessionStartTime(start);
    }

    std::unique_ptr<SessionsListView> list_;
};

TEST_F(SessionsListTest, EmptyStateAndStepGuide)
{
    SessionsListView* list = makeList();
    EXPECT_TRUE(isEmptyStateShown());
    // These pointers are read again after later changes, so the test relies on the guide's steps
    // being updated in place and not rebuilt.
    auto* guide1 = list->findChild<StepRow*>(QStringLiteral("guide-step-1"));
    auto* guide2 = list->findChild<StepRow*>(QStringLiteral("guide-step-2"));
    auto* guide3 = list->findChild<StepRow*>(QStringLiteral("guide-step-3"));
    EXPECT_FALSE(guide1->isDone() || guide2->isDone() || guide3->isDone());
    auto* confirm = list->findChild<StepRow*>(QStringLiteral("empty-confirm-step"));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(confirm->hasChevron());
    EXPECT_TRUE(confirm->isDimmed());

    // Working groups in setup: step 1 done, the confirm step enabled and opening the sheet.
    prepareWorkingGroups(std::nullopt);
    settle();
    EXPECT_TRUE(guide1->isDone());
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_TRUE(confirm->hasChevron());
    EXPECT_FALSE(confirm->isDimmed());

    // Live: dimmed and disabled, and the step itself does nothing.
    Meet meet = host().meet();
    meet.phase = MeetPhase::live;
    host().setMeet(meet);
    settle();
    EXPECT_FALSE(confirm->isEnabled());
    // Called directly because a disabled widget ignores clicks. This way the check inside the
    // action itself is tested.
    list->emptyStateConfirm();
    EXPECT_FALSE(list->showConfirmSessionSheet());
    // Back to setup, as the confirm step would stay disabled in the live phase and the click below
    // would do nothing.
    meet.phase = MeetPhase::setup;
    host().setMeet(meet);
    settle();

    // Confirming with no start pending gives the moment the sheet was built.
    const QDateTime before = Clock::now();
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(list->showConfirmSessionSheet());
    EXPECT_EQ(list->confirmationSheet()->sessionName(), QStringLiteral("Session 1"));
    EXPECT_FALSE(list->confirmationSheet()->startTime().has_value());
    createFromSheet();
    ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
    const MeetSession created = host().sessionPlan().sessions().first();
    EXPECT_EQ(created.name, QStringLiteral("Session 1"));
    ASSERT_TRUE(created.startTime.has_value());
    EXPECT_GE(*created.startTime, dateFromDateTime(before) - 1);
    EXPECT_EQ(created.status, SessionStatus::planned);
    // The session's athletes are the members of its groups joined in group order: 0 and 1 from the
    // first, 2 from the second.
    EXPECT_EQ(created.athleteIDs, (QList<QUuid>{id(0), id(1), id(2)}));
    EXPECT_TRUE(host().sessionPlan().groups().isEmpty());
    EXPECT_FALSE(isEmptyStateShown());
    EXPECT_TRUE(guide2->isDone());
    // Step 1 follows the working groups, which creating the session has just emptied, so it falls
    // back to not done while step 2 becomes done.
    EXPECT_FALSE(guide1->isDone());
}

TEST_F(SessionsListTest, TheConfirmCardAndTheSheetsName)
{
    // One stored session makes the next one number 2: the offered number is the count of sessions
    // plus one.
    storeSessions({session(QStringLiteral("Session 1"), {group(QStringLiteral("G"), {id(3)}, EventType::vault)})});
    SessionsListView* list = makeList();
    settle();
    EXPECT_EQ(card(QStringLiteral("prepare-groups-card"))->title(), QStringLiteral("Prepare Groups for Session 2"));
    EXPECT_FALSE(card(QStringLiteral("confirm-session-card"))->isVisible());

    struct Case {
        QString pending;
        QString offered;
    };
    // An empty name and one of blanks only both fall back to the numbered name. Another pending
    // name is offered as it stands.
    for (const Case& c : {Case{QString(), QStringLiteral("Session 2")}, Case{QStringLiteral(" \t "), QStringLiteral("Session 2")},
                          Case{QStringLiteral("Evening"), QStringLiteral("Evening")}}) {
        SCOPED_TRACE(c.pending.toStdString());
        // Staged anew in each round, because the Cancel that ends the round before has cleared the
        // pending name and start.
        prepareWorkingGroups();
        host().setCurrentEditingSessionName(c.pending);
        settle();
        ActionCard* confirm = card(QStringLiteral("confirm-session-card"));
        ASSERT_TRUE(confirm->isVisible());
        // The card keeps to the number even when the pending name is Evening; only the sheet
        // offers the pending name.
        EXPECT_EQ(confirm->title(), QStringLiteral("Confirm Session 2"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        ASSERT_NE(list->confirmationSheet(), nullptr);
        EXPECT_EQ(list->confirmationSheet()->sessionName(), c.offered);
        EXPECT_TRUE(list->confirmationSheet()->canCreate());
        EXPECT_EQ(list->confirmationSheet()->startTime(), Date(7.2e8));
        // Cancel clears the pending values and keeps the groups.
        QTest::mouseClick(child<QPushButton>(list->confirmationSheet(), QStringLiteral("cancel-button")), Qt::LeftButton);
        settle();
        EXPECT_FALSE(list->showConfirmSessionSheet());
        EXPECT_EQ(host().sessionPlan().sessions().size(), 1);
        EXPECT_EQ(host().currentEditingSessionName(), QString());
        EXPECT_FALSE(host().currentSessionStartTime().has_value());
        EXPECT_EQ(host().sessionPlan().groups().size(), 2);
        EXPECT_FALSE(card(QStringLiteral("confirm-session-card"))->isVisible()); // nothing pending any more
    }

    // Confirmed: a planned session with the pending name and start; the pending values cleared.
    prepareWorkingGroups();
    host().setCurrentEditingSessionName(QStringLiteral("Evening"));
    settle();
    QTest::mouseClick(card(QStringLiteral("confirm-session-card")), Qt::LeftButton);
    createFromSheet();
    ASSERT_EQ(host().sessionPlan().sessions().size(), 2);
    EXPECT_EQ(host().sessionPlan().sessions().last().name, QStringLiteral("Evening"));
    EXPECT_EQ(host().sessionPlan().sessions().last().startTime, Date(7.2e8));
    EXPECT_EQ(host().currentEditingSessionName(), QString());
    EXPECT_FALSE(host().currentSessionStartTime().has_value());
    EXPECT_FALSE(list->pendingSessionConfirmation().has_value());
    EXPECT_NE(row(host().sessionPlan().sessions().last().id), nullptr);
    // Two sessions are stored now, so the next is number 3, although the second is called Evening
    // and no Session 2 exists.
    EXPECT_EQ(card(QStringLiteral("prepare-groups-card"))->title(), QStringLiteral("Prepare Groups for Session 3"));
}

TEST_F(SessionsListTest, RowsShowStatusAndTheirControls)
{
    const MeetSession planned = session(QStringLiteral("Planned"), {group(QStringLiteral("G1"), {id(0)}, EventType::vault)},
                                        SessionStatus::planned, Date(7.3e8));
    const MeetSession active = session(QStringLiteral("Active"), {group(QStringLiteral("G2"), {id(1)}, EventType::bars)},
                                       SessionStatus::active);
    const MeetSession done = session(QStringLiteral("Done"), {group(QStringLiteral("G3"), {id(2)}, EventType::beam)},
                                     SessionStatus::completed);
    storeSessions({planned, active, done}, active.id);
    makeList();
    struct Case {
        QUuid id;
        QString status;
        bool deploy, trash, activeBadge, completedBadge;
    };
    // Deploy is offered for a planned session only, delete for all but a completed one, and the
    // pencil for all three.
    for (const Case& c : {Case{planned.id, QStringLiteral("Planned"), true, true, false, false},
                          Case{active.id, QStringLiteral("Active"), false, true, true, false},
                          Case{done.id, QStringLiteral("Completed"), false, false, false, true}}) {
        QWidget* r = row(c.id);
        ASSERT_NE(r, nullptr);
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(r->findChild<QLabel*>(QStringLiteral("session-status"))->text(), c.status);
        EXPECT_NE(r->findChild<QToolButton*>(QStringLiteral("edit-button")), nullptr);
        // Presence is compared, not visibility: a row that does not offer a control must have no
        // such child at all.
        EXPECT_EQ(r->findChild<QPushButton*>(QStringLiteral("deploy-button")) != nullptr, c.deploy);
        EXPECT_EQ(r->findChild<QToolButton*>(QStringLiteral("delete-button")) != nullptr, c.trash);
        EXPECT_EQ(r->findChild<QWidget*>(QStringLiteral("active-badge")) != nullptr, c.activeBadge);
        EXPECT_EQ(r->findChild<QWidget*>(QStringLiteral("completed-badge")) != nullptr, c.completedBadge);
    }
    EXPECT_EQ(row(planned.id)->findChild<QLabel*>(QStringLiteral("session-time"))->text(), sessionDateText(Date(7.3e8)));
    EXPECT_EQ(row(active.id)->findChild<QLabel*>(QStringLiteral("session-time"))->text(), QStringLiteral("No time"));
    // Nothing was deployed through this list, so the step must take its state from the stored
    // sessions.
    EXPECT_TRUE(list_->findChild<StepRow*>(QStringLiteral("guide-step-3"))->isDone());

    // A completed session's pencil does nothing.
    QTest::mouseClick(row(done.id)->findChild<QToolButton*>(QStringLiteral("edit-button")), Qt::LeftButton);
    EXPECT_FALSE(ctx().windows.isOpen(SessionFlowWindowController::kWindowID));
    EXPECT_TRUE(dialogs().requests().isEmpty());
}

TEST_F(SessionsListTest, DeployClearsTheListsMarksButNotThePendingValues)
{
    const MeetSession planned = session(QStringLiteral("Session 1"), {group(QStringLiteral("G1"), {id(0)}, EventType::vault)});
    storeSessions({planned});
    SessionsListView* list = makeList();
    host().setCurrentEditingSessionName(QStringLiteral("Next"));
    host().setCurrentSessionStartTime(Date(7.4e8));
    list->continueEditing(planned);
    EXPECT_EQ(list->editingSessionIDForConfirmation(), planned.id);
    ctx().windows.close(SessionFlowWindowController::kWindowID);
    // Starting an edit puts the session's own name into the pending value, so name and start are
    // set a second time once the window is closed. Otherwise the checks after the deploy would not
    // look at these values.
    host().setCurrentEditingSessionName(QStringLiteral("Next"));
    host().setCurrentSessionStartTime(Date(7.4e8));

    QTest::mouseClick(row(planned.id)->findChild<QPushButton*>(QStringLiteral("deploy-button")), Qt::LeftButton);
    EXPECT_EQ(host().sessionPlan().activeID(), planned.id);
    EXPECT_EQ(host().sessionPlan().sessions().first().status, SessionStatus::active);
    EXPECT_FALSE(list->editingSessionIDForConfirmation().has_value());
    // The pending name and start belong to a session that is not created yet, so deploying a
    // stored one must leave them as they are.
    EXPECT_EQ(host().currentEditingSessionName(), QStringLiteral("Next"));
    EXPECT_EQ(host().currentSessionStartTime(), Date(7.4e8));
    // Fetched again and not reused, since the row of an active session carries other controls than
    // that of a planned one.
    QWidget* r = row(planned.id);
    EXPECT_EQ(r->findChild<QLabel*>(QStringLiteral("session-status"))->text(), QStringLiteral("Active"));
    EXPECT_EQ(r->findChild<QPushButton*>(QStringLiteral("deploy-button")), nullptr);
}

TEST_F(SessionsListTest, EditingFromTheList)
{
    const MeetSession planned = session(QStringLiteral("Planned"), {group(QStringLiteral("G1"), {id(0)}, EventType::vault)});
    const MeetSession active = session(QStringLiteral("Active"), {group(QStringLiteral("G2"), {id(1)}, EventType::bars)});
    storeSessions({planned, active});
    host().activateSession(active.id);
    SessionsListView* list = makeList();

    // A planned session while another runs: no window, but the confirm card stays hidden.
    prepareWorkingGroups();
    QTest::mouseClick(row(planned.id)->findChild<QToolButton*>(QStringLiteral("edit-button")), Qt::LeftButton);
    EXPECT_FALSE(ctx().windows.isOpen(SessionFlowWindowController::kWindowID));
    // The list marks the session as under edit even though no window opened. Groups and a start
    // are pending here, so this mark is what keeps the confirm card hidden.
    EXPECT_EQ(list->editingSessionIDForConfirmation(), planned.id);
    settle();
    EXPECT_FALSE(list->canConfirmNextSession());
    EXPECT_FALSE(card(QStringLiteral("confirm-session-card"))->isVisible());

    // The active session asks first: Cancel changes nothing; "continue_editing" opens the flow.
    host().setPersistentGroups(host().sessionPlan().sessions().at(1).groups);
    // The working groups are now those of the active session and no start is pending, so nothing
    // is staged for a next session when the pencil is clicked.
    host().setCurrentSessionStartTime(std::nullopt);
    dialogs().answerAsk(0);
    QTest::mouseClick(row(active.id)->findChild<QToolButton*>(QStringLiteral("edit-button")), Qt::LeftButton);
    // A count of one also shows that the pencil of the planned session, clicked earlier, asked
    // nothing.
    ASSERT_EQ(dialogs().requests().size(), 1);
    EXPECT_EQ(dialogs().requests().last().title, QStringLiteral("Edit the running session?"));
    EXPECT_EQ(dialogs().requests().last().buttons.last(), QStringLiteral("Continue Editing"));
    EXPECT_FALSE(ctx().windows.isOpen(SessionFlowWindowController::kWindowID));
    // After Cancel the session the question was about must be forgotten again.
    EXPECT_FALSE(list->sessionToEdit().has_value());

    dialogs().answerAsk(1);
    QTest::mouseClick(row(active.id)->findChild<QToolButton*>(QStringLiteral("edit-button")), Qt::LeftButton);
    EXPECT_TRUE(ctx().windows.isOpen(SessionFlowWindowController::kWindowID));
    EXPECT_EQ(list->editingSessionIDForConfirmation(), active.id);
    EXPECT_EQ(host().currentEditingSessionName(), QStringLiteral("Active"));
    SessionFlowSheetView* sheet = flow().window()->sheet();
    QTest::mouseClick(child<QPushButton>(sheet, QStringLiteral("done-button")), Qt::LeftButton);
    // Finishing the edit must neither set the running session back to planned nor take away its
    // place as the active one.
    EXPECT_EQ(host().sessionPlan().sessions().at(1).status, SessionStatus::active);
    EXPECT_EQ(host().sessionPlan().activeID(), active.id);
}

TEST_F(SessionsListTest, ConfirmingAStagedEditRewritesOrCreates)
{
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted meanwhile" : "still stored");
        MeetSession edited = session(QStringLiteral("Session 1"), {group(QStringLiteral("G1"), {id(0)}, EventType::vault)},
                                     SessionStatus::active);
        storeSessions({edited}, edited.id);
        SessionsListView* list = makeList();
        // Marks the session as the one under edit. The window is closed right away, because this
        // test confirms through the list's own methods and not through the editor.
        list->continueEditing(edited);
        ctx().windows.close(SessionFlowWindowController::kWindowID);
        // The members change from athlete 0 to athletes 1 and 2, so a rewrite has to take them
        // from the working groups and release athlete 0.
        host().setPersistentGroups({group(QStringLiteral("G1"), {id(1), id(2)}, EventType::floor)});
        // In the second round the session disappears after its edit began, so the mark names a
        // session that is no longer stored. Confirming then creates a new planned session from the
        // working groups under a new id.
        if (deleted)
            host().setSessions({});
        // Staging hands over the name and start that the confirmation then uses; the mark left by
        // continueEditing() decides between rewriting and creating.
        list->stageConfirmation(QStringLiteral("Renamed"), Date(7.5e8));
        list->confirmSession();
        if (deleted) {
            ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
            EXPECT_NE(host().sessionPlan().sessions().first().id, edited.id);
            EXPECT_EQ(host().sessionPlan().sessions().first().status, SessionStatus::planned);
            // Creating a session uses up the working groups. Rewriting the running one leaves them
            // in place, because they are also its live groups.
            EXPECT_TRUE(host().sessionPlan().groups().isEmpty());
        } else {
            ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
            const MeetSession stored = host().sessionPlan().sessions().first();
            EXPECT_EQ(stored.name, QStringLiteral("Renamed"));
            EXPECT_EQ(stored.startTime, Date(7.5e8));
            EXPECT_EQ(stored.status, SessionStatus::active); // kept
            EXPECT_EQ(stored.athleteIDs, (QList<QUuid>{id(1), id(2)}));
            EXPECT_FALSE(host().isAthleteInOpenSession(id(0)));
            EXPECT_EQ(host().sessionPlan().groups().size(), 1); // not emptied
        }
        // On both paths the mark has to go along with the pending values, or the next confirmation
        // would be taken for an edit.
        EXPECT_FALSE(list->editingSessionIDForConfirmation().has_value());
        EXPECT_EQ(host().currentEditingSessionName(), QString());
        EXPECT_FALSE(host().currentSessionStartTime().has_value());
    }
}

TEST_F(SessionsListTest, DeletingAsksAndNumbersFollowTheCount)
{
    const MeetSession s1 = session(QStringLiteral("Session 1"), {group(QStringLiteral("G1"), {id(0)}, EventType::vault)});
    const MeetSession s2 = session(QStringLiteral("Session 2"), {group(QStringLiteral("G2"), {id(1)}, EventType::bars)});
    const MeetSession s3 = session(QStringLiteral("Session 3"), {group(QStringLiteral("G3"), {id(2)}, EventType::beam)});
    storeSessions({s1, s2, s3});
    host().activateSession(s3.id);
    SessionsListView* list = makeList();

    dialogs().answerAsk(0); // Cancel
    QTest::mouseClick(row(s2.id)->findChild<QToolButton*>(QStringLiteral("delete-button")), Qt::LeftButton);
    EXPECT_EQ(host().sessionPlan().sessions().size(), 3);
    EXPECT_EQ(dialogs().requests().last().title, QStringLiteral("Delete Session?"));
    EXPECT_EQ(dialogs().requests().last().text,
              QStringLiteral("This will permanently delete this session.\n\nThis action cannot be undone."));
    EXPECT_FALSE(list->sessionToDelete().has_value());

    dialogs().answerAsk(1);
    QTest::mouseClick(row(s2.id)->findChild<QToolButton*>(QStringLiteral("delete-button")), Qt::LeftButton);
    EXPECT_EQ(host().sessionPlan().sessions().size(), 2);
    // Deleting a session that is not running leaves the active one untouched.
    EXPECT_EQ(host().sessionPlan().activeID(), s3.id);
    settle();
    // The number comes from the count and not from the names. After Session 2 is deleted two
    // sessions remain, so the card offers number 3 even though a Session 3 is still stored.
    EXPECT_EQ(card(QStringLiteral("prepare-groups-card"))->title(), QStringLiteral("Prepare Groups for Session 3"));

    // The active one: the running state goes with it.
    dialogs().answerAsk(1);
    QTest::mouseClick(row(s3.id)->findChild<QToolButton*>(QStringLiteral("delete-button")), Qt::LeftButton);
    EXPECT_EQ(host().sessionPlan().sessions().size(), 1);
    EXPECT_FALSE(host().sessionPlan().activeID().has_value());
    // The remaining session does not take over: the active id stays empty and the host shows a
    // waiting message until something is deployed again.
    EXPECT_EQ(host().waitingForJudges(), QStringLiteral("Waiting for redeploy"));
}

// Deleting the running session takes its scores: the question says how
// many, and Return cancels. A session that takes none asks as before.
TEST_F(SessionsListTest, DeletingASessionWithScoresSaysHowManyGo)
{
    const MeetSession planned = session(QStringLiteral("Evening"), {group(QStringLiteral("G2"), {id(1)}, EventType::bars)});
    const MeetSession running = session(QStringLiteral("Morning"), {group(QStringLiteral("G1"), {id(0)}, EventType::vault)});
    storeSessions({planned, running}, running.id);
    // Three judges score the same athlete on the same event. Each log has its own id and judge id,
    // so the three are stored side by side and the question has to count 3.
    for (int judge = 0; judge < 3; ++judge) {
        ScoreLog log;
        log.id = QUuid::createUuid();
        log.athleteID = id(0);
        log.judgeID = QUuid::createUuid();
        log.apparatus = EventType::vault;
        log.value = 9.0;
        ASSERT_EQ(host().storeScore(log), ScoreOutcome::stored);
    }
    ASSERT_EQ(host().scoreBook().logs().size(), 3);
    makeList();

    // The planned session has no scores and gets the short text. The running one is named together
    // with its count.
    const struct {
        QUuid session;
        QString text;
    } cases[] = {
        {planned.id, QStringLiteral("This will permanently delete this session.\n\nThis action cannot be undone.")},
        {running.id, QStringLiteral("This will permanently delete “Morning” and its 3 scores. The meet goes back to setup "
                                    "without them.\n\nThis action cannot be undone.")},
    };
    for (const auto& c : cases) {
        // Both cases are canceled, so each question is asked with two sessions and three scores
        // still stored.
        dialogs().answerAsk(0); // Cancel
        QTest::mouseClick(row(c.session)->findChild<QToolButton*>(QStringLiteral("delete-button")), Qt::LeftButton);
        const auto asked = dialogs().requests().last();
        EXPECT_EQ(asked.title, QStringLiteral("Delete Session?"));
        EXPECT_EQ(asked.text, c.text);
        // The default button and the cancel button are both index 0, so Delete has to be chosen on
        // purpose. Its index is given separately as the destructive button.
        EXPECT_EQ(asked.defaultButton, 0);
        EXPECT_EQ(asked.cancelButton, 0);
        EXPECT_EQ(asked.buttons.at(asked.destructiveButton), QStringLiteral("Delete"));
        EXPECT_EQ(host().sessionPlan().sessions().size(), 2);
        EXPECT_EQ(host().scoreBook().logs().size(), 3);
    }
    dialogs().answerAsk(1);
    QTest::mouseClick(row(running.id)->findChild<QToolButton*>(QStringLiteral("delete-button")), Qt::LeftButton);
    // The scores go with the session they belong to, while the planned session stays stored.
    EXPECT_TRUE(host().scoreBook().logs().isEmpty());
    EXPECT_EQ(host().sessionPlan().sessions().size(), 1);
}

// Editing the running session keeps where each group starts: its working
// groups stand on their current rotation event, and only the director's own
// change of a group's event in the editor is written back as its start.
TEST_F(SessionsListTest, EditingTheRunningSessionKeepsWhereItsGroupsStart)
{
    for (const bool directorMovesG2 : {false, true}) {
        SCOPED_TRACE(directorMovesG2 ? "G2 put on floor in the editor" : "only the name changed");
        const PersistentGroup g1 = group(QStringLiteral("G1"), {id(0)}, EventType::vault);
        const PersistentGroup g2 = group(QStringLiteral("G2"), {id(1)}, EventType::bars);
        const MeetSession running = session(QStringLiteral("Morning"), {g1, g2});
        storeSessions({running}, running.id);
        // One rotation takes G1 from vault to bars, so its working group already differs from the
        // stored start when the editor opens.
        host().rotateGroup(g1.id);
        ASSERT_EQ(host().sessionPlan().groups().at(0).currentEvent, EventType::bars);
        makeList();

        dialogs().answerAsk(1); // Continue Editing
        QTest::mouseClick(row(running.id)->findChild<QToolButton*>(QStringLiteral("edit-button")), Qt::LeftButton);
        ASSERT_TRUE(ctx().windows.isOpen(SessionFlowWindowController::kWindowID));
        SessionFlowSheetView* sheet = flow().window()->sheet();
        // The sheet's group cards are looked up and clicked next, so it gets time to build them.
        settle();
        if (directorMovesG2) {
            QWidget* card = sheet->findChild<QWidget*>(QStringLiteral("group-card-")
                                                       + g2.id.toString(QUuid::WithoutBraces).toUpper());
            ASSERT_NE(card, nullptr);
            QTest::mouseClick(child<QPushButton>(card, QStringLiteral("event-chip-floor")), Qt::LeftButton);
        }
        // A score meanwhile rotates G1 on: the rotation is no edit either.
        host().rotateGroup(g1.id);
        auto* name = child<QLineEdit>(sheet, QStringLiteral("session-name-field"));
        // Selecting everything first makes the typed text replace the old name; otherwise it would
        // be added to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Morning A"));
        QTest::mouseClick(child<QPushButton>(sheet, QStringLiteral("done-button")), Qt::LeftButton);

        const MeetSession stored = host().sessionPlan().sessions().first();
        EXPECT_EQ(stored.name, QStringLiteral("Morning A"));
        EXPECT_EQ(stored.status, SessionStatus::active);
        ASSERT_EQ(stored.groups.size(), 2);
        // G1 starts on vault, is rotated to bars before the edit and to beam during it. Writing
        // back the live event would make beam its start, but vault has to stay.
        EXPECT_EQ(stored.groups.at(0).currentEvent, EventType::vault);
        // G2 is never rotated. Its start changes from bars to floor only in the round where the
        // chip was clicked.
        EXPECT_EQ(stored.groups.at(1).currentEvent, directorMovesG2 ? EventType::floor : EventType::bars);
        // The live groups stay where the rotation and the director put them.
        EXPECT_EQ(host().sessionPlan().groups().at(0).currentEvent, EventType::beam);
        EXPECT_EQ(host().sessionPlan().groups().at(1).currentEvent, directorMovesG2 ? EventType::floor : EventType::bars);
        // Dropped here so that the old list does not follow the host while the next round stores
        // new sessions.
        list_.reset();
    }
}

TEST_F(SessionsListTest, PrepareGroupsClearsThePendingNameThenOpensTheFlow)
{
    int opened = 0;
    host().setCurrentEditingSessionName(QStringLiteral("Old"));
    SessionsListView* list = makeList();
    // This list was made without an action of its own, so only the clearing of the name is checked
    // here.
    QTest::mouseClick(list->findChild<StepRow*>(QStringLiteral("empty-prepare-step")), Qt::LeftButton);
    EXPECT_EQ(host().currentEditingSessionName(), QString());

    // A second list beside the fixture's, on the same host, this time with an action whose calls
    // can be counted.
    auto withAction = std::make_unique<SessionsListView>(host(), flow(), dialogs(), [&] { ++opened; });
    host().setCurrentEditingSessionName(QStringLiteral("Old"));
    withAction->prepareGroups();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(host().currentEditingSessionName(), QString());
}

TEST_F(SessionsListTest, TheCloseButtonClosesTheSheet)
{
    SessionsListView* list = makeList();
    QSignalSpy finished(list, &QDialog::finished);
    QTest::mouseClick(list->findChild<QAbstractButton*>(QStringLiteral("sessions-close-button")), Qt::LeftButton);
    // The signal shows that the dialog was really finished, and only once, and not merely hidden.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(SessionsListTest, EveryStepAndCardShowsWholeAtEverySize)
{
    SessionsListView* list = makeList();
    prepareWorkingGroups();
    host().createSession(QStringLiteral("Session 1"), Date(7.2e8));
    // createSession() has taken the first working groups with it, so they are prepared again. The
    // view then holds a stored session and something to confirm at the same time, which brings up
    // the confirm card.
    prepareWorkingGroups();
    settle();
    ASSERT_TRUE(list->canConfirmNextSession());
    // The minimum size comes first because it leaves the labels the least room.
    for (const QSize size : {list->minimumSize(), QSize(640, 520), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        list->resize(size);
        settle();
        // Each step of the guide: its whole title, its tick beside it, not on it.
        for (int step = 1; step <= 3; ++step) {
            auto* row = list->findChild<StepRow*>(QStringLiteral("guide-step-%1").arg(step));
            const QList<QLabel*> labels = row->findChildren<QLabel*>();
            // The title is recognized by its text, since the row holds other labels too, such as
            // the tick.
            QLabel* title = nullptr;
            for (QLabel* label : labels)
                if (label->text() == row->title())
                    title = label;
            ASSERT_NE(title, nullptr);
            // A label narrower than its size hint would cut off part of the title.
            EXPECT_GE(title->width(), title->sizeHint().width()) << row->title().toStdString();
            auto* tick = row->findChild<QLabel*>(QStringLiteral("step-done"));
            if (row->isDone()) {
                ASSERT_TRUE(tick->isVisible());
                // The tick has to start at or beyond the right edge of the title, so the two
                // cannot overlap.
                EXPECT_GE(tick->geometry().left(), title->geometry().right()) << row->title().toStdString();
            }
        }
        // The confirm card: shown, with its title and subtitle inside it.
        ActionCard* confirm = card(QStringLiteral("confirm-session-card"));
        ASSERT_TRUE(confirm->isVisible());
        EXPECT_GT(confirm->height(), 0);
        for (QLabel* label : confirm->findChildren<QLabel*>()) {
            // Labels without text have nothing that could be cut off, so they are left out.
            if (label->text().isEmpty())
                continue;
            EXPECT_TRUE(label->isVisible());
            EXPECT_TRUE(confirm->rect().contains(label->geometry())) << label->text().toStdString();
            // A label that wraps needs more height the narrower it gets, so the height for its
            // present width is asked for. Where that gives no positive value, the size hint
            // decides.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()) > 0 ? label->heightForWidth(label->width())
                                                                                  : label->sizeHint().height())
                << label->text().toStdString();
        }
        // Nothing of the card is hidden by a graphics effect around it.
        for (QWidget* w = confirm; w && w != list; w = w->parentWidget())
            EXPECT_EQ(w->graphicsEffect(), nullptr);
    }
}
