// Award pages: the page split (printed and on screen, long divisions
// continued), the place labels, and the pages printed through the vector
// route and read back with Qt Pdf.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "PrintingTestSupport.h"
#include "printing/AwardPages.h"
#include "printing/pages/AwardsPrintableSinglePage.h"

namespace corvexa::testing {
namespace {

// Athletes whose names hold no digit, so place numbers stand alone in the
// page text: "Gym Aa", "Gym Ab", ...
QList<RankedAthlete> rankedRows(int count, double top = 9.9)
{
    QList<RankedAthlete> rows;
    for (int i = 0; i < count; ++i) {
        Athlete a;
        a.id = QUuid::createUuid();
        a.firstName = QStringLiteral("Gym");
        // The second letter runs through a to z and the first moves on every 26 rows: index 0 is
        // "Aa", 22 is "Aw" and 29 is "Bd". Expected texts further down rely on these names.
        a.lastName = QString(QChar(u'A' + i / 26)) + QChar(u'a' + i % 26);
        // Scores fall by 0.01 per row, so the rows are already in ranking order: 9.90, 9.89, 9.88
        // and so on.
        rows.push_back(RankedAthlete(a, top - 0.01 * i));
    }
    return rows;
}

// Takes titles with spaces, such as "Junior – Level 4", which the short text form below would
// split apart.
AwardDivisions divisionsOf(const QList<std::pair<QString, int>>& sizes)
{
    AwardDivisions divisions;
    for (const auto& [title, count] : sizes)
        divisions.insert(title, rankedRows(count));
    return divisions;
}

// "A:10 B:2": division A of 10 athletes and B of 2.
AwardDivisions divisionsOf(const char* spec)
{
    QList<std::pair<QString, int>> sizes;
    // An empty text gives no parts and so no divisions. Each part needs its colon, because the
    // count is read from the second field.
    for (const QString& part : QString::fromUtf8(spec).split(u' ', Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(u':');
        sizes.push_back({fields.at(0), fields.at(1).toInt()});
    }
    return divisionsOf(sizes);
}

// The split as "title:first+count" per section, pages apart by " | ":
// "A:0+2 | B:0+22 | B:22+8".
QString describe(const QList<AwardPage>& pages)
{
    QStringList out;
    for (const AwardPage& page : pages) {
        QStringList sections;
        for (const AwardSection& s : page)
            sections.push_back(QStringLiteral("%1:%2+%3").arg(s.title).arg(s.firstIndex).arg(s.rows.size()));
        out.push_back(sections.join(u' '));
    }
    return out.join(QStringLiteral(" | "));
}

TEST(AwardPageSplit, PrintedAndScreenSplits)
{
    struct Case {
        const char* what;
        const char* divisions;
        AwardPageMetrics metrics;
        const char* pages;
    };
    // The printed cases agree with an estimate of 70 per division plus 28 per athlete against a
    // page of 700. Sizes 4, 4, 4, 3 make 280 + 420 = 700 and still fit; one athlete more makes 728
    // and does not. A single division of 22 needs 686 and one of 23 needs 714, hence runs of 22. A
    // division too long for one page starts on a new page even when rows would fit below the
    // previous one, as "A:2 B:30" shows.
    const Case cases[] = {
        {"no divisions", "", kPrintedAwardMetrics, ""},
        {"10, 10, 5: 350 + 350 fill page one", "A:10 B:10 C:5", kPrintedAwardMetrics, "A:0+10 B:0+10 | C:0+5"},
        {"estimates adding up to exactly 700 share a page", "A:4 B:4 C:4 D:3", kPrintedAwardMetrics,
         "A:0+4 B:0+4 C:0+4 D:0+3"},
        {"one athlete more moves the last division on", "A:4 B:4 C:4 D:4", kPrintedAwardMetrics,
         "A:0+4 B:0+4 C:0+4 | D:0+4"},
        {"2 then 30: the long one continues in runs of 22", "A:2 B:30", kPrintedAwardMetrics,
         "A:0+2 | B:0+22 | B:22+8"},
        {"22 athletes fit a page whole", "A:22", kPrintedAwardMetrics, "A:0+22"},
        {"23 athletes run over", "A:23", kPrintedAwardMetrics, "A:0+22 | A:22+1"},
        {"a short division joins the last run when it fits", "A:30 B:2", kPrintedAwardMetrics,
         "A:0+22 | A:22+8 B:0+2"},
        {"plain text order: upper case first", "b:1 B:1 a:1", kPrintedAwardMetrics, "B:0+1 a:0+1 b:0+1"},
        {"11 and 10 print on two pages", "A:11 B:10", kPrintedAwardMetrics, "A:0+11 | B:0+10"},
        {"11 and 10 share one page on screen", "A:11 B:10", kScreenAwardMetrics, "A:0+11 B:0+10"},
        {"on screen a long division runs in 25s", "A:30", kScreenAwardMetrics, "A:0+25 | A:25+5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(paginateAwardDivisions(divisionsOf(c.divisions), c.metrics)), QString::fromUtf8(c.pages));
    }
    EXPECT_EQ(awardRunLength(kPrintedAwardMetrics), 22);
    EXPECT_EQ(awardRunLength(kScreenAwardMetrics), 25);
}

TEST(AwardPageSplit, RunsKeepEveryRowOnceInListOrder)
{
    const AwardDivisions divisions = divisionsOf("A:50");
    QList<RankedAthlete> joined;
    for (const AwardPage& page : paginateAwardDivisions(divisions, kPrintedAwardMetrics))
        for (const AwardSection& s : page) {
            // The start index of a run must equal the number of rows before it, here 0, 22 and 44,
            // because the place numbers count on from it.
            EXPECT_EQ(s.firstIndex, joined.size());
            joined += s.rows;
        }
    // Stops on a wrong count, since the loop below reads 50 entries by index.
    ASSERT_EQ(joined.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(joined.at(i).athlete().id, divisions.value(QStringLiteral("A")).at(i).athlete().id);
}

TEST(AwardPlaces, MedalsThenNumbers)
{
    // Positions count from zero, so 0 to 2 are the medals and position 22 is labelled "23".
    const std::pair<int, const char16_t*> cases[] = {
        {0, u"\U0001F947"}, {1, u"\U0001F948"}, {2, u"\U0001F949"}, {3, u"4"}, {22, u"23"}, {99, u"100"}};
    for (const auto& [position, label] : cases)
        EXPECT_EQ(awardPlaceLabel(position), QString::fromUtf16(label)) << position;
}

TEST(FileNameSafe, ReplacesWhatAFileNameCannotHold)
{
    // Slashes, backslashes and control characters, the null character included, each become one
    // underscore. The colon, the question mark and letters beyond ASCII stay as they are.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("3/4"), QStringLiteral("3_4")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("tab\there"), QStringLiteral("tab_here")},
        {QString(QStringLiteral("nul")) + QChar(0) + u'x', QStringLiteral("nul_x")},
        {QStringLiteral("Level 10 – Élite: ok?"), QStringLiteral("Level 10 – Élite: ok?")},
        {QStringLiteral("Session 1"), QStringLiteral("Session 1")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fileNameSafe(in), out) << in.toStdString();
}

// Sends award pages through the print route into a PDF file and loads that file again, so the
// tests judge what was really printed.
class AwardPagesPrint : public PrintRouteTest {
protected:
    std::unique_ptr<PrintedPdf> print(const QString& title, const AwardDivisions& divisions)
    {
        const QString path = outputPath(QStringLiteral("awards.pdf"));
        // The answer has to be in place before printing starts, because the print call below asks
        // these dialogs where to print.
        dialogs.answerPrintToFile(path);
        const PageList pages = awardPageViews(title, divisions);
        EXPECT_EQ(printA4Pages(dialogs, nullptr, pages, title, QStringLiteral("awards-")), PrintOutcome::printed);
        auto pdf = std::make_unique<PrintedPdf>(path);
        EXPECT_TRUE(pdf->loaded());
        // Files starting with the prefix handed to the print call must be gone from the temporary
        // folder once it returns.
        EXPECT_TRUE(QDir(temporaryFolder()).entryList({QStringLiteral("awards-*")}, QDir::Files).isEmpty());
        return pdf;
    }
};

// A page's text without white space. Qt Pdf reads pages whose lines hold
// far-apart columns (the name and, at the right margin, the score) one
// character per line, so the tests compare the characters alone.
QString flat(const QString& text)
{
    QString out = text;
    out.remove(QRegularExpression(QStringLiteral("\\s")));
    return out;
}

// The place numbers printed after another row, in order: the digits between
// the previous row's two-decimal score and the next name ("Gym").
QStringList printedNumbers(const QString& text)
{
    QStringList out;
    // In "9.884GymAd" the pattern takes ".88" as the end of the score and captures 4. Medal rows
    // do not match, as their place is no digit, and neither does the first row of a page, as no
    // score stands before it.
    static const QRegularExpression number(QStringLiteral("\\.\\d\\d(\\d+)Gym"));
    for (auto it = number.globalMatch(flat(text)); it.hasNext();)
        out.push_back(it.next().captured(1));
    return out;
}

TEST_F(AwardPagesPrint, TitleDivisionsNamesAndScoresOnA4)
{
    AwardDivisions divisions = divisionsOf({{QStringLiteral("Junior – Level 4"), 5}});
    // Changes the last row's score to 9.4, which must print with two decimals as "9.40" and still
    // ranks lowest.
    divisions[QStringLiteral("Junior – Level 4")][4].score = 9.4;
    auto pdf = print(QStringLiteral("Vault Awards – Session 1"), divisions);
    ASSERT_EQ(pdf->pageCount(), 1);
    // A4 in points, rounded to whole numbers.
    EXPECT_EQ(pdf->pageSize(0).toSize(), QSize(595, 842));
    const QString text = flat(pdf->text(0));
    for (const QString& part : {QStringLiteral("VaultAwards–Session1"), QStringLiteral("Junior–Level4"),
                                QStringLiteral("GymAa9.90"), QStringLiteral("GymAb9.89"), QStringLiteral("GymAe9.40")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    // The first three places print as medals, so 4 and 5 are the only numbers found.
    EXPECT_EQ(printedNumbers(pdf->text(0)), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_TRUE(QRectF(0, 0, 595, 842).contains(pdf->textBounds(0)));
}

TEST_F(AwardPagesPrint, LongDivisionRepeatsItsTitleAndCountsOn)
{
    auto pdf = print(QStringLiteral("All-Around Awards"),
                     divisionsOf({{QStringLiteral("Alpha"), 2}, {QStringLiteral("Bravo"), 30}}));
    // Alpha has the first page to itself, and Bravo's 30 athletes take two more as 22 and 8.
    ASSERT_EQ(pdf->pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(flat(pdf->text(p)).startsWith(QStringLiteral("All-AroundAwards"))) << p;
        EXPECT_TRUE(QRectF(0, 0, 595, 842).contains(pdf->textBounds(p))) << p;
    }
    EXPECT_FALSE(flat(pdf->text(0)).contains(QStringLiteral("Bravo")));
    EXPECT_TRUE(flat(pdf->text(1)).contains(QStringLiteral("AwardsBravo")));
    // The title is followed directly by place 23 and the athlete at index 22, so the numbering
    // goes on instead of starting again with medals.
    EXPECT_TRUE(flat(pdf->text(2)).contains(QStringLiteral("AwardsBravo23GymAw")));
    QStringList secondPage;
    for (int n = 4; n <= 22; ++n)
        secondPage.push_back(QString::number(n));
    EXPECT_EQ(printedNumbers(pdf->text(1)), secondPage);
    QStringList thirdPage;
    for (int n = 24; n <= 30; ++n) // 23 follows the repeated title, checked above
        thirdPage.push_back(QString::number(n));
    EXPECT_EQ(printedNumbers(pdf->text(2)), thirdPage);
    // The last of the 30 is on the third page, not cut off below the second.
    EXPECT_TRUE(flat(pdf->text(2)).contains(QStringLiteral("30GymBd")));
}

TEST_F(AwardPagesPrint, ALongTitlePrintsWholeAboveAFullPage)
{
    const QString twoLines = QStringLiteral("Spring Invitational Championship – Level 4 Junior Session 2 All-Around "
                                            "Awards");
    // Ends in 60 letters without a space, so wrapping at spaces alone cannot break that part.
    const QString veryLong = QStringLiteral("Regional Qualifier Spring Invitational Championship Northside Gymnastics "
                                            "Academy Hosted – Level 4, 5 and 6 Junior and Senior Divisions, Morning and "
                                            "Afternoon Sessions – All-Around Awards ")
        + QString(60, u'X');
    for (const QString& title : {twoLines, veryLong}) {
        SCOPED_TRACE(title.toStdString());
        // A page filled up to the split's budget, by two divisions.
        auto pdf = print(title, divisionsOf({{QStringLiteral("Alpha"), 2}, {QStringLiteral("Bravo"), 17}}));
        // The height of the title may not push rows onto a second page, although the split into
        // pages is given just the divisions and the metrics.
        ASSERT_EQ(pdf->pageCount(), 1);
        const QString text = flat(pdf->text(0));
        EXPECT_TRUE(text.startsWith(flat(title))) << text.toStdString();
        // An ellipsis would mean that the title had been shortened.
        EXPECT_FALSE(text.contains(u'…'));
        EXPECT_TRUE(text.contains(QStringLiteral("17GymAq"))) << "the last row still prints";
        EXPECT_TRUE(QRectF(0, 0, 595, 842).contains(pdf->textBounds(0)));
    }
}

TEST_F(AwardPagesPrint, NoDivisionsPrintOnePageSayingSo)
{
    // The split gives no pages for no divisions, yet printing must still produce one page with a
    // message.
    auto pdf = print(QStringLiteral("Beam Awards"), {});
    ASSERT_EQ(pdf->pageCount(), 1);
    EXPECT_TRUE(pdf->text(0).contains(QStringLiteral("No awards available")));
}

// The medals are drawn in colour from the emoji font, not as empty boxes.
TEST(AwardsPrintableSinglePage, MedalsAreDrawnInColour)
{
    pages::AwardsPrintableSinglePage page(QStringLiteral("Floor Awards"),
                                          divisionsOf({{QStringLiteral("Junior – Level 4"), 3}}));
    // One pixel per point of an A4 page. A new QImage has undefined contents, so it is filled with
    // white before painting.
    QImage image(595, 842, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.paintPage(painter);
    // Painting must be finished before the pixels are read.
    painter.end();
    int coloured = 0;
    for (int y = 0; y < 842; ++y)
        for (int x = 24; x < 54; ++x) {
            // Looks at the strip from x = 24 to 53. White, black and grey have no saturation and
            // do not count, and the lower limit on brightness leaves out nearly black pixels,
            // whose saturation can be high by chance. Boxes drawn in black for missing glyphs
            // would therefore leave the count at zero.
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() > 80 && c.value() > 60)
                ++coloured;
        }
    EXPECT_GT(coloured, 30);
}

} // namespace
} // namespace corvexa::testing
