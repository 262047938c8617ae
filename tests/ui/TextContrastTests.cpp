// Text contrast computed from colours as the accessibility guidelines do,
// over every panel background style and every text role the views use.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <cstdlib>
#include <functional>

#include "ui/GlassPanel.h"
#include "ui/HostSettings.h"
#include "ui/TextContrast.h"
#include "ui/Tints.h"

using namespace corvexa;

TEST(TextContrast, LuminanceAndRatioFollowTheFormula)
{
    EXPECT_NEAR(relativeLuminance(Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(relativeLuminance(Qt::black), 0.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    // Known pairs: #777 on white just misses 4.5, #767676 just reaches it.
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_GE(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.5);
    // Half black over white is the mid grey.
    EXPECT_EQ(composite(QColor(0, 0, 0, 128), Qt::white), QColor(127, 127, 127));
}

TEST(TextContrast, EveryRoleReadsOnEveryBackgroundStyle)
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    const QList<std::pair<const char*, TextRole>> roles{
        {"primary", TextRole::primary}, {"secondary", TextRole::secondary}, {"caption", TextRole::caption}};
    for (const BackgroundStyle style : allRawCases<BackgroundStyle>()) {
        const QList<QColor> backdrops = panelBackdrops(style, window);
        ASSERT_FALSE(backdrops.isEmpty());
        for (const auto& [name, role] : roles) {
            SCOPED_TRACE(rawValue(style).toStdString() + " / " + name);
            const QColor text = panelTextColor(role, style, window);
            for (const QColor& backdrop : backdrops)
                EXPECT_GE(contrastRatio(text, backdrop), kTextContrast)
                    << text.name().toStdString() << " on " << backdrop.name().toStdString();
        }
    }
}

TEST(TextContrast, AColourThatReadsAlreadyIsKeptAndOneThatDoesNotIsDeepenedJustEnough)
{
    const QList<QColor> light{QColor(240, 240, 240)};
    const QColor black = readableOn(Qt::black, light);
    EXPECT_EQ(black, QColor(Qt::black));
    // Orange on a light sheet (about 2:1) becomes a darker orange at 4.5:1.
    const QColor orange = readableOn(QColor(255, 149, 0), light);
    EXPECT_GE(contrastRatio(orange, light.first()), kTextContrast);
    EXPECT_LT(contrastRatio(orange, light.first()), kTextContrast + 0.2);
    EXPECT_GT(orange.red(), orange.blue()) << "still an orange";
    // Grey on a dark panel goes lighter.
    const QList<QColor> dark{QColor(40, 40, 44)};
    const QColor grey = readableOn(QColor(90, 90, 90), dark);
    EXPECT_GE(contrastRatio(grey, dark.first()), kTextContrast);
    EXPECT_GT(grey.lightness(), 90);
}

TEST(Tints, EachMeaningReadsWhereItIsShownAndKeepsItsHue)
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    QList<QColor> panels;
    for (const BackgroundStyle style : allRawCases<BackgroundStyle>())
        panels += panelBackdrops(style, window);
    struct Case {
        const char* name;
        Tint tint;
        // The hue that must stay the strongest channel(s): red, green, blue.
        std::function<bool(const QColor&)> keepsHue;
    };
    const QList<Case> cases{
        {"action", Tint::action, [](const QColor& c) { return c.blue() > c.red() && c.blue() > c.green(); }},
        {"done", Tint::done, [](const QColor& c) { return c.green() > c.red() && c.green() > c.blue(); }},
        {"attention", Tint::attention, [](const QColor& c) { return c.red() > c.green() && c.green() > c.blue(); }},
        {"error", Tint::error, [](const QColor& c) { return c.red() > 2 * c.green() && c.red() > 2 * c.blue(); }},
        {"secondary", Tint::secondary, [](const QColor& c) { return std::abs(c.red() - c.blue()) < 16; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QColor wash = tintMark(c.tint);
        wash.setAlphaF(float(kBadgeWashAlpha));
        // On a card, a sheet, and the badge's own wash over them.
        for (const QColor& surface : {QColor(Qt::white), window}) {
            EXPECT_GE(contrastRatio(tintText(c.tint), surface), kPaintedTextContrast) << surface.name().toStdString();
            EXPECT_GE(contrastRatio(tintText(c.tint), composite(wash, surface)), kPaintedTextContrast);
        }
        for (const QColor& panel : panels)
            EXPECT_GE(contrastRatio(tintTextOnPanels(c.tint), panel), kPaintedTextContrast) << panel.name().toStdString();
        // A white title on its fill, pressed or not.
        EXPECT_GE(contrastRatio(Qt::white, tintFill(c.tint)), kPaintedTextContrast);
        EXPECT_GE(contrastRatio(Qt::white, tintFillPressed(c.tint)), kPaintedTextContrast);
        // Still the colour of its meaning, only deeper.
        for (const QColor& made : {tintText(c.tint), tintTextOnPanels(c.tint), tintFill(c.tint)}) {
            EXPECT_TRUE(c.keepsHue(made)) << made.name().toStdString();
            EXPECT_LE(made.lightness(), tintMark(c.tint).lightness());
        }
    }
    // A style sheet of a filled button carries the fills.
    const QString css = filledButtonCss(Tint::done, QStringLiteral("padding: 4px;"));
    EXPECT_TRUE(css.contains(tintFill(Tint::done).name())) << css.toStdString();
    EXPECT_TRUE(css.contains(tintFillPressed(Tint::done).name()));
    EXPECT_TRUE(css.contains(QStringLiteral("color: white")));
}
