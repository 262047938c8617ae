// The effect views as widgets: their frame timer stops when the effect has
// come to rest, and a view removed mid-run leaves nothing behind that runs.

#include <gtest/gtest.h>

#include <QPointer>

#include "DisplayTestSupport.h"
#include "display/ConfettiBurst.h"
#include "display/EffectView.h"
#include "display/FireworksCurtain.h"
#include "display/GoldStarsBurst.h"
#include "display/SparkleSweep.h"

namespace corvexa {
namespace {

using namespace corvexa::testing;

TEST(EffectView, FrameTimerStopsOnceTheDurationHasPassed)
{
    for (AudienceEffect effect : allAudienceEffects()) {
        SeededEffects fx;
        QWidget parent;
        parent.resize(800, 600);
        EffectView* view = EffectView::make(effect, 1.0, fx.environment, &parent);
        view->setEffectArea(QRect(0, 300, 800, 250));
        parent.show();
        ASSERT_TRUE(view->isStarted()) << rawValue(effect).toStdString();
        EXPECT_EQ(view->effectArea().size(), QSize(800, 250));
        EXPECT_TRUE(view->isAnimating()) << rawValue(effect).toStdString();
        EXPECT_EQ(view->frameTimer().interval(), 16);
        EXPECT_EQ(view->frameTimer().timerType(), Qt::PreciseTimer);
        EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));

        fx.clock.advance(0.5);
        view->frame();
        EXPECT_TRUE(view->isAnimating()) << rawValue(effect).toStdString();
        // Past the duration and every fading flight, the real timer stops.
        fx.clock.advance(5);
        ASSERT_TRUE(waitUntil([&] { return !view->isAnimating(); })) << rawValue(effect).toStdString();
    }
}

TEST(EffectView, ConfettiStaysWhereItWasWhenTheDurationRunsOut)
{
    SeededEffects fx;
    QWidget parent;
    parent.resize(800, 600);
    auto* confetti = new ConfettiBurst(2.0, fx.environment, &parent);
    confetti->setEffectArea(parent.rect());
    parent.show();
    for (int i = 0; i < 90; ++i) {
        fx.clock.advance(1.0 / 60);
        confetti->frame();
    }
    ASSERT_FALSE(confetti->simulation().pieces().isEmpty());
    fx.clock.advance(1);
    confetti->frame();
    EXPECT_FALSE(confetti->isAnimating());
    const QList<ConfettiPiece> frozen = confetti->simulation().pieces();
    confetti->frame();
    ASSERT_EQ(confetti->simulation().pieces().size(), frozen.size());
    for (qsizetype i = 0; i < frozen.size(); ++i)
        EXPECT_EQ(confetti->simulation().pieces().at(i).position, frozen.at(i).position);
}

TEST(EffectView, ZeroDurationNeverSteps)
{
    SeededEffects fx;
    QWidget parent;
    parent.resize(800, 600);
    auto* confetti = new ConfettiBurst(0, fx.environment, &parent);
    auto* stars = new GoldStarsBurst(-1, fx.environment, &parent);
    parent.show();
    EXPECT_FALSE(confetti->isAnimating());
    EXPECT_TRUE(confetti->simulation().pieces().isEmpty());
    fx.clock.advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return !stars->isAnimating(); }));
    EXPECT_EQ(stars->simulation().starsSpawned(), 0);
}

TEST(EffectView, RemovingAViewMidRunLeavesNothingRunning)
{
    for (AudienceEffect effect : allAudienceEffects()) {
        SeededEffects fx;
        fx.environment.clock = steadyEffectClock();
        QWidget parent;
        parent.resize(800, 600);
        QPointer<EffectView> view = EffectView::make(effect, 30, fx.environment, &parent);
        view->setEffectArea(parent.rect());
        parent.show();
        // A few real frames, then the view goes while its timers are pending.
        int frames = 0;
        QObject::connect(&view->frameTimer(), &QTimer::timeout, [&frames] { ++frames; });
        ASSERT_TRUE(waitUntil([&] { return frames >= 3; }));
        delete view.data();
        EXPECT_TRUE(view.isNull());
        // Let the event loop run past several frame intervals: nothing of the
        // view may run any more (the sanitizer build would catch it).
        runEventLoopFor(60);
        parent.update();
        settle();
    }
}

} // namespace
} // namespace corvexa
