// The views other folders lend to the dashboard, reached from the running
// application: the gymnasts area with its events column, the add-athlete form
// behind the setup panel's add button, the judge devices panel and the athlete
// editor sheet.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>

#include "../roster/RosterTestSupport.h"
#include "../support/PublishingTestSupport.h"
#include "AppTestSupport.h"
#include "app/WindowFrame.h"
#include "host/HostController.h"
#include "roster/AthleteEditorPanel.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteListModel.h"
#include "roster/AthleteListView.h"
#include "roster/AthleteManualEntryView.h"
#include "roster/AthleteSelection.h"
#include "roster/GymnastsSetupContainerView.h"
#include "roster/JudgeAssignmentView.h"
#include "roster/RosterInput.h"
#include "ui/EventDropZone.h"
#include "ui/FloatingPanelManager.h"
#include "ui/ViewSlots.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// What a director types into the athlete form for one new athlete, field by field.
QList<std::pair<QString, QString>> miaLopezTyped()
{
    // Each first entry is the object name of a QLineEdit in the form. Callers look it up with
    // findChild and type into the result unchecked, so a renamed field must be renamed here too.
    // The birth date is typed as bare digits, and the bib 101 is checked again by number and in
    // the duplicate message.
    return {
        {QStringLiteral("entry-first-name"), QStringLiteral("Mia")},
        {QStringLiteral("entry-last-name"), QStringLiteral("Lopez")},
        {QStringLiteral("entry-club"), QStringLiteral("North Club")},
        {QStringLiteral("entry-level"), QStringLiteral("5")},
        {QStringLiteral("entry-birth-date"), QStringLiteral("04122014")},
        {QStringLiteral("entry-bib"), QStringLiteral("101")},
    };
}

} // namespace

// Every test here begins with the application already running. Rosters and meets go in through
// host(), and the widgets found under the dashboard are then checked against them, often after a
// wait because views refresh later than the host.
class DashboardContentsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // dashboard() without checking it.
        ASSERT_NE(dashboard(), nullptr);
    }
    // Finds a descendant of the dashboard by type and object name. A miss is recorded as a failure
    // but still returns null, since ASSERT macros cannot be used in a function that returns a
    // value; a caller that dereferences the result has to stop on null itself.
    template <class T>
    T* child(const QString& name)
    {
        T* found = dashboard()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Athletes from here differ only in first name, bib and a fresh id, so two calls with the same
    // arguments still make two athletes. Age, birth date and events are left unset, and level 4 is
    // what the age division in the editor test matches.
    static Athlete athlete(const QString& first, int bib)
    {
        Athlete a;
        a.id = QUuid::createUuid();
        a.firstName = first;
        a.lastName = QStringLiteral("Reyes");
        a.club = QStringLiteral("North Club");
        a.level = QStringLiteral("4");
        a.bibNumber = bib;
        return a;
    }
};

TEST_F(DashboardContentsTest, GymnastsAreaListsTheRosterAndShowsOneZonePerScoringEvent)
{
    auto* area = child<GymnastsSetupContainerView>(QStringLiteral("gymnasts-setup"));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    host().setAthletes({athlete(QStringLiteral("Ana"), 11), athlete(QStringLiteral("Bea"), 12)});
    // The list picks up a new roster on a later refresh, so the row count is waited for, not read
    // at once.
    ASSERT_TRUE(waitUntil([&] { return area->listContainer()->model()->rowCount() == 2; }));

    // The column follows the header button; all-around and unassigned get no zone.
    EXPECT_FALSE(area->eventsColumn()->isVisible());
    Meet meet = host().meet();
    // All-around and unassigned sit between real events on purpose: six entries must leave four
    // zones, in the meet's own order.
    meet.events = {EventType::allAround, EventType::vault, EventType::bars, EventType::unassigned, EventType::beam,
                   EventType::floor};
    host().setMeet(meet);
    QTest::mouseClick(child<QToolButton>(QStringLiteral("assign-to-events-button")), Qt::LeftButton);
    EXPECT_TRUE(ctx().panels.showGymnastEvents());
    EXPECT_TRUE(area->eventsColumn()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return area->dropZones().size() == 4; }));
    QList<EventType> events;
    for (EventDropZone* zone : area->dropZones())
        events.push_back(zone->event());
    // Compared as a list, so the order counts too; the drop below relies on it.
    EXPECT_EQ(events, (QList<EventType>{EventType::vault, EventType::bars, EventType::beam, EventType::floor}));

    // A dropped athlete gets the zone's event.
    const QUuid ana = host().roster().athletes().first().id;
    // Index 2 is beam in vault, bars, beam, floor. QUuid writes its text in lower case, so the
    // upper-case form without braces shows that a drop is matched by id and not by exact spelling.
    area->dropZones().at(2)->acceptDroppedText(ana.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().first().events.contains(EventType::beam); }));

    // The same button toggles: the first click showed the column, this one hides it.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("assign-to-events-button")), Qt::LeftButton);
    EXPECT_FALSE(area->eventsColumn()->isVisible());
}

// Deleting an athlete who holds scores takes her official results with
// her: refused while the meet is live, asked about otherwise (how many of
// each, Cancel the default), and without a word only for athletes who hold
// none.
TEST_F(DashboardContentsTest, DeletingAthletesWhoHoldScoresAsksAndIsRefusedWhileLive)
{
    auto* area = child<GymnastsSetupContainerView>(QStringLiteral("gymnasts-setup"));
    ASSERT_NE(area, nullptr);
    AthleteListView* list = area->listContainer()->list();
    Athlete aoife = athlete(QStringLiteral("Aoife"), 11);
    aoife.lastName = QStringLiteral("Byrne");
    aoife.events = {EventType::vault};
    // Bea and Cleo never get a score, which the mixed selection and the delete without a question
    // below both depend on.
    const Athlete bea = athlete(QStringLiteral("Bea"), 12);
    const Athlete cleo = athlete(QStringLiteral("Cleo"), 13);
    host().setAthletes({aoife, bea, cleo});
    ASSERT_TRUE(waitUntil([&] { return area->listContainer()->model()->rowCount() == 3; }));
    // Reads the host afresh on each call and keeps roster order, so a comparison shows who is left
    // as well as that nobody moved.
    const auto roster = [&] {
        QList<QUuid> ids;
        for (const Athlete& a : host().roster().athletes())
            ids.push_back(a.id);
        return ids;
    };
    // Deletes through the context menu of the given row, as a right click would. When that row is
    // part of the selection the whole selection goes: Bea's row with Aoife and Bea selected
    // removes both. The menu belongs to the caller and is destroyed on return, after the queued
    // work has run.
    const auto deleteSelected = [&](const QUuid& row) {
        std::unique_ptr<QMenu> menu(list->makeContextMenu(row));
        menu->findChild<QAction*>(QStringLiteral("athlete-delete-selected"))->trigger();
        QCoreApplication::processEvents();
    };

    // Live, no session: two judges score Aoife on vault and it is finalized.
    host().startMeet();
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    // These two stored scores and the one final result below are the numbers the later questions
    // must quote, so a score that is not stored ends the test here.
    for (const ScoreLog& log : twoJudges(aoife.id, EventType::vault, 8.1))
        ASSERT_EQ(host().storeScore(log), ScoreOutcome::stored);
    host().applyFinalResult(aoife.id, EventType::vault, host().meet().id, 8.1, 0);
    ASSERT_EQ(host().finals().list().size(), 1);

    // While live: refused with a notice, nothing asked, nobody removed.
    deleteSelected(aoife.id);
    EXPECT_EQ(roster(), (QList<QUuid>{aoife.id, bea.id, cleo.id}));
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("You cannot remove athletes while the meet is live."));
    EXPECT_EQ(host().systemNoticeKind(), NoticeKind::error);

    // Ended: asked, naming what she holds; Cancel (Return's choice) keeps her.
    host().endMeet();
    // The refusal above hangs on the live phase, so the rest only means something once the meet
    // has left it.
    ASSERT_NE(host().meet().phase, MeetPhase::live);
    // Answers are queued before the action that asks, as the question comes up while the delete
    // runs. The number is a button index: 0 is Cancel, 1 is Delete.
    dialogs_.answerAsk(0);
    deleteSelected(aoife.id);
    // The list holds every question since the start of the test, so its size grows from 1 to 2 and
    // must still be 2 after the last delete. It is a copy and has to be fetched again after each
    // step.
    QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Delete “Aoife Byrne”?"));
    EXPECT_TRUE(asked.first().text.startsWith(QStringLiteral("“Aoife Byrne” holds 2 scores and 1 final result.")))
        << asked.first().text.toStdString();
    EXPECT_EQ(asked.first().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete")}));
    EXPECT_EQ(asked.first().defaultButton, 0);
    EXPECT_EQ(asked.first().cancelButton, 0);
    EXPECT_EQ(asked.first().destructiveButton, 1);
    EXPECT_EQ(roster(), (QList<QUuid>{aoife.id, bea.id, cleo.id}));

    // Two selected, one of them scored: the question counts for both; Delete removes both.
    area->selection().setIDs({aoife.id, bea.id});
    dialogs_.answerAsk(1);
    deleteSelected(bea.id);
    asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().title, QStringLiteral("Delete 2 Athletes?"));
    // The athlete count covers the selection, but the scores are all Aoife's: 2 athletes, still 2
    // scores and 1 final result.
    EXPECT_TRUE(asked.last().text.startsWith(QStringLiteral("These 2 athletes hold 2 scores and 1 final result.")))
        << asked.last().text.toStdString();
    EXPECT_EQ(roster(), QList<QUuid>{cleo.id});

    // An athlete who holds nothing goes without a question.
    deleteSelected(cleo.id);
    EXPECT_TRUE(host().roster().athletes().isEmpty());
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 2);
}

TEST_F(DashboardContentsTest, SetupPanelAddButtonSubmitsTheAthleteForm)
{
    auto* form = child<AthleteManualEntryView>(QStringLiteral("athlete-manual-entry"));
    ASSERT_NE(form, nullptr);
    auto* add = child<QToolButton>(QStringLiteral("entry-add"));
    auto* error = child<QLabel>(QStringLiteral("entry-error"));

    // Missing fields: the form's message shows under the panel's buttons.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(host().roster().athletes().isEmpty());
    // Trimming makes a label holding only blanks count as empty, here and in the check after the
    // successful add.
    EXPECT_FALSE(error->text().trimmed().isEmpty());

    // The text goes in as key presses, so it passes through each field's own input handling, which
    // setText would partly bypass.
    const QList<std::pair<QString, QString>> typed = miaLopezTyped();
    for (const auto& [name, text] : typed)
        QTest::keyClicks(form->findChild<QLineEdit*>(name), text);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 1; }));
    EXPECT_EQ(host().roster().athletes().first().firstName, QStringLiteral("Mia"));
    EXPECT_EQ(host().roster().athletes().first().bibNumber, 101);
    EXPECT_TRUE(error->text().trimmed().isEmpty());
    // A successful add empties the form. The second round of typing needs that, because key
    // presses go in beside whatever text a field already holds.
    EXPECT_TRUE(form->findChild<QLineEdit*>(QStringLiteral("entry-first-name"))->text().isEmpty());

    // A second press with the same bib is refused by the form.
    for (const auto& [name, text] : typed)
        QTest::keyClicks(form->findChild<QLineEdit*>(name), text);
    QTest::mouseClick(add, Qt::LeftButton);
    // Nothing is waited for: the refusal is complete when the click returns, with the roster still
    // at one athlete and the message naming the taken bib.
    EXPECT_EQ(host().roster().athletes().size(), 1);
    EXPECT_TRUE(error->text().contains(QStringLiteral("101")));

    // The panel's clear button empties the form.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("entry-clear")), Qt::LeftButton);
    EXPECT_TRUE(form->findChild<QLineEdit*>(QStringLiteral("entry-first-name"))->text().isEmpty());
}

TEST_F(DashboardContentsTest, ReturnInTheAthleteFormAddsTheAthlete)
{
    auto* form = child<AthleteManualEntryView>(QStringLiteral("athlete-manual-entry"));
    ASSERT_NE(form, nullptr);
    const QList<std::pair<QString, QString>> typed = miaLopezTyped();
    for (const auto& [name, text] : typed)
        QTest::keyClicks(form->findChild<QLineEdit*>(name), text);
    // Return in the last field typed, as a director finishing the row.
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("entry-bib")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 1; }));
    EXPECT_EQ(host().roster().athletes().first().lastName, QStringLiteral("Lopez"));
    // Return on an incomplete form shows why, as the add button does.
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("entry-first-name")), QStringLiteral("Zoe"));
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("entry-first-name")), Qt::Key_Return);
    EXPECT_EQ(host().roster().athletes().size(), 1);
    EXPECT_FALSE(child<QLabel>(QStringLiteral("entry-error"))->text().trimmed().isEmpty());
}

namespace {

// What of a field is left for text: the width between its frame and margins.
int textRoom(QLineEdit* field)
{
    QStyleOptionFrame option;
    // initFrom fills in the state, palette and font but not the frame's line width. That is set
    // separately below, or a style that works from it would report too much room.
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QMargins margins = field->textMargins();
    // The style gives the area inside the frame; the text margins and 2 pixels on each side then
    // come off. A contents width of 120 with margins of 0 and 20 leaves 120 - 20 - 4 = 96 for
    // text.
    return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - margins.left()
        - margins.right() - 4; // the line edit's own side margin of 2
}

} // namespace

TEST_F(DashboardContentsTest, TheAthleteFormIsUsableAtTheSmallestWindowAndWholeOnAFullHDScreen)
{
    // A federation shows the membership field too.
    Meet meet = host().meet();
    meet.federation = FederationType::usag;
    host().setMeet(meet);
    HostMainWindow* main = mainWindow();
    auto* form = child<AthleteManualEntryView>(QStringLiteral("athlete-manual-entry"));
    ASSERT_NE(form, nullptr);
    auto* scroll = child<QWidget>(QStringLiteral("entry-panel"))->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Resizing only starts the layout: one pass can post further layout requests to nested
    // widgets. Several rounds let the sizes come to rest before anything is measured.
    auto settle = [&](QSize size) {
        main->resize(size);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    };

    // The smallest window: every field is wide enough to type in, shows its
    // whole hint and lies inside the panel, none of it cut at the side.
    settle(main->minimumSize().expandedTo(main->minimumSizeHint()));
    const QList<QLineEdit*> fields = form->findChildren<QLineEdit*>();
    // Keeps the loop below from passing because it found next to nothing to check.
    ASSERT_GE(fields.size(), 10);
    for (QLineEdit* field : fields) {
        // Hidden fields are skipped, since the layout gives them no place and their geometry says
        // nothing.
        if (!field->isVisible())
            continue;
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_GE(field->width(), 100);
        EXPECT_GE(textRoom(field), field->fontMetrics().horizontalAdvance(field->placeholderText()));
        // The field's corner is mapped into the viewport's coordinates. Only left and right are
        // checked, because at this size the form may scroll up and down.
        const QRect inView(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
        EXPECT_GE(inView.left(), 0);
        EXPECT_LE(inView.right(), scroll->viewport()->width());
    }

    // A full HD screen: the whole form and its add button show at once,
    // without scrolling.
    settle(QSize(1920, 1080));
    // If the platform limited the window to less than this, the checks below would measure some
    // other size, so the test stops.
    ASSERT_EQ(main->size(), QSize(1920, 1080));
    auto* add = child<QWidget>(QStringLiteral("entry-add"));
    // The notes field and the add button stand for the whole form. The cast gives both list
    // entries the type QWidget*, which the braced list needs to have a single element type.
    for (QWidget* part : {static_cast<QWidget*>(form->findChild<QLineEdit*>(QStringLiteral("entry-notes"))), add}) {
        SCOPED_TRACE(part->objectName().toStdString());
        const QRect inView(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
            << inView.top() << ".." << inView.bottom() << " in " << scroll->viewport()->height();
    }
}

TEST_F(DashboardContentsTest, JudgesCardHoldsTheJudgeDevicesPanel)
{
    auto* judges = child<JudgeAssignmentView>(QStringLiteral("judge-assignment-view"));
    ASSERT_NE(judges, nullptr);
    EXPECT_TRUE(judges->isVisible());
    // The summary carries one count per scoring event of the host.
    EXPECT_EQ(judges->summaryCounts().size(), host().scoringEvents().size());
}

TEST_F(DashboardContentsTest, EditFromTheListOpensTheEditorSheetAndSaveStoresTheAthlete)
{
    host().setAthletes({athlete(QStringLiteral("Ana"), 11)});
    auto* area = child<GymnastsSetupContainerView>(QStringLiteral("gymnasts-setup"));
    ASSERT_TRUE(waitUntil([&] { return area->listContainer()->model()->rowCount() == 1; }));
    // The list must already hold the row, hence the wait above; the sheet itself opens later and
    // is waited for next.
    area->listContainer()->list()->edit(host().roster().athletes().first().id);

    ASSERT_TRUE(waitUntil([&] {
        auto* sheet = mainWindow()->findChild<QDialog*>(QStringLiteral("sheet-editAthlete"));
        return sheet && sheet->isVisible();
    }));
    // The sheet is deleted some time after it closes. QPointer turns null then, so the wait below
    // can test it where a plain pointer would dangle.
    QPointer<QDialog> sheet = mainWindow()->findChild<QDialog*>(QStringLiteral("sheet-editAthlete"));
    auto* editor = sheet->findChild<AthleteEditorPanel*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->athlete().firstName, QStringLiteral("Ana"));
    // This changes the editor's working copy; the roster keeps the old club until Save is pressed.
    editor->editedAthlete().club = QStringLiteral("South Club");
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("editor-save")), Qt::LeftButton);
    // The roster and the editing state are already up to date when the click returns; only the
    // closing of the sheet takes further turns of the event loop.
    EXPECT_EQ(host().roster().athletes().first().club, QStringLiteral("South Club"));
    EXPECT_FALSE(dashboard()->editingAthlete().has_value());
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); })); // closed, then deleted

    // Cancel leaves the roster as it is.
    area->listContainer()->list()->edit(host().roster().athletes().first().id);
    QPointer<QDialog> second;
    ASSERT_TRUE(waitUntil([&] {
        // The first sheet may still exist, hidden and waiting to be deleted, under the same object
        // name. Taking only a visible one avoids picking it up by mistake.
        for (QDialog* s : mainWindow()->findChildren<QDialog*>(QStringLiteral("sheet-editAthlete")))
            if (s->isVisible())
                second = s;
        return second != nullptr;
    }));
    second->findChild<AthleteEditorPanel*>()->editedAthlete().club = QStringLiteral("East Club");
    QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("editor-cancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !second || !second->isVisible(); }));
    EXPECT_EQ(host().roster().athletes().first().club, QStringLiteral("South Club"));
}

TEST_F(DashboardContentsTest, TheEditorShowsAndSavesTheAthleteAsStoredNow)
{
    AgeDivision junior;
    junior.id = QUuid::createUuid();
    junior.name = QStringLiteral("Junior");
    junior.level = QStringLiteral("4");
    // The level equals that of athlete(), and a typed age of 9 is within the limit of 10, so
    // saving that age must also yield the category Junior.
    junior.maxAge = 10;
    host().setAgeDivisions({junior});
    auto* area = child<GymnastsSetupContainerView>(QStringLiteral("gymnasts-setup"));
    // Opens the editor from the athlete list, as the director does.
    auto openEditor = [&](const QUuid& id) -> AthleteEditorPanel* {
        // Retries the edit until the dashboard reports an athlete being edited, then takes the
        // panel of the visible sheet. It returns null if the wait runs out, so callers assert on
        // the result.
        AthleteEditorPanel* editor = nullptr;
        waitUntil([&] {
            // The list takes a new roster on its next refresh.
            if (!dashboard()->editingAthlete())
                area->listContainer()->list()->edit(id);
            for (QDialog* s : mainWindow()->findChildren<QDialog*>(QStringLiteral("sheet-editAthlete")))
                if (s->isVisible())
                    editor = s->findChild<AthleteEditorPanel*>();
            return editor != nullptr;
        });
        return editor;
    };
    // Waits until the sheet window is gone, so that the next openEditor cannot find the old one.
    // The editor pointer must not be used after this.
    auto save = [&](AthleteEditorPanel* editor) {
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("editor-save")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !dashboard()->editorSheetWindow(); }));
    };
    auto shown = [](AthleteEditorPanel* editor, const char* field) {
        return editor->findChild<QLineEdit*>(QString::fromLatin1(field))->text();
    };

    // A first save stores a field the list does not show; the second opening
    // shows it and a second save (of the heat, or of the notes) keeps it.
    struct Case {
        // The typed and the shown text are kept apart because a field may reformat its input:
        // 03152014 comes back as 03/15/2014. The stored check runs after both saves, so it proves
        // that the value arrived and that it survived.
        const char* field;
        QString typed;
        QString shownAgain;
        std::function<void(const Athlete&)> stored;
    };
    const QList<Case> cases{
        {"editor-notes", QStringLiteral("Knee tape"), QStringLiteral("Knee tape"),
         [](const Athlete& a) { EXPECT_EQ(a.notes, QStringLiteral("Knee tape")); }},
        {"editor-heat", QStringLiteral("H2"), QStringLiteral("H2"),
         [](const Athlete& a) { EXPECT_EQ(a.heat, QStringLiteral("H2")); }},
        {"editor-age", QStringLiteral("9"), QStringLiteral("9"),
         [](const Athlete& a) {
             EXPECT_EQ(a.age, 9);
             EXPECT_EQ(a.ageCategory, QStringLiteral("Junior"));
         }},
        {"editor-birth-date", QStringLiteral("03152014"), QStringLiteral("03/15/2014"),
         [](const Athlete& a) {
             EXPECT_EQ(a.birthDate, startOfDay(QDate(2014, 3, 15)));
             // The athlete starts without an age, so one present here comes from the birth date.
             // Its value depends on today's date, so only its presence is checked.
             EXPECT_TRUE(a.age.has_value());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        host().setAthletes({athlete(QStringLiteral("Ana"), 11)});
        // Each case has a new athlete with a new id, so nothing saved by the case before can
        // satisfy this one.
        const QUuid id = host().roster().athletes().first().id;

        AthleteEditorPanel* first = openEditor(id);
        ASSERT_NE(first, nullptr);
        typeInto(first, QString::fromLatin1(c.field), c.typed);
        save(first);
        c.stored(host().roster().athletes().first());
        const Athlete afterFirst = host().roster().athletes().first();

        AthleteEditorPanel* second = openEditor(id);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(shown(second, c.field), c.shownAgain);
        // An athlete in no division has no category, which the editor shows as empty text.
        EXPECT_EQ(shown(second, "editor-age-category"), afterFirst.ageCategory.value_or(QString()));
        // The second save has to change a field other than the one under test. That is the heat,
        // or the notes when the heat itself is tested.
        const bool heat = QByteArray(c.field) == "editor-heat";
        typeInto(second, heat ? QStringLiteral("editor-notes") : QStringLiteral("editor-heat"), QStringLiteral("B"));
        save(second);
        const Athlete stored = host().roster().athletes().first();
        c.stored(stored);
        EXPECT_EQ(heat ? stored.notes : stored.heat, QStringLiteral("B"));
        // Age and category must come through a save that touched neither, equal to what the first
        // save left.
        EXPECT_EQ(stored.ageCategory, afterFirst.ageCategory);
        EXPECT_EQ(stored.age, afterFirst.age);
    }

    // What changes while the editor is open stays: Save writes only what
    // the director changed, over the athlete as stored then.
    host().setAthletes({athlete(QStringLiteral("Bea"), 12)});
    const QUuid bea = host().roster().athletes().first().id;
    AthleteEditorPanel* open = openEditor(bea);
    ASSERT_NE(open, nullptr);
    // A copy with the same id, saved straight to the host while the editor still holds the athlete
    // as it was at opening. saveAthlete returns a value only when it refuses, so an empty result
    // means it was stored.
    Athlete elsewhere = host().roster().athletes().first();
    elsewhere.notes = QStringLiteral("Left wrist");
    elsewhere.events = {EventType::beam};
    ASSERT_FALSE(host().saveAthlete(elsewhere).has_value());
    typeInto(open, QStringLiteral("editor-heat"), QStringLiteral("H3"));
    typeInto(open, QStringLiteral("editor-club"), QStringLiteral("East Club"));
    save(open);
    const Athlete stored = host().roster().athletes().first();
    EXPECT_EQ(stored.heat, QStringLiteral("H3"));
    EXPECT_EQ(stored.club, QStringLiteral("East Club"));
    // Notes and events come from the save made meanwhile, heat and club from the editor. Writing
    // back the editor's whole opening copy would have lost the first two.
    EXPECT_EQ(stored.notes, QStringLiteral("Left wrist"));
    EXPECT_EQ(stored.events, QSet<EventType>{EventType::beam});
}

TEST_F(DashboardContentsTest, PanelButtonsOpenTheRegisteredWindowsWithTheirViews)
{
    Meet meet = host().meet();
    meet.federation = FederationType::usag; // the Judges and Coaches buttons show with a federation
    host().setMeet(meet);
    // The button's object name, the name its window is registered under and the full class name of
    // the view inside it.
    struct Case {
        const char* button;
        const char* window;
        const char* view;
    };
    const Case cases[] = {
        {"athlete-filter-button", "pro-filters", "corvexa::ProAthleteFilterView"},
        {"open-judges", "judges-panel", "corvexa::JudgesPanelView"},
        {"open-coaches", "coaches-panel", "corvexa::CoachesPanelView"},
        {"labels-button", "reports-center", "corvexa::ReportsCenterView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = dashboard()->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        // Some of these buttons appear only after the dashboard has taken in the federation, so a
        // click must wait for them.
        ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget* window = ctx().windows.find(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        auto* frame = qobject_cast<WindowFrame*>(window);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->content(), nullptr);
        // The class is compared by its meta-object name, namespace included, so this test needs no
        // headers of the views.
        EXPECT_STREQ(frame->content()->metaObject()->className(), c.view);
        // Closed again so that no window of one case stays over the dashboard for the next.
        ctx().windows.close(QString::fromLatin1(c.window));
    }
}

TEST_F(DashboardContentsTest, EverySlotOfTheMainWindowHasItsView)
{
    // Checks only that each slot has a view registered, not what it shows. A slot without one is
    // reported by name and the loop goes on, so one run lists them all.
    for (const QString& slot : {ViewSlot::athleteManualEntry, ViewSlot::gymnastsSetup, ViewSlot::judgeAssignment,
                                ViewSlot::meetResults, ViewSlot::awardsCenter, ViewSlot::publicResultsPreview,
                                ViewSlot::athleteEditor})
        EXPECT_TRUE(ctx().windows.hasView(slot)) << slot.toStdString();
}
