// What a sign-in page lists: its rows, placeholders, blank rows and header
// lines, and how many rows a page can hold.

#include <gtest/gtest.h>

#include "PrintingTestSupport.h"
#include "printing/pages/SignInSheetView.h"

namespace corvexa::pages {
namespace {

using testing::numberedAthletes;
using testing::numberedCoaches;
using testing::numberedJudges;

// Leaves people, session name and federation unset, so a test that wants them on its page has to
// add them itself.
SignInFields fieldsFor(SignInMode mode)
{
    SignInFields fields;
    fields.meetName = QStringLiteral("Corvexa");
    fields.mode = mode;
    fields.isPrinting = true;
    return fields;
}

TEST(SignInSheet, RowsAreFilledUpTo24AndFollowTheDistinctPeople)
{
    struct Case {
        const char* what;
        SignInMode mode;
        int people;
        bool repeatOne;
        int filled;
        int rows;
    };
    // The row count is the larger of 24 and the number of distinct people. In the repeated case,
    // 22 athletes plus a second entry for one of them make 23 entries but 22 filled rows, followed
    // by 2 blank ones.
    const Case cases[] = {
        {"no athletes", SignInMode::athletes, 0, false, 0, 24},
        {"24 athletes", SignInMode::athletes, 24, false, 24, 24},
        {"25 athletes", SignInMode::athletes, 25, false, 25, 25},
        {"23 listed, one of them twice", SignInMode::athletes, 22, true, 22, 24},
        {"no coaches", SignInMode::coaches, 0, false, 0, 24},
        {"25 judges", SignInMode::judges, 25, false, 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignInFields fields = fieldsFor(c.mode);
        fields.athletes = numberedAthletes(c.mode == SignInMode::athletes ? c.people : 0);
        // Copies the fourth athlete with the same id, so a case that sets repeatOne needs at least
        // four people.
        if (c.repeatOne)
            fields.athletes.push_back(fields.athletes.at(3));
        if (c.mode == SignInMode::coaches)
            fields.coaches = numberedCoaches(c.people);
        if (c.mode == SignInMode::judges)
            fields.judges = numberedJudges(c.people);
        const SignInSheetView page(fields);
        EXPECT_EQ(page.filledRowCount(), c.filled);
        EXPECT_EQ(page.tableRowCount(), c.rows);
        const auto rows = page.rowTexts();
        ASSERT_EQ(rows.size(), c.rows);
        // Rows after the last person hold a placeholder in each column. The length is taken from
        // the page's own columns because it differs by mode: seven for athletes, four for coaches
        // and five for judges.
        for (qsizetype r = c.filled; r < rows.size(); ++r)
            EXPECT_EQ(rows.at(r), QStringList(page.columnWidths().size(), QStringLiteral("_______")));
    }
}

TEST(SignInSheet, CellTextsAndPlaceholders)
{
    SignInFields fields = fieldsFor(SignInMode::athletes);
    Athlete noBib = numberedAthletes(1).first();
    noBib.bibNumber.reset();
    // White space alone counts as no level, so the cell gets the placeholder just as an unset
    // value does.
    noBib.level = QStringLiteral("  ");
    Athlete zeroBib = numberedAthletes(1).first();
    // Zero is a bib number like others and is printed as 0; only an unset number gives the
    // placeholder.
    zeroBib.bibNumber = 0;
    Athlete noName = numberedAthletes(1).first();
    noName.firstName.clear();
    noName.lastName.clear();
    Athlete spaced = numberedAthletes(1).first();
    spaced.firstName = QStringLiteral(" Ann");
    spaced.lastName = QStringLiteral("Lee ");
    // The rows keep the order of this list, and the four must count as different people, or the
    // row numbers used below would no longer match.
    fields.athletes = {noBib, zeroBib, noName, spaced};
    const auto rows = SignInSheetView(fields).rowTexts();
    const QString blank = QStringLiteral("_______");
    EXPECT_EQ(rows.at(0),
              (QStringList{blank, QStringLiteral("Ath001 Lane001"), QStringLiteral("Northside"), blank, blank, blank, blank}));
    EXPECT_EQ(rows.at(1).at(0), QStringLiteral("0"));
    EXPECT_EQ(rows.at(2).at(1), blank);
    // The names are joined with one space and their own spaces are kept: " Ann", a space and "Lee
    // " give " Ann Lee ".
    EXPECT_EQ(rows.at(3).at(1), QStringLiteral(" Ann Lee "));

    SignInFields coaches = fieldsFor(SignInMode::coaches);
    coaches.coaches = numberedCoaches(3);
    // An unset club and one of spaces only must look the same on the page.
    coaches.coaches[0].club.reset();
    coaches.coaches[1].club = QStringLiteral("   ");
    const auto coachRows = SignInSheetView(coaches).rowTexts();
    EXPECT_EQ(coachRows.at(0), (QStringList{QStringLiteral("Coach001 Kerr001"), blank, blank, blank}));
    EXPECT_EQ(coachRows.at(1).at(1), blank);
    EXPECT_EQ(coachRows.at(2).at(1), QStringLiteral("Eastside"));

    SignInFields judges = fieldsFor(SignInMode::judges);
    judges.judges = numberedJudges(2);
    // The head judge mark is added after the apparatus with a bullet. The second judge lacks it,
    // so that cell is the apparatus alone, in capitals.
    judges.judges[0].isHeadJudge = true;
    judges.judges[0].certification = QStringLiteral("Brevet");
    judges.judges[1].apparatus = EventType::parallelBars;
    const auto judgeRows = SignInSheetView(judges).rowTexts();
    EXPECT_EQ(judgeRows.at(0), (QStringList{QStringLiteral("Judge001"), QStringLiteral("Brevet"),
                                            QStringLiteral("BEAM • Head Judge"), blank, blank}));
    EXPECT_EQ(judgeRows.at(1).at(1), blank);
    EXPECT_EQ(judgeRows.at(1).at(2), QStringLiteral("PARALLEL BARS"));
}

TEST(SignInSheet, SessionLineTakesTheCommonAgeCategory)
{
    struct Case {
        const char* what;
        std::optional<QString> session;
        QList<std::optional<QString>> categories;
        std::optional<QString> line;
    };
    const QString junior = QStringLiteral("Junior");
    const QString s = QStringLiteral("Session 2");
    // Unset categories are passed over, so Junior, none, Junior still counts as one shared
    // category. Two different ones leave the session name alone. An empty text is a value and not
    // an unset one, so the line ends in the dash and a space. Without a session name there is no
    // line at all.
    const Case cases[] = {
        {"no session name, shared category", std::nullopt, {junior, junior}, std::nullopt},
        {"shared category", s, {junior, junior}, QStringLiteral("Session 2 – Junior")},
        {"some without a category", s, {junior, std::nullopt, junior}, QStringLiteral("Session 2 – Junior")},
        {"two categories", s, {junior, QStringLiteral("Senior")}, s},
        {"no categories", s, {std::nullopt}, s},
        {"an empty category counts", s, {QString(), std::nullopt}, QStringLiteral("Session 2 – ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On a coaches' page the category also comes from the athletes in the fields, so they are
        // filled in for both modes.
        for (SignInMode mode : {SignInMode::athletes, SignInMode::coaches}) {
            SignInFields fields = fieldsFor(mode);
            fields.sessionName = c.session;
            fields.athletes = numberedAthletes(int(c.categories.size()));
            for (qsizetype i = 0; i < c.categories.size(); ++i)
                fields.athletes[i].ageCategory = c.categories.at(i);
            EXPECT_EQ(SignInSheetView(fields).sessionLine(), c.line);
        }
    }
}

TEST(SignInSheet, EveryRowOfAFullPageFitsOnThePage)
{
    // Checked from both sides: a page with this many rows must fit and one row more must not, so
    // the number can be neither too high nor needlessly low.
    const int perPage = SignInSheetView::rowsPerPage();
    EXPECT_GE(perPage, SignInSheetView::kMinimumRows);
    SignInFields fields = fieldsFor(SignInMode::athletes);
    fields.athletes = numberedAthletes(perPage);
    // The federation and session name are set so that the height they may add to the header is
    // counted in.
    fields.federation = FederationType::usag;
    fields.sessionName = QStringLiteral("Session 1");
    const SignInSheetView full(fields);
    EXPECT_LE(full.contentHeight(), SignInSheetView::kPageHeight);
    fields.athletes = numberedAthletes(perPage + 1);
    EXPECT_GT(SignInSheetView(fields).contentHeight(), SignInSheetView::kPageHeight);
}

TEST(SignInSheet, DateLineInTheLongStyle)
{
    // The default locale belongs to the whole process. It is copied first and put back at the end,
    // or later tests would run with the one set here.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime noon(QDate(2026, 3, 14), QTime(12, 0));
    EXPECT_EQ(signInDateLine(dateFromDateTime(noon)), QStringLiteral("Date: March 14, 2026"));
    QLocale::setDefault(saved);
}

} // namespace
} // namespace corvexa::pages
