// Team and individual award pages printed from the views: the print dialog
// is answered by printing to a PDF file, which is read back with Qt Pdf.

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "ResultsTestSupport.h"
#include "results/AwardsResultsView.h"
#include "results/TeamAwardsResultsView.h"

namespace corvexa::testing {
namespace {

// Answers the print dialog and looks into the temporary folder while the
// dialog is open, that is while the job's PDF exists.
class WatchingDialogs : public ScriptedDialogs {
public:
    // Folder that print() lists; the fixture sets it to the job folder before any test prints.
    QString folder;
    // File name wildcard for the expected job. Each printing test sets it before the click, so a
    // match also checks how the job's file was named.
    QString pattern;
    // Bare file names found by the latest print() call. It stays empty when the dialog was never
    // opened, which is why tests check its size first.
    QStringList seen;
    // Filled in only when a file matched, so it means something only after `seen` has been found
    // non-empty.
    QFile::Permissions permissions;
    bool print(QWidget* parent, QPrinter& printer) override
    {
        // The folder is listed before the base class answers the dialog, because the job's file is
        // expected to be gone once printing has returned.
        seen = QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
        if (!seen.isEmpty())
            permissions = QFile::permissions(QDir(folder).filePath(seen.first()));
        return ScriptedDialogs::print(parent, printer);
    }
};

class AwardsPrint : public GuiTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the context below is put together from host() and
        // gui().
        GuiTest::SetUp();
        watching.folder = tmp.path();
        // The members are filled by position, with `watching` in the place of the dialogs, so
        // views built on this context send their print requests to it.
        context = std::make_unique<AppContext>(AppContext{host(), gui().settings, gui().panels, gui().printPreview,
                                                          watching, displayAwake(), gui().windows});
    }
    // Has to be called before printing starts, since it scripts the answer the dialog will give.
    // The file name is fixed, so a second print in one test would go to the same path.
    QString printTo()
    {
        const QString path = out.filePath(QStringLiteral("printed.pdf"));
        watching.answerPrintToFile(path);
        return path;
    }
    // Five clubs of three athletes at `level`, the fifth club the weakest.
    void fiveTeams(const QString& level)
    {
        MeetBuilder b(host());
        const QStringList clubs{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                                QStringLiteral("Delta"), QStringLiteral("Echo")};
        // Each club starts 0.2 below the one before, and each athlete 0.05 below the last. Alpha
        // gets 9.50, 9.45 and 9.40, which makes 28.35; Echo gets 8.70, 8.65 and 8.60, which makes
        // 25.95 and the last place.
        for (qsizetype c = 0; c < clubs.size(); ++c)
            for (int i = 0; i < 3; ++i)
                b.score(b.add(athlete(clubs.at(c) + QChar(u'a' + i), QStringLiteral("Gym"), clubs.at(c), level,
                                      QStringLiteral("Junior"))),
                        EventType::floor, 9.5 - 0.2 * double(c) - 0.05 * i);
        b.apply();
    }
    // Masks out the read and write bits of group and others and expects none to be set. The
    // owner's own bits and the execute bits are not looked at.
    static void expectOwnerOnly(QFile::Permissions p)
    {
        EXPECT_EQ(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
    }

    TemporaryFolder tmp;
    // Kept apart from `tmp`, so the printed result is not mistaken for a job file left behind
    // there.
    QTemporaryDir out{corvexaTestRoot() + QStringLiteral("/out-XXXXXX")};
    WatchingDialogs watching;
    // Declared after `watching`, so it is destroyed before the dialogs object it was built with.
    std::unique_ptr<AppContext> context;
};

TEST_F(AwardsPrint, FiveTeamsPrintOnTwoA4PagesTheFifthLabelledFive)
{
    fiveTeams(QStringLiteral("10"));
    TeamAwardsResultsView view(*context, std::nullopt, QString());
    ASSERT_EQ(view.shownEntries().size(), 5);
    watching.pattern = QStringLiteral("team-awards-10-*.pdf");
    const QString path = printTo();
    QTest::mouseClick(view.printButton(), Qt::LeftButton);

    ASSERT_EQ(watching.seen.size(), 1);
    expectOwnerOnly(watching.permissions);
    // The click has returned by now, so the job's PDF must already have been removed.
    EXPECT_TRUE(tmp.files(QStringLiteral("*.pdf")).isEmpty());

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        // A4 is 210 by 297 mm, or 595.28 by 841.89 points, which toSize() rounds to 595 by 842.
        EXPECT_EQ(pdf.pagePointSize(p).toSize(), QSize(595, 842));
        EXPECT_TRUE(pdf.getAllText(p).text().contains(QStringLiteral("Team Awards — Level 10"))) << p;
    }
    const QString first = pdf.getAllText(0).text();
    const QString second = pdf.getAllText(1).text();
    for (const QString& club : {QStringLiteral("Alpha"), QStringLiteral("Delta")})
        EXPECT_TRUE(first.contains(club)) << club.toStdString();
    // Four teams fill the first page, so the fifth must not appear there at all.
    EXPECT_FALSE(first.contains(QStringLiteral("Echo")));
    // Places run on across pages: Echo is 5, not 1 again. The group before the digit rules out a
    // longer number such as 15.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\s)5\\s+Echo")).match(second).hasMatch()) << second.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("28.35"))); // Alpha: 9.50 + 9.45 + 9.40
    EXPECT_TRUE(first.contains(QStringLiteral("9.45")));
}

TEST_F(AwardsPrint, ALevelWithASlashPrints)
{
    fiveTeams(QStringLiteral("3/4"));
    TeamAwardsResultsView view(*context, std::nullopt, QString());
    // A slash would split the file name into a folder and a file, so the level appears there as
    // 3_4, while the printed heading keeps 3/4.
    watching.pattern = QStringLiteral("team-awards-3_4-*.pdf");
    const QString path = printTo();
    // Printing is called directly with what the view shows, which gives the outcome to check as
    // well as the file.
    EXPECT_EQ(view.printTeamAwards(view.shownLevel(), view.shownEntries()), PrintOutcome::printed);
    EXPECT_EQ(watching.seen.size(), 1);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("Team Awards — Level 3/4")));
}

TEST_F(AwardsPrint, PrintWithoutTeamsWritesAndAsksNothing)
{
    MeetBuilder b(host());
    // One scored athlete does not make a team, so the meet has a score but the view has no team
    // entry to print.
    b.score(b.add(athlete(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("4"),
                          QStringLiteral("J"))),
            EventType::floor, 9.0);
    b.apply();
    TeamAwardsResultsView view(*context, std::nullopt, QString());
    EXPECT_TRUE(view.isShowingEmptyState());
    // The button stays enabled without teams, so the click really reaches the print code, which
    // must then neither open a dialog nor write a file.
    EXPECT_TRUE(view.printButton()->isEnabled());
    QTest::mouseClick(view.printButton(), Qt::LeftButton);
    EXPECT_TRUE(watching.requests().isEmpty());
    EXPECT_TRUE(tmp.files(QStringLiteral("*")).isEmpty());
}

TEST_F(AwardsPrint, IndividualAwardsPrintTheTitleOnEveryPage)
{
    MeetBuilder b(host());
    QList<Athlete> members;
    // Adds one division whose scores fall by 0.01 from 9.80. The letter follows the index: the
    // fifth athlete, e, gets 9.76 and the tenth, j, gets 9.71, the values looked for in the PDF
    // below.
    const auto division = [&](const QString& category, int count) {
        for (int i = 0; i < count; ++i) {
            Athlete a = b.add(athlete(category + QChar(u'a' + i), QStringLiteral("Gym"), QStringLiteral("Club"),
                                      QStringLiteral("Level 4"), category));
            b.score(a, EventType::vault, 9.8 - 0.01 * i);
            // Collected across all three calls so that the session holds all 25 athletes and
            // leaves none out of the ranking.
            members.push_back(a);
        }
    };
    division(QStringLiteral("Alpha"), 10);
    division(QStringLiteral("Bravo"), 10);
    division(QStringLiteral("Charlie"), 5);
    const MeetSession session = b.session(QStringLiteral("Session 1"), members);
    b.apply();

    AwardsResultsView view(*context, AwardsMode::forEvent(EventType::vault), session);
    watching.pattern = QStringLiteral("awards-*.pdf");
    const QString path = printTo();
    view.printButton()->click();
    ASSERT_EQ(watching.seen.size(), 1);
    expectOwnerOnly(watching.permissions);
    EXPECT_TRUE(tmp.files(QStringLiteral("*.pdf")).isEmpty());

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    // Two divisions of ten fill the first page; the third moves to the second page as a whole,
    // title and rows together.
    ASSERT_EQ(pdf.pageCount(), 2);
    // The expected strings below are written without blanks, the form in which flat() gives the
    // text, so spacing in the extracted text does not matter.
    const QString first = flat(pdf.getAllText(0).text());
    const QString second = flat(pdf.getAllText(1).text());
    for (const QString& text : {first, second})
        EXPECT_TRUE(text.startsWith(QStringLiteral("VaultAwards–Session1")));
    EXPECT_TRUE(first.contains(QStringLiteral("Alpha–Level4")));
    EXPECT_TRUE(first.contains(QStringLiteral("Bravo–Level4")));
    EXPECT_FALSE(first.contains(QStringLiteral("Charlie")));
    EXPECT_TRUE(second.contains(QStringLiteral("Charlie–Level4")));
    EXPECT_TRUE(second.contains(QStringLiteral("CharlieeGym9.76")));
    EXPECT_TRUE(first.contains(QStringLiteral("AlphajGym9.71")));
}

TEST_F(AwardsPrint, CommandPDoesNothingWithoutResults)
{
    AwardsResultsView view(*context, AwardsMode::allAround(), std::nullopt);
    view.show();
    // The key is pressed once the window is exposed, so that a missing print request is not merely
    // due to a view that was not yet on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWindowShownWithinMs));
    EXPECT_FALSE(view.printButton()->isEnabled());
    // Qt maps ControlModifier to the Command key on macOS and to Ctrl elsewhere.
    QTest::keyClick(&view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(watching.requests().isEmpty());
    // Calling the method directly goes past the disabled button and shows that it refuses an empty
    // result by itself.
    EXPECT_EQ(view.printAwards(), PrintOutcome::nothingToPrint);
}

} // namespace
} // namespace corvexa::testing
