/*
 * Drives the age divisions window with clicks and typed text, then checks the host's division
 * list, the athletes' categories and the dialogs that were asked for. The fixture registers the
 * window under a key, opens it through that key and reads its controls by object name. Data goes
 * in through the host, and the results are read back from the host and from the visible rows, so
 * the tests cover both sides. Opening the window and clicking a template button can each raise the
 * warning about divisions of more than twelve athletes. A test that expects that warning on
 * opening must therefore store its athletes before it opens the window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "RosterTestSupport.h"
#include "roster/AgeDivisionsSetupView.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

// Shares one registered window key between SetUp and openWindow; the two strings must match, or
// the cast in openWindow has no view to return.
class AgeDivisionsWindowTest : public RosterTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, before the context is used to register the window.
        RosterTest::SetUp();
        // The factory captures the fixture and builds the view when it is called, so each test's
        // view works on that test's own context.
        ctx().windows.add(QStringLiteral("age-divisions"), [this] { return new AgeDivisionsSetupView(ctx()); });
    }
    AgeDivisionsSetupView* openWindow()
    {
        // The cast gives null for a window of another type, so a test that goes on to use the view
        // can assert on it first.
        auto* view = qobject_cast<AgeDivisionsSetupView*>(ctx().windows.open(QStringLiteral("age-divisions")));
        settle();
        return view;
    }
    // `count` athletes of a level and age, with the category already set.
    QList<Athlete> athletesIn(const QString& category, int count, const QString& level, int age)
    {
        QList<Athlete> out;
        for (int i = 0; i < count; ++i) {
            // Numbers start at 1 on each call, so two calls in one test give athletes with the
            // same numbers. The category is part of the first name, which keeps the names apart.
            Athlete a = rosterAthlete(category + QString::number(i), QStringLiteral("X"), i + 1, level);
            a.age = age;
            a.ageCategory = category;
            out.push_back(a);
        }
        return out;
    }
    // Visibility is asked relative to the view, so a row counts as shown even if the window itself
    // is not on screen. Hidden rows are dropped, and a row's position in the result is its place
    // among the visible ones.
    QList<QWidget*> rows(AgeDivisionsSetupView* view) const
    {
        QList<QWidget*> out;
        for (QWidget* row : view->findChildren<QWidget*>(QStringLiteral("division-row")))
            if (row->isVisibleTo(view))
                out.push_back(row);
        return out;
    }
};

} // namespace

// Clicks one template several times: the first click adds its divisions, and later clicks add
// nothing but still check the sizes. The limit is passed at thirteen athletes, not at twelve.
TEST_F(AgeDivisionsWindowTest, TemplatesAddOnceAndWarnOfDivisionsOverTwelve)
{
    AgeDivisionsSetupView* view = openWindow();
    ASSERT_NE(view, nullptr);
    // With no athletes stored, opening the window asks for no dialog.
    EXPECT_TRUE(dialogs().requests().isEmpty());
    auto* level4 = view->findChild<QPushButton*>(QStringLiteral("template-Level 4"));
    ASSERT_NE(level4, nullptr);
    int templates = 0;
    // Template buttons are told apart from the window's other buttons by their object name prefix.
    for (QPushButton* button : view->findChildren<QPushButton*>())
        templates += button->objectName().startsWith(QStringLiteral("template-")) ? 1 : 0;
    EXPECT_EQ(templates, 15);

    QTest::mouseClick(level4, Qt::LeftButton);
    const QList<AgeDivision> once = host().ageDivisions();
    ASSERT_FALSE(once.isEmpty());
    for (const AgeDivision& d : once)
        EXPECT_EQ(d.level, QStringLiteral("Level 4"));
    EXPECT_TRUE(dialogs().requests().isEmpty()) << "nothing oversized yet";
    QTest::mouseClick(level4, Qt::LeftButton);
    // The whole list is compared, so a second click may neither add a division nor alter one, ids
    // included if the comparison covers them.
    EXPECT_EQ(host().ageDivisions(), once);

    // Athletes of the template's first age range: the template button puts
    // them in its first division.
    const QString first = once.first().name;
    // The lowest age of the range is still inside it, so this also shows that the lower bound
    // counts.
    const int age = once.first().minAge;
    struct Case {
        const char* name;
        int counted;
        int scratched;
        bool inactive;
        bool alert;
    };
    // The third case has 12 + 1 = 13 athletes, but the scratched one does not count, so 12 remain
    // and no alert follows. The last case has 13 who would count, yet the division is switched
    // off.
    const QList<Case> cases{
        {"twelve", 12, 0, false, false},
        {"thirteen", 13, 0, false, true},
        {"twelve and a scratched one", 12, 1, false, false},
        {"thirteen in an inactive division", 13, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Athlete> athletes = athletesIn(first, c.counted + c.scratched, QStringLiteral("Level 4"), age);
        // The scratched athletes are taken from the front of the list; which ones they are makes
        // no difference, as all share the same age, level and category.
        for (int i = 0; i < c.scratched; ++i)
            athletes[i].isScratched = true;
        host().setAthletes(athletes);
        // The active state stays in the host from one case to the next, so each case sets it
        // explicitly instead of relying on the case before.
        host().setAgeDivisionActive(once.first().id, !c.inactive);
        // Drops earlier requests, so that the size below counts what this one click asked for.
        dialogs().clear();
        QTest::mouseClick(level4, Qt::LeftButton);
        EXPECT_EQ(dialogs().requests().size(), c.alert ? 1 : 0);
        if (c.alert) {
            EXPECT_EQ(dialogs().requests().at(0).title, QStringLiteral("Large Age Divisions Detected"));
            EXPECT_EQ(dialogs().requests().at(0).text, first + QStringLiteral(" : 13 gimnastas"));
            ASSERT_EQ(view->oversizedDivisions().size(), 1);
            EXPECT_EQ(view->oversizedDivisions().at(0).athleteCount, 13);
        }
    }
}

// Two oversized divisions must produce one dialog with a line for each, in the order of the
// division list.
TEST_F(AgeDivisionsWindowTest, TheAlertShowsWhenTheWindowOpens)
{
    const AgeDivision big{QUuid::createUuid(), QStringLiteral("Juniors"), QStringLiteral("4"), 7, 9, true};
    // An empty maximum age leaves the range open at the top, so age 11 falls in Seniors.
    const AgeDivision other{QUuid::createUuid(), QStringLiteral("Seniors"), QStringLiteral("4"), 10, {}, true};
    // Divisions and athletes are stored before the window opens, because the check under test runs
    // on opening.
    host().setAgeDivisions({big, other});
    QList<Athlete> athletes = athletesIn(QStringLiteral("Juniors"), 14, QStringLiteral("4"), 8);
    athletes += athletesIn(QStringLiteral("Seniors"), 13, QStringLiteral("4"), 11);
    host().setAthletes(athletes);
    openWindow();
    ASSERT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::inform).size(), 1);
    EXPECT_EQ(dialogs().requests().at(0).text, QStringLiteral("Juniors : 14 gimnastas\nSeniors : 13 gimnastas"));
}

// Adds divisions by hand and checks both the stored ages and the line shown for them. Text that is
// not wholly a number becomes 0 as a minimum and no limit as a maximum.
TEST_F(AgeDivisionsWindowTest, ManualDivisionsReadTheirAgesAsWholeNumbers)
{
    AgeDivisionsSetupView* view = openWindow();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("divisions-manual-mode")), Qt::LeftButton);
    EXPECT_TRUE(view->manualMode());
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("divisions-manual-mode"))->property("tint").toString(),
              QStringLiteral("blue"));
    struct Case {
        QString name, level, minAge, maxAge;
        int storedMin;
        std::optional<int> storedMax;
        QString levelLine;
    };
    // A sign is part of a number, but spaces and trailing words are not: " 7" and "7 years" give
    // 0, while "+7" gives 7. The ages are not compared with each other, so 7 with -3 is stored as
    // typed. The level is stored as typed too, and the line puts "Level " before it, which is why
    // "Level 4" shows the word twice.
    const QList<Case> cases{
        {{}, {}, {}, {}, 0, std::nullopt, QStringLiteral("Level  • 0+")},
        {QStringLiteral("Mini"), QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("11"), 9, 11,
         QStringLiteral("Level 4 • 9–11")},
        {QStringLiteral("Open"), QStringLiteral("Level 4"), QStringLiteral("16"), {}, 16, std::nullopt,
         QStringLiteral("Level Level 4 • 16+")},
        {QStringLiteral("A"), QStringLiteral("4"), QStringLiteral(" 7"), QStringLiteral("abc"), 0, std::nullopt,
         QStringLiteral("Level 4 • 0+")},
        {QStringLiteral("B"), QStringLiteral("4"), QStringLiteral("7 years"), QStringLiteral("+7"), 0, 7,
         QStringLiteral("Level 4 • 0–7")},
        {QStringLiteral("C"), QStringLiteral("4"), QStringLiteral("+7"), QStringLiteral("-3"), 7, -3,
         QStringLiteral("Level 4 • 7–-3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelLine.toStdString());
        // All four fields are typed in every case, blanks included, so no text from the case
        // before can leak in.
        typeInto(view, QStringLiteral("division-name"), c.name);
        typeInto(view, QStringLiteral("division-level"), c.level);
        typeInto(view, QStringLiteral("division-min-age"), c.minAge);
        typeInto(view, QStringLiteral("division-max-age"), c.maxAge);
        dialogs().clear();
        QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("division-add")), Qt::LeftButton);
        // A new division goes to the end of the host's list, so the last entry is the one just
        // added.
        const AgeDivision added = host().ageDivisions().last();
        EXPECT_EQ(added.name, c.name);
        EXPECT_EQ(added.level, c.level);
        EXPECT_EQ(added.minAge, c.storedMin);
        EXPECT_EQ(added.maxAge, c.storedMax);
        EXPECT_TRUE(added.isActive);
        EXPECT_EQ(AgeDivisionsSetupView::levelLine(added), c.levelLine);
        EXPECT_TRUE(dialogs().requests().isEmpty()) << "adding by hand never warns";
        // Adding empties the form but leaves the manual mode on, ready for the next division.
        for (const char* name : {"division-name", "division-level", "division-min-age", "division-max-age"})
            EXPECT_TRUE(view->findChild<QLineEdit*>(QString::fromLatin1(name))->text().isEmpty());
        EXPECT_TRUE(view->manualMode());
    }
}

// Follows one athlete of age 8 as her division is switched off and on again, checking the row's
// labels, the stored flag and her category at each step.
TEST_F(AgeDivisionsWindowTest, DeactivateAndActivateWithTheInactiveToggle)
{
    const AgeDivision a{QUuid::createUuid(), QStringLiteral("Juniors"), QStringLiteral("4"), 7, 9, true};
    const AgeDivision b{QUuid::createUuid(), QStringLiteral("Seniors"), QStringLiteral("4"), 10, {}, true};
    host().setAgeDivisions({a, b});
    QList<Athlete> athletes = athletesIn(QStringLiteral("Juniors"), 1, QStringLiteral("4"), 8);
    host().setAthletes(athletes);
    AgeDivisionsSetupView* view = openWindow();
    ASSERT_EQ(rows(view).size(), 2);
    // The rows are looked up again on each call, because a click may change which rows are
    // visible. The index counts visible rows, so the same index can mean another division after a
    // change.
    auto count = [&](int row) { return rows(view).at(row)->findChild<QLabel*>(QStringLiteral("division-count")); };
    EXPECT_EQ(count(0)->text(), QStringLiteral("👧 1 gimnastas"));
    EXPECT_EQ(count(0)->property("color").toString(), QStringLiteral("#34c759"));
    EXPECT_EQ(count(1)->text(), QStringLiteral("⚠️ No gymnasts"));
    EXPECT_EQ(count(1)->property("color").toString(), QStringLiteral("#ff9500"));

    auto toggle = [&](int row) { return rows(view).at(row)->findChild<QPushButton*>(QStringLiteral("division-toggle")); };
    EXPECT_EQ(toggle(0)->text(), QStringLiteral("Deactivate"));
    QTest::mouseClick(toggle(0), Qt::LeftButton);
    settle();
    EXPECT_FALSE(host().ageDivisions().at(0).isActive);
    // Switched off, the division takes nobody, and no other holds her age.
    EXPECT_EQ(host().roster().athletes().first().ageCategory, QStringLiteral("Unassigned"));
    ASSERT_EQ(rows(view).size(), 1) << "inactive divisions hidden";

    // Showing inactive divisions brings the row back at its old place, so index 0 is Juniors
    // again.
    view->findChild<QCheckBox*>(QStringLiteral("divisions-show-inactive"))->click();
    settle();
    ASSERT_EQ(rows(view).size(), 2);
    EXPECT_EQ(toggle(0)->text(), QStringLiteral("Activate"));
    EXPECT_EQ(count(0)->text(), QStringLiteral("⚠️ No gymnasts"));
    QTest::mouseClick(toggle(0), Qt::LeftButton);
    settle();
    EXPECT_TRUE(host().ageDivisions().at(0).isActive);
    // Switching the division on again reassigns her without any edit to the athlete herself.
    EXPECT_EQ(host().roster().athletes().first().ageCategory, QStringLiteral("Juniors"));
    EXPECT_EQ(count(0)->text(), QStringLiteral("👧 1 gimnastas"));
}

TEST_F(AgeDivisionsWindowTest, ATemplateAfterAnImportTakesTheAthletesOnceTheImportsDivisionsAreOff)
{
    // The import's level is no template's name in its letters: it gets a
    // Junior and a Senior division. The Level 4 template is of the same
    // level, letter case aside, and comes after them in the list.
    QList<Athlete> imported;
    // The age doubles as the athlete's number, which keeps the three numbers different.
    for (const auto& [name, age] : {std::pair{u"Seven"_s, 7}, std::pair{u"Ten"_s, 10}, std::pair{u"Twelve"_s, 12}}) {
        Athlete a = rosterAthlete(name, QStringLiteral("X"), age, QStringLiteral("level 4"));
        a.age = age;
        imported.push_back(a);
    }
    host().loadAthletes(imported);
    AgeDivisionsSetupView* view = openWindow();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("template-Level 4")), Qt::LeftButton);
    settle();
    // Joins each visible row's name and count, so one comparison checks which rows show, their
    // order and their athletes together.
    const auto counts = [&] {
        QStringList out;
        for (QWidget* row : rows(view))
            out.push_back(row->findChild<QLabel*>(QStringLiteral("division-row-name"))->text() + u": "_s
                          + row->findChild<QLabel*>(QStringLiteral("division-count"))->text());
        return out;
    };
    // Returns right after the click, since the rows gathered before it may no longer be current. A
    // missing name is recorded as a failure, and the test goes on.
    const auto deactivate = [&](const QString& name) {
        for (QWidget* row : rows(view))
            if (row->findChild<QLabel*>(QStringLiteral("division-row-name"))->text() == name) {
                QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("division-toggle")), Qt::LeftButton);
                settle();
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    };
    // The import's divisions come first and take them.
    EXPECT_EQ(counts(), (QStringList{u"level 4 Junior: 👧 2 gimnastas"_s, u"level 4 Senior: 👧 1 gimnastas"_s,
                                     u"L4 Youth: ⚠️ No gymnasts"_s, u"L4 Junior: ⚠️ No gymnasts"_s,
                                     u"L4 Senior: ⚠️ No gymnasts"_s}));
    // With the Junior division off, ages 7 and 10 move to L4 Youth and L4 Junior. Age 12 stays in
    // the import's Senior division, which is still on and stands before L4 Senior.
    deactivate(u"level 4 Junior"_s);
    EXPECT_EQ(counts(), (QStringList{u"level 4 Senior: 👧 1 gimnastas"_s, u"L4 Youth: 👧 1 gimnastas"_s,
                                     u"L4 Junior: 👧 1 gimnastas"_s, u"L4 Senior: ⚠️ No gymnasts"_s}));
    deactivate(u"level 4 Senior"_s);
    EXPECT_EQ(counts(), (QStringList{u"L4 Youth: 👧 1 gimnastas"_s, u"L4 Junior: 👧 1 gimnastas"_s,
                                     u"L4 Senior: 👧 1 gimnastas"_s}));
    // The stored categories come in import order, ages 7, 10 and 12, and must agree with the rows.
    QStringList categories;
    for (const Athlete& a : host().roster().athletes())
        categories.push_back(a.ageCategory.value_or(QString()));
    EXPECT_EQ(categories, (QStringList{u"L4 Youth"_s, u"L4 Junior"_s, u"L4 Senior"_s}));
}
