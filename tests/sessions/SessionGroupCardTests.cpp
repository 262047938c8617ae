/*
 * Drives the card for one working group through its widgets and checks what reaches the host's
 * session plan. The fixture looks groups up by index, so a test adds or sets its groups before it
 * makes a card. Taps, chips and buttons write to the host, and after a change of host data
 * settle() runs before the refreshed rows or button texts are read. The last test replaces the
 * scripted steps by seeded random ones and compares the rows held by the model with rows computed
 * anew.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "SessionsTestSupport.h"
#include "sessions/SessionGroupCard.h"

using namespace corvexa;
using namespace corvexa::testing;

// Keeps the cards and their model testers until the end of the test, so a test can hold several
// plain card pointers at once, as the edit test does with one card for each of two groups.
class GroupCardTest : public SessionsTest {
protected:
    // A card for the working group at `index`, shown so clicks reach it.
    SessionGroupCard* card(int index, std::optional<QUuid> edited = std::nullopt)
    {
        // at(index) needs the group to exist already. The callback reports the id of the session
        // under edit, whose stored members do not count as taken; the default nullopt exempts no
        // session.
        auto* c = new SessionGroupCard(host(), dialogs(), host().sessionPlan().groups().at(index),
                                       [edited] { return edited; });
        // The fixture owns the card from here; callers get a plain pointer that stays valid until
        // TearDown().
        owned_.emplace_back(c);
        c->resize(520, 600);
        c->show();
        // The tester checks the model's structure now and again on its later change signals, so it
        // follows the model through every step a test takes.
        testers_.emplace_back(std::make_unique<QAbstractItemModelTester>(c->model()));
        return c;
    }
    // Reads the host's plan and not the card, so an expectation on it shows that a tap was really
    // written. Callers compare whole lists, which makes the order of members part of what is
    // tested.
    QList<QUuid> members(int index) { return host().sessionPlan().groups().at(index).athleteIDs; }
    // Clicks the row of the athlete in the card's list.
    void tapRow(SessionGroupCard* c, const QUuid& athlete)
    {
        // visualRect() needs a laid out view, which is why card() sizes and shows the card first.
        // The click goes to the viewport because that is the widget in which an item view receives
        // its mouse events.
        auto* list = c->findChild<QListView*>(QStringLiteral("athlete-list"));
        const int row = c->model()->indexOf(athlete);
        // A failed ASSERT returns from this helper only: the failure is recorded, and the calling
        // test carries on with its next line.
        ASSERT_GE(row, 0);
        const QRect rect = list->visualRect(c->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    // A hidden or unknown athlete yields a default-constructed row and no failure. Tests about
    // absence ask indexOf() for -1 instead.
    AthleteAssignRow rowOf(SessionGroupCard* c, const QUuid& athlete)
    {
        const int row = c->model()->indexOf(athlete);
        return row >= 0 ? c->model()->row(row) : AthleteAssignRow{};
    }

    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
    std::vector<std::unique_ptr<SessionGroupCard>> owned_;
    // The testers go first, while the models they watch still exist, then the cards, and last the
    // base fixture that supplies the host and dialogs the cards were built on. Left to the
    // members' own destruction, the cards would go before the testers.
    void TearDown() override
    {
        testers_.clear();
        owned_.clear();
        SessionsTest::TearDown();
    }
};

TEST_F(GroupCardTest, ChipsShowTheGroupsEventAndSetIt)
{
    host().addGroup();
    SessionGroupCard* c = card(0);
    const QStringList chips{QStringLiteral("event-chip-vault"), QStringLiteral("event-chip-bars"),
                            QStringLiteral("event-chip-beam"), QStringLiteral("event-chip-floor")};
    for (const QString& name : chips) {
        auto* chip = child<QPushButton>(c, name);
        ASSERT_NE(chip, nullptr) << name.toStdString();
        EXPECT_FALSE(chip->isChecked()); // an unassigned group highlights nothing
    }
    EXPECT_EQ(child<QPushButton>(c, QStringLiteral("event-chip-vault"))->text(), QStringLiteral("VAULT"));

    // No settle() stands between the click and the checks, so the chip has to write the event and
    // update the highlight during the click itself.
    QTest::mouseClick(child<QPushButton>(c, QStringLiteral("event-chip-beam")), Qt::LeftButton);
    EXPECT_EQ(host().sessionPlan().groups().at(0).currentEvent, EventType::beam);
    EXPECT_TRUE(child<QPushButton>(c, QStringLiteral("event-chip-beam"))->isChecked());
    EXPECT_FALSE(child<QPushButton>(c, QStringLiteral("event-chip-vault"))->isChecked());
    // Tapping the highlighted chip keeps it (no way back to unassigned).
    QTest::mouseClick(child<QPushButton>(c, QStringLiteral("event-chip-beam")), Qt::LeftButton);
    EXPECT_TRUE(child<QPushButton>(c, QStringLiteral("event-chip-beam"))->isChecked());
    EXPECT_EQ(host().sessionPlan().groups().at(0).currentEvent, EventType::beam);
}

// allAround alone gives the card no event to offer as a chip, so it falls back to the six events
// of the meet's program.
TEST_F(GroupCardTest, AMeetWithoutScoringEventsOffersItsProgramsEvents)
{
    Meet meet = host().meet();
    meet.program = GymnasticsProgram::mag;
    meet.events = {EventType::allAround};
    host().setMeet(meet);
    host().addGroup();
    SessionGroupCard* c = card(0);
    QStringList texts;
    // findChildren() lists siblings in the order they were added, so the comparison below covers
    // the order of the chips as well as their texts.
    for (auto* chip : c->findChild<QWidget*>(QStringLiteral("event-chips"))->findChildren<QPushButton*>())
        texts.push_back(chip->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("FLOOR"), QStringLiteral("POMMEL"), QStringLiteral("RINGS"),
                                  QStringLiteral("VAULT"), QStringLiteral("P-BARS"), QStringLiteral("HIGH BAR")}));
}

TEST_F(GroupCardTest, AnAthleteOfAnotherOpenSessionIsMarkedAndRefused)
{
    // Cleo (index 2) is held by a stored session, Bea (index 1) only by a working group. Only the
    // first of these counts as standing in another session.
    storeSessions({session(QStringLiteral("Session 1"), {group(QStringLiteral("G"), {id(2)}, EventType::vault)})});
    host().addGroup();
    host().addGroup();
    host().moveAthleteToGroup(id(1), host().sessionPlan().groups().at(1).id); // Bea stands in the other working group
    SessionGroupCard* c = card(0);

    EXPECT_TRUE(rowOf(c, id(2)).isAlreadyInOtherSession);
    EXPECT_FALSE(rowOf(c, id(1)).isAlreadyInOtherSession); // a working group is no session

    // The refused tap gives exactly one notice and leaves the group empty.
    tapRow(c, id(2));
    ASSERT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::inform).size(), 1);
    EXPECT_EQ(dialogs().requests().last().title, QStringLiteral("Athlete already in another session"));
    EXPECT_EQ(dialogs().requests().last().text,
              QStringLiteral("This athlete is already assigned to another active or planned session."));
    EXPECT_TRUE(members(0).isEmpty());

    // A tap moves Bea here from the other group; a second tap takes her out.
    tapRow(c, id(1));
    EXPECT_EQ(members(0), QList<QUuid>{id(1)});
    EXPECT_TRUE(members(1).isEmpty());
    EXPECT_TRUE(rowOf(c, id(1)).isAssigned);
    tapRow(c, id(1));
    EXPECT_TRUE(members(0).isEmpty());

    // A completed session holds nobody.
    QList<MeetSession> sessions = host().sessionPlan().sessions();
    // The status is changed in a copy of the list, which is then handed back whole; the card sees
    // the change through setSessions().
    sessions.first().status = SessionStatus::completed;
    host().setSessions(sessions);
    settle();
    EXPECT_FALSE(rowOf(c, id(2)).isAlreadyInOtherSession);
    tapRow(c, id(2));
    EXPECT_EQ(members(0), QList<QUuid>{id(2)});
}

TEST_F(GroupCardTest, FiltersAndSelectFiltered)
{
    // Where the athletes stand, by index: 0 Ada is free, 1 Bea is in Session 1, 2 Cleo is free, 3
    // Dana is in the second working group. The expected members and labels below follow from this.
    storeSessions({session(QStringLiteral("Session 1"), {group(QStringLiteral("G"), {id(1)}, EventType::vault)})});
    host().addGroup();
    host().addGroup();
    host().moveAthleteToGroup(id(3), host().sessionPlan().groups().at(1).id);
    SessionGroupCard* c = card(0);

    // Each value once, sorted, the empty club an option of its own.
    auto* club = child<QComboBox>(c, QStringLiteral("club-filter"));
    // The later setCurrentIndex() calls on this box rely on this order: 0 is no filter, 1 the
    // empty club, 2 Northside, 3 Riverside.
    QStringList clubs;
    for (int i = 0; i < club->count(); ++i)
        clubs.push_back(club->itemText(i));
    EXPECT_EQ(clubs, (QStringList{QStringLiteral("All Clubs"), QString(), QStringLiteral("Northside"),
                                  QStringLiteral("Riverside")}));
    auto* level = child<QComboBox>(c, QStringLiteral("level-filter"));
    EXPECT_EQ(level->count(), 3);

    // Northside: Ada (free) and Bea (in Session 1).
    club->setCurrentIndex(2);
    EXPECT_EQ(c->clubFilter(), QStringLiteral("Northside"));
    auto* select = child<QPushButton>(c, QStringLiteral("select-filtered-button"));
    EXPECT_EQ(select->text(), QStringLiteral("Select Filtered"));
    QTest::mouseClick(select, Qt::LeftButton);
    settle();
    EXPECT_EQ(members(0), QList<QUuid>{id(0)}); // Bea skipped, without an alert
    EXPECT_TRUE(dialogs().requests().isEmpty());
    // The label turns to Deselect only when every athlete shown is in this group, so one who is
    // shown but cannot be added keeps it on Select.
    EXPECT_EQ(select->text(), QStringLiteral("Select Filtered")); // Bea is still outside

    // "Unassigned only" hides Bea but keeps athletes of other working groups.
    QTest::mouseClick(child<QCheckBox>(c, QStringLiteral("unassigned-only")), Qt::LeftButton);
    EXPECT_TRUE(c->showOnlyUnassigned());
    EXPECT_EQ(c->model()->indexOf(id(1)), -1);
    // With Bea hidden, Ada is the only Northside row left, and she is already a member. The
    // members did not change, only the rows the label is judged by.
    EXPECT_EQ(select->text(), QStringLiteral("Deselect Filtered"));
    club->setCurrentIndex(0);
    EXPECT_NE(c->model()->indexOf(id(3)), -1); // Dana stands in the other working group: still listed

    // Level 4 and no club: Dana alone; selecting moves her over; deselecting takes out exactly her.
    level->setCurrentIndex(level->findText(QStringLiteral("Level 4")));
    club->setCurrentIndex(1);
    EXPECT_EQ(c->filteredAthletes().size(), 1);
    QTest::mouseClick(select, Qt::LeftButton);
    settle();
    // Dana is appended after Ada and leaves the other group in the same action, since an athlete
    // stands in at most one working group.
    EXPECT_EQ(members(0), (QList<QUuid>{id(0), id(3)}));
    EXPECT_TRUE(members(1).isEmpty());
    EXPECT_EQ(select->text(), QStringLiteral("Deselect Filtered"));
    // Ada is a member too, but the filter does not show her, so Deselect must not touch her.
    QTest::mouseClick(select, Qt::LeftButton);
    settle();
    EXPECT_EQ(members(0), QList<QUuid>{id(0)});

    // A filter that leaves nobody disables the button.
    level->setCurrentIndex(level->findText(QStringLiteral("Level 5")));
    // Level 5 is combined with the empty club still chosen above. The filters narrow the list
    // together, and no athlete meets both.
    EXPECT_TRUE(c->filteredAthletes().isEmpty());
    EXPECT_FALSE(select->isEnabled());
}

TEST_F(GroupCardTest, SelectFilteredOverEveryoneIsOneChangeOfTheGroups)
{
    host().addGroup();
    host().addGroup();
    host().moveAthleteToGroup(id(2), host().sessionPlan().groups().at(1).id);
    host().moveAthleteToGroup(id(1), host().sessionPlan().groups().at(0).id);
    SessionGroupCard* c = card(0);
    auto* select = child<QPushButton>(c, QStringLiteral("select-filtered-button"));
    // The spy is made after the setup moves, so it counts only what the button causes. One click
    // brings in Ada, Cleo and Dana, and a single signal is expected for the three.
    QSignalSpy changes(&host(), &HostController::persistentGroupsChanged);

    // Everyone in, in roster order after those already in; Cleo leaves the other group.
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_EQ(changes.size(), 1);
    // Bea was in first and keeps her place. Ada, Cleo and Dana follow, which is the roster order
    // with Bea left out.
    EXPECT_EQ(members(0), (QList<QUuid>{id(1), id(0), id(2), id(3)}));
    EXPECT_TRUE(members(1).isEmpty());
    settle();
    EXPECT_EQ(select->text(), QStringLiteral("Deselect Filtered"));

    // And everyone out again, in one change too.
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(members(0).isEmpty());
}

TEST_F(GroupCardTest, DuringAnEditTheSessionsOwnAthletesCanBeTakenOutAndPutBack)
{
    const PersistentGroup g1 = group(QStringLiteral("Group 1"), {id(0), id(1)}, EventType::vault);
    const PersistentGroup g2 = group(QStringLiteral("Group 2"), {id(2)}, EventType::bars);
    const MeetSession edited = session(QStringLiteral("Session 1"), {g1, g2});
    const MeetSession other = session(QStringLiteral("Session 2"), {group(QStringLiteral("G"), {id(3)}, EventType::beam)});
    storeSessions({edited, other});
    // The groups are loaded with their stored ids, so Ada, Bea and Cleo now stand both in the
    // stored Session 1 and in the working groups.
    host().setPersistentGroups(edited.groups);
    SessionGroupCard* c1 = card(0, edited.id);
    SessionGroupCard* c2 = card(1, edited.id);

    EXPECT_FALSE(rowOf(c2, id(0)).isAlreadyInOtherSession);
    EXPECT_TRUE(rowOf(c2, id(3)).isAlreadyInOtherSession); // another session still counts
    // The stored session still lists Bea after this tap. Without the exemption for the edited
    // session, the tap in the second card would be refused with a notice.
    tapRow(c1, id(1)); // out
    EXPECT_EQ(members(0), QList<QUuid>{id(0)});
    tapRow(c2, id(1)); // back in, in the other group
    EXPECT_EQ(members(1), (QList<QUuid>{id(2), id(1)}));
    EXPECT_TRUE(dialogs().requests().isEmpty());
    // Unassigned means not held by another open session, the edited one left aside. Ada stays
    // listed although she is in a working group, while Dana of Session 2 goes.
    c2->setShowOnlyUnassigned(true);
    EXPECT_NE(c2->model()->indexOf(id(0)), -1);
    EXPECT_EQ(c2->model()->indexOf(id(3)), -1);
}

TEST_F(GroupCardTest, DeleteGroupAsksFirst)
{
    host().addGroup();
    host().addGroup();
    host().moveAthleteToGroup(id(0), host().sessionPlan().groups().at(0).id);
    SessionGroupCard* c = card(0);
    // Taken before the deletion, because the surviving group moves from index 1 to index 0.
    const QUuid second = host().sessionPlan().groups().at(1).id;

    // The answer has to be scripted before the click, as the question is answered during it. The
    // number is an index into the buttons: 0 is Cancel, 1 is Delete Group.
    dialogs().answerAsk(0); // Cancel
    QTest::mouseClick(child<QToolButton>(c, QStringLiteral("delete-group-button")), Qt::LeftButton);
    EXPECT_EQ(host().sessionPlan().groups().size(), 2);
    EXPECT_EQ(dialogs().requests().last().title, QStringLiteral("Delete this group?"));
    EXPECT_EQ(dialogs().requests().last().buttons,
              (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete Group")}));

    dialogs().answerAsk(1);
    QTest::mouseClick(child<QToolButton>(c, QStringLiteral("delete-group-button")), Qt::LeftButton);
    ASSERT_EQ(host().sessionPlan().groups().size(), 1);
    EXPECT_EQ(host().sessionPlan().groups().first().id, second);
    // The remaining group keeps its name and is not renumbered to Group 1.
    EXPECT_EQ(host().sessionPlan().groups().first().name, QStringLiteral("Group 2"));
}

TEST_F(GroupCardTest, RowsShowBibNameAndDetails)
{
    host().addGroup();
    SessionGroupCard* c = card(0);
    EXPECT_EQ(c->model()->rowCount(), 4);
    EXPECT_EQ(rowOf(c, id(0)).athlete.bibNumber, 101);
    EXPECT_FALSE(rowOf(c, id(2)).athlete.bibNumber.has_value());
    // The delegate draws every row without trouble, bib or none.
    const QPixmap picture = c->grab();
    EXPECT_FALSE(picture.isNull());
    // A roster change reaches the card.
    QList<Athlete> athletes = host().roster().athletes();
    athletes.removeAt(3);
    host().setAthletes(athletes);
    settle();
    EXPECT_EQ(c->model()->rowCount(), 3);
    // Before the removal there were four options: all clubs, the empty one, Northside and
    // Riverside.
    EXPECT_EQ(child<QComboBox>(c, QStringLiteral("club-filter"))->count(), 3); // the empty club went with Dana
}

// Random turns of changes (members moved between the working groups, the
// filters, the other sessions, the roster renamed, grown and shrunk): after
// each, the rows the card's model keeps are the rows made afresh from the
// host, and each athlete is found in its row.
TEST_F(GroupCardTest, TheRowsKeptAgreeWithTheRowsMadeAfreshAfterRandomTurns)
{
    host().addGroup();
    host().addGroup();
    SessionGroupCard* c = card(0);
    // The fixed seed gives the same draws on every run of a build, so a failing turn can be
    // repeated. Adding or removing a draw changes the turns after it.
    QRandomGenerator random(8023);
    // Eastside belongs to nobody at the start, so a filter can name a club without athletes until
    // a later turn brings one in.
    const QStringList clubs{QStringLiteral("Northside"), QStringLiteral("Riverside"), QString(), QStringLiteral("Eastside")};
    const QStringList levels{QStringLiteral("Level 4"), QStringLiteral("Level 5"), QStringLiteral("Level 6")};
    // Keeps added athletes apart: the first is New1 with bib 201, the second New2 with bib 202.
    int added = 0;
    for (int turn = 0; turn < 150; ++turn) {
        const QList<Athlete> athletes = host().roster().athletes();
        const QList<PersistentGroup> groups = host().sessionPlan().groups();
        // Moves have two of the seven values and so come up about twice as often as each other
        // kind of turn.
        switch (random.bounded(7)) {
        case 0:
        case 1:
            // Group 0 is the card's own, so a move may bring an athlete in, take one out, or name
            // the group the athlete is already in.
            if (!athletes.isEmpty() && groups.size() >= 2)
                host().moveAthleteToGroup(athletes.at(random.bounded(int(athletes.size()))).id,
                                          groups.at(random.bounded(2)).id);
            break;
        case 2:
            // One draw in three clears the filter. The empty string among the clubs is a real
            // filter value and differs from nullopt, which means no filter.
            c->setClubFilter(random.bounded(3) == 0 ? std::nullopt
                                                    : std::optional<QString>(clubs.at(random.bounded(int(clubs.size())))));
            break;
        case 3:
            c->setLevelFilter(random.bounded(3) == 0
                                  ? std::nullopt
                                  : std::optional<QString>(levels.at(random.bounded(int(levels.size())))));
            break;
        case 4:
            c->setShowOnlyUnassigned(!c->showOnlyUnassigned());
            break;
        case 5: {
            // Each athlete joins the other session with a chance of one in three, whatever group
            // they stand in. setSessions() replaces the list, so the marks of an earlier turn must
            // disappear.
            QList<QUuid> ids;
            for (const Athlete& athlete : athletes)
                if (random.bounded(3) == 0)
                    ids.push_back(athlete.id);
            QList<MeetSession> sessions{session(QStringLiteral("Other"), {group(QStringLiteral("G"), ids, EventType::vault)})};
            // A completed session holds nobody, so the same ids must then leave no row marked.
            if (random.bounded(2) == 0)
                sessions.first().status = SessionStatus::completed;
            host().setSessions(sessions);
            break;
        }
        case 6: {
            QList<Athlete> next = athletes;
            const int what = random.bounded(3);
            if (what == 0 && !next.isEmpty()) {
                // The id stays while name and club change, so the row needs new content and may
                // also enter or leave the club filter.
                Athlete& renamed = next[random.bounded(int(next.size()))];
                renamed.firstName += QStringLiteral("x");
                renamed.club = clubs.at(random.bounded(int(clubs.size())));
            } else if (what == 1 || next.size() < 2) {
                // A removal drawn for a roster of one ends up here as well, so the roster never
                // becomes empty. bounded() excludes its upper limit, hence the + 1 that also
                // allows adding at the end.
                ++added;
                next.insert(random.bounded(int(next.size()) + 1),
                            rosterAthlete(QStringLiteral("New%1").arg(added), QStringLiteral("Added"),
                                          clubs.at(random.bounded(int(clubs.size()))),
                                          levels.at(random.bounded(int(levels.size()))), 200 + added));
            } else {
                next.removeAt(random.bounded(int(next.size())));
            }
            host().setAthletes(next);
            break;
        }
        }
        settle();
        SCOPED_TRACE(turn);
        const QList<AthleteAssignRow> afresh = c->rows();
        ASSERT_EQ(c->model()->rowCount(), afresh.size());
        ASSERT_EQ(c->model()->rows(), afresh);
        // tapRow() and rowOf() depend on this lookup, which must follow when an insertion or
        // removal shifts the rows below it.
        for (int i = 0; i < afresh.size(); ++i)
            ASSERT_EQ(c->model()->indexOf(afresh.at(i).id), i);
        auto* select = child<QPushButton>(c, QStringLiteral("select-filtered-button"));
        ASSERT_EQ(select->isEnabled(), !afresh.isEmpty());
        // With no rows shown, "all assigned" could hold trivially, so the label must read Deselect
        // only when there is at least one row.
        ASSERT_EQ(select->text() == QStringLiteral("Deselect Filtered"), !afresh.isEmpty() && c->allFilteredAssigned());
    }
}
