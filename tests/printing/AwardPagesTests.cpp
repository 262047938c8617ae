// Award pages: the split onto A4 pages, the page rows, the preview sheet
// and the bitmap print route with its failures.

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPushButton>

#include "PrintWindowsTestSupport.h"
#include "model/Log.h"
#include "printing/awards/AwardsBitmapRoute.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "printing/awards/AwardsPrintableSinglePage.h"
#include "printing/awards/AwardsPrintablePagesView.h"

namespace corvexa::testing {
namespace {

QList<RankedAthlete> ranked(int count, const QString& stem = QStringLiteral("Ath"))
{
    QList<RankedAthlete> out;
    for (int i = 0; i < count; ++i) {
        Athlete a;
        a.id = QUuid::createUuid();
        a.firstName = stem + QString::number(i + 1);
        a.lastName = QStringLiteral("Lane");
        out.push_back({a, 38.0 - 0.1 * i});
    }
    return out;
}

// "title:first place-last place" per section, pages joined by " / ".
QString describe(const QList<AwardPage>& pages)
{
    QStringList out;
    for (const AwardPage& page : pages) {
        QStringList sections;
        for (const AwardPageSection& s : page)
            sections.push_back(QStringLiteral("%1:%2-%3").arg(s.title).arg(s.firstIndex + 1).arg(s.firstIndex + s.rows.size()));
        out.push_back(sections.join(u' '));
    }
    return out.join(QStringLiteral(" / "));
}

TEST(AwardPageSplit, KeepsDivisionsWholeAndContinuesOnlyThoseTooTallForAPage)
{
    struct Case {
        const char* what;
        QList<int> sizes; // divisions "D0", "D1", ... of these sizes
        QString expected;
    };
    const QList<Case> cases{
        {"nothing", {}, QString()},
        // 70 + 28 × 9 = 322; 322 + 378 (11) = 700 exactly: one page.
        {"sums of exactly 700 share a page", {9, 11}, QStringLiteral("D0:1-9 D1:1-11")},
        {"one more athlete moves the division on", {9, 12}, QStringLiteral("D0:1-9 / D1:1-12")},
        {"11 and 10 take two pages", {11, 10}, QStringLiteral("D0:1-11 / D1:1-10")},
        {"22 athletes fill a page", {22}, QStringLiteral("D0:1-22")},
        {"50 athletes run on in 22, 22 and 6",
         {3, 50, 2},
         QStringLiteral("D0:1-3 / D1:1-22 / D1:23-44 / D1:45-50 D2:1-2")},
    };
    for (const Case& c : cases) {
        AwardDivisions divisions;
        for (qsizetype i = 0; i < c.sizes.size(); ++i)
            divisions.insert(QStringLiteral("D%1").arg(i), ranked(c.sizes.at(i)));
        EXPECT_EQ(describe(paginateDivisions(divisions)), c.expected) << c.what;
    }
}

TEST(AwardPageSplit, TitlesRunInPlainTextOrder)
{
    AwardDivisions divisions;
    for (const QString& title : {QStringLiteral("beam kids"), QStringLiteral("Level 2"), QStringLiteral("Level 10"),
                                 QStringLiteral("Z team")})
        divisions.insert(title, ranked(1));
    QStringList order;
    for (const AwardPageSection& s : paginateDivisions(divisions).first())
        order.push_back(s.title);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Level 10"), QStringLiteral("Level 2"), QStringLiteral("Z team"),
                                  QStringLiteral("beam kids")}));
}

TEST(AwardPageRows, MedalsThenPlacesCountedAcrossContinuedPages)
{
    AwardDivisions divisions{{QStringLiteral("Big"), ranked(50)}};
    divisions[QStringLiteral("Big")][0].score = 9.4;
    divisions[QStringLiteral("Big")][1].score = 9.4; // a tie still gets the next place
    const QList<AwardPage> pages = paginateDivisions(divisions);
    ASSERT_EQ(pages.size(), 3);
    const AwardPageSection& first = pages.at(0).first();
    EXPECT_EQ(AwardsPrintableSinglePage::athleteRowTexts(first, 0),
              (QStringList{QStringLiteral("🥇"), QStringLiteral("Ath1 Lane"), QStringLiteral("9.40")}));
    EXPECT_EQ(AwardsPrintableSinglePage::athleteRowTexts(first, 1).first(), QStringLiteral("🥈"));
    EXPECT_EQ(AwardsPrintableSinglePage::athleteRowTexts(first, 2).first(), QStringLiteral("🥉"));
    EXPECT_EQ(AwardsPrintableSinglePage::athleteRowTexts(first, 3).first(), QStringLiteral("4"));
    const AwardPageSection& second = pages.at(1).first();
    EXPECT_EQ(second.title, QStringLiteral("Big"));
    EXPECT_EQ(AwardsPrintableSinglePage::athleteRowTexts(second, 0).first(), QStringLiteral("23"));
    EXPECT_EQ(AwardsPrintableSinglePage::athleteRowTexts(pages.at(2).first(), 5).first(), QStringLiteral("50"));

    // Every row of a full page lies on the page.
    AwardsPrintableSinglePage full(QStringLiteral("Vault Awards"), pages.at(0));
    EXPECT_LT(full.contentBottom(), awardpages::kPageHeight - 24);
}

TEST(AwardPagesOnScreen, ShowTheSplitThatPrints)
{
    AwardDivisions divisions{{QStringLiteral("A"), ranked(11)}, {QStringLiteral("B"), ranked(10)},
                             {QStringLiteral("C"), ranked(30)}};
    EXPECT_EQ(describe(AwardsPrintablePagesView::pages(divisions)), describe(paginateDivisions(divisions)));
    AwardsPrintablePagesView view(QStringLiteral("Title"), divisions);
    EXPECT_EQ(view.pageViews().size(), paginateDivisions(divisions).size());

    // No divisions: one page saying so, on screen and in print.
    AwardsPrintablePagesView empty(QStringLiteral("Title"), {});
    ASSERT_EQ(empty.pageViews().size(), 1);
    EXPECT_TRUE(empty.pageViews().first()->sections().isEmpty());
    ScriptedDialogs dialogs;
    AwardsPrintPreviewSheet sheet(QStringLiteral("Title"), {}, dialogs);
    EXPECT_EQ(sheet.makePages().size(), 1u);
}

class AwardPrintRoute : public PrintRouteTest {
protected:
    QStringList leftoverAwardPdfs() const
    {
        return QDir(temporaryFolder()).entryList({QStringLiteral("awards-print-*")}, QDir::Files | QDir::Hidden);
    }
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
    dialogs.answerPrintToFile(path);
    EXPECT_EQ(sheet.printAwards(), PrintOutcome::printed);
    EXPECT_TRUE(leftoverAwardPdfs().isEmpty());

    ASSERT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).size(), 1);
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).first().pageLayout.pageSize().id(), QPageSize::A4);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), int(paginateDivisions(divisions()).size())); // 11 | 10 | 22 | 8
    EXPECT_EQ(printed.pageCount(), 4);
    for (int i = 0; i < printed.pageCount(); ++i) {
        EXPECT_NEAR(printed.pagePointSize(i).width(), 595, 1);
        EXPECT_NEAR(printed.pagePointSize(i).height(), 842, 1);
    }

    // The title at the top: dark pixels in the top band, none at the bottom.
    const QImage page = printed.render(0, QSize(595, 842)).convertToFormat(QImage::Format_RGB32);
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
    const QImage image = renderAwardPage(*pages.front(), QSizeF(595, 842));
    EXPECT_EQ(image.size(), QSize(1190, 1684));

    QFile file(outputPath(QStringLiteral("direct.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString failure;
    ASSERT_TRUE(writeAwardPagesPdf(pages, file, awardroute::kImageScale, &failure));
    file.close();
    PrintedPdf pdf(file.fileName());
    EXPECT_EQ(pdf.pageCount(), int(pages.size()));
    EXPECT_NEAR(pdf.pageSize(0).width(), 595, 0.5);
}

TEST_F(AwardPrintRoute, FailuresPrintNothingAndLeaveNoTemporaryFile)
{
    AwardsPrintPreviewSheet sheet(QStringLiteral("Vault Awards"), divisions(), dialogs);

    // Cancelled in the print dialog.
    dialogs.answerPrint(false);
    EXPECT_EQ(sheet.printAwards(), PrintOutcome::cancelled);
    EXPECT_TRUE(leftoverAwardPdfs().isEmpty());
    EXPECT_TRUE(dialogs.requestsOf(ScriptedDialogs::Kind::inform).isEmpty());

    // A page that yields no image stops the job before the print dialog.
    {
        LogCapture log;
        const PageList pages = sheet.makePages();
        EXPECT_EQ(printAwardPages(dialogs, nullptr, sheet.title(), pages, 1e5), PrintOutcome::failed);
        EXPECT_TRUE(log.contains(QStringLiteral("❌ No bitmap awards page")));
    }
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::print).size(), 1); // only the cancelled one
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::inform).size(), 1);
    EXPECT_TRUE(leftoverAwardPdfs().isEmpty());

    // A temporary folder that cannot take the file.
    const QString blocker = outputPath(QStringLiteral("not-a-folder"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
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
    QPointer<AwardsPrintPreviewSheet> sheet =
        openAwardsPrintPreview(dialogs(), &awardsWindow, QStringLiteral("Beam Awards – Morning"), divisions);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->title(), QStringLiteral("Beam Awards – Morning"));
    ASSERT_EQ(sheet->pagesView()->pageViews().size(), 1);
    EXPECT_EQ(sheet->pagesView()->pageViews().first()->title(), QStringLiteral("Beam Awards – Morning"));

    dialogs().answerPrint(false);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("awards-print-button")), Qt::LeftButton);
    EXPECT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::print).size(), 1);
    EXPECT_TRUE(sheet->isVisible()); // Print leaves the sheet open

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("awards-print-close")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

} // namespace
} // namespace corvexa::testing
