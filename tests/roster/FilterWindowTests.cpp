/*
 * Tests the athlete filter window from its opening through filtering, selecting and assigning
 * events. The fixture registers the window's factory, and a click on the list's filter button
 * opens it, so the path between the two is covered as well. From then on the tests mix direct
 * calls on the view with clicks on its widgets, and compare the view's answers with its list model
 * and with the athletes stored in the meet. A model tester watches the list model for as long as
 * the test runs. Filters and selection are separate state: narrowing the list hides athletes but
 * leaves them selected.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "RosterTestSupport.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteSelection.h"
#include "roster/ProAthleteFilterView.h"
#include "roster/ProAthleteListModel.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Each test sets its athletes first and then opens the window itself, since SetUp registers the
// factory without opening anything. The tester is held by the fixture so that it goes on checking
// the model through every later change.
class FilterWindowTest : public RosterTest {
protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        ctx().windows.add(QStringLiteral("pro-filters"), [this] { return new ProAthleteFilterView(ctx()); });
    }
    // Opens the window the way the director does: the list's filter button.
    ProAthleteFilterView* openFromFilterButton()
    {
        // The selection and the container are locals that end with this function, so the window
        // must not depend on either of them once it is open. The selection is declared first
        // because the container uses it and is destroyed before it.
        AthleteSelection selection;
        AthleteListContainer container(ctx(), selection);
        QTest::mouseClick(container.findChild<QToolButton*>(QStringLiteral("athlete-filter-button")), Qt::LeftButton);
        auto* view = qobject_cast<ProAthleteFilterView*>(ctx().windows.find(QStringLiteral("pro-filters")));
        if (view) {
            // In Fatal mode a broken model contract, such as rows inserted without the matching
            // begin and end calls, aborts the run at the point where it happens instead of
            // surfacing later as a wrong row count.
            tester_ = std::make_unique<QAbstractItemModelTester>(
                view->findChild<QListView*>(QStringLiteral("filters-list"))->model(),
                QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        return view;
    }
    void TearDown() override
    {
        // The tester goes before the base class tears down its state. As a plain member it would
        // otherwise live until the fixture's destructor, which runs after TearDown.
        tester_.reset();
        RosterTest::TearDown();
    }
    QStringList names(const QList<Athlete>& athletes) const
    {
        QStringList out;
        for (const Athlete& a : athletes)
            out.push_back(a.firstName);
        return out;
    }
    template <class T>
    static T* child(QWidget* root, const char* name)
    {
        return root->findChild<T*>(QString::fromLatin1(name));
    }
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

} // namespace

TEST_F(FilterWindowTest, SearchLevelAndClubNarrowTheRoster)
{
    // The values overlap on purpose. "12" is Ana's number, part of Bea's 112 and part of Cora's
    // club name, while Dana's "level 9" differs from "Level 9" in case alone.
    const QList<Athlete> athletes{
        rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 12, QStringLiteral("Level 9"), QStringLiteral("Stars")),
        rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 112, QStringLiteral("Level 10"), QStringLiteral("Comets")),
        rosterAthlete(QStringLiteral("Cora"), QStringLiteral("Paz"), std::nullopt, QStringLiteral("Level 9"),
                      QStringLiteral("Club 12")),
        rosterAthlete(QStringLiteral("Dana"), QStringLiteral("Lee"), 5, QStringLiteral("level 9"), QStringLiteral("Stars")),
    };
    setAthletes(athletes);
    ProAthleteFilterView* view = openFromFilterButton();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->window()->objectName(), QStringLiteral("pro-filters"));
    EXPECT_EQ(view->filteredAthletes().size(), 4);
    // Plain code-point order: "Level 10" before "Level 9", capitals before small letters.
    EXPECT_EQ(view->levels(), (QStringList{QStringLiteral("Level 10"), QStringLiteral("Level 9"), QStringLiteral("level 9")}));
    auto* level = child<QComboBox>(view, "filters-level");
    // Three distinct levels plus the leading "All" entry make four, so a level sits in the picker
    // one place after its index in levels().
    ASSERT_EQ(level->count(), 4);
    EXPECT_EQ(level->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(level->itemText(1), QStringLiteral("Level 10"));

    struct Case {
        QString search;
        std::optional<QString> level;
        std::optional<QString> club;
        QStringList shown;
    };
    // Text search ignores case and matches parts of names, numbers and clubs. A single blank
    // matches all four athletes because it isn't trimmed away and every joined name contains one.
    // An unset level or club means no restriction, and criteria that are set must all hold: "Level
    // 9" gives Ana and Cora, and adding "Stars" leaves Ana.
    const QList<Case> cases{
        {QStringLiteral("ruiz"), {}, {}, {QStringLiteral("Ana")}},
        {QStringLiteral("STARS"), {}, {}, {QStringLiteral("Ana"), QStringLiteral("Dana")}},
        {QStringLiteral("12"), {}, {}, {QStringLiteral("Ana"), QStringLiteral("Bea"), QStringLiteral("Cora")}},
        {QStringLiteral(" "), {}, {}, {QStringLiteral("Ana"), QStringLiteral("Bea"), QStringLiteral("Cora"), QStringLiteral("Dana")}},
        // The joined names "ana ruiz" and "dana lee" hold "ana "; no last name ends in a blank.
        {QStringLiteral("ana "), {}, {}, {QStringLiteral("Ana"), QStringLiteral("Dana")}},
        {QStringLiteral("ruiz "), {}, {}, {}},
        // The level is not searched, only filtered, and exactly.
        {QStringLiteral("level"), {}, {}, {}},
        {QString(), QStringLiteral("Level 9"), {}, {QStringLiteral("Ana"), QStringLiteral("Cora")}},
        {QString(), QStringLiteral("Level 9"), QStringLiteral("Stars"), {QStringLiteral("Ana")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        // All three criteria are set on every pass, so nothing carries over from the case before.
        view->setSearchText(c.search);
        view->setSelectedLevel(c.level);
        view->setSelectedClub(c.club);
        settle();
        EXPECT_EQ(names(view->filteredAthletes()), c.shown);
        // The row count is checked next to filteredAthletes() to show that the list model follows
        // the same filter, not just the view's own answer.
        EXPECT_EQ(child<QListView>(view, "filters-list")->model()->rowCount(), c.shown.size());
    }

    // A level chosen in its picker; a level no athlete has any longer stays chosen.
    view->setSearchText(QString());
    view->setSelectedClub(std::nullopt);
    settle();
    level->setCurrentIndex(1);
    EXPECT_EQ(view->selectedLevel(), QStringLiteral("Level 10"));
    EXPECT_EQ(names(view->filteredAthletes()), QStringList{QStringLiteral("Bea")});
    // Only Ana at "Level 9" remains, so the chosen "Level 10" matches nobody and the list is
    // empty. The filter isn't dropped silently; choosing "All" at index 0 is what clears it.
    setAthletes({athletes.at(0)});
    settle();
    EXPECT_EQ(view->selectedLevel(), QStringLiteral("Level 10"));
    EXPECT_TRUE(view->filteredAthletes().isEmpty());
    level->setCurrentIndex(0);
    EXPECT_EQ(view->selectedLevel(), std::nullopt);
}

TEST_F(FilterWindowTest, SelectsAndAssignsThroughTheMenu)
{
    QList<Athlete> athletes;
    for (const char* name : {"Ana", "Bea", "Cora", "Dana", "Eva", "Fay"}) {
        Athlete a = rosterAthlete(QString::fromLatin1(name), QStringLiteral("X"), std::nullopt);
        // Fay alone is in another club, so a filter on "Stars" hides exactly one athlete, the last
        // row, and rows 0 to 4 keep their numbers. Everyone starts with floor only, which makes
        // any event added later easy to see.
        a.club = QString::fromLatin1(name) == QStringLiteral("Fay") ? QStringLiteral("Other") : QStringLiteral("Stars");
        a.events = {EventType::floor};
        athletes.push_back(a);
    }
    athletes[2].isScratched = true;
    setAthletes(athletes);
    Meet meet = host().meet();
    // All-around is among the meet's events but gets no menu entry, as the expected items below
    // show.
    meet.events = {EventType::allAround, EventType::floor, EventType::pommelHorse, EventType::vault};
    host().setMeet(meet);
    ProAthleteFilterView* view = openFromFilterButton();
    ASSERT_NE(view, nullptr);
    auto* toggle = child<QPushButton>(view, "filters-toggle-filtered");
    auto* assign = child<QToolButton>(view, "filters-assign");
    auto* count = child<QLabel>(view, "filters-count");
    auto* list = child<QListView>(view, "filters-list");
    settle();
    EXPECT_EQ(count->text(), QStringLiteral("0 selected"));
    EXPECT_FALSE(assign->isEnabled());

    // The menu follows the meet's scoring events, in capitals.
    QStringList items;
    for (QAction* action : view->assignMenu()->actions())
        items.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("All Events"), QStringLiteral("-"), QStringLiteral("FLOOR"),
                                  QStringLiteral("POMMEL HORSE"), QStringLiteral("VAULT")}));

    // Tapping rows toggles them; the mark follows.
    auto clickRow = [&](int row) {
        // The click goes to the viewport because item views receive mouse events there, and
        // visualRect gives its position in viewport coordinates. The row number counts the rows
        // shown at that moment, not positions in the athletes list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    };
    clickRow(0);
    clickRow(1);
    clickRow(5);
    EXPECT_EQ(view->selectedAthleteIDs(), (QSet<QUuid>{athletes[0].id, athletes[1].id, athletes[5].id}));
    EXPECT_EQ(list->model()->index(0, 0).data(ProAthleteListModel::SymbolRole).toString(),
              QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(list->model()->index(2, 0).data(ProAthleteListModel::SymbolRole).toString(), QStringLiteral("circle"));
    clickRow(1);
    EXPECT_FALSE(view->selectedAthleteIDs().contains(athletes[1].id));
    // Selects Bea again after the click that removed her, so Ana, Bea and Fay are selected when
    // the filter is applied.
    clickRow(1);

    // Filter to the club "Stars": three of five shown are selected; Fay is hidden but selected.
    view->setSelectedClub(QStringLiteral("Stars"));
    settle();
    EXPECT_EQ(toggle->text(), QStringLiteral("Select filtered"));
    EXPECT_EQ(toggle->property("symbol").toString(), QStringLiteral("checkmark.circle"));
    // The button acts on the shown athletes only. The first click adds the missing ones among the
    // five shown, which with the hidden Fay makes six; the second removes those five and leaves
    // Fay.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(view->selectedAthleteIDs().size(), 6);
    EXPECT_EQ(toggle->text(), QStringLiteral("Deselect filtered"));
    EXPECT_EQ(toggle->property("symbol").toString(), QStringLiteral("xmark.circle"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(view->selectedAthleteIDs(), QSet<QUuid>{athletes[5].id});
    EXPECT_EQ(count->text(), QStringLiteral("1 selected"));

    // Assign to one event: every selected athlete, hidden or scratched, then nothing selected.
    clickRow(2); // Cora, scratched
    EXPECT_TRUE(assign->isEnabled());
    auto* pommel = view->assignMenu()->findChild<QAction*>(QStringLiteral("filters-assign-pommelHorse"));
    ASSERT_NE(pommel, nullptr);
    // Triggering the action directly runs the assignment without opening the menu, which would
    // otherwise have to be shown and clicked.
    pommel->trigger();
    settle();
    // Athletes are looked up again by id because the local list holds copies made before the
    // assignment. Ana was deselected by the toggle, so she must not get the event.
    EXPECT_TRUE(athlete(athletes[5].id)->events.contains(EventType::pommelHorse));
    EXPECT_TRUE(athlete(athletes[2].id)->events.contains(EventType::pommelHorse));
    EXPECT_FALSE(athlete(athletes[0].id)->events.contains(EventType::pommelHorse));
    EXPECT_TRUE(view->selectedAthleteIDs().isEmpty());
    EXPECT_EQ(count->text(), QStringLiteral("0 selected"));
    EXPECT_FALSE(assign->isEnabled());

    // All events: exactly the scoring events, replacing what the athlete had.
    clickRow(0);
    auto* all = view->assignMenu()->findChild<QAction*>(QStringLiteral("filters-assign-all"));
    ASSERT_NE(all, nullptr);
    all->trigger();
    settle();
    // Ana had floor alone and ends with the three scoring events; all-around, though in the meet's
    // list, is not assigned.
    EXPECT_EQ(athlete(athletes[0].id)->events,
              (QSet<EventType>{EventType::floor, EventType::pommelHorse, EventType::vault}));
    EXPECT_TRUE(view->selectedAthleteIDs().isEmpty());
    EXPECT_FALSE(assign->isEnabled());
}

// Bea is selected and then hidden by the search for "Ana", yet the label must still say 2, since
// it counts the whole selection and not the rows shown.
TEST_F(FilterWindowTest, CountKeepsHiddenSelectionAndAReopenedWindowStartsAfresh)
{
    const Athlete a = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    const Athlete b = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 2);
    setAthletes({a, b});
    ProAthleteFilterView* view = openFromFilterButton();
    ASSERT_NE(view, nullptr);
    view->toggleAthlete(a.id);
    view->toggleAthlete(b.id);
    view->setSearchText(QStringLiteral("Ana"));
    settle();
    EXPECT_EQ(child<QLabel>(view, "filters-count")->text(), QStringLiteral("2 selected"));

    // "Done" closes the window; opening it again starts from nothing.
    QTest::mouseClick(child<QPushButton>(view, "filters-done"), Qt::LeftButton);
    EXPECT_FALSE(ctx().windows.isOpen(QStringLiteral("pro-filters")));
    // The checks after this go through the same view pointer, so the view object has to survive
    // closing and be the one shown again; its selection, search and level must be reset along the
    // way. Two filtered athletes confirm that the search no longer applies.
    ctx().windows.open(QStringLiteral("pro-filters"));
    settle();
    EXPECT_TRUE(view->selectedAthleteIDs().isEmpty());
    EXPECT_TRUE(view->searchText().isEmpty());
    EXPECT_EQ(view->selectedLevel(), std::nullopt);
    EXPECT_EQ(view->filteredAthletes().size(), 2);
}
