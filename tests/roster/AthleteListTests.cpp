/*
 * Exercises the athlete list through its container, with a shared selection object and the host's
 * roster behind it. Roster and search decide which rows are shown, while the selection is kept as
 * athlete IDs and so outlives rows that the search hides. Much of what is checked follows from
 * that split: drags carry hidden selected athletes, deletes leave them alone, and a search puts
 * the visible part of the selection back. Changes to the roster are settled before the list is
 * read.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QItemSelectionModel>
#include <QToolButton>

#include "RosterTestSupport.h"
#include "model/Log.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteListModel.h"
#include "roster/AthleteListView.h"
#include "roster/AthleteSelection.h"
#include "ui/TextContrast.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class AthleteListTest : public RosterTest {
protected:
    void SetUp() override
    {
        // The container keeps to a selection and a context that must exist first, and the tester
        // needs the container's model. The Fatal mode ends the run as soon as the model breaks the
        // item model rules, in whichever test that happens.
        RosterTest::SetUp();
        selection_ = std::make_unique<AthleteSelection>();
        container_ = std::make_unique<AthleteListContainer>(ctx(), *selection_);
        tester_ = std::make_unique<QAbstractItemModelTester>(container_->list()->model(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Rows need a real size and a shown widget, because some tests click at positions taken
        // from the view.
        container_->resize(500, 600);
        container_->show();
    }
    void TearDown() override
    {
        // The reverse of the set-up: the tester watches the container's model, and the container
        // was given the selection by reference.
        tester_.reset();
        container_.reset();
        selection_.reset();
        RosterTest::TearDown();
    }
    // Settles before returning, so callers can read the list at once.
    void roster(const QList<Athlete>& athletes)
    {
        setAthletes(athletes);
        settle();
    }
    QVariant shown(const QUuid& id, int role) const { return list()->indexOf(id).data(role); }
    AthleteListView* list() const { return container_->list(); }
    // Order and repeats are lost in the set, and a piece that is no UUID turns into a null ID,
    // which makes the comparison fail. Tests that care about the exact payload check the text as
    // well.
    QSet<QUuid> idsIn(const QString& text) const
    {
        QSet<QUuid> ids;
        for (const QString& piece : text.split(u','))
            ids.insert(QUuid::fromString(piece));
        return ids;
    }
    // The row has to be shown, since its rectangle comes from the view. That rectangle is in
    // viewport coordinates, so the click goes to the viewport and not to the list itself.
    void clickRow(const QUuid& id, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect row = list()->visualRect(list()->indexOf(id));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, row.center() + QPoint(60, 0));
    }

    // Declared in the order they depend on each other, so plain destruction would also run from
    // the tester back to the selection.
    std::unique_ptr<AthleteSelection> selection_;
    std::unique_ptr<AthleteListContainer> container_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

} // namespace

// Attention is due when the bib is missing or, in a meet with a federation, when the membership ID
// is missing or blank. The same five athletes are read with and without a federation to separate
// the two reasons.
TEST_F(AthleteListTest, RowsShowBibAttentionScratchAndMedicalMarks)
{
    const QString scratched = QStringLiteral("person.fill.xmark");
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    const QString medical = QStringLiteral("cross.case.fill");

    Athlete withBib = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 12, QStringLiteral("Level 4"),
                                    QStringLiteral("Northside"));
    Athlete noBib = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), std::nullopt);
    Athlete blankID = rosterAthlete(QStringLiteral("Cora"), QStringLiteral("Paz"), 5);
    // Whitespace and a line break only: this must count as having no ID.
    blankID.federationID = QStringLiteral("  \n");
    Athlete everything = rosterAthlete(QStringLiteral("Dana"), QStringLiteral("Lee"), std::nullopt);
    // Gets every mark at once, which fixes their order: scratch, warning, medical.
    everything.isScratched = true;
    everything.familyInfo = FamilyInfo{};
    everything.familyInfo->medicalNotes = QStringLiteral("asthma");
    Athlete blankNotes = rosterAthlete(QStringLiteral("Eva"), QStringLiteral("Mor"), 8);
    // With an ID and a bib there is no cause for a warning, so a mark on this row could only come
    // from the notes, which are blank and must give none.
    blankNotes.federationID = QStringLiteral("E1");
    blankNotes.familyInfo = FamilyInfo{};
    blankNotes.familyInfo->medicalNotes = QStringLiteral(" \n ");
    roster({withBib, noBib, blankID, everything, blankNotes});

    struct Expect {
        // Points at the athletes above, which outlive the table.
        const Athlete* athlete;
        QString bib;
        QStringList withoutFederation;
        QStringList withFederation;
    };
    const QList<Expect> expected{
        {&withBib, QStringLiteral("#12"), {}, {warning}},
        {&noBib, QStringLiteral("#?"), {warning}, {warning}},
        {&blankID, QStringLiteral("#5"), {}, {warning}},
        {&everything, QStringLiteral("#?"), {scratched, warning, medical}, {scratched, warning, medical}},
        {&blankNotes, QStringLiteral("#8"), {}, {}},
    };
    // Only the federation changes between the rounds; the roster stays, so the marks have to be
    // worked out again for rows that already exist.
    for (bool federation : {false, true}) {
        setFederation(federation ? std::optional(FederationType::usag) : std::nullopt);
        settle();
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.athlete->firstName.toStdString() + (federation ? " with a federation" : ""));
            const QStringList marks = federation ? e.withFederation : e.withoutFederation;
            EXPECT_EQ(shown(e.athlete->id, AthleteListModel::BibTextRole).toString(), e.bib);
            EXPECT_EQ(shown(e.athlete->id, AthleteListModel::MarksRole).toStringList(), marks);
            // The flag and the text colour are both tied to the warning mark, so the three cannot
            // drift apart. A scratch or medical mark alone would not count.
            const bool attention = marks.contains(warning);
            EXPECT_EQ(shown(e.athlete->id, AthleteListModel::NeedsAttentionRole).toBool(), attention);
            // The orange, deep enough to read on the panels.
            EXPECT_EQ(shown(e.athlete->id, Qt::ForegroundRole).value<QColor>() == readableOnPanels(QColor(255, 149, 0)),
                      attention);
        }
    }
    EXPECT_EQ(shown(withBib.id, Qt::DisplayRole).toString(), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(shown(withBib.id, AthleteListModel::SecondLineRole).toString(), QStringLiteral("Level 4 • Northside"));
    EXPECT_EQ(shown(everything.id, Qt::ToolTipRole).toString(), QStringLiteral("Medical alert"));
    // The rows are the roster in its stored order.
    EXPECT_EQ(list()->shownIDs(), (QList<QUuid>{withBib.id, noBib.id, blankID.id, everything.id, blankNotes.id}));
}

// A drag from a selected row carries the whole selection; from another row it carries that row's
// athlete alone. IDs travel as upper-case text without braces, joined by commas.
TEST_F(AthleteListTest, DragCarriesTheSelectionOnlyFromASelectedRow)
{
    const Athlete a = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    const Athlete b = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 2);
    const Athlete c = rosterAthlete(QStringLiteral("Cora"), QStringLiteral("Paz"), 3);
    const Athlete d = rosterAthlete(QStringLiteral("Dana"), QStringLiteral("Lee"), 4);
    roster({a, b, c, d});
    selection_->setIDs({a.id, b.id, c.id});

    // The caller owns the returned data, here and for the other payloads below.
    std::unique_ptr<QMimeData> fromSelected(list()->makeDragItem(b.id));
    const QString text = fromSelected->text();
    EXPECT_EQ(idsIn(text), (QSet<QUuid>{a.id, b.id, c.id}));
    // Three IDs of 36 characters and two commas, 110 in all. Together with the set above this
    // rules out repeats and stray separators.
    EXPECT_EQ(text.size(), 3 * 36 + 2);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_FALSE(text.contains(u' '));

    std::unique_ptr<QMimeData> fromUnselected(list()->makeDragItem(d.id));
    EXPECT_EQ(fromUnselected->text(), d.id.toString(QUuid::WithoutBraces).toUpper());

    // The model's own payload (what a standard drag of rows would carry).
    auto* model = container_->model();
    EXPECT_EQ(model->mimeTypes(), QStringList{QStringLiteral("text/plain")});
    // Rows 0 and 3 are Ana and Dana. Dana is not selected, so the model's payload follows the rows
    // it is given and not the selection.
    std::unique_ptr<QMimeData> rows(model->mimeData({model->index(0, 0), model->index(3, 0)}));
    EXPECT_EQ(rows->text(), a.id.toString(QUuid::WithoutBraces).toUpper() + u','
                                + d.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(list()->dragDropMode(), QAbstractItemView::DragOnly);

    // Hidden selected athletes travel with a selected visible row.
    container_->setSearchText(QStringLiteral("Ana"));
    settle();
    std::unique_ptr<QMimeData> withHidden(list()->makeDragItem(a.id));
    EXPECT_EQ(idsIn(withHidden->text()), (QSet<QUuid>{a.id, b.id, c.id}));
    // Pressing a handle leaves the selection alone.
    const QRect row = list()->visualRect(list()->indexOf(a.id));
    // An ordinary click on this row would reduce the selection to Ana, so the three IDs below show
    // that the handle is treated differently.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, AthleteListView::handleRect(row).center());
    EXPECT_EQ(selection_->ids(), (QSet<QUuid>{a.id, b.id, c.id}));
}

// Ctrl adds a row, a search changes nothing in the stored IDs, and clearing the search selects the
// returning rows in the view again.
TEST_F(AthleteListTest, SelectionFollowsClicksAndSurvivesTheSearch)
{
    const Athlete a = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    const Athlete b = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 2);
    const Athlete c = rosterAthlete(QStringLiteral("Cora"), QStringLiteral("Paz"), 3);
    roster({a, b, c});
    clickRow(a.id);
    clickRow(b.id, Qt::ControlModifier);
    EXPECT_EQ(selection_->ids(), (QSet<QUuid>{a.id, b.id}));
    container_->setSearchText(QStringLiteral("Bea"));
    settle();
    EXPECT_EQ(selection_->ids(), (QSet<QUuid>{a.id, b.id}));
    container_->setSearchText(QString());
    settle();
    EXPECT_EQ(list()->selectionModel()->selectedIndexes().size(), 2);
    // A plain click makes that row the whole selection.
    clickRow(c.id);
    EXPECT_EQ(selection_->ids(), QSet<QUuid>{c.id});
}

namespace {

// Counts the selections the view asks its selection model for.
class CountingSelectionModel : public QItemSelectionModel {
public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;
    // Overriding one overload hides the others, so the using line above brings the single-index
    // one back. The count is taken before passing the call on, and the selection itself behaves as
    // usual.
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        ++selects;
        QItemSelectionModel::select(selection, command);
    }
    int selects = 0;
};

// The rows selected in the view, as a set of shown rows.
QSet<int> selectedRows(const QItemSelectionModel& model)
{
    QSet<int> rows;
    for (const QModelIndex& index : model.selectedIndexes())
        rows.insert(index.row());
    return rows;
}

} // namespace

// Guards against restoring the selection row by row, which would cost a select call for each run
// or row on each keystroke.
TEST_F(AthleteListTest, AKeystrokeInTheSearchPutsTheSelectionBackInOnePassOfRuns)
{
    // Bibs 1 to 60: "1" keeps 1, 10-19, 21, 31, 41 and 51, so the search
    // takes six separate blocks of rows away.
    QList<Athlete> athletes;
    for (int bib = 1; bib <= 60; ++bib)
        athletes.push_back(rosterAthlete(QStringLiteral("Ath"), QStringLiteral("Lete"), bib));
    roster(athletes);
    // Must be in place before anything is selected, or the first restore would go uncounted. The
    // list is its parent and deletes it.
    auto* counting = new CountingSelectionModel(list()->model(), list());
    list()->setSelectionModel(counting);
    auto* search = container_->findChild<QLineEdit*>(QStringLiteral("athlete-search"));

    struct Case {
        const char* what;
        std::function<bool(int bib)> selected;
    };
    const QList<Case> cases{
        {"nothing selected", [](int) { return false; }},
        {"every other athlete", [](int bib) { return bib % 2 == 0; }},
        {"all selected", [](int) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSet<QUuid> chosen;
        for (const Athlete& a : athletes)
            if (c.selected(*a.bibNumber))
                chosen.insert(a.id);
        selection_->setIDs(chosen);
        settle();
        // The selection as runs of neighbouring rows: all selected is one range.
        EXPECT_EQ(counting->selection().size(), chosen.isEmpty() ? 0 : chosen.size() == 60 ? 1 : 30);

        // Types "1", then deletes it; the empty string stands for Backspace. Rows are thus both
        // taken away and brought back with the same selection.
        for (const QString& key : {QStringLiteral("1"), QString()}) {
            counting->selects = 0;
            if (key.isEmpty())
                QTest::keyClick(search, Qt::Key_Backspace);
            else
                QTest::keyClicks(search, key);
            // Settled twice so that a further pass arriving late would still be counted.
            settle();
            settle();
            // At most one, not exactly one: with nothing selected there may be nothing to restore.
            EXPECT_LE(counting->selects, 1) << "search " << key.toStdString();
            // Worked out from the shown IDs, as row numbers shift under the search. With the even
            // bibs chosen, "1" leaves 15 rows, and bibs 10, 12, 14, 16 and 18 are rows 1, 3, 5, 7
            // and 9.
            QSet<int> expected;
            for (int row = 0; row < list()->model()->rowCount(); ++row)
                if (chosen.contains(list()->shownIDs().at(row)))
                    expected.insert(row);
            EXPECT_EQ(selectedRows(*counting), expected);
            EXPECT_EQ(selection_->ids(), chosen); // hidden athletes stay selected
        }
        // The search is empty again, so the next case starts from all sixty rows.
        EXPECT_EQ(list()->model()->rowCount(), 60);
    }
}

// Delete takes the selected athletes that are shown; if there are none, it takes the athlete of
// the row the menu was opened on. Each part puts the full roster back first, and the last one
// tries it during an active session.
TEST_F(AthleteListTest, DeleteSelectedRemovesOnlyWhatTheListShows)
{
    const Athlete a = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    const Athlete b = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 2);
    const Athlete c = rosterAthlete(QStringLiteral("Cora"), QStringLiteral("Paz"), 3);
    const Athlete d = rosterAthlete(QStringLiteral("Dana"), QStringLiteral("Lee"), 4);
    // Triggers the action directly, without opening the menu on screen. The menu belongs to the
    // caller and lives until the deletion has settled.
    auto deleteFromMenu = [this](const QUuid& row) {
        std::unique_ptr<QMenu> menu(list()->makeContextMenu(row));
        QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(items.at(0)->text(), QStringLiteral("Edit"));
        EXPECT_TRUE(items.at(1)->isSeparator());
        EXPECT_EQ(items.at(2)->objectName(), QStringLiteral("athlete-delete-selected"));
        items.at(2)->trigger();
        settle();
    };
    // Returns a list, not a set, so the comparisons also cover the stored order of those who
    // remain.
    auto ids = [this] {
        QList<QUuid> out;
        for (const Athlete& athlete : host().roster().athletes())
            out.push_back(athlete.id);
        return out;
    };

    // Nothing selected: the row's own athlete.
    roster({a, b, c, d});
    deleteFromMenu(c.id);
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, b.id, d.id}));

    // Two selected: those two, whichever row is used; the order of the rest stays.
    roster({a, b, c, d});
    // The menu is opened on Ana, who is not selected and must stay, while Bea and Dana go.
    selection_->setIDs({b.id, d.id});
    deleteFromMenu(a.id);
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, c.id}));
    EXPECT_TRUE(selection_->isEmpty());

    // A selected athlete hidden by the search stays.
    roster({a, b, c, d});
    selection_->setIDs({a.id, b.id});
    // Hides Ana, who is selected. Only Bea is deleted, yet the whole selection is emptied, Ana's
    // ID included.
    container_->setSearchText(QStringLiteral("bea"));
    settle();
    deleteFromMenu(b.id);
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, c.id, d.id}));
    EXPECT_TRUE(selection_->isEmpty());

    // None of the selection shown: the row's athlete.
    roster({a, b, c, d});
    selection_->setIDs({a.id});
    // Now the only selected athlete is hidden, so the delete falls back to Cora, whose row was
    // used.
    container_->setSearchText(QStringLiteral("Cora"));
    settle();
    deleteFromMenu(c.id);
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, b.id, d.id}));
    // Otherwise Ana's row would still be hidden when the menu is opened on it below.
    container_->setSearchText(QString());

    // With a session active nothing goes, the notice says why, and the
    // selection is emptied all the same.
    roster({a, b, c, d});
    // A group with athletes, then a session, then its activation: the plan has to report an active
    // session before the refusal means anything.
    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = QStringLiteral("Group 1");
    group.athleteIDs = {a.id, b.id};
    group.currentEvent = EventType::vault;
    host().setPersistentGroups({group});
    host().createSession(QStringLiteral("Session 1"), std::nullopt);
    host().activateSession(host().sessionPlan().sessions().first().id);
    ASSERT_TRUE(host().sessionPlan().activeID().has_value());
    selection_->setIDs({a.id});
    // Created once the set-up is done, so an entry in it could only come from the refused delete.
    QSignalSpy athletesChanged(&host(), &HostController::athletesChanged);
    deleteFromMenu(a.id);
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, b.id, c.id, d.id}));
    EXPECT_TRUE(athletesChanged.isEmpty());
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("You cannot remove athletes while a session is active."));
    EXPECT_TRUE(selection_->isEmpty());
}

// The list does not edit by itself: it passes the athlete to the callback set on the container.
TEST_F(AthleteListTest, EditHandsTheRowsAthleteToTheOwner)
{
    const Athlete a = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    roster({a});
    std::optional<Athlete> edited;
    // Writes to a local by reference and is read right after the trigger, so the callback has to
    // run within it.
    container_->setOnEdit([&](const Athlete& athlete) { edited = athlete; });
    std::unique_ptr<QMenu> menu(list()->makeContextMenu(a.id));
    menu->findChild<QAction*>(QStringLiteral("athlete-edit"))->trigger();
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->id, a.id);
}

// Matching ignores case and looks for the key inside each field separately. The table then ties
// the filtered athletes, the rows and the count text to the same result.
TEST_F(AthleteListTest, SearchMatchesNamesClubLevelAndBibAndCountsWhatIsShown)
{
    // "10" is placed in three different fields: within bib 310, in the level Level 10 and in the
    // club Gym 10. Dana has no bib and must simply not match a number.
    QList<Athlete> athletes{
        rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 310),
        rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 2, QStringLiteral("Level 10")),
        rosterAthlete(QStringLiteral("Cora"), QStringLiteral("Paz"), 3, QStringLiteral("Level 4"), QStringLiteral("Gym 10")),
        rosterAthlete(QStringLiteral("Dana"), QStringLiteral("Lee"), std::nullopt, QStringLiteral("Level 4"),
                      QStringLiteral("NORTH STARS")),
        rosterAthlete(QStringLiteral("Eva"), QStringLiteral("Mor"), 7, QStringLiteral("Level 4"), QStringLiteral("Ana Gym")),
    };
    roster(athletes);
    auto shownNames = [this] {
        QStringList names;
        for (const Athlete& a : container_->filteredAthletes())
            names.push_back(a.firstName);
        return names;
    };
    struct Case {
        QString search;
        QStringList names;
    };
    const QList<Case> cases{
        {QString(), {QStringLiteral("Ana"), QStringLiteral("Bea"), QStringLiteral("Cora"), QStringLiteral("Dana"),
                     QStringLiteral("Eva")}},
        {QStringLiteral("10"), {QStringLiteral("Ana"), QStringLiteral("Bea"), QStringLiteral("Cora")}},
        {QStringLiteral("north stars"), {QStringLiteral("Dana")}},
        {QStringLiteral("RUIZ"), {QStringLiteral("Ana")}},
        // A trailing space is part of the key: only "Ana Gym" holds "ana ".
        {QStringLiteral("ana "), {QStringLiteral("Eva")}},
        // First and last names are matched one at a time.
        {QStringLiteral("ana ruiz"), {}},
        {QStringLiteral("7"), {QStringLiteral("Eva")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        container_->setSearchText(c.search);
        // Nothing is settled here, so the filter and the row count have to follow the search text
        // at once.
        EXPECT_EQ(shownNames(), c.names);
        EXPECT_EQ(list()->model()->rowCount(), c.names.size());
        EXPECT_EQ(container_->countText(), QString::number(c.names.size()) + QStringLiteral(" athletes"));
    }

    // The last search matched one athlete; left in place, it would filter the larger roster too.
    container_->setSearchText(QString());
    QList<Athlete> many;
    for (int i = 0; i < 25; ++i)
        many.push_back(rosterAthlete(QStringLiteral("A%1").arg(i), QStringLiteral("B"), i + 1));
    roster(many);
    EXPECT_EQ(container_->countText(), QStringLiteral("25 athletes"));
    roster({many.first()});
    // The word stays plural for one athlete, so the text is always the number followed by "
    // athletes".
    EXPECT_EQ(container_->countText(), QStringLiteral("1 athletes"));
}

TEST_F(AthleteListTest, FilterButtonOpensTheFiltersWindowAndTheFlagIsOnlyLogged)
{
    // Registered before the click, under the name the button opens. An empty widget will do, as
    // only its being open is checked.
    ctx().windows.add(QStringLiteral("pro-filters"), [] { return new QWidget; });
    auto* button = container_->findChild<QToolButton*>(QStringLiteral("athlete-filter-button"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Filter athletes"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(ctx().windows.isOpen(QStringLiteral("pro-filters")));

    // Has to exist before the flag changes, since it gathers the log lines written from then on.
    // Both directions are logged, in order.
    LogCapture log;
    ctx().panels.setShowAthleteFilter(true);
    ctx().panels.setShowAthleteFilter(false);
    EXPECT_EQ(log.matching(QStringLiteral("Filter toggled:")),
              (QStringList{QStringLiteral("Filter toggled: true"), QStringLiteral("Filter toggled: false")}));
}
