/*
 * Tests the numeric keypad as an editor of text that belongs to its creator. The pad reads and
 * writes that text through two callbacks, and a static rule turns the old text and a key into the
 * new text. The tests compare clicks on the widgets with that rule. The layout tests then measure
 * wells and caps in the pad's own coordinates, for the fixed regular size and for compact keys
 * that follow the space given.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "../support/TestSupport.h"
#include "judge/HardwareKey.h"
#include "judge/KeyWell.h"
#include "judge/NumericKeypadView.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// The pad is built from these rows and the layout test walks them again. The measurements take 7
// as the top left key and ⌫ as the bottom right one, so the order matters.
const QList<QStringList> padRows{
    {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")},
    {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")},
    {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
    {QStringLiteral("."), QStringLiteral("0"), QStringLiteral("⌫")},
};

// The creator's side of the pad: the text it owns.
struct PadFixture {
    // The callbacks capture this, so a fixture has to stay where it was built. The text is
    // declared before the pad, so it exists before the pad and is destroyed after it.
    explicit PadFixture(bool compact = false)
        : pad({[this] { return text; }, [this](const QString& t) { text = t; }}, padRows, compact)
    {
    }
    QString text;
    NumericKeypadView pad;
};

struct KeyCase {
    const char16_t* start;
    const char16_t* key;
    const char16_t* expected;
};

// Adds nothing of its own; it gives the parameterised cases a suite to run in.
class KeyRule : public ::testing::TestWithParam<KeyCase> {};

} // namespace

TEST_P(KeyRule, EditsTheTextAlikeThroughTheRuleAndThroughTheKeyWidget)
{
    const QString start = QString::fromUtf16(GetParam().start);
    const QString key = QString::fromUtf16(GetParam().key);
    const QString expected = QString::fromUtf16(GetParam().expected);

    EXPECT_EQ(NumericKeypadView::applyKey(start, key), expected);

    PadFixture f;
    f.pad.show();
    // Set behind the pad's back, after it is shown. The click gives the right result only if the
    // pad asks for the current text instead of keeping a copy.
    f.text = start;
    // Looked up by the key's text and not by its title, since the delete key has an empty title.
    HardwareKey* widget = f.pad.keyWidget(key);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->capRect().center().toPoint());
    EXPECT_EQ(f.text, expected);
}

// The last case ends in an emoji with a skin tone, which takes four UTF-16 units. Removing a
// single unit would leave a broken character behind, so the delete key has to go by what a reader
// sees as one character.
INSTANTIATE_TEST_SUITE_P(Keys, KeyRule,
                         ::testing::Values(KeyCase{u"", u"⌫", u""},          // nothing to delete
                                           KeyCase{u"9.5", u"⌫", u"9."},     // last character only
                                           KeyCase{u"9.", u"⌫", u"9"},       // ... and again
                                           KeyCase{u"9", u".", u"9."},       // the point once
                                           KeyCase{u"9.", u".", u"9."},      // ... never twice
                                           KeyCase{u"", u".", u"."},         // a leading point
                                           KeyCase{u"9.50", u"5", u"9.505"}, // no cap on decimals
                                           KeyCase{u"00", u"0", u"000"},     // leading zeros stay
                                           KeyCase{u"9🤸🏽", u"⌫", u"9"}));   // a whole character goes

TEST(NumericKeypad, EveryKeyWidgetRunsTheRuleOnTheCreatorsText)
{
    PadFixture f;
    f.pad.show();
    QString expected;
    // The text goes 1, 10, 10., stays 10. at the second point, then 10.5, and the three deletions
    // give 10., 10 and 1.
    for (const QString& key : {u"1"_s, u"0"_s, u"."_s, u"."_s, u"5"_s, u"⌫"_s, u"⌫"_s, u"⌫"_s}) {
        QTest::mouseClick(f.pad.keyWidget(key), Qt::LeftButton, {},
                          f.pad.keyWidget(key)->capRect().center().toPoint());
        expected = NumericKeypadView::applyKey(expected, key);
        EXPECT_EQ(f.text, expected) << qPrintable(key);
    }
    // A fixed result to end with: the loop compares the widgets with the rule, and would not
    // notice if both were wrong in the same way.
    EXPECT_EQ(f.text, u"1"_s);
}

TEST(NumericKeypad, TheDeleteKeyShowsASymbolInsteadOfATitle)
{
    PadFixture f;
    const HardwareKey* del = f.pad.keyWidget(u"⌫"_s);
    EXPECT_TRUE(del->title().isEmpty());
    EXPECT_EQ(del->symbol(), KeySymbol::deleteLeft);
    // With no title to read out, the key needs a name of its own for assistive tools.
    EXPECT_FALSE(del->accessibleName().isEmpty());
    const HardwareKey* seven = f.pad.keyWidget(u"7"_s);
    EXPECT_EQ(seven->title(), u"7"_s);
    EXPECT_EQ(seven->symbol(), KeySymbol::none);
    EXPECT_EQ(seven->background(), QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    EXPECT_EQ(seven->textColor(), QColor(Qt::white));
}

namespace {

struct LayoutCase {
    bool compact;
    QSize space; // the compact pad's size; unused by the regular pad
    QSizeF key;
    int spacing;
};

class KeypadLayout : public ::testing::TestWithParam<LayoutCase> {};

// Finds the well by its object name, which has to end in the key's text, and maps it to the pad's
// coordinates so that wells can be compared whatever widgets lie between.
QRect wellRect(const NumericKeypadView& pad, const QString& key)
{
    const QWidget* well = pad.findChild<KeyWell*>(u"keypad-well-"_s + key);
    return QRect(well->mapTo(&pad, QPoint(0, 0)), well->size());
}

} // namespace

TEST_P(KeypadLayout, SizesAndSpacesTheKeys)
{
    const LayoutCase c = GetParam();
    PadFixture f(c.compact);
    if (c.compact)
        f.pad.resize(c.space);
    else
        f.pad.resize(f.pad.sizeHint());
    f.pad.show();

    EXPECT_EQ(f.pad.keySize(), c.key);
    // The well is 4 larger than the cap both ways, so a regular key of 104 has a well of 108.
    const QSize well(int(c.key.width()) + 4, int(c.key.height()) + 4);
    for (const QStringList& row : padRows) {
        for (const QString& key : row) {
            EXPECT_EQ(f.pad.keyWidget(key)->capSize(), c.key) << qPrintable(key);
            EXPECT_EQ(wellRect(f.pad, key).size(), well) << qPrintable(key);
            // The cap sits centred on its well.
            const HardwareKey* cap = f.pad.keyWidget(key);
            // The added point makes up for integer rounding. QRect::center() of a well 108 wide
            // starting at 0 is 107 / 2 = 53, while the cap's centre comes out at 54.
            EXPECT_EQ(cap->mapTo(&f.pad, cap->capRect().center().toPoint()), wellRect(f.pad, key).center() + QPoint(1, 1));
        }
    }
    // Wells and rows are `spacing` apart.
    EXPECT_EQ(wellRect(f.pad, u"8"_s).left() - wellRect(f.pad, u"7"_s).right() - 1, c.spacing);
    // QRect::bottom() is the last row inside the rectangle, hence the - 1. In the regular pad the
    // first well covers 16 to 123 and the next starts at 144, so the gap is 144 - 123 - 1 = 20.
    EXPECT_EQ(wellRect(f.pad, u"4"_s).top() - wellRect(f.pad, u"7"_s).bottom() - 1, c.spacing);
    // The rows sit centred in the pad.
    const QRect first = wellRect(f.pad, u"7"_s);
    const QRect last = wellRect(f.pad, u"⌫"_s);
    // An odd remainder cannot be split evenly between two sides, so the margins may differ by one
    // pixel.
    EXPECT_NEAR(first.left(), f.pad.width() - 1 - last.right(), 1);
    EXPECT_NEAR(first.top(), f.pad.height() - 1 - last.bottom(), 1);
    if (!c.compact) {
        EXPECT_EQ(first.topLeft(), QPoint(16, 16));
        // Margins, wells and gaps add up to 396 by 524.
        EXPECT_EQ(f.pad.size(), QSize(16 + 3 * 108 + 2 * 20 + 16, 16 + 4 * 108 + 3 * 20 + 16));
    }
}

// Together the compact cases show that the width sets the key's width and also caps its height: 90
// stays 90, but 140 is cut to 100.
INSTANTIATE_TEST_SUITE_P(Layouts, KeypadLayout,
                         ::testing::Values(LayoutCase{false, {}, {104, 104}, 20},
                                           // Height-bound: 400 / 4 - 10 = 90 under a width of (344 - 44) / 3.
                                           LayoutCase{true, {344, 400}, {100, 90}, 10},
                                           // Width-bound: 600 / 4 - 10 = 140 is more than 100.
                                           LayoutCase{true, {344, 600}, {100, 100}, 10}));

TEST(NumericKeypad, CompactKeysFollowTheSpaceAndTheSizeClass)
{
    PadFixture f(true);
    f.pad.resize(344, 600);
    f.pad.show();
    EXPECT_EQ(f.pad.keySize(), QSizeF(100, 100));
    // (404 - 44) / 3 = 120, still below the 140 that the height would allow.
    f.pad.resize(404, 600);
    EXPECT_EQ(f.pad.keySize(), QSizeF(120, 120));
    // A space too small for any key leaves keys of no size rather than negative ones.
    EXPECT_EQ(NumericKeypadView::compactKeySize(QSizeF(30, 30)), QSizeF(0, 0));

    f.pad.setCompact(false);
    EXPECT_EQ(f.pad.keySize(), QSizeF(104, 104));
    EXPECT_EQ(f.pad.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Going back to compact works the keys out again from the space the pad still has, with no
    // resize in between.
    f.pad.setCompact(true);
    EXPECT_EQ(f.pad.keySize(), QSizeF(120, 120));
    EXPECT_EQ(f.pad.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}
