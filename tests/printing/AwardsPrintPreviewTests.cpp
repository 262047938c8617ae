// The award pages' preview sheet and the bitmap print route with its
// failures.

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPushButton>

#include "PrintWindowsTestSupport.h"
#include "model/Log.h"
#include "printing/awards/AwardsBitmapRoute.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "printing/awards/AwardsPrintablePagesView.h"
#include "printing/pages/AwardsPrintableSinglePage.h"

namespace corvexa::testing {
namespace {

// The second value falls by 0.1 for each athlete, so the list is already in rank order: ranked(11)
// runs from 38.0 down to 37.0. Ids are new on every call, so two calls never describe the same
// athletes.
QList<RankedAthlete> ranked(int count, const QString& stem = QStringLiteral("Ath"))
{
    QList<RankedAthlete> out;
    for (int i = 0; i < count; ++i) {
        Athlete a;
        a.id = QUuid::createUuid();
        a.firstName = stem + QString::number(i + 1);
        a.lastName = QStringLiteral("Lane");
        out.push_back(RankedAthlete(a, 38.0 - 0.1 * i));
    }
    return out;
}

// "title:first place-last place" per section, pages joined by " / ".
QString describe(const QList<AwardPage>& pages)
{
    QStringList out;
    for (const AwardPage& page : pages) {
        QStringList sections;
        // firstIndex counts from zero within the division, hence the + 1 for the first place;
        // adding the row count to it gives the last place directly. A section with firstIndex 22
        // and 8 rows reads "23-30".
        for (const AwardSection& s : page)
            sections.push_back(QStringLiteral("%1:%2-%3").arg(s.title).arg(s.firstIndex + 1).arg(s.firstIndex + s.rows.size()));
        out.push_back(sections.join(u' '));
    }
    return out.join(QStringLiteral(" / "));
}

TEST(AwardPagesOnScreen, ShowTheSplitThatPrints)
{
    // The sizes are chosen to show that divisions are not packed together: A and B have 21 rows
    // between them, fewer than the 22 that C puts on a single page, yet each starts its own. C is
    // longer than one page and continues as 22 + 8.
    AwardDivisions divisions{{QStringLiteral("A"), ranked(11)}, {QStringLiteral("B"), ranked(10)},
                             {QStringLiteral("C"), ranked(30)}};
    // Two divisions of 11 and 10 take two pages on screen as on paper.
    EXPECT_EQ(describe(AwardsPrintablePagesView::pages(divisions)),
              QStringLiteral("A:1-11 / B:1-10 / C:1-22 / C:23-30"));
    AwardsPrintablePagesView view(QStringLiteral("Title"), divisions);
    EXPECT_EQ(view.pageViews().size(), 4);

    // No divisions: one page saying so, on screen and in print.
    AwardsPrintablePagesView empty(QStringLiteral("Title"), {});
    // This has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(empty.pageViews().size(), 1);
    EXPECT_TRUE(empty.pageViews().first()->sections().isEmpty());
    ScriptedDialogs dialogs;
    AwardsPrintPreviewSheet sheet(QStringLiteral("Title"), {}, dialogs);
    EXPECT_EQ(sheet.makePages().size(), 1u);
}

class AwardPrintRoute : public PrintRouteTest {
protected:
    // Matches by name prefix, so it finds a temporary PDF whatever unique ending the file was
    // given. An empty result after a print means that the job removed its own file.
    QStringList leftoverAwardPdfs() const
    {
        return QDir(temporaryFolder()).entryList({QStringLiteral("awards-print-*")}, QDir::Files | QDir::Hidden);
    }
    // The same 11, 10 and 30 rows as in the on-screen test, so the expected split is again 11 | 10
    // | 22 | 8, four pages.
    AwardDivisions divisions() const
    {
        return {{QStringLiteral("Level 4 · 7-8"), ranked(11)}, {QStringLiteral("Level 4 · 9-10"), ranked(10)},
                {QStringLiteral("Level 5 · 11+"), ranked(30)}};
    }
};

TEST_F(AwardPrintRoute, PrintsOneUprightA4PagePerPageOfTheSplit)
{
    AwardsPrintPreviewSheet sheet(QStringLiteral("Vault Awards"), divisions(), dialogs);
    const QString path = outputPath(QStringLiteral("awards.pdf"));
    // The answer must be scripted before printAwards runs, since the dialog is asked for during
    // that call. The file at this path is then read back as the printed result.
    dialogs.answerPrintToFile(path);
    EXPECT_EQ(sheet.printAwards(), PrintOutcome::printed);
    EXPECT_TRUE(leftoverAwardPdfs().isEmpty());

    ASSERT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).size(), 1);
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).first().pageLayout.pageSize().id(), QPageSize::A4);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), int(AwardsPrintablePagesView::pages(divisions()).size())); // 11 | 10 | 22 | 8
    EXPECT_EQ(printed.pageCount(), 4);
    // A4 is 210 × 297 mm, about 595.3 × 841.9 points, so a tolerance of one point absorbs the
    // rounding. Width below height is what makes the page upright; a sideways page would fail both
    // checks.
    for (int i = 0; i < printed.pageCount(); ++i) {
        EXPECT_NEAR(printed.pagePointSize(i).width(), 595, 1);
        EXPECT_NEAR(printed.pagePointSize(i).height(), 842, 1);
    }

    // The title at the top: dark pixels in the top band, none at the bottom.
    const QImage page = printed.render(0, QSize(595, 842)).convertToFormat(QImage::Format_RGB32);
    // Counts rows holding at least one dark pixel, not the pixels themselves: the break leaves a
    // row at its first hit. Dark means a grey value below 100 of 255, and the row `to` is
    // excluded.
    auto darkRows = [&](int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 100) {
                    ++count;
                    break;
                }
        return count;
    };
    EXPECT_GT(darkRows(20, 50), 5);       // the title line
    EXPECT_EQ(darkRows(780, 842), 0);      // eleven rows end far above the foot
}

TEST_F(AwardPrintRoute, WritesPageImagesAtTwicePointSize)
{
    AwardsPrintPreviewSheet sheet(QStringLiteral("Vault Awards"), divisions(), dialogs);
    const PageList pages = sheet.makePages();
    // No scale is passed, so this checks the default: 595 × 2 = 1190 and 842 × 2 = 1684 pixels.
    const QImage image = renderAwardPage(*pages.front(), QSizeF(595, 842));
    EXPECT_EQ(image.size(), QSize(1190, 1684));

    QFile file(outputPath(QStringLiteral("direct.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString failure;
    ASSERT_TRUE(writeAwardPagesPdf(pages, file, awardroute::kImageScale, &failure));
    // Closing flushes what is still buffered, so the reader below, which opens the file by name,
    // sees the whole PDF.
    file.close();
    PrintedPdf pdf(file.fileName());
    EXPECT_EQ(pdf.pageCount(), int(pages.size()));
    // The page stays 595 points wide although its image has 1190 pixels across: the scale raises
    // the resolution, not the paper size.
    EXPECT_NEAR(pdf.pageSize(0).width(), 595, 0.5);
}

TEST_F(AwardPrintRoute, FailuresPrintNothingAndLeaveNoTemporaryFile)
{
    // One scripted dialogs object serves all three failures, so its request counts add up. Print
    // dialogs stay at 1 after the cancelled run, while messages go 0, 1, 2; reordering the steps
    // changes the numbers expected.
    AwardsPrintPreviewSheet sheet(QStringLiteral("Vault Awards"), divisions(), dialogs);

    // Cancelled in the print dialog.
    dialogs.answerPrint(false);
    EXPECT_EQ(sheet.printAwards(), PrintOutcome::cancelled);
    EXPECT_TRUE(leftoverAwardPdfs().isEmpty());
    // Cancelling is the user's own choice and brings no message, unlike the two failures below.
    EXPECT_TRUE(dialogs.requestsOf(ScriptedDialogs::Kind::inform).isEmpty());

    // A page that yields no image stops the job before the print dialog.
    {
        LogCapture log;
        const PageList pages = sheet.makePages();
        // At a scale of 1e5 a 595 point width would need 59.5 million pixels, far more than a
        // QImage can hold, so rendering fails without any special page.
        EXPECT_EQ(printAwardPages(dialogs, nullptr, sheet.title(), pages, 1e5), PrintOutcome::failed);
        EXPECT_TRUE(log.contains(QStringLiteral("❌ No bitmap awards page")));
    }
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).size(), 1); // only the cancelled one
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::inform).size(), 1);
    EXPECT_TRUE(leftoverAwardPdfs().isEmpty());

    // A temporary folder that cannot take the file.
    const QString blocker = outputPath(QStringLiteral("not-a-folder"));
    {
        // An ordinary file stands where a folder is expected. Creating a file beneath it fails for
        // every user, whereas a folder without write permission would still let an administrator
        // in.
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // On Unix, Qt takes its temporary folder from TMPDIR, so the next print attempt is sent to the
    // blocked path.
    qputenv("TMPDIR", blocker.toUtf8());
    {
        LogCapture log;
        EXPECT_EQ(sheet.printAwards(), PrintOutcome::failed);
        EXPECT_TRUE(log.contains(QStringLiteral("❌ No se pudo crear PDF context para awards")));
    }
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::inform).size(), 2);
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).size(), 1);
    EXPECT_TRUE(QDir(outputPath(QString())).entryList({QStringLiteral("awards-print-*")}).isEmpty());
}

class AwardPreviewSheet : public GuiTest {};

TEST_F(AwardPreviewSheet, OpensOverItsWindowWithTheTitleAndClosesWithClose)
{
    QWidget awardsWindow;
    awardsWindow.show();
    AwardDivisions divisions{{QStringLiteral("Level 4"), ranked(3)}};
    // QPointer becomes null when the sheet is deleted. The last check depends on that; a plain
    // pointer would dangle after Close.
    QPointer<AwardsPrintPreviewSheet> sheet =
        openAwardsPrintPreview(dialogs(), &awardsWindow, QStringLiteral("Beam Awards – Morning"), divisions);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Window modality blocks the awards window beneath the sheet, while unrelated windows stay
    // usable.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->title(), QStringLiteral("Beam Awards – Morning"));
    ASSERT_EQ(sheet->pagesView()->pageViews().size(), 1);
    EXPECT_EQ(sheet->pagesView()->pageViews().first()->title(), QStringLiteral("Beam Awards – Morning"));

    dialogs().answerPrint(false);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("awards-preview-print")), Qt::LeftButton);
    EXPECT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::print).size(), 1);
    EXPECT_TRUE(sheet->isVisible()); // Print leaves the sheet open

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("awards-preview-close")), Qt::LeftButton);
    // Waits for the sheet to be deleted, not just hidden. The event loop has to run for this, as
    // deletion may come after the click has returned.
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

} // namespace
} // namespace corvexa::testing
