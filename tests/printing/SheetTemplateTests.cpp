// The label and card presets and where their cells lie on the page.

#include <gtest/gtest.h>

#include <QSet>

#include "printing/pages/LabelsPrintablePagesView.h"
#include "printing/pages/SheetTemplates.h"

namespace corvexa::pages {
namespace {

TEST(SheetTemplates, LabelPresetsInOrderWithTheirGrids)
{
    struct Expected {
        const char16_t* name;
        int capacity;
        qreal firstColumn;
    };
    // The first column follows from centring the grid on the 612 point page. For the first preset,
    // 3 × 181 + 2 × 14 = 571 points are used, and half of the remaining 41 is 20.5.
    const Expected expected[] = {
        {u"Avery 5160", 30, 20.5},
        {u"Avery 5161", 20, 27},
        {u"Avery 5162 (1⅓\" x 4\")", 14, 37},
        {u"Avery 5163 (2\" x 4\")", 10, 37},
        {u"Avery 5164 (3⅓\" x 4\")", 6, 37},
        {u"Avery 5395 (2\" x 3\")", 15, 54},
        {u"Square Badge (2\" x 2\")", 15, 78},
    };
    const auto& all = LabelTemplate::all();
    // Fatal, because the loop looks up the expected values by the same index. A preset added to
    // the list needs its entry here, in the same position.
    ASSERT_EQ(all.size(), 7);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const LabelTemplate& t = all.at(i);
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_EQ(t.name, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(t.pageSize, QSizeF(612, 792));
        EXPECT_EQ(t.capacity(), expected[i].capacity);
        EXPECT_DOUBLE_EQ(t.grid().cellRect(0).left(), expected[i].firstColumn);
        EXPECT_DOUBLE_EQ(t.grid().cellRect(0).top(), 36);
        // Every preset's last row ends inside the page.
        const QRectF last = t.grid().cellRect(t.capacity() - 1);
        EXPECT_LE(last.bottom(), 792.0) << last.bottom();
        EXPECT_LE(last.right(), 612.0);
    }
    // The 2" high presets fill exactly the 720 points between the margins.
    for (qsizetype i : {3, 5, 6})
        EXPECT_DOUBLE_EQ(all.at(i).grid().cellRect(all.at(i).capacity() - 1).bottom(), 756);
    // The one preset checked past the 756 mark: its last row ends 24 points lower, yet still above
    // the page's end at 792.
    EXPECT_DOUBLE_EQ(all.at(4).grid().cellRect(5).bottom(), 780); // 36 + 3 × 240 + 2 × 12
}

TEST(SheetTemplates, CardPresetsInOrderWithTheirGrids)
{
    struct Expected {
        const char16_t* name;
        int capacity;
        qreal firstColumn;
        qreal lastRowEnd;
    };
    // The last column is the bottom edge of the last card, so a change of card height, row gap or
    // top margin shows up there even when the capacity stays the same.
    const Expected expected[] = {
        {u"2 × 4 Cards (Event)", 8, 45, 738},
        {u"3 × 3 Compact", 9, 46, 686},
        {u"Large 2 × 3 (Judges)", 6, 58, 748},
    };
    const auto& all = AthleteCardTemplate::all();
    ASSERT_EQ(all.size(), 3);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const AthleteCardTemplate& t = all.at(i);
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_EQ(t.name, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(t.capacity(), expected[i].capacity);
        EXPECT_DOUBLE_EQ(t.grid().cellRect(0).left(), expected[i].firstColumn);
        EXPECT_DOUBLE_EQ(t.grid().cellRect(t.capacity() - 1).bottom(), expected[i].lastRowEnd);
    }
}

TEST(SheetTemplates, CellsFillInReadingOrder)
{
    const SheetGrid grid = LabelTemplate::all().first().grid(); // 3 × 10, 181 × 72, 14 apart
    // Columns repeat every 181 + 14 = 195 points and rows every 72, with no gap between rows. Cell
    // 3 therefore starts the second row at 36 + 72 = 108, and cell 5 lies two columns further
    // along, at 20.5 + 390.
    EXPECT_EQ(grid.cellRect(1).topLeft(), QPointF(20.5 + 195, 36));
    EXPECT_EQ(grid.cellRect(3).topLeft(), QPointF(20.5, 108));
    EXPECT_EQ(grid.cellRect(5).topLeft(), QPointF(20.5 + 390, 108));
}

TEST(SheetTemplates, TemplatesAreTheSameByIdAlone)
{
    LabelTemplate renamed = LabelTemplate::all().first();
    renamed.name = QStringLiteral("Another");
    // Changes the capacity as well as the name, and the template still has to equal the preset,
    // because only the id is compared.
    renamed.columns = 1;
    EXPECT_EQ(renamed, LabelTemplate::all().first());
    LabelTemplate twin = LabelTemplate::all().first();
    twin.id = QUuid::createUuid();
    EXPECT_FALSE(twin == LabelTemplate::all().first());
    // A set needs the hash to agree with ==. The renamed template and its preset fall together and
    // the twin with a new id stays apart, so three go in and two remain.
    EXPECT_EQ(QSet<LabelTemplate>({renamed, LabelTemplate::all().first(), twin}).size(), 2);

    AthleteCardTemplate card = AthleteCardTemplate::all().at(1);
    card.cardSize = QSizeF(1, 1);
    EXPECT_EQ(card, AthleteCardTemplate::all().at(1));
    EXPECT_FALSE(card == AthleteCardTemplate::all().at(2));
}

TEST(LabelText, LevelWithoutTheWordLevel)
{
    // The word goes in upper, lower or mixed case, along with the white space around it and around
    // the number. A level without the word, such as Xcel Gold, is shown as it stands, and an empty
    // one stays empty.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Level 8", u"8"},       {u"level 8", u"8"},           {u"LEVEL 10", u"10"},
        {u" Level  9\t", u"9"},  {u"Xcel Gold", u"Xcel Gold"}, {u"", u""},
    };
    for (const auto& [level, shown] : cases)
        EXPECT_EQ(labelLevelText(QString::fromUtf16(level)), QString::fromUtf16(shown)) << QString::fromUtf16(level).toStdString();
}

} // namespace
} // namespace corvexa::pages
