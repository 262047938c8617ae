// The session report text, its plain-text print, and the session reports
// sheet with its detail.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include "PrintWindowsTestSupport.h"
#include "printing/EmptyStateView.h"
#include "printing/sessions/CoachStartTable.h"
#include "printing/sessions/SessionDetailReportView.h"
#include "printing/sessions/SessionReportsView.h"

namespace corvexa::testing {
namespace {

// Follows a session report from its text through the printed PDF to the sheet on the screen. The
// text and print tests use a row made by hand, while the sheet test loads a meet into the host and
// lets the view build its rows. Printing goes through scripted dialogs, so the answer has to be
// set before the call or click that prints.
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Fills the row directly instead of building it from a session, so these tests do not depend on
// how rows are computed. The total of 7 deliberately differs from the 2 + 1 athletes of the coach
// lines: a total worked out from those lines would be noticed.
SessionReportRow reportRow(bool withCoachLines, std::optional<Date> start = std::nullopt)
{
    SessionReportRow row;
    row.id = QUuid::createUuid();
    row.name = QStringLiteral("Morning Session");
    row.startTime = start;
    row.totalAthletes = 7; // printed as stored
    if (withCoachLines)
        row.coachStartLines = {{QUuid::createUuid(), QStringLiteral("Northside Gymnastics Academy"), QStringLiteral("Level 4"),
                                EventType::allAround, 2},
                               {QUuid::createUuid(), QStringLiteral("Unknown Club"), QStringLiteral("Level 10"),
                                EventType::pommelHorse, 1}};
    return row;
}

// Without coach lines the text stops after the header, with a line break at its end. With them a
// blank line and the start sheet follow, and the last line has no break after it.
TEST(SessionReportText, IsTheHeaderThenTheCoachStartSheet)
{
    EXPECT_EQ(SessionDetailReportView::reportText(reportRow(false)),
              QStringLiteral("SESSION REPORT\nMorning Session\nAthletes: 7\n"));
    EXPECT_EQ(SessionDetailReportView::reportText(reportRow(true)),
              QStringLiteral("SESSION REPORT\nMorning Session\nAthletes: 7\n\n"
                             "COACH START SHEET\n"
                             "CLUB/GYM | LEVEL | START EVENT | ATHLETES\n"
                             "------------------------------------------------------------\n"
                             "Northside Gymnastics Academy | Level 4 | AA | 2\n"
                             "Unknown Club | Level 10 | Pommel Horse | 1"));
    const Date start = 700003600;
    // The expected time comes from sessionStartText, so this checks the label and place of the
    // start line and not how a date is written.
    EXPECT_EQ(SessionDetailReportView::reportText(reportRow(false, start)),
              QStringLiteral("SESSION REPORT\nMorning Session\nAthletes: 7\nStart: ") + sessionStartText(start)
                  + QStringLiteral("\n"));
}

// The folders for the output and the scripted dialogs come from PrintRouteTest. No window is
// involved, which is why the tests pass a null parent.
class SessionReportPrint : public PrintRouteTest {};

TEST_F(SessionReportPrint, PrintsTheTextInAMonospacedFontOnAsManyPagesAsItNeeds)
{
    const QString path = outputPath(QStringLiteral("session.pdf"));
    dialogs.answerPrintToFile(path);
    const SessionReportRow row = reportRow(true);
    EXPECT_EQ(SessionDetailReportView::printReport(dialogs, nullptr, row), PrintOutcome::printed);
    PrintedPdf pdf(path);
    // Stops here when the file is missing or unreadable, since the page checks below need a loaded
    // document.
    ASSERT_TRUE(pdf.loaded());
    EXPECT_EQ(pdf.pageCount(), 1);
    const QString text = pdf.allText();
    EXPECT_TRUE(text.contains(QStringLiteral("SESSION REPORT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Northside Gymnastics Academy | Level 4 | AA | 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Unknown Club | Level 10 | Pommel Horse | 1")));
    // The first line sits at the top margin (18 points), not further down.
    const QRectF title = pdf.boundsOf(0, QStringLiteral("SESSION REPORT"));
    // The box around the letters need not begin exactly at the margin, so a range is accepted. A
    // title that is not found gives an empty rectangle with its top at 0, which fails this lower
    // bound.
    EXPECT_GT(title.top(), 10);
    EXPECT_LT(title.top(), 40);

    // A long sheet flows onto further pages.
    SessionReportRow longRow = row;
    // Adds Club 000 to Club 149 after the two lines already there, 152 in all, to fill more than
    // one page.
    for (int i = 0; i < 150; ++i)
        longRow.coachStartLines.push_back({QUuid::createUuid(), QStringLiteral("Club %1").arg(i, 3, 10, QLatin1Char('0')),
                                           QStringLiteral("Level 3"), EventType::vault, 1});
    const QString longPath = outputPath(QStringLiteral("long.pdf"));
    // The second print gets its own answer, so that it goes to a new file and leaves the first one
    // as it was.
    dialogs.answerPrintToFile(longPath);
    EXPECT_EQ(SessionDetailReportView::printReport(dialogs, nullptr, longRow), PrintOutcome::printed);
    PrintedPdf longPdf(longPath);
    EXPECT_GT(longPdf.pageCount(), 1);
    // (Text read back from monospaced columns may come split at any blank.)
    EXPECT_TRUE(withoutBlanks(longPdf.text(0)).startsWith(QStringLiteral("SESSIONREPORT")));
    // Club 149 is the last line added, so finding it shows that the text runs on to the end and is
    // not cut off at a page break.
    EXPECT_TRUE(withoutBlanks(longPdf.allText()).contains(QStringLiteral("Club149|Level3|Vault|1")));
}

TEST_F(SessionReportPrint, CancelledPrintsNothing)
{
    dialogs.answerPrint(false);
    EXPECT_EQ(SessionDetailReportView::printReport(dialogs, nullptr, reportRow(true)), PrintOutcome::cancelled);
    // Cancelling is the user's own choice, so no message follows it.
    EXPECT_TRUE(dialogs.requestsOf(ScriptedDialogs::Kind::inform).isEmpty());
}

class SessionReportsSheet : public GuiTest {};

TEST_F(SessionReportsSheet, ShowsTheEmptyStateThenAListWhoseDetailShowsTheCoachTable)
{
    // The sheet is created before the meet is loaded, so one test sees both the empty state and
    // the change to the list.
    SessionReportsView sheet(host(), dialogs());
    // A child widget reports itself visible only while its window is shown, so the visibility
    // checks need this call first.
    sheet.show();
    auto* empty = sheet.findChild<EmptyStateView*>(QStringLiteral("session-reports-empty"));
    auto* list = sheet.findChild<QListWidget*>(QStringLiteral("session-reports-list"));
    ASSERT_TRUE(empty && list);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->title(), QStringLiteral("No sessions created yet"));
    EXPECT_FALSE(list->isVisible());

    const SmallMeet meet = loadSmallMeet(host());
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    ASSERT_EQ(list->count(), 2);
    // The morning session has a start time and comes first.
    auto* first = list->itemWidget(list->item(0));
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("session-entry-name"))->text(), meet.morning.name);
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("session-entry-athletes"))->text(), QStringLiteral("Athletes: 3"));
    EXPECT_NE(first->findChild<QLabel*>(QStringLiteral("session-entry-start")), nullptr);
    // The afternoon session has no start time, and its entry then has no start label at all, not
    // an empty one.
    EXPECT_EQ(list->itemWidget(list->item(1))->findChild<QLabel*>(QStringLiteral("session-entry-start")), nullptr);
    // The session also has a Level 4 group on beam, but groups of one level are joined under the
    // event of the first, so the summary names just vault.
    EXPECT_EQ(SessionReportsView::startSummary(sheet.rows().first()), QStringLiteral("Level 4 -> Vault"));

    // Choosing the entry shows its report; Back returns to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    SessionDetailReportView* detail = sheet.detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->session().id, meet.morning.id);
    auto* table = detail->findChild<CoachStartTable*>(QStringLiteral("coach-start-table"));
    ASSERT_NE(table, nullptr);
    // The table's first row is its heading. The counts 1 and 2 add up to the 3 athletes shown in
    // the list entry.
    EXPECT_EQ(table->rowTexts(), (QList<QStringList>{CoachStartTable::headingTexts(),
                                                     {QStringLiteral("Eastside"), QStringLiteral("Level 4"), QStringLiteral("Beam"), QStringLiteral("1")},
                                                     {QStringLiteral("Northside"), QStringLiteral("Level 4"), QStringLiteral("Vault"), QStringLiteral("2")}}));
    EXPECT_NE(detail->findChild<QWidget*>(QStringLiteral("breakdown-section")), nullptr);

    // Print from the detail goes through the print dialog.
    dialogs().answerPrint(false);
    QTest::mouseClick(detail->findChild<QPushButton*>(QStringLiteral("session-detail-print")), Qt::LeftButton);
    EXPECT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::print).size(), 1);

    QTest::mouseClick(detail->findChild<QToolButton*>(QStringLiteral("session-detail-back")), Qt::LeftButton);
    // The sheet no longer has a detail after Back, and the test does not touch the old pointer
    // again.
    EXPECT_EQ(sheet.detail(), nullptr);
    EXPECT_TRUE(list->isVisible());

    // A session without groups has neither coach nor breakdown section.
    MeetSession bare;
    bare.id = QUuid::createUuid();
    bare.name = QStringLiteral("Bare");
    bare.athleteIDs = {meet.athletes.first().id};
    // setSessions takes the complete list, so the two earlier sessions are passed again along with
    // the new one.
    host().setSessions({meet.morning, meet.afternoon, bare});
    ASSERT_TRUE(waitUntil([&] { return list->count() == 3; }));
    // Asserted because the next lines use the detail without checking it for null.
    ASSERT_TRUE(sheet.showDetail(bare.id));
    EXPECT_EQ(sheet.detail()->findChild<QWidget*>(QStringLiteral("coach-start-section")), nullptr);
    EXPECT_EQ(sheet.detail()->findChild<QWidget*>(QStringLiteral("breakdown-section")), nullptr);

    sheet.showList();
    QTest::mouseClick(sheet.findChild<QToolButton*>(QStringLiteral("session-reports-close")), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
}

} // namespace
} // namespace corvexa::testing
