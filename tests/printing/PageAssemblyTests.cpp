// Which pages a preview job gives, on screen and in print.

#include <gtest/gtest.h>

#include "PrintingTestSupport.h"
#include "printing/PageAssembly.h"
#include "printing/pages/InjuryReportPage.h"
#include "printing/pages/LabelsPrintablePagesView.h"
#include "printing/pages/SignInSheetView.h"

namespace corvexa::testing {
namespace {

using pages::LabelsPrintablePagesView;
using pages::SignInSheetView;

// Gives typed views of the pages without taking ownership. A page of another type fails the test
// but still adds a null entry, so positions in the result match those in the list.
template <class T>
QList<const T*> pagesAs(const PageList& list)
{
    QList<const T*> out;
    for (const auto& page : list) {
        const auto* typed = qobject_cast<const T*>(page.get());
        // An EXPECT, because the ASSERT macros return without a value and so cannot be used in a
        // function that returns a list.
        EXPECT_NE(typed, nullptr);
        out.push_back(typed);
    }
    return out;
}
// The pages must outlive the pointers.
template <class T>
QList<const T*> pagesAs(PageList&&) = delete;

TEST(PageAssembly, LabelAndCardSheetsCarryTheStartIndexOnTheFirstPageOnly)
{
    PreviewJob job;
    job.athletes = numberedAthletes(20);
    // The index counts from zero, so 3 leaves three positions blank and starts at the fourth.
    job.startIndex = 3;
    for (ReportTemplate mode : {ReportTemplate::labels, ReportTemplate::athleteCards}) {
        job.mode = mode;
        const bool cards = mode == ReportTemplate::athleteCards;
        const QSizeF paper = printPageSize(job);
        // US Letter in points: 8.5 × 72 = 612 and 11 × 72 = 792.
        EXPECT_EQ(paper, QSizeF(612, 792));
        const PageList list = printPages(job, scoreSheetTitle(), paper);
        const auto views = pagesAs<LabelsPrintablePagesView>(list);
        // Labels: 27 free on the first sheet; cards: 5 free, then 8 a sheet.
        const QList<qsizetype> expected = cards ? QList<qsizetype>{5, 8, 7} : QList<qsizetype>{20};
        // The sheets must account for all 20 athletes: for cards 5 + 8 + 7, for labels 20 on one
        // sheet with 7 of the 27 free positions left over. The count is asserted first because the
        // loop indexes `expected` with it.
        ASSERT_EQ(views.size(), expected.size());
        for (qsizetype i = 0; i < views.size(); ++i) {
            const auto& f = views.at(i)->fields();
            EXPECT_EQ(f.mode, mode);
            // The blank positions belong to the part-used first sheet. Carrying 3 onto later
            // sheets would leave a gap on each and push athletes off the end.
            EXPECT_EQ(f.startIndex, i == 0 ? 3 : 0);
            EXPECT_EQ(f.athletes.size(), expected.at(i));
            EXPECT_EQ(f.signatureDisplayName, QStringLiteral("Corvexa"));
            // Each view holds exactly one sheet.
            EXPECT_EQ((cards ? views.at(i)->cardPages() : views.at(i)->labelPages()).size(), 1);
            EXPECT_EQ(views.at(i)->pageSize(), paper);
        }
        // The screen takes its pages from separate functions, so the counts are compared to keep
        // preview and print from drifting apart.
        const auto onScreen = cards ? cardPageViews(job) : labelPageViews(job);
        EXPECT_EQ(onScreen.size(), views.size());
    }
}

TEST(PageAssembly, NoAthletesGiveOneEmptySheetAndOnePlaceholderSignInPage)
{
    PreviewJob job;
    // No athletes means one page with nothing on it, not an empty list of pages, so the caller
    // still has a sheet to draw.
    ASSERT_EQ(labelPages(job).size(), 1);
    EXPECT_TRUE(labelPages(job).first().isEmpty());
    EXPECT_EQ(cardPages(job).size(), 1);
    // The pages are kept in a named list because pagesAs hands out pointers into it; passing the
    // temporary directly does not compile.
    const PageList list = signInPreview(job);
    const auto signIn = pagesAs<SignInSheetView>(list);
    ASSERT_EQ(signIn.size(), 1);
    EXPECT_EQ(signIn.first()->uniqueAthletes().size(), 1); // the placeholder, once
    // The comparison works because blankAthlete gives the same id on each call, which is also how
    // filler rows can be told from real people.
    EXPECT_EQ(signIn.first()->uniqueAthletes().first().id, blankAthlete().id);
    // The table keeps its full 24 rows although there is one distinct athlete to show.
    EXPECT_EQ(signIn.first()->tableRowCount(), 24);
}

TEST(PageAssembly, SignInPagesSplitAlikeOnScreenAndInPrint)
{
    const int perPage = SignInSheetView::rowsPerPage();
    PreviewJob job;
    job.mode = ReportTemplate::signInSheet;
    // The sizes sit on the page limits. With n rows a page, 2n + 1 athletes spill one row onto a
    // third page, n + 1 coaches need a second, and exactly n judges must not open an empty extra
    // page.
    job.athletes = numberedAthletes(2 * perPage + 1);
    job.athletes[0].federationType = FederationType::nga;
    job.coaches = numberedCoaches(perPage + 1);
    job.judges = numberedJudges(perPage);
    job.sessionName = QStringLiteral("Session 1");
    job.meetDate = 800000000;
    struct Case {
        SignInMode mode;
        int pages;
    };
    for (const Case& c : {Case{SignInMode::athletes, 3}, Case{SignInMode::coaches, 2}, Case{SignInMode::judges, 1}}) {
        SCOPED_TRACE(rawValue(c.mode).toStdString());
        job.signInMode = c.mode;
        const PageList screenList = signInPreview(job);
        const PageList printList = printPages(job, scoreSheetTitle(), printPageSize(job));
        const auto screen = pagesAs<SignInSheetView>(screenList);
        const auto print = pagesAs<SignInSheetView>(printList);
        ASSERT_EQ(screen.size(), c.pages);
        ASSERT_EQ(print.size(), c.pages);
        // Adds up the people over all pages. Someone dropped or repeated at a page break changes
        // the total, and so does a page that carries people of another audience, since all three
        // lists are filled in the job.
        int listed = 0;
        for (qsizetype i = 0; i < print.size(); ++i) {
            EXPECT_FALSE(screen.at(i)->fields().isPrinting);
            EXPECT_TRUE(print.at(i)->fields().isPrinting);
            EXPECT_EQ(screen.at(i)->rowTexts(), print.at(i)->rowTexts());
            EXPECT_EQ(screen.at(i)->sessionLine(), print.at(i)->sessionLine());
            EXPECT_LE(print.at(i)->filledRowCount(), perPage);
            // The row limit alone does not prove that a page fits: the header and the rows
            // together must stay within the 1100 height of the page.
            EXPECT_LE(print.at(i)->contentHeight(), 1100);
            EXPECT_EQ(print.at(i)->pageSize(), QSizeF(850, 1100));
            EXPECT_EQ(print.at(i)->fields().meetName, QStringLiteral("Corvexa"));
            EXPECT_EQ(print.at(i)->fields().meetDate, job.meetDate);
            for (const Athlete& a : print.at(i)->uniqueAthletes())
                listed += a.id == blankAthlete().id ? 0 : 1;
            listed += int(print.at(i)->fields().coaches.size() + print.at(i)->fields().judges.size());
        }
        const bool athletes = c.mode == SignInMode::athletes;
        EXPECT_EQ(listed, athletes ? job.athletes.size() : c.mode == SignInMode::coaches ? job.coaches.size() : job.judges.size());
        // Athlete pages carry the session line and the first athlete's
        // federation; coach and judge pages neither.
        EXPECT_EQ(print.first()->sessionLine(), athletes ? std::optional<QString>(QStringLiteral("Session 1")) : std::nullopt);
        EXPECT_EQ(print.first()->fields().federation, athletes ? std::optional(FederationType::nga) : std::nullopt);
        // The federation set on athlete 0 stays on page one. Page two shows none, so the value is
        // not copied from the start of the job to every page.
        if (athletes) {
            EXPECT_FALSE(print.at(1)->fields().federation.has_value());
        }
    }
}

TEST(PageAssembly, EmptyCoachAndJudgeListsStillGiveOnePage)
{
    PreviewJob job;
    job.mode = ReportTemplate::signInSheet;
    for (SignInMode mode : {SignInMode::coaches, SignInMode::judges}) {
        job.signInMode = mode;
        // The page count starts at one even with nobody to list, so an empty audience can still be
        // printed as a blank form.
        EXPECT_EQ(signInPreview(job).size(), 1u);
    }
}

TEST(PageAssembly, OnePageOfScoreSheetsOneInjuryReportNoSessionReportPages)
{
    // None and 200 athletes must give the same result, which shows that these kinds do not split
    // by athlete count.
    for (int athletes : {0, 200}) {
        PreviewJob job;
        job.athletes = numberedAthletes(athletes);
        job.events = {EventType::vault, EventType::bars};
        job.scoreSheetLayout = ScoreSheetLayout::four;
        job.mode = ReportTemplate::scoreSheet;
        const PageList list = printPages(job, QStringLiteral("Title"), printPageSize(job));
        const auto sheets = pagesAs<LabelsPrintablePagesView>(list);
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.first()->fields().scoreSheetTitle, QStringLiteral("Title"));
        EXPECT_EQ(sheets.first()->fields().events, job.events);
        EXPECT_EQ(sheets.first()->fields().scoreSheetLayout, ScoreSheetLayout::four);
        EXPECT_EQ(sheets.first()->pageSize(), QSizeF(850, 1100));

        job.mode = ReportTemplate::injuryReport;
        const auto injury = printPages(job, scoreSheetTitle(), printPageSize(job));
        ASSERT_EQ(injury.size(), 1u);
        EXPECT_NE(qobject_cast<const pages::InjuryReportPage*>(injury.front().get()), nullptr);

        // An empty list is the signal that there is nothing to print, as opposed to the single
        // blank page that other empty jobs give.
        job.mode = ReportTemplate::sessionReports;
        EXPECT_TRUE(printPages(job, scoreSheetTitle(), printPageSize(job)).empty());
    }
}

TEST(PageAssembly, InjuryReportBoxes)
{
    const auto rows = pages::InjuryReportPage::injuryReportFields();
    // Seven rows make nine boxes, because two of the rows hold a pair side by side: 5 + 2 × 2 = 9.
    ASSERT_EQ(rows.size(), 7);
    const auto boxes = pages::InjuryReportPage::boxRects();
    ASSERT_EQ(boxes.size(), 9);
    // The page is 850 wide with 40 left free on each side, so a full box is 770. A paired box
    // loses half of the 8 gap: (770 - 8) / 2 = 381.
    const qreal full = 850 - 80;
    // Athlete Name, Event, Date | Time, three notes, Reported By | Signature.
    EXPECT_DOUBLE_EQ(boxes.at(0).width(), full);
    EXPECT_DOUBLE_EQ(boxes.at(2).width(), (full - 8) / 2);
    EXPECT_DOUBLE_EQ(boxes.at(3).width(), (full - 8) / 2);
    EXPECT_DOUBLE_EQ(boxes.at(2).top(), boxes.at(3).top());
    for (int i : {0, 1, 2, 3, 7, 8})
        EXPECT_DOUBLE_EQ(boxes.at(i).height(), 28);
    for (int i : {4, 5, 6}) {
        EXPECT_DOUBLE_EQ(boxes.at(i).height(), 80);
        EXPECT_DOUBLE_EQ(boxes.at(i).width(), full);
    }
    // The boxes run down the page in list order, so the last one is the lowest; it must end above
    // 1060 to keep the bottom margin of 40.
    EXPECT_LT(boxes.last().bottom(), 1100 - 40);
}

} // namespace
} // namespace corvexa::testing
