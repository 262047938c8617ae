/*
 * Shows MacSplitView and GlassPanel in real widgets and measures the result. The split tests read
 * the pane sizes after showing, collapsing, dragging and resizing. The panel tests change the
 * style on a shared HostSettings and look at what its panels report, then grab pixels to compare
 * the drawn colours with the range that panelBackdrops() promises to the text colour code. That
 * comparison ties the painting to the contrast calculations: changing one without the other makes
 * it fail.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "../support/TestSupport.h"
#include "model/Settings.h"
#include "ui/GlassPanel.h"
#include "ui/HostSettings.h"
#include "ui/MacSplitView.h"
#include "ui/TextContrast.h"

using namespace corvexa;

namespace {

// A split inside a window of a fixed size, shown offscreen.
struct SplitWindow {
    explicit SplitWindow(Qt::Orientation axis, QSize size = QSize(1000, 600))
    {
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        // Without margins the split fills the window, so its length is the window's own 1000 or
        // 600 pixels, which the expected sizes are computed from.
        layout->setContentsMargins(0, 0, 0, 0);
        split = new MacSplitView(axis, new QLabel(QStringLiteral("first")), new QLabel(QStringLiteral("second")));
        layout->addWidget(split);
        window.show();
    }
    // Measured along the axis that is divided: the width for side-by-side panes, the height for
    // stacked ones.
    int length() const { return split->orientation() == Qt::Horizontal ? split->width() : split->height(); }
    int first() const { return split->sizes().at(0); }
    int second() const { return split->sizes().at(1); }

    QWidget window;
    // Owned by the window, which becomes its parent through the layout; valid as long as the
    // window is.
    MacSplitView* split;
};

} // namespace

TEST(MacSplitView, DividerRuleAlongEitherAxis)
{
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(axis == Qt::Horizontal ? "horizontal" : "vertical");
        SplitWindow w(axis);
        // The first pane opens at 60 %: 600 of 1000 pixels across, 360 of 600 down, give or take
        // one. The wait gives the shown window time to be laid out.
        ASSERT_TRUE(waitUntil([&] { return std::abs(w.first() - int(0.6 * w.length())) <= 1; }));
        EXPECT_EQ(w.length(), axis == Qt::Horizontal ? 1000 : 600);

        w.split->setSecondCollapsed(true);
        EXPECT_EQ(w.second(), 0);
        w.split->setSecondCollapsed(false);
        // Reopening goes back to the 60 % share, and does so at once, without a wait.
        EXPECT_NEAR(w.first(), 0.6 * w.length(), 1);
    }
}

TEST(MacSplitView, ADraggedDividerIsKeptWhileTheFlagDoesNotChange)
{
    SplitWindow w(Qt::Horizontal);
    ASSERT_TRUE(waitUntil([&] { return std::abs(w.first() - 600) <= 1; }));
    w.split->setSizes({300, 699});
    // The flag is false already, so these calls must not be taken as a reopening, which would move
    // the divider back to 600.
    w.split->setSecondCollapsed(false);
    w.split->setSecondCollapsed(false);
    EXPECT_EQ(w.first(), 300);

    w.window.resize(1200, 600); // a window resize is no reason to move it back to 60 %
    QCoreApplication::processEvents();
    // Returning to 60 % of 1200 would give 720. Growing in proportion from 300 gives about 360,
    // which is allowed.
    EXPECT_LT(w.first(), 600);
}

TEST(MacSplitView, ASplitCreatedCollapsedStartsCollapsed)
{
    QWidget window;
    window.resize(800, 400);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new MacSplitView(Qt::Horizontal, new QLabel, new QLabel, true);
    layout->addWidget(split);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return split->sizes().at(1) == 0 && split->sizes().at(0) > 700; }));
    split->setSecondCollapsed(false);
    // There is no earlier open position to return to, so the split opens at 60 % of 800, which is
    // 480.
    EXPECT_NEAR(split->sizes().at(0), 480, 1);
}

TEST(GlassPanel, FollowsTheBackgroundStyleAtOnce)
{
    Settings::remove(HostSettings::kBackgroundStyleKey);
    HostSettings settings;
    GlassPanel a(settings, new QLabel(QStringLiteral("content")));
    // A panel may be made without content; it has to follow the same settings object as the first
    // one.
    GlassPanel b(settings);
    EXPECT_EQ(a.paintedStyle(), BackgroundStyle::glass);
    ASSERT_NE(a.content(), nullptr);
    EXPECT_EQ(a.content()->parentWidget(), &a);

    for (BackgroundStyle style : allRawCases<BackgroundStyle>()) {
        settings.setBackgroundStyle(style);
        // Read straight after the setter with no event loop in between, so the change must reach
        // both panels synchronously.
        EXPECT_EQ(a.paintedStyle(), style);
        EXPECT_EQ(b.paintedStyle(), style);
        a.resize(200, 120);
        const QImage image = a.grab().toImage(); // paints without trouble in every style
        EXPECT_FALSE(image.isNull());
    }
}

namespace {

// One colour of the host window's backdrop, as the main view paints it
// behind its panels.
class Backdrop : public QWidget {
public:
    explicit Backdrop(const QColor& color) : color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

} // namespace

TEST(GlassPanel, ShowsBehindItsContentOnlyTheColoursTextIsMadeToReadOn)
{
    // Text on the panels is deepened until it reads on panelBackdrops(): what
    // a panel draws inside, shadow and all, must lie among those colours.
    Settings::remove(HostSettings::kBackgroundStyleKey);
    HostSettings settings;
    for (BackgroundStyle style : allRawCases<BackgroundStyle>()) {
        settings.setBackgroundStyle(style);
        const QColor window = QApplication::palette().color(QPalette::Window);
        // Luminance runs from 0 for black to 1 for white. Each bound starts at the opposite end,
        // so the backdrops pull them in to the real range.
        double darkest = 1;
        double lightest = 0;
        for (const QColor& backdrop : panelBackdrops(style, window)) {
            darkest = std::min(darkest, relativeLuminance(backdrop));
            lightest = std::max(lightest, relativeLuminance(backdrop));
        }
        for (const QColor& behind : hostBackdropColors()) {
            SCOPED_TRACE(rawValue(style).toStdString() + " over " + behind.name().toStdString());
            Backdrop host(behind);
            host.resize(320, 240);
            // The panel is a child of host, so it is drawn over the backdrop in the grab and
            // deleted with host at the end of each round.
            auto* panel = new GlassPanel(settings, nullptr, &host);
            panel->setGeometry(host.rect());
            host.show();
            const QImage image = host.grab().toImage();
            // The inside, clear of the rounded corners and the border.
            const QRect inside = host.rect().adjusted(24, 24, -24, -24);
            QColor darkestDrawn = Qt::white;
            QColor lightestDrawn = Qt::black;
            // Every fourth pixel each way is enough to find shading: the 272 by 192 area gives 68
            // times 48, or 3264 samples.
            for (int y = inside.top(); y <= inside.bottom(); y += 4)
                for (int x = inside.left(); x <= inside.right(); x += 4) {
                    const QColor drawn = image.pixelColor(x, y);
                    if (relativeLuminance(drawn) < relativeLuminance(darkestDrawn))
                        darkestDrawn = drawn;
                    if (relativeLuminance(drawn) > relativeLuminance(lightestDrawn))
                        lightestDrawn = drawn;
                }
            // Eight bits a channel round each way by well under 1 %.
            EXPECT_GE(relativeLuminance(darkestDrawn), darkest * 0.99) << darkestDrawn.name().toStdString();
            EXPECT_LE(relativeLuminance(lightestDrawn), lightest * 1.01) << lightestDrawn.name().toStdString();
        }
    }
}
