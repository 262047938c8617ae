/*
 * Checks how keys look and react when pressed, first on the bare style objects and then on shown
 * widgets driven by simulated mouse events. A style gives a released and a pressed look, and the
 * widget moves between them as its press progress goes from 0 to 1. Tests therefore wait for the
 * progress to reach an end before they compare looks. The remaining tests cover the judge button:
 * its sizes for both size classes, the room kept for its check mark, and which part of it takes
 * clicks.
 */
#include <QGraphicsDropShadowEffect>
#include <QTest>

#include <gtest/gtest.h>

#include "../support/TestSupport.h"
#include "judge/HardwareKey.h"
#include "judge/JudgeHardwareButton.h"
#include "judge/KeyButtonStyle.h"
#include "judge/KeyWell.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

TEST(KeyStyles, PressedAndReleasedLooks)
{
    struct Case {
        const char* name;
        std::shared_ptr<KeyButtonStyle> style;
        KeyLabelLook released;
        KeyLabelLook pressed;
    };
    // The pressable look has no shadow at either end. The three numbers of a shadow are its
    // opacity, its blur radius and its downward offset.
    const Case cases[] = {
        {"pressable", std::make_shared<PressableKeyStyle>(), {1, 0, std::nullopt}, {0.97, 3, std::nullopt}},
        {"hardware", std::make_shared<HardwareKeyStyle>(), {1, 0, KeyShadow{0.65, 8, 6}}, {1, 4, KeyShadow{0.25, 2, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.style->look(false), c.released) << c.name;
        EXPECT_EQ(c.style->look(true), c.pressed) << c.name;
        // Compared exactly, not nearly: at 0 and 1 the blend must give the very looks of the
        // style, because the widget tests compare a resting key with them by equality.
        EXPECT_EQ(interpolateLook(c.released, c.pressed, 0), c.released) << c.name;
        EXPECT_EQ(interpolateLook(c.released, c.pressed, 1), c.pressed) << c.name;
    }
    // Halfway, each number is the mean of its two ends: offset (0 + 4) / 2 = 2, shadow opacity
    // (0.65 + 0.25) / 2 = 0.45, radius (8 + 2) / 2 = 5.
    const KeyLabelLook half = interpolateLook(HardwareKeyStyle().look(false), HardwareKeyStyle().look(true), 0.5);
    EXPECT_DOUBLE_EQ(half.offsetY, 2);
    EXPECT_DOUBLE_EQ(half.shadow->opacity, 0.45);
    EXPECT_DOUBLE_EQ(half.shadow->radius, 5);
}

namespace {

// A key view shown on its own, and the key button in it.
struct ShownKey {
    // Owns the widget. The key pointer beside it is borrowed, either the view itself or a button
    // inside it, and is valid only while the view lives.
    std::unique_ptr<QWidget> view;
    KeyButton* key;
};

} // namespace

TEST(KeyButtons, TheLabelSinksWhilePressedAndComesBackOnRelease)
{
    int actions = 0;
    struct Case {
        const char* name;
        // A function rather than a widget, so that the widget is built when its case is run and
        // destroyed at the end of that round.
        std::function<ShownKey()> make;
        KeyLabelLook pressed;
    };
    // The style names do not follow the widget names: HardwareKey is expected to use the pressable
    // style, and the judge button the hardware one.
    const Case cases[] = {
        {"hardware key",
         [&] {
             // This widget is view and key in one, so both fields point to the same object and the
             // unique_ptr alone owns it.
             auto* key = new HardwareKey(u"7"_s, std::nullopt, Qt::darkGray, Qt::white, 104, 104, [&] { ++actions; });
             return ShownKey{std::unique_ptr<QWidget>(key), key};
         },
         PressableKeyStyle().look(true)},
        {"judge button",
         [&] {
             auto* button = new JudgeHardwareButton(u"Judge A"_s, false, false, [&] { ++actions; }, false);
             return ShownKey{std::unique_ptr<QWidget>(button), button->button()};
         },
         HardwareKeyStyle().look(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases count in the same variable, so it starts again from zero.
        actions = 0;
        const ShownKey shown = c.make();
        shown.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.view.get(), kWindowShownWithinMs));
        KeyButton* key = shown.key;
        const QPoint at = key->capRect().center().toPoint();
        const KeyLabelLook released = key->keyStyle().look(false);
        ASSERT_EQ(key->currentLook(), released);

        QTest::mousePress(key, Qt::LeftButton, {}, at);
        // The change eases in over 0.08 s.
        EXPECT_TRUE(waitUntil([&] { return key->pressProgress() == 1.0; }));
        EXPECT_EQ(key->currentLook(), c.pressed);
        // Pressing alone must not run the action, even once the label has sunk fully.
        EXPECT_EQ(actions, 0);

        QTest::mouseRelease(key, Qt::LeftButton, {}, at);
        // Checked without waiting: the action runs on the release itself, before the label has
        // eased back.
        EXPECT_EQ(actions, 1);
        EXPECT_TRUE(waitUntil([&] { return key->pressProgress() == 0.0; }));
        EXPECT_EQ(key->currentLook(), released);
    }
}

TEST(KeyButtons, TheJudgeButtonsShadowFollowsThePress)
{
    JudgeHardwareButton button(u"Judge A"_s, false, false, {}, false);
    button.show();
    // The shadow is a graphics effect on the inner button, outside the label's own drawing, so it
    // has to be kept in step with the press separately.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(button.button()->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    // A tolerance is needed because QColor keeps its channels as integers, and 0.65 need not come
    // back exactly.
    EXPECT_NEAR(shadow->color().alphaF(), 0.65, 0.01);
    EXPECT_EQ(shadow->offset(), QPointF(0, 6));

    QTest::mousePress(button.button(), Qt::LeftButton, {}, button.button()->capRect().center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return button.button()->pressProgress() == 1.0; }));
    EXPECT_NEAR(shadow->color().alphaF(), 0.25, 0.01);
    EXPECT_EQ(shadow->offset(), QPointF(0, 1));
    EXPECT_DOUBLE_EQ(shadow->blurRadius(), 2);
    QTest::mouseRelease(button.button(), Qt::LeftButton, {}, button.button()->capRect().center().toPoint());
}

TEST(JudgeHardwareButton, SizesFollowTheSizeClass)
{
    struct Case {
        bool compact;
        QSize well;
        QSizeF cap;
        int fontSize;
    };
    // The well is 6 larger than the cap in both directions, for example 140 + 6 = 146 and 56 + 6 =
    // 62.
    for (const Case& c : {Case{true, {146, 62}, {140, 56}, 18}, Case{false, {186, 70}, {180, 64}, 22}}) {
        JudgeHardwareButton button(u"Judge B"_s, false, false, {}, c.compact);
        button.resize(button.sizeHint());
        button.show();
        EXPECT_EQ(button.well()->size(), c.well) << c.compact;
        EXPECT_EQ(button.well()->cornerRadius(), 16);
        EXPECT_EQ(button.button()->capSize(), c.cap) << c.compact;
        EXPECT_EQ(button.fontPixelSize(), c.fontSize) << c.compact;
        // The cap sits centred on the well.
        const QPointF capCentre = button.button()->mapTo(&button, button.button()->capRect().center().toPoint());
        // A QRectF is used because its centre is the true middle; the integer QRect would round it
        // for even sizes.
        const QRectF well(button.well()->mapTo(&button, QPoint(0, 0)), QSizeF(button.well()->size()));
        EXPECT_EQ(capCentre, well.center()) << c.compact;
    }
    JudgeHardwareButton button(u"Judge B"_s, false, false, {}, true);
    // A button switched after its construction must reach the same sizes as one built regular. The
    // size hint is asked for again because it depends on the size class.
    button.setCompact(false);
    button.resize(button.sizeHint());
    EXPECT_EQ(button.well()->size(), QSize(186, 70));
    EXPECT_EQ(button.button()->capSize(), QSizeF(180, 64));
}

TEST(JudgeHardwareButton, TheCheckMarkShowsOnlyWhenVotedAndKeepsItsSlot)
{
    for (const bool compact : {true, false}) {
        // The two differ only in the vote, so any difference in geometry would come from the check
        // mark.
        JudgeHardwareButton voted(u"Judge A"_s, true, true, {}, compact);
        JudgeHardwareButton waiting(u"Judge A"_s, true, false, {}, compact);
        for (JudgeHardwareButton* b : {&voted, &waiting}) {
            b->resize(b->sizeHint());
            b->show();
        }
        EXPECT_TRUE(voted.isCheckMarkShown());
        EXPECT_FALSE(waiting.isCheckMarkShown());
        // The slot is kept even while it is empty, so the name does not jump sideways when a vote
        // arrives.
        EXPECT_EQ(voted.width(), waiting.width());
        EXPECT_EQ(voted.sizeHint(), waiting.sizeHint());
        EXPECT_EQ(voted.nameRect(), waiting.nameRect());
        EXPECT_EQ(voted.checkMarkSlot().width(), 24);
        EXPECT_EQ(waiting.checkMarkSlot(), voted.checkMarkSlot());

        // Voting on a button already laid out shows the mark without a resize and leaves the name
        // where it was.
        waiting.setHasVoted(true);
        EXPECT_TRUE(waiting.isCheckMarkShown());
        EXPECT_EQ(waiting.nameRect(), voted.nameRect());
    }
}

TEST(JudgeHardwareButton, OnlyTheCapTakesClicks)
{
    int actions = 0;
    JudgeHardwareButton button(u"Judge A"_s, false, false, [&] { ++actions; }, true);
    button.resize(button.sizeHint());
    button.show();
    KeyButton* cap = button.button();
    // The room kept for the shadow under the well is no part of the key.
    const QPoint belowWell(cap->width() / 2, cap->height() - 2);
    // Makes sure that the point really misses the key. The cap is grown by 4 downwards, past the 3
    // by which the well shows below it: (62 - 56) / 2.
    ASSERT_FALSE(cap->capRect().adjusted(0, 0, 0, 4).contains(QPointF(belowWell)));
    QTest::mouseClick(cap, Qt::LeftButton, {}, belowWell);
    EXPECT_EQ(actions, 0);
    QTest::mouseClick(cap, Qt::LeftButton, {}, cap->capRect().center().toPoint());
    EXPECT_EQ(actions, 1);
}
