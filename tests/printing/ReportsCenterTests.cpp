// The reports center: selecting athletes, the bib filter, and what Generate
// puts into the shared print job.

#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QPushButton>
#include <QSignalSpy>

#include "PrintWindowsTestSupport.h"
#include "printing/LabelsPreviewSheet.h"
#include "printing/PrintPreviewWindow.h"
#include "printing/ReportSelectionPanel.h"
#include "printing/ReportTemplatePanel.h"
#include "printing/ReportsCenterView.h"
#include "printing/sessions/SessionReportsView.h"

namespace corvexa::testing {
namespace {

// Drives the reports center with real mouse clicks and key presses and checks what reaches the
// shared print state. SetUp loads a small meet, registers the two windows by name and opens the
// reports center; each test then clicks athlete rows, picks a template card and presses Generate.
// Results are read from ctx().printPreview or from the preview window. Generate only queues its
// work, so queued events have to be processed between the click and the checks.
class ReportsCenter : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        meet_ = loadSmallMeet(host());
        // Both names are registered before anything is opened: the center is opened just below,
        // and the preview opens later, when Generate asks for it.
        ctx().windows.add(QStringLiteral("print-preview"), [this] { return new PrintPreviewWindow(ctx()); });
        ctx().windows.add(QStringLiteral("reports-center"), [this] { return new ReportsCenterView(ctx()); });
        view_ = qobject_cast<ReportsCenterView*>(ctx().windows.open(QStringLiteral("reports-center")));
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use view_ and list_ without checking them again.
        ASSERT_NE(view_, nullptr);
        list_ = view_->findChild<QListView*>(QStringLiteral("report-athlete-list"));
        ASSERT_NE(list_, nullptr);
    }

    // Ctrl-clicks the athlete's row, as the director adds it to the selection.
    void clickAthlete(const QString& first)
    {
        // Searches the rows the model holds now, so an athlete hidden by the bib filter is not
        // found and counts as a failure.
        for (int row = 0; row < list_->model()->rowCount(); ++row) {
            const QModelIndex index = list_->model()->index(row, 0);
            // The blank after the first name makes it match as a whole word: "Ann " does not match
            // a row that starts with "Anna".
            if (index.data().toString().startsWith(first + u' ')) {
                // visualRect is in viewport coordinates, so the click goes to the viewport and not
                // to the list. Control keeps the rows chosen earlier; a plain click would replace
                // them.
                QTest::mouseClick(list_->viewport(), Qt::LeftButton, Qt::ControlModifier, list_->visualRect(index).center());
                return;
            }
        }
        // This failure does not stop the test, so the checks that follow may fail as well; the
        // first message names the missing row.
        ADD_FAILURE() << "no row for " << first.toStdString();
    }
    QStringList shownFirstNames() const
    {
        // Takes the text before the first blank of each row, in row order, so a check covers both
        // which athletes are shown and their order.
        QStringList out;
        for (int row = 0; row < list_->model()->rowCount(); ++row)
            out.push_back(list_->model()->index(row, 0).data().toString().section(u' ', 0, 0));
        return out;
    }
    void chooseAndGenerate(ReportTemplate kind)
    {
        QTest::mouseClick(view_->templatePanel()->card(kind), Qt::LeftButton);
        QTest::mouseClick(view_->templatePanel()->generateButton(), Qt::LeftButton);
        // Generate runs after its click has returned. Without this step the caller would still see
        // the previous job.
        processQueued();
    }
    PrintPreviewWindow* preview()
    {
        // The cast passes a null through, so tests assert that the window is open before they use
        // the result.
        return qobject_cast<PrintPreviewWindow*>(ctx().windows.find(QStringLiteral("print-preview")));
    }

    SmallMeet meet_;
    ReportsCenterView* view_ = nullptr;
    QListView* list_ = nullptr;
};

// The three athletes are all in the morning session, so the job carries that session's name and
// start time rather than the meet's.
TEST_F(ReportsCenter, SignInSheetOfOneSessionOpensThePreviewWithThatSession)
{
    EXPECT_FALSE(view_->templatePanel()->generateButton()->isEnabled()); // no kind chosen
    for (const QString& name : {QStringLiteral("Bea"), QStringLiteral("Cara"), QStringLiteral("Abby")})
        clickAthlete(name);
    EXPECT_EQ(view_->selectedAthleteIDs().size(), 3);

    // The two clicks are written out instead of calling chooseAndGenerate, because that helper
    // processes the queue and would hide the moment when the preview is not open yet.
    QTest::mouseClick(view_->templatePanel()->card(ReportTemplate::signInSheet), Qt::LeftButton);
    QTest::mouseClick(view_->templatePanel()->generateButton(), Qt::LeftButton);
    EXPECT_FALSE(ctx().windows.isOpen(QStringLiteral("print-preview"))); // queued, not run inside the click
    processQueued();

    ASSERT_TRUE(ctx().windows.isOpen(QStringLiteral("print-preview")));
    const PrintPreviewState& state = ctx().printPreview;
    // The names were clicked as Bea, Cara, Abby but arrive as Cara, Abby, Bea: the job follows the
    // order of the list, not of the clicks.
    EXPECT_EQ(firstNamesOf(state.athletes()), (QStringList{QStringLiteral("Cara"), QStringLiteral("Abby"), QStringLiteral("Bea")}));
    EXPECT_EQ(state.reportSessionName(), meet_.morning.name);
    EXPECT_EQ(state.reportDate(), meet_.morningStart);
    EXPECT_EQ(state.mode(), ReportTemplate::signInSheet);
    // The pages appear some time after the window opens, so the test waits for them before it
    // checks that the placeholder is gone.
    ASSERT_TRUE(waitUntil([&] { return !preview()->sheet()->previewPages().isEmpty(); }));
    EXPECT_FALSE(preview()->showsPlaceholder());

    // The reports center keeps its selection, kind and filter.
    EXPECT_TRUE(ctx().windows.isOpen(QStringLiteral("reports-center")));
    EXPECT_EQ(view_->selectedAthleteIDs().size(), 3);
    EXPECT_EQ(view_->selectedTemplate(), ReportTemplate::signInSheet);
}

// The job takes a session's name only when exactly one session holds the whole selection. Abby and
// Dana share no session and Bea is in both, so those jobs fall back to the meet's name and start.
// Eve and Dana fit the afternoon alone, but it has no start time: its name is used with the meet's
// date. The injury report ignores the selection of Abby and takes all five athletes.
TEST_F(ReportsCenter, GenerateOutcomes)
{
    struct Case {
        const char* what;
        QStringList selected;
        ReportTemplate kind;
        QStringList athletes;
        QString sessionName;
        Date date;
    };
    const QString meetName = QStringLiteral("Spring Open");
    const QList<Case> cases{
        {"athletes of two sessions", {QStringLiteral("Abby"), QStringLiteral("Dana")}, ReportTemplate::labels,
         {QStringLiteral("Abby"), QStringLiteral("Dana")}, meetName, meet_.meetStart},
        {"an athlete both sessions hold", {QStringLiteral("Bea")}, ReportTemplate::athleteCards, {QStringLiteral("Bea")},
         meetName, meet_.meetStart},
        {"a session without a start time", {QStringLiteral("Eve"), QStringLiteral("Dana")}, ReportTemplate::scoreSheet,
         {QStringLiteral("Dana"), QStringLiteral("Eve")}, meet_.afternoon.name, meet_.meetStart},
        {"the injury report takes everyone", {QStringLiteral("Abby")}, ReportTemplate::injuryReport,
         {QStringLiteral("Cara"), QStringLiteral("Abby"), QStringLiteral("Bea"), QStringLiteral("Dana"), QStringLiteral("Eve")},
         meetName, meet_.meetStart},
    };
    for (const Case& c : cases) {
        // The cases share one view, and Ctrl-clicks add to what is selected, so Abby from the
        // first case would otherwise slip into the second.
        view_->setSelectedAthleteIDs({});
        for (const QString& name : c.selected)
            clickAthlete(name);
        chooseAndGenerate(c.kind);
        const PrintPreviewState& state = ctx().printPreview;
        EXPECT_EQ(firstNamesOf(state.athletes()), c.athletes) << c.what;
        EXPECT_EQ(state.reportSessionName(), c.sessionName) << c.what;
        EXPECT_EQ(state.reportDate(), c.date) << c.what;
        EXPECT_EQ(state.mode(), c.kind) << c.what;
    }
}

TEST_F(ReportsCenter, EachGenerateStartsAtTheFirstLabel)
{
    clickAthlete(QStringLiteral("Abby"));
    clickAthlete(QStringLiteral("Bea"));
    chooseAndGenerate(ReportTemplate::labels);
    ASSERT_NE(preview(), nullptr);
    preview()->sheet()->setStartIndex(9); // "#10"
    // Makes sure that the position really moved; if 9 had been refused, the check for 0 below
    // would prove nothing.
    ASSERT_EQ(preview()->sheet()->startIndex(), 9);

    // Athlete cards next, the preview still open: they start at #1, not at
    // the labels' position (which cards would take as their last, "#8").
    chooseAndGenerate(ReportTemplate::athleteCards);
    EXPECT_EQ(preview()->sheet()->job().mode, ReportTemplate::athleteCards);
    EXPECT_EQ(preview()->sheet()->startIndex(), 0);
    auto* stepper = preview()->sheet()->findChild<QSpinBox*>(QStringLiteral("start-stepper"));
    ASSERT_NE(stepper, nullptr);
    // The index counts from 0 and the stepper from 1, so index 0 has to read as 1.
    EXPECT_EQ(stepper->value(), 1);
}

TEST_F(ReportsCenter, SessionReportsOpenTheirSheetAndLeaveTheJobAlone)
{
    clickAthlete(QStringLiteral("Abby"));
    // The spies are attached after the athlete is clicked and before Generate, so they record just
    // what Generate does to the job.
    QSignalSpy athletes(&ctx().printPreview, &PrintPreviewState::athletesChanged);
    QSignalSpy mode(&ctx().printPreview, &PrintPreviewState::modeChanged);
    chooseAndGenerate(ReportTemplate::sessionReports);
    ASSERT_NE(view_->sessionReports(), nullptr);
    EXPECT_TRUE(view_->sessionReports()->isVisible());
    // One row for each of the meet's two sessions, although just one athlete is selected.
    EXPECT_EQ(view_->sessionReports()->rows().size(), 2);
    EXPECT_EQ(athletes.count() + mode.count(), 0);
    EXPECT_FALSE(ctx().windows.isOpen(QStringLiteral("print-preview")));
    EXPECT_EQ(ctx().printPreview.mode(), ReportTemplate::labels);
    view_->sessionReports()->reject();
}

// Labels can be generated with an empty selection: the job then holds no athletes, and the preview
// still opens.
TEST_F(ReportsCenter, LabelsWithNothingSelectedShowThePlaceholder)
{
    chooseAndGenerate(ReportTemplate::labels);
    EXPECT_TRUE(ctx().printPreview.athletes().isEmpty());
    ASSERT_TRUE(ctx().windows.isOpen(QStringLiteral("print-preview")));
    EXPECT_TRUE(preview()->showsPlaceholder());
}

TEST_F(ReportsCenter, BibFilterKeepsBibsContainingTheTextAndHiddenAthletesStaySelected)
{
    auto* filter = view_->findChild<QLineEdit*>(QStringLiteral("bib-filter"));
    ASSERT_NE(filter, nullptr);
    clickAthlete(QStringLiteral("Dana")); // bib 32: hidden by the filter below
    QTest::keyClicks(filter, QStringLiteral("1"));
    EXPECT_EQ(shownFirstNames(), (QStringList{QStringLiteral("Cara"), QStringLiteral("Abby"), QStringLiteral("Bea")}));
    clickAthlete(QStringLiteral("Abby"));
    // Dana is out of sight while Abby is clicked, and the click must not drop her from the
    // selection.
    EXPECT_EQ(view_->selectedAthleteIDs(), idSet({meet_.byFirst(QStringLiteral("Dana")), meet_.byFirst(QStringLiteral("Abby"))}));

    QTest::keyClicks(filter, QStringLiteral(" ")); // taken as typed: no bib contains "1 "
    EXPECT_TRUE(shownFirstNames().isEmpty());
    filter->clear();
    EXPECT_EQ(shownFirstNames().size(), 5);
    // With all five rows back, the list itself highlights both athletes again, not just the view's
    // own set of ids.
    EXPECT_EQ(list_->selectionModel()->selectedIndexes().size(), 2);

    chooseAndGenerate(ReportTemplate::labels);
    EXPECT_EQ(firstNamesOf(ctx().printPreview.athletes()), (QStringList{QStringLiteral("Abby"), QStringLiteral("Dana")}));
}

TEST_F(ReportsCenter, TheListFollowsTheRoster)
{
    QList<Athlete> roster = host().roster().athletes();
    roster.push_back(meetAthlete(QStringLiteral("Fay"), QStringLiteral("Gold"), 44, QStringLiteral("Northside"), QStringLiteral("Level 6")));
    host().setAthletes(roster);
    // The list may catch up with the roster later, so the test waits for the sixth row before it
    // reads the details.
    ASSERT_TRUE(waitUntil([&] { return shownFirstNames().size() == 6; }));
    EXPECT_EQ(list_->model()->index(5, 0).data(ReportAthleteListModel::kDetailRole).toString(),
              QStringLiteral("Bib 44 • Level 6"));
    EXPECT_EQ(list_->model()->index(4, 0).data(ReportAthleteListModel::kDetailRole).toString(),
              QStringLiteral("Bib 0 • Level 5"));
}

} // namespace
} // namespace corvexa::testing
