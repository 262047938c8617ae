// Text contrast computed from colours as the accessibility guidelines do,
// over every panel background style and every text role the views use.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "ui/GlassPanel.h"
#include "ui/HostSettings.h"
#include "ui/TextContrast.h"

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
