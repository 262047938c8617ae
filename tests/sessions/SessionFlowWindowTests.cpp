/*
 * Runs the session flow window against a real host, from opening to "Done" or closing. Two ways in
 * are covered: show() starts or continues a new session, and openForEditing() loads a stored one.
 * The sheet edits the host's working groups directly, while the name and start time reach the host
 * when "Done" is accepted. For a new session "Done" leaves these as pending values; for an edited
 * one it writes them into the stored session and clears them. Tests set up host state first, open
 * the flow, act on the sheet's widgets, then read the host.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "SessionsTestSupport.h"
#include "sessions/SessionFlowSheetView.h"
#include "sessions/SessionGroupCard.h"
#include "sessions/SessionRules.h"

using namespace corvexa;
using namespace corvexa::testing;

// Shortcuts to the flow's current window and sheet. Closing the window drops its sheet, so sheet()
// has to be asked again after a reopening and may be null.
class FlowWindowTest : public SessionsTest {
protected:
    SessionFlowWindow* window() { return flow().window(); }
    SessionFlowSheetView* sheet() { return window() ? window()->sheet() : nullptr; }
    // ASSERT_NE needs a void function and returns from this helper alone; the calling test goes on
    // after a failure here.
    void pressDone()
    {
        ASSERT_NE(sheet(), nullptr);
        QTest::mouseClick(child<QPushButton>(sheet(), QStringLiteral("done-button")), Qt::LeftButton);
    }
    // "Done" refuses while a group lacks an event, so tests that add groups and want to close that
    // way call this first.
    void giveEveryGroupAnEvent(EventType event = EventType::vault)
    {
        for (const PersistentGroup& g : host().sessionPlan().groups())
            host().setGroupEvent(g.id, event);
    }
    // Asks the window registry, because the window object outlives its closing and a non-null
    // window() does not mean it is open.
    bool isOpen() { return ctx().windows.isOpen(SessionFlowWindowController::kWindowID); }
};

TEST_F(FlowWindowTest, TheWindowFloatsAndOneIsOpenAtATime)
{
    flow().show(host());
    ASSERT_TRUE(isOpen());
    SessionFlowWindow* first = window();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Session Flow"));
    EXPECT_EQ(first->size(), QSize(900, 700));
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(first->objectName(), QStringLiteral("session-flow"));
    SessionFlowSheetView* firstSheet = sheet();

    // A second show brings the same window, and the same sheet, forward.
    QTest::mouseClick(child<QPushButton>(sheet(), QStringLiteral("add-group-button")), Qt::LeftButton);
    flow().show(host());
    EXPECT_EQ(window(), first);
    EXPECT_EQ(sheet(), firstSheet);
    // With nothing pending, a newly started flow would have emptied the groups. The one just added
    // survives, so the second show() did not start over.
    EXPECT_EQ(host().sessionPlan().groups().size(), 1);
    EXPECT_EQ(ctx().windows.findChildren<SessionFlowWindowController*>().size(), 1);

    // "Done" closes it, and its sheet goes with it: a closed flow no longer
    // follows the host's groups (a session deployed later makes no cards).
    giveEveryGroupAnEvent();
    // QPointer turns null when its object is deleted, so the end of the sheet can be observed
    // without touching freed memory.
    const QPointer<SessionFlowSheetView> closing(firstSheet);
    pressDone();
    EXPECT_FALSE(isOpen());
    // The sheet may be deleted after the click has returned, so the test waits for it while events
    // run.
    EXPECT_TRUE(waitUntil([&] { return closing.isNull(); }));
    EXPECT_EQ(first->sheet(), nullptr);
    // A sheet still listening to the host would build a card for this group.
    host().addGroup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->findChildren<SessionGroupCard*>().isEmpty());

    // Opened again, it has a fresh sheet.
    flow().show(host());
    EXPECT_EQ(window(), first);
    ASSERT_NE(sheet(), nullptr);
}

TEST_F(FlowWindowTest, DoneRefusesGroupsWithoutAnEventThenHandsOverTheSession)
{
    flow().show(host());
    auto* add = child<QPushButton>(sheet(), QStringLiteral("add-group-button"));
    auto* count = child<QLabel>(sheet(), QStringLiteral("group-count"));
    EXPECT_EQ(count->text(), QStringLiteral("0 grupos"));
    EXPECT_TRUE(child<QWidget>(sheet(), QStringLiteral("no-groups"))->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    EXPECT_EQ(count->text(), QStringLiteral("2 grupos"));
    ASSERT_EQ(sheet()->cards().size(), 2);
    EXPECT_FALSE(child<QWidget>(sheet(), QStringLiteral("no-groups"))->isVisible());

    // The trailing space is deliberate: the name must reach the host untrimmed.
    QTest::keyClicks(child<QLineEdit>(sheet(), QStringLiteral("session-name-field")), QStringLiteral("Morning "));
    // The half second shows that the start time is passed on without rounding.
    sheet()->setSessionStartTime(Date(760000000.5));
    // One of the two groups gets an event, so the first "Done" must still be refused.
    QTest::mouseClick(child<QPushButton>(sheet()->cards().at(0), QStringLiteral("event-chip-bars")), Qt::LeftButton);
    pressDone();
    ASSERT_EQ(dialogs().requests().size(), 1);
    EXPECT_EQ(dialogs().requests().last().title, QStringLiteral("Missing Event"));
    EXPECT_EQ(dialogs().requests().last().text,
              QStringLiteral("You must assign every group to an event before continuing."));
    EXPECT_TRUE(isOpen());
    // A refused "Done" writes nothing: name and start stay unset on the host and the window stays
    // open for correction.
    EXPECT_EQ(host().currentEditingSessionName(), QString());
    EXPECT_FALSE(host().currentSessionStartTime().has_value());

    QTest::mouseClick(child<QPushButton>(sheet()->cards().at(1), QStringLiteral("event-chip-floor")), Qt::LeftButton);
    pressDone();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(host().currentEditingSessionName(), QStringLiteral("Morning ")); // as typed
    EXPECT_EQ(host().currentSessionStartTime(), Date(760000000.5));
    EXPECT_EQ(host().sessionPlan().groups().size(), 2);

    // Opening again continues the pending session.
    flow().show(host());
    // The handed-over start time marks the session as pending, so this show() keeps the groups
    // instead of clearing them.
    EXPECT_EQ(host().sessionPlan().groups().size(), 2);
    EXPECT_EQ(sheet()->sessionName(), QStringLiteral("Morning "));
    EXPECT_EQ(sheet()->sessionStartTime(), Date(760000000.5));
    EXPECT_EQ(sheet()->cards().size(), 2);
}

// A new flow starts from no groups, unless a session is pending, or one is
// deployed: then the flow edits that session, named in the sheet.
TEST_F(FlowWindowTest, ANewFlowStartsEmptyUnlessSomethingIsPendingOrRunning)
{
    // Every case begins with one group on the host; keepsGroups says whether it is still there
    // after show().
    struct Case {
        const char* what;
        bool pendingStart;
        bool active;
        bool keepsGroups;
        QString name;
    };
    for (const Case& c : {Case{"nothing pending", false, false, false, QString()},
                          Case{"start pending", true, false, true, QString()},
                          Case{"a session running", false, true, true, QStringLiteral("Live")}}) {
        SCOPED_TRACE(c.what);
        // A deployed session would stay active into the next round and change its outcome, so the
        // running case has to come last.
        ASSERT_FALSE(host().sessionPlan().activeID().has_value()) << "only the last case deploys a session";
        host().setSessions({});
        host().setCurrentEditingSessionName(QString());
        // A start time alone, without a name, is enough to make a session count as pending.
        host().setCurrentSessionStartTime(c.pendingStart ? std::optional<Date>(Date(7e8)) : std::nullopt);
        host().setPersistentGroups({group(QStringLiteral("Group 1"), {id(0)}, EventType::vault)});
        if (c.active) {
            storeSessions({session(QStringLiteral("Live"), host().sessionPlan().groups())});
            host().activateSession(host().sessionPlan().sessions().first().id);
        }
        flow().show(host());
        EXPECT_EQ(host().sessionPlan().groups().size(), c.keepsGroups ? 1 : 0);
        EXPECT_EQ(sheet()->cards().size(), c.keepsGroups ? 1 : 0);
        EXPECT_EQ(sheet()->sessionName(), c.name);
        EXPECT_EQ(sheet()->findChild<QWidget*>(QStringLiteral("running-session-note"))->isVisible(), c.active);
        // show() turns into an edit when a session is running: the flow then carries that
        // session's id, and its name is in the sheet.
        EXPECT_EQ(flow().editingSessionID().has_value(), c.active);
        if (c.pendingStart) {
            EXPECT_EQ(sheet()->sessionStartTime(), Date(7e8));
        }
        // Closing a new-session window without "Done" keeps what was pending.
        ctx().windows.close(SessionFlowWindowController::kWindowID);
        EXPECT_EQ(host().currentSessionStartTime().has_value(), c.pendingStart);
    }
}

// Takes one stored session through the different ends of an edit. Each round resets the host,
// stores the edited session beside a second one, opens the flow, makes the same changes and then
// finishes as the case says. Whatever the ending, the flow must stop editing and leave no pending
// name or start behind.
TEST_F(FlowWindowTest, EditingFlows)
{
    const PersistentGroup g1 = group(QStringLiteral("Group 1"), {id(0), id(1)}, EventType::vault);
    const PersistentGroup g2 = group(QStringLiteral("Group 2"), {id(2)}, EventType::bars);

    struct Case {
        const char* what;
        SessionStatus status; // of the session opened
        bool otherActive;     // another session is running
        bool deleteMeanwhile;
        bool closeInsteadOfDone;
    };
    const QList<Case> cases{
        {"planned, done", SessionStatus::planned, false, false, false},
        {"active, done", SessionStatus::active, false, false, false},
        {"deleted meanwhile", SessionStatus::planned, false, true, false},
        {"closed without done", SessionStatus::planned, false, false, true},
        {"planned while another runs", SessionStatus::planned, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host().setPersistentGroups({});
        host().setCurrentEditingSessionName(QString());
        host().setCurrentSessionStartTime(std::nullopt);
        MeetSession edited = session(QStringLiteral("Session 1"), {g1, g2}, SessionStatus::planned, Date(7.1e8));
        MeetSession running = session(QStringLiteral("Session 2"), {group(QStringLiteral("G"), {id(3)}, EventType::beam)});
        storeSessions({edited, running});
        if (c.status == SessionStatus::active)
            host().activateSession(edited.id);
        if (c.otherActive)
            host().activateSession(running.id);
        // Taken after any activation, so a refused edit can be compared with the state just before
        // it.
        const QList<MeetSession> before = host().sessionPlan().sessions();
        const QList<PersistentGroup> liveGroups = host().sessionPlan().groups();
        // Activating changes the stored session, so the copy made earlier is replaced by the
        // current one before it is opened.
        edited = *storedSession(host(), edited.id);

        flow().openForEditing(edited, host());
        // A planned session cannot be edited while another one runs, since its groups would
        // replace the live ones. The call must leave the stored sessions and pending values alone,
        // and there is no window to go on with.
        if (c.otherActive) {
            EXPECT_FALSE(isOpen());
            EXPECT_TRUE(sameSessions(host().sessionPlan().sessions(), before));
            EXPECT_EQ(host().currentEditingSessionName(), QString());
            EXPECT_FALSE(flow().isEditingFlow());
            continue;
        }
        ASSERT_TRUE(isOpen());
        EXPECT_TRUE(flow().isEditingFlow());
        EXPECT_EQ(host().currentEditingSessionName(), QStringLiteral("Session 1"));
        EXPECT_EQ(host().currentSessionStartTime(), Date(7.1e8));
        EXPECT_EQ(sheet()->sessionName(), QStringLiteral("Session 1"));
        if (c.status == SessionStatus::active) {
            // For the running session the host's groups are already the ones to edit, so opening
            // must not reload them.
            EXPECT_EQ(host().sessionPlan().groups(), liveGroups); // the live groups as they are
        } else {
            EXPECT_EQ(host().sessionPlan().groups(), (QList<PersistentGroup>{g1, g2}));
        }

        // Bea leaves group 1; Dana, of the other open session, is refused.
        SessionGroupCard* first = sheet()->cards().at(0);
        // Toggling a member removes it: group 1 goes from athletes 0 and 1 to athlete 0.
        first->toggleAthlete(id(1));
        first->toggleAthlete(id(3));
        // The refusal is the one message expected; the removal before it raises none.
        EXPECT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::inform).size(), 1);
        dialogs().clear();
        child<QLineEdit>(sheet(), QStringLiteral("session-name-field"))->setText(QStringLiteral("Renamed"));

        // The session vanishes while its sheet is open. The later "Done" must close the flow
        // without bringing it back.
        if (c.deleteMeanwhile)
            host().deleteSession(edited.id);
        if (c.closeInsteadOfDone) {
            window()->close();
        } else {
            pressDone();
        }
        EXPECT_FALSE(isOpen());
        // Both closing paths must end the edit, or the next show() would start with leftovers of
        // this session.
        EXPECT_FALSE(flow().isEditingFlow());
        EXPECT_FALSE(flow().editingSessionID().has_value());
        EXPECT_EQ(host().currentEditingSessionName(), QString());
        EXPECT_FALSE(host().currentSessionStartTime().has_value());

        const auto stored = storedSession(host(), edited.id);
        if (c.deleteMeanwhile) {
            EXPECT_FALSE(stored.has_value());
            // The other session is left, so the deletion took one and "Done" added none.
            EXPECT_EQ(host().sessionPlan().sessions().size(), 1);
            continue;
        }
        ASSERT_TRUE(stored.has_value());
        if (c.closeInsteadOfDone) {
            // Name, groups and start reach the stored session through "Done", so the renaming is
            // lost here although the athlete's removal shows in the working groups.
            EXPECT_TRUE(sameSessions({*stored}, {edited})); // unchanged; the working groups keep the edit
            EXPECT_EQ(host().sessionPlan().groups().at(0).athleteIDs, QList<QUuid>{id(0)});
            continue;
        }
        EXPECT_EQ(stored->name, QStringLiteral("Renamed"));
        EXPECT_EQ(stored->status, c.status); // the running session stays active
        EXPECT_EQ(stored->groups.at(0).athleteIDs, QList<QUuid>{id(0)});
        // The session's own athlete list is rebuilt from its groups: {0} and {2} give {0, 2}.
        EXPECT_EQ(stored->athleteIDs, (QList<QUuid>{id(0), id(2)})); // Bea left the session
        EXPECT_EQ(stored->startTime, Date(7.1e8));
        // Having left the session, the athlete no longer counts as taken and can join another one.
        EXPECT_FALSE(host().isAthleteInOpenSession(id(1)));
        if (c.status == SessionStatus::active) {
            EXPECT_EQ(host().sessionPlan().activeID(), edited.id);
        }
    }
}

// The order inside openForEditing() matters: closing the old window clears the pending name and
// start, so the new values must be set after that or the fresh sheet would open empty.
TEST_F(FlowWindowTest, EditingWhileAFlowIsOpenClosesItFirst)
{
    const MeetSession planned = session(QStringLiteral("Session 1"), {group(QStringLiteral("Group 1"), {id(0)}, EventType::vault)});
    storeSessions({planned});
    flow().openForEditing(planned, host());
    SessionFlowSheetView* editSheet = sheet();
    ASSERT_NE(editSheet, nullptr);
    // Another edit of the same session: the open window closes (clearing its
    // pending values), then opens again with a fresh sheet for the edit.
    flow().openForEditing(planned, host());
    EXPECT_TRUE(isOpen());
    // A reused sheet could carry over changes from the abandoned edit.
    EXPECT_NE(sheet(), editSheet);
    EXPECT_TRUE(flow().isEditingFlow());
    EXPECT_EQ(host().currentEditingSessionName(), QStringLiteral("Session 1"));
    child<QLineEdit>(sheet(), QStringLiteral("session-name-field"))->setText(QStringLiteral("Edited"));
    pressDone();
    // The second edit is complete in itself: its "Done" still finds the stored session and renames
    // it.
    EXPECT_EQ(host().sessionPlan().sessions().first().name, QStringLiteral("Edited"));
}

// Athlete 1 is in both groups, {0, 1} and {1, 2}. The result keeps the order of first appearance
// and drops the repeat, giving {0, 1, 2}.
TEST_F(FlowWindowTest, AnEditedSessionListsEachAthleteOnce)
{
    host().setPersistentGroups({group(QStringLiteral("A"), {id(0), id(1)}, EventType::vault),
                                group(QStringLiteral("B"), {id(1), id(2)}, EventType::bars)});
    EXPECT_EQ(athleteIDsOfGroups(host().sessionPlan().groups()), (QList<QUuid>{id(0), id(1), id(2)}));
}

// With no groups there is none without an event, so "Done" goes through without a message, and an
// untouched name field hands over an empty name.
TEST_F(FlowWindowTest, DoneWithNoGroupsHandsOverAnEmptyName)
{
    flow().show(host());
    ASSERT_NE(sheet(), nullptr);
    // Read before "Done", because the sheet goes away with the window. The start it shows by
    // default is handed over even though nobody set it.
    const Date shown = sheet()->sessionStartTime();
    pressDone();
    EXPECT_TRUE(dialogs().requests().isEmpty());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(host().currentEditingSessionName(), QString());
    EXPECT_EQ(host().currentSessionStartTime(), shown);
}
