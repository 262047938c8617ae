// How athletes are split into label and card sheets and into sign-in pages.

#include <gtest/gtest.h>

#include "PrintingTestSupport.h"
#include "printing/SheetSplit.h"

namespace corvexa::testing {
namespace {

// Reduces a split to the length of each sheet, so that a case can give it as one list. An empty
// sheet shows up as 0, which tells one empty sheet, {0}, from no sheet at all, {}.
QList<qsizetype> sizes(const QList<QList<Athlete>>& sheets)
{
    QList<qsizetype> out;
    for (const auto& sheet : sheets)
        out.push_back(sheet.size());
    return out;
}

// Joins the sheets again in order. Compared with the input, this shows an athlete lost, doubled or
// moved, which the sizes alone would not.
QList<Athlete> flattened(const QList<QList<Athlete>>& sheets)
{
    QList<Athlete> out;
    for (const auto& sheet : sheets)
        out += sheet;
    return out;
}

TEST(SheetSplit, SheetsByCapacityAndStartIndex)
{
    struct Case {
        const char* what;
        int athletes;
        int capacity;
        int startIndex;
        QList<qsizetype> sheets;
    };
    // The start index costs cells on the first sheet only: with 70 athletes, 30 cells and start 5,
    // the sheets take 30 - 5 = 25, then 30, then the last 15. A start at or past the capacity
    // leaves the first sheet empty but present, and without athletes there is still one sheet.
    const Case cases[] = {
        {"no athletes", 0, 30, 0, {0}},
        {"no athletes, start set", 0, 30, 12, {0}},
        {"exact fill leaves no trailing sheet", 60, 30, 0, {30, 30}},
        {"start 5 on a 3 x 10 sheet", 70, 30, 5, {25, 30, 15}},
        {"start 3 on a 3 x 10 sheet", 40, 30, 3, {27, 13}},
        {"start one below the capacity", 5, 30, 29, {1, 4}},
        {"start at the capacity", 5, 30, 30, {0, 5}},
        {"start above the capacity", 5, 6, 20, {0, 5}},
        {"first sheet full, then one more", 31, 30, 0, {30, 1}},
        {"a capacity below 1 counts as 1", 3, 0, 0, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<Athlete> athletes = numberedAthletes(c.athletes);
        const auto sheets = splitIntoSheets(athletes, c.capacity, c.startIndex);
        EXPECT_EQ(sizes(sheets), c.sheets);
        const QList<Athlete> back = flattened(sheets);
        // Fatal, because the loop below uses the indexes of back in athletes and would run past
        // its end if the split returned too many.
        ASSERT_EQ(back.size(), athletes.size());
        for (qsizetype i = 0; i < back.size(); ++i)
            EXPECT_EQ(back.at(i).id, athletes.at(i).id);
    }
}

TEST(SheetSplit, ChunksAreFilledWithTheOnePlaceholder)
{
    struct Case {
        const char* what;
        int athletes;
        int size;
        QList<qsizetype> realPerChunk;
    };
    // The numbers count real athletes only; each chunk is still full size. With 70 in chunks of
    // 32, the third holds 6 athletes and 26 placeholders.
    const Case cases[] = {
        {"no athletes: one page of placeholders", 0, 26, {0}},
        {"exactly one page", 26, 26, {26}},
        {"one page plus one", 27, 26, {26, 1}},
        {"seventy in chunks of 32", 70, 32, {32, 32, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<Athlete> athletes = numberedAthletes(c.athletes);
        const auto chunks = chunked(athletes, c.size);
        ASSERT_EQ(chunks.size(), c.realPerChunk.size());
        // Runs on across the chunks, so each chunk must go on where the one before it stopped.
        qsizetype next = 0;
        for (qsizetype k = 0; k < chunks.size(); ++k) {
            ASSERT_EQ(chunks.at(k).size(), c.size);
            for (qsizetype i = 0; i < c.size; ++i) {
                const Athlete& a = chunks.at(k).at(i);
                if (i < c.realPerChunk.at(k))
                    EXPECT_EQ(a.id, athletes.at(next++).id);
                else
                    EXPECT_EQ(a.id, blankAthlete().id);
            }
        }
        EXPECT_EQ(next, athletes.size());
    }
}

TEST(SheetSplit, BlankAthleteIsOneEmptyRecord)
{
    const Athlete& a = blankAthlete();
    // Compares addresses, not contents: each call gives the same object, so its id can be used to
    // recognise a placeholder.
    EXPECT_EQ(&a, &blankAthlete());
    EXPECT_FALSE(a.id.isNull());
    EXPECT_TRUE(a.firstName.isEmpty() && a.lastName.isEmpty() && a.club.isEmpty() && a.level.isEmpty());
    // An optional is true once it holds a value, even 0 or an empty text, so a bib number of 0
    // would fail here too.
    EXPECT_FALSE(a.bibNumber || a.age || a.federationType || a.group || a.heat || a.ageCategory || a.sessionID);
    EXPECT_FALSE(a.isScratched);
    EXPECT_TRUE(a.events.isEmpty());
}

TEST(SheetSplit, RunsNeverComeBackEmpty)
{
    EXPECT_EQ(runsOf(QList<int>{}, 26).size(), 1);
    EXPECT_TRUE(runsOf(QList<int>{}, 26).first().isEmpty());
    const auto runs = runsOf(QList<int>{1, 2, 3, 4, 5}, 2);
    // Unlike the chunks above, the last run stays short and is not filled up.
    EXPECT_EQ(runs, (QList<QList<int>>{{1, 2}, {3, 4}, {5}}));
}

} // namespace
} // namespace corvexa::testing
