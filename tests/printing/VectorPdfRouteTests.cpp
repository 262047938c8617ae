// The vector print route end to end: real PDFs printed to file through the
// dialog seam and read back with Qt Pdf.

#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>

#include "PrintingTestSupport.h"
#include "model/Log.h"
#include "printing/PageAssembly.h"
#include "printing/pages/SheetTemplates.h"
#include "printing/routes/VectorPdfRoute.h"

namespace corvexa::testing {
namespace {

using pages::AthleteCardTemplate;
using pages::LabelTemplate;

class VectorPdfRoute : public PrintRouteTest {
protected:
    // The check comes before the base class takes the fixture down, so every test of this class,
    // including those for failed and cancelled jobs, also shows that no temporary PDF stays
    // behind.
    void TearDown() override
    {
        EXPECT_TRUE(leftoverPdfs().isEmpty()) << leftoverPdfs().join(u' ').toStdString();
        PrintRouteTest::TearDown();
    }

    // Prints the job to a PDF file and reads it back.
    std::unique_ptr<PrintedPdf> printToFile(const PreviewJob& job, const QString& name = QStringLiteral("out.pdf"))
    {
        const QString path = outputPath(name);
        // The answer has to be in place before the job starts, since the print dialog is asked
        // from inside printPreviewJob.
        dialogs.answerPrintToFile(path);
        // This function returns a value, and the fatal checks of GoogleTest work only in functions
        // that return void. A failed print is therefore recorded here while the caller carries on
        // with the PDF it gets.
        EXPECT_EQ(printPreviewJob(dialogs, nullptr, job), PrintOutcome::printed);
        auto pdf = std::make_unique<PrintedPdf>(path);
        EXPECT_TRUE(pdf->loaded());
        return pdf;
    }
};

TEST_F(VectorPdfRoute, LabelAndCardSheetsPrintAtTheTemplatePageSize)
{
    struct Case {
        const char* what;
        ReportTemplate mode;
        // Index into the label presets or the card presets, depending on the mode.
        int templateIndex;
        int startIndex;
        int athletes;
        QList<int> perPage;
    };
    // The page lists follow the sheet split. A 2 × 4 card sheet has 8 cells, so start 3 leaves 5
    // for the first page and the other 5 athletes go on the second. Start 20 is past the 6 cells
    // of Avery 5164, so a page without labels is printed first.
    const Case cases[] = {
        {"Avery 5160, start 5", ReportTemplate::labels, 0, 5, 70, {25, 30, 15}},
        {"Avery 5160, exact fill", ReportTemplate::labels, 0, 0, 60, {30, 30}},
        {"Avery 5164, start above the capacity", ReportTemplate::labels, 4, 20, 5, {0, 5}},
        {"Square Badge, five full rows", ReportTemplate::labels, 6, 0, 15, {15}},
        {"no athletes", ReportTemplate::labels, 0, 0, 0, {0}},
        {"2 x 4 cards, start 3", ReportTemplate::athleteCards, 0, 3, 10, {5, 5}},
        {"3 x 3 cards, start 20", ReportTemplate::athleteCards, 1, 20, 4, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewJob job;
        job.mode = c.mode;
        job.athletes = numberedAthletes(c.athletes);
        job.startIndex = c.startIndex;
        if (c.mode == ReportTemplate::labels)
            job.labelTemplate = LabelTemplate::all().at(c.templateIndex);
        else
            job.cardTemplate = AthleteCardTemplate::all().at(c.templateIndex);
        auto pdf = printToFile(job);
        // Fatal, because the loop below looks up the expected count by page number.
        ASSERT_EQ(pdf->pageCount(), c.perPage.size());
        int next = 0;
        for (int p = 0; p < pdf->pageCount(); ++p) {
            // Rounded to whole points before comparing, so a fraction of a point in the file's
            // page size does not matter.
            EXPECT_EQ(pdf->pageSize(p).toSize(), QSize(612, 792));
            const QString text = pdf->text(p);
            for (int k = 0; k < c.perPage.at(p); ++k, ++next) {
                const Athlete& a = job.athletes.at(next);
                // The numbers in the names have three digits, so Ath001 is not also found inside
                // Ath010. A plain Ath1 would be found in Ath10 and spoil the count.
                EXPECT_EQ(text.count(a.firstName), 1) << a.firstName.toStdString() << " on page " << p;
            }
            // A page without text has empty bounds, which is right for the leading page when the
            // start index is past the capacity.
            EXPECT_TRUE(pdf->textBounds(p).isEmpty() || QRectF(0, 0, 612, 792).contains(pdf->textBounds(p)));
        }
        EXPECT_EQ(next, c.athletes);
        // The loop looks for the expected names only. This total also catches a label printed a
        // second time on another page.
        EXPECT_EQ(pdf->allText().count(QStringLiteral("Ath")), c.athletes);
    }
}

TEST_F(VectorPdfRoute, LabelsLandOnTheirPlaceOnTheStock)
{
    PreviewJob job;
    job.mode = ReportTemplate::labels;
    job.athletes = numberedAthletes(3);
    // Skips cells 0 to 4, so the first athlete goes to cell 5: row 5 / 3 = 1 and column 5 % 3 = 2,
    // counted from 0.
    job.startIndex = 5;
    auto pdf = printToFile(job);
    // Cell 5 of "Avery 5160": third column of the second row.
    const QRectF cell = LabelTemplate::all().first().grid().cellRect(5);
    const QRectF name = pdf->boundsOf(0, QStringLiteral("Ath001"));
    // Empty bounds mean that the name was not found, and then its place could not be judged.
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(cell.contains(name)) << name.x() << "," << name.y() << " not in " << cell.x() << "," << cell.y();
    // The dialog was offered Letter at full page: no margins move the grid.
    const auto requests = dialogs.requestsOf(ScriptedDialogs::Kind::print);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().pageLayout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(requests.first().pageLayout.mode(), QPageLayout::FullPageMode);
}

TEST_F(VectorPdfRoute, SignInSheetsListEveryoneOnLetterPages)
{
    PreviewJob job;
    job.mode = ReportTemplate::signInSheet;
    job.athletes = numberedAthletes(60);
    // All athletes share one category, which is what lets the session line name it.
    for (Athlete& a : job.athletes)
        a.ageCategory = QStringLiteral("Junior A");
    job.coaches = numberedCoaches(40);
    job.judges = numberedJudges(30);
    job.sessionName = QStringLiteral("Morning Flight");
    struct Case {
        SignInMode mode;
        QStringList names;
    };
    QStringList athleteNames, coachNames, judgeNames;
    for (const Athlete& a : job.athletes)
        athleteNames << a.firstName + u' ' + a.lastName;
    for (const Coach& c : job.coaches)
        coachNames << c.firstName + u' ' + c.lastName;
    for (const Judge& j : job.judges)
        judgeNames << j.name;
    for (const Case& c : {Case{SignInMode::athletes, athleteNames}, Case{SignInMode::coaches, coachNames},
                          Case{SignInMode::judges, judgeNames}}) {
        // The mode also names the output file, so the three jobs do not write over one another.
        SCOPED_TRACE(rawValue(c.mode).toStdString());
        job.signInMode = c.mode;
        auto pdf = printToFile(job, rawValue(c.mode) + QStringLiteral(".pdf"));
        // The page count is compared with the preview and not with a fixed number, so it stays
        // right when the number of rows on a page changes.
        EXPECT_EQ(qsizetype(pdf->pageCount()), qsizetype(signInPreview(job).size()));
        const QString all = pdf->allText();
        // Counted over all pages together, so a person dropped or repeated at a page break is
        // noticed.
        for (const QString& name : c.names)
            EXPECT_EQ(all.count(name), 1) << name.toStdString();
        for (int p = 0; p < pdf->pageCount(); ++p) {
            EXPECT_EQ(pdf->pageSize(p).toSize(), QSize(612, 792));
            // Fitted inside the 5-point margins of the paper.
            EXPECT_TRUE(QRectF(5, 5, 602, 782).contains(pdf->textBounds(p)));
            // Each athletes' page must carry the combined line, while the coaches' and judges'
            // pages of the same job must not.
            EXPECT_EQ(pdf->text(p).contains(QStringLiteral("Morning Flight – Junior A")), c.mode == SignInMode::athletes);
        }
    }
    // Holds the requests of all three jobs, the athletes' job first.
    const auto requests = dialogs.requestsOf(ScriptedDialogs::Kind::print);
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().pageLayout.pageSize().id(), QPageSize::Letter);
}

TEST_F(VectorPdfRoute, ScoreSheetsOneTwoAndFourToAPage)
{
    // The layout's raw value is the number of sheets on the page, so it is also the number of
    // times each heading must appear.
    for (ScoreSheetLayout layout : allScoreSheetLayouts()) {
        SCOPED_TRACE(rawValue(layout));
        PreviewJob job;
        job.mode = ReportTemplate::scoreSheet;
        job.scoreSheetLayout = layout;
        job.events = defaultEvents(GymnasticsProgram::mag);
        // The sheets are blank forms: twelve athletes neither add pages nor put their names on
        // them.
        job.athletes = numberedAthletes(12);
        auto pdf = printToFile(job);
        ASSERT_EQ(pdf->pageCount(), 1);
        EXPECT_EQ(pdf->pageSize(0).toSize(), QSize(612, 792));
        const QString text = pdf->text(0);
        EXPECT_EQ(text.count(QStringLiteral("Overall")), rawValue(layout));
        EXPECT_EQ(text.count(QStringLiteral("Gym Meet")), rawValue(layout));
        EXPECT_EQ(text.count(QStringLiteral("Pommel Horse")), rawValue(layout));
        // Equal to the count of the full name above, so Pommel appears nowhere without Horse after
        // it.
        EXPECT_EQ(text.count(QStringLiteral("Pommel")), rawValue(layout));
        EXPECT_EQ(text.count(QStringLiteral("Parallel Bars")), rawValue(layout));
        EXPECT_FALSE(text.contains(QStringLiteral("Ath001")));
    }
}

TEST_F(VectorPdfRoute, InjuryReportIsOneBlankFormWhateverTheAthletes)
{
    for (int athletes : {0, 200}) {
        SCOPED_TRACE(athletes);
        PreviewJob job;
        job.mode = ReportTemplate::injuryReport;
        job.athletes = numberedAthletes(athletes);
        auto pdf = printToFile(job);
        ASSERT_EQ(pdf->pageCount(), 1);
        EXPECT_EQ(pdf->pageSize(0).toSize(), QSize(612, 792));
        const QString text = pdf->text(0);
        for (const char16_t* caption : {u"INJURY REPORT", u"Athlete Name", u"Event", u"Date", u"Time",
                                        u"Injury Description", u"Action Taken", u"Medical Personnel / Coach Notes",
                                        u"Reported By", u"Signature"})
            EXPECT_TRUE(text.contains(QString::fromUtf16(caption))) << QString::fromUtf16(caption).toStdString();
        // Searches for Ath0 and not Ath, because the caption Athlete Name has the shorter text in
        // it.
        EXPECT_FALSE(text.contains(QStringLiteral("Ath0")));
    }
}

TEST_F(VectorPdfRoute, SessionReportsPrintNothing)
{
    PreviewJob job;
    job.mode = ReportTemplate::sessionReports;
    job.athletes = numberedAthletes(3);
    EXPECT_EQ(printPreviewJob(dialogs, nullptr, job), PrintOutcome::nothingToPrint);
    // Neither the print dialog nor a message is shown; the outcome alone tells the caller.
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(VectorPdfRoute, CancellingPrintsNothingAndLeavesNoFile)
{
    PreviewJob job;
    job.athletes = numberedAthletes(4);
    dialogs.answerPrint(false);
    EXPECT_EQ(printPreviewJob(dialogs, nullptr, job), PrintOutcome::cancelled);
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).size(), 1);
    EXPECT_TRUE(dialogs.requestsOf(ScriptedDialogs::Kind::inform).isEmpty());
    // The temporary folder must be empty of everything, not just of PDF files.
    EXPECT_TRUE(QDir(temporaryFolder()).isEmpty());
}

TEST_F(VectorPdfRoute, FailuresStopTheJobWithOneLineAndAMessage)
{
    PreviewJob job;
    job.mode = ReportTemplate::athleteCards;
    job.athletes = numberedAthletes(4);

    // A temporary folder that cannot take the file (a regular file, or a
    // folder that does not exist): nothing is printed and the print dialog
    // is never shown.
    const QString notAFolder = outputPath(QStringLiteral("plain-file"));
    // Makes an ordinary file whose path is then given as the temporary folder, so no file can be
    // created below it.
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& folder : {notAFolder, outputPath(QStringLiteral("no-such-folder"))}) {
        SCOPED_TRACE(folder.toStdString());
        // Clears what the previous folder's turn recorded, so that the counts below apply to one
        // job each.
        dialogs.clear();
        // On Unix, Qt takes its temporary folder from this variable. It is set back straight after
        // the job and before the checks, because a fatal check leaves the test at once and would
        // otherwise leave the wrong folder set.
        qputenv("TMPDIR", folder.toUtf8());
        LogCapture log;
        EXPECT_EQ(printPreviewJob(dialogs, nullptr, job), PrintOutcome::failed);
        qputenv("TMPDIR", temporaryFolder().toUtf8());
        EXPECT_EQ(log.count(QStringLiteral("❌ Printing failed")), 1);
        EXPECT_TRUE(dialogs.requestsOf(ScriptedDialogs::Kind::print).isEmpty());
        ASSERT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::inform).size(), 1);
        EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::inform).first().title, QStringLiteral("Printing Failed"));
    }
    dialogs.clear();

    // A printer that cannot write its output.
    {
        // The folder of the output file does not exist. Here the temporary PDF can be made and the
        // dialog is accepted, so the job fails later than in the cases above, yet must end with
        // the same single log line and message.
        const QString unwritable = outputPath(QStringLiteral("missing-folder/out.pdf"));
        dialogs.answerPrintToFile(unwritable);
        LogCapture log;
        EXPECT_EQ(printPreviewJob(dialogs, nullptr, job), PrintOutcome::failed);
        EXPECT_EQ(log.count(QStringLiteral("❌ Printing failed")), 1);
        EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::inform).size(), 1);
        EXPECT_FALSE(QFile::exists(unwritable));
    }
}

TEST_F(VectorPdfRoute, TheTemporaryPdfIsOwnerOnlyAndGoneAfterTheJob)
{
    // Seen from inside the job: the print dialog opens while the file exists.
    class Watching : public ScriptedDialogs {
    public:
        QString folder;
        QStringList seen;
        // Stays empty when no file was seen, and empty permissions would pass the mask check
        // below. The fatal check on the number of files seen has to come first.
        QFile::Permissions permissions;
        // Looks into the folder first and then answers as the scripted dialogs do, so that the job
        // goes on to print as usual.
        bool print(QWidget* parent, QPrinter& printer) override
        {
            seen = QDir(folder).entryList({QStringLiteral("corvexa-*.pdf")}, QDir::Files);
            if (!seen.isEmpty())
                permissions = QFile::permissions(QDir(folder).filePath(seen.first()));
            return ScriptedDialogs::print(parent, printer);
        }
    } watching;
    watching.folder = temporaryFolder();
    watching.answerPrintToFile(outputPath(QStringLiteral("out.pdf")));
    PreviewJob job;
    job.athletes = numberedAthletes(2);
    EXPECT_EQ(printPreviewJob(watching, nullptr, job), PrintOutcome::printed);
    ASSERT_EQ(watching.seen.size(), 1);
    EXPECT_TRUE(watching.seen.first().endsWith(QStringLiteral(".pdf")));
    // The mask leaves out the owner's bits: only reading and writing by the group and by others
    // are ruled out.
    EXPECT_EQ(watching.permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(leftoverPdfs().isEmpty());
}

} // namespace
} // namespace corvexa::testing
