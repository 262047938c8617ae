// The print preview window and its sheet: placeholder or sheet, the options
// and the shared sign-in audience, and Print.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include "PrintWindowsTestSupport.h"
#include "printing/EmptyStateView.h"
#include "printing/LabelsPreviewSheet.h"
#include "printing/PrintPreviewWindow.h"
#include "printing/pages/ScoreSheetGrid.h"
#include "printing/pages/SignInSheetView.h"

namespace corvexa::testing {
namespace {

class PrintPreview : public GuiTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since host() and ctx() are used right after it.
        GuiTest::SetUp();
        meet_ = loadSmallMeet(host());
        // Registers a way to make the window, not the window itself. Opening it again after a
        // close therefore builds a new one, which the tests on surviving options depend on.
        ctx().windows.add(QStringLiteral("print-preview"), [this] { return new PrintPreviewWindow(ctx()); });
    }

    // What a Generate writes, then the window opened as the reports center does.
    PrintPreviewWindow* generate(ReportTemplate kind, const QList<Athlete>& athletes)
    {
        PrintPreviewState& state = ctx().printPreview;
        // The new job is started before the setters, so that they fill this job and not the
        // previous one.
        state.startNewJob();
        state.setAthletes(athletes);
        state.setReportSessionName(QStringLiteral("Morning Session"));
        state.setReportDate(meet_.morningStart);
        state.setMode(kind);
        auto* window = qobject_cast<PrintPreviewWindow*>(ctx().windows.open(QStringLiteral("print-preview")));
        // The sheet refreshes through queued calls, so without this a caller would read the state
        // before the job arrived.
        processQueued();
        return window;
    }
    // Looked up on each call and not stored, because closing the window takes its sheet with it.
    // The window must be open when this is called.
    LabelsPreviewSheet* sheet()
    {
        return qobject_cast<PrintPreviewWindow*>(ctx().windows.find(QStringLiteral("print-preview")))->sheet();
    }
    template <class T>
    T* child(const char* name)
    {
        // Searches the whole widget tree below the sheet by object name; a name that is absent or
        // belongs to another widget type gives null.
        return sheet()->findChild<T*>(QString::fromLatin1(name));
    }
    // True when the widget and all its parents are visible, so an option inside a hidden group
    // counts as not shown.
    bool shown(const char* name) { return child<QWidget>(name)->isVisible(); }

    SmallMeet meet_;
};

TEST_F(PrintPreview, PlaceholderOnlyForLabelOrCardJobsWithoutAthletes)
{
    auto* window = qobject_cast<PrintPreviewWindow*>(ctx().windows.open(QStringLiteral("print-preview")));
    EXPECT_TRUE(window->showsPlaceholder()); // a new state: no athletes, labels
    EXPECT_EQ(window->placeholder()->title(), QStringLiteral("No Athletes Selected"));
    EXPECT_EQ(window->placeholder()->description(), QStringLiteral("Select one or more athletes from Reports Center."));

    struct Case {
        ReportTemplate kind;
        bool placeholder;
    };
    for (const Case& c : {Case{ReportTemplate::athleteCards, true}, Case{ReportTemplate::signInSheet, false},
                          Case{ReportTemplate::scoreSheet, false}, Case{ReportTemplate::injuryReport, false}}) {
        // The result is not needed: opening a window that is already open gives the same one, so
        // `window` stays valid through the loop.
        generate(c.kind, {});
        EXPECT_EQ(window->showsPlaceholder(), c.placeholder) << rawValue(c.kind).toStdString();
    }
    generate(ReportTemplate::labels, meet_.athletes);
    EXPECT_FALSE(window->showsPlaceholder());
    EXPECT_EQ(sheet()->previewPages().size(), 1);
}

TEST_F(PrintPreview, EveryPageShowsWholeAndANarrowWindowScrollsSideways)
{
    auto* window = qobject_cast<PrintPreviewWindow*>(ctx().windows.open(QStringLiteral("print-preview")));
    // The top-level window is resized, since its layout would override a size set on a widget
    // inside it.
    QWidget* frame = window->window();
    for (const ReportTemplate kind : {ReportTemplate::labels, ReportTemplate::athleteCards, ReportTemplate::signInSheet,
                                      ReportTemplate::scoreSheet, ReportTemplate::injuryReport}) {
        for (const int width : {940, 600}) {
            SCOPED_TRACE(rawValue(kind).toStdString() + " at " + std::to_string(width));
            frame->resize(width, 800);
            generate(kind, meet_.athletes);
            ASSERT_FALSE(sheet()->previewPages().isEmpty());
            auto* scroll = child<QScrollArea>("preview-scroll");
            QWidget* column = scroll->widget();
            // Positions are read below, so the layout has to settle for the new width first.
            QApplication::processEvents();
            // No page sticks out of the scrolled column, so none is cut.
            for (QWidget* page : sheet()->previewPages()) {
                // Mapped into the column's own coordinates, so the result does not depend on how
                // far the view is scrolled.
                const QRect placed(page->mapTo(column, QPoint(0, 0)), page->size());
                EXPECT_TRUE(column->rect().contains(placed)) << page->metaObject()->className();
            }
            // A column wider than the view scrolls sideways, to its right edge.
            const bool wider = column->width() > scroll->viewport()->width();
            EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), wider);
            // At the maximum, a wider column must end exactly at the viewport's edge: 900 wide in
            // a 580 viewport scrolls by 320, and 900 - 320 = 580. A narrower column has nothing to
            // scroll and ends at or before the edge.
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
            const int rightEdge = column->mapTo(scroll->viewport(), QPoint(column->width(), 0)).x();
            if (wider)
                EXPECT_EQ(rightEdge, scroll->viewport()->width());
            else
                EXPECT_LE(rightEdge, scroll->viewport()->width());
        }
    }
}

TEST_F(PrintPreview, TheSheetGetsTheJobAndTheLiveMeet)
{
    PrintPreviewState& state = ctx().printPreview;
    generate(ReportTemplate::signInSheet, meet_.athletes);
    EXPECT_EQ(sheet()->inputs().sessionName, QStringLiteral("Morning Session"));
    EXPECT_EQ(sheet()->inputs().meetDate, meet_.morningStart);
    EXPECT_EQ(sheet()->inputs().events, host().scoringEvents());

    // Without a session name and date the meet's stand in.
    state.setReportSessionName(std::nullopt);
    state.setReportDate(std::nullopt);
    processQueued();
    EXPECT_EQ(sheet()->inputs().sessionName, QStringLiteral("Spring Open"));
    EXPECT_EQ(sheet()->inputs().meetDate, meet_.meetStart);

    // A coach added to the meet shows without a new Generate.
    Meet meet = host().meet();
    // The third of three numbered coaches is used because the meet already holds the first two; 2
    // + 1 gives the count of 3 below.
    meet.coaches += numberedCoaches(3).last();
    host().setMeet(meet);
    processQueued();
    EXPECT_EQ(sheet()->inputs().coaches.size(), 3);
}

TEST_F(PrintPreview, TheAudienceIsSharedAndTheNextSignInJobStartsWithIt)
{
    generate(ReportTemplate::signInSheet, meet_.athletes);
    EXPECT_TRUE(shown("audience-picker"));
    EXPECT_FALSE(shown("layout-option"));
    EXPECT_TRUE(child<QToolButton>("audience-athletes")->isChecked());

    QTest::mouseClick(child<QToolButton>("audience-coaches"), Qt::LeftButton);
    // Checked before the queue is run: the click writes the shared state at once, while the pages
    // are rebuilt later.
    EXPECT_EQ(ctx().printPreview.signInMode(), SignInMode::coaches);
    processQueued();
    ASSERT_EQ(sheet()->previewPages().size(), 1);
    auto* page = qobject_cast<pages::SignInSheetView*>(sheet()->previewPages().first());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->fields().mode, SignInMode::coaches);
    EXPECT_EQ(page->fields().coaches.size(), 2);

    // Closed, then a new sign-in job: the picker starts on Coaches.
    ctx().windows.close(QStringLiteral("print-preview"));
    generate(ReportTemplate::signInSheet, meet_.athletes.mid(0, 2));
    EXPECT_TRUE(child<QToolButton>("audience-coaches")->isChecked());
    EXPECT_EQ(sheet()->job().signInMode, SignInMode::coaches);
}

TEST_F(PrintPreview, OptionsSurviveANewJobThatStartsAtLabelOneAndStartOverWhenTheWindowOpensAgain)
{
    generate(ReportTemplate::labels, meet_.athletes);
    child<QComboBox>("template-picker")->setCurrentIndex(1);
    // The stepper shows positions from 1, while startIndex counts from 0, so 5 becomes 4.
    child<QSpinBox>("start-stepper")->setValue(5);
    EXPECT_EQ(sheet()->startIndex(), 4);

    generate(ReportTemplate::scoreSheet, meet_.athletes);
    EXPECT_FALSE(child<QLabel>("preview-title")->isVisible());
    EXPECT_TRUE(shown("layout-option"));
    child<QComboBox>("layout-picker")->setCurrentIndex(2);
    EXPECT_EQ(sheet()->scoreSheetLayout(), ScoreSheetLayout::four);
    processQueued();
    auto* grid = qobject_cast<pages::ScoreSheetGrid*>(sheet()->previewPages().first());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->sheetLayout(), ScoreSheetLayout::four);

    // The window has stayed open since the first job, so the template and layout chosen earlier
    // are still there; the start position is the one option that a new job resets.
    generate(ReportTemplate::labels, meet_.athletes);
    EXPECT_EQ(sheet()->labelTemplate(), pages::LabelTemplate::all().at(1));
    EXPECT_EQ(sheet()->startIndex(), 0) << "every job starts at label 1";
    EXPECT_EQ(child<QSpinBox>("start-stepper")->value(), 1);
    EXPECT_EQ(sheet()->scoreSheetLayout(), ScoreSheetLayout::four);
    EXPECT_EQ(child<QLabel>("preview-title")->text(), QStringLiteral("Label Preview"));

    // These options live with the window and go when it closes, unlike the sign-in audience, which
    // is held in the shared state.
    ctx().windows.close(QStringLiteral("print-preview"));
    generate(ReportTemplate::labels, meet_.athletes);
    EXPECT_EQ(sheet()->labelTemplate(), pages::LabelTemplate::all().first());
    EXPECT_EQ(sheet()->startIndex(), 0);
    EXPECT_EQ(sheet()->scoreSheetLayout(), ScoreSheetLayout::one);
}

TEST_F(PrintPreview, TheStartRangeFollowsTheTemplateOfTheKindShown)
{
    generate(ReportTemplate::labels, meet_.athletes);
    // The pointer is kept across later jobs, which works because the window is not closed in this
    // test.
    auto* stepper = child<QSpinBox>("start-stepper");
    EXPECT_EQ(stepper->text(), QStringLiteral("#1"));
    EXPECT_EQ(stepper->maximum(), 30); // Avery 5160: 3 × 10
    stepper->setValue(21);
    EXPECT_EQ(sheet()->startIndex(), 20);

    // Cards: the card template's 8 positions; a new job starts at #1.
    generate(ReportTemplate::athleteCards, meet_.athletes);
    EXPECT_TRUE(shown("start-control"));
    EXPECT_TRUE(shown("card-template-option"));
    EXPECT_EQ(stepper->maximum(), 8);
    EXPECT_EQ(sheet()->startIndex(), 0);
    stepper->setValue(8);
    EXPECT_EQ(sheet()->startIndex(), 7);
    // Within a job, a template with fewer positions brings the start down.
    child<QComboBox>("card-template-picker")->setCurrentIndex(2); // 2 × 3
    // A 2 × 3 template has 6 positions, so the last valid index is 5 and the earlier 7 is brought
    // down to it.
    EXPECT_EQ(sheet()->startIndex(), 5);

    // Back on labels a smaller template clamps as well.
    generate(ReportTemplate::labels, meet_.athletes);
    EXPECT_EQ(stepper->maximum(), 30);
    stepper->setValue(21);
    child<QComboBox>("template-picker")->setCurrentIndex(4); // Avery 5164: 2 × 3
    EXPECT_EQ(sheet()->startIndex(), 5);
    processQueued();
    // The first sheet still holds an athlete.
    ASSERT_FALSE(labelPages(sheet()->job()).isEmpty());
    // Starting at index 5 of 6 leaves one free place, so the first sheet takes one of the five
    // athletes. An unclamped 20 would have left it with none.
    EXPECT_EQ(labelPages(sheet()->job()).first().size(), 1);
}

// Gives each test its own temporary folder through TMPDIR, so that files made while printing stay
// apart from those of other tests.
class PrintPreviewPrinting : public PrintPreview {
protected:
    void SetUp() override
    {
        PrintPreview::SetUp();
        // The old value is read before it is replaced, so that TearDown can put it back for the
        // tests that follow in the same process.
        savedTmp_ = qgetenv("TMPDIR");
        tmp_ = std::make_unique<QTemporaryDir>(corvexaTestRoot() + QStringLiteral("/pp-XXXXXX"));
        qputenv("TMPDIR", tmp_->path().toUtf8());
    }
    void TearDown() override
    {
        // qgetenv gives an empty result both for an unset and for an empty variable; both cases
        // are restored as unset.
        if (savedTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
        PrintPreview::TearDown();
    }
    QString output(const QString& name) const { return tmp_->filePath(name); }

    QByteArray savedTmp_;
    // Deleting the QTemporaryDir removes the folder with its contents, so printed files last until
    // the fixture is destroyed.
    std::unique_ptr<QTemporaryDir> tmp_;
};

TEST_F(PrintPreviewPrinting, PrintWritesAsManyPagesAsThePreviewShows)
{
    generate(ReportTemplate::labels, numberedAthletes(70));
    // Position 6 is index 5, so the first sheet has 30 - 5 = 25 places. After a full sheet of 30,
    // 15 of the 70 remain for the third.
    child<QSpinBox>("start-stepper")->setValue(6); // 25, 30 and 15 labels
    processQueued();
    ASSERT_EQ(sheet()->previewPages().size(), 3);

    const QString path = output(QStringLiteral("labels.pdf"));
    dialogs().answerPrintToFile(path);
    QTest::mouseClick(child<QPushButton>("preview-print"), Qt::LeftButton);
    PrintedPdf pdf(path);
    ASSERT_TRUE(pdf.loaded());
    EXPECT_EQ(pdf.pageCount(), 3);

    // Session reports have no pages: Print does nothing.
    generate(ReportTemplate::sessionReports, meet_.athletes);
    EXPECT_TRUE(sheet()->previewPages().isEmpty());
    // Called directly, not through the button, because a click would not return the outcome.
    EXPECT_EQ(sheet()->printDocument(), PrintOutcome::nothingToPrint);
    // Still the one request from the label job: an empty job returns before the print dialog is
    // asked for.
    EXPECT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::print).size(), 1);
}

} // namespace
} // namespace corvexa::testing
