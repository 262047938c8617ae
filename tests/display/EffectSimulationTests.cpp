// The four audience effects as step functions: a seeded random source and
// times given by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "DisplayTestSupport.h"
#include "display/ConfettiSimulation.h"
#include "display/EffectPalette.h"
#include "display/FireworksSimulation.h"
#include "display/GoldStarsSimulation.h"
#include "display/SparkleSimulation.h"

namespace corvexa {
namespace {

// Drives the four effect simulations with no widget and no event loop. Each test wraps a seeded
// generator in an EffectRandom, hands that to a simulation, calls start with a time and then
// passes later times by hand. Confetti makes one step per advance call, gold stars and fireworks
// catch up on the ticks due in advanceTo, and sparkle is not stepped: its place is worked out from
// the time asked for. With the seed fixed a failure repeats, yet the checks are on ranges, counts
// and formulas, not on particular drawn values.
const QSizeF kArea(1920, 540);

TEST(EffectDuration, NegativeNonFiniteAndHugeDurationsAreBounded)
{
    // `given` is the raw input, while the other two are the bounded result in seconds and in whole
    // milliseconds. NaN stands only on the input side, because it never compares equal and could
    // not be matched by EXPECT_EQ.
    struct Case {
        double given;
        double seconds;
        int ms;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity gives 0, not the ceiling: only finite values are clamped, so 1e300 becomes 86400 s.
    // That ceiling is 86400000 ms, which still fits a 32-bit int (largest value 2147483647).
    const Case cases[] = {
        {6, 6, 6000},
        {0.25, 0.25, 250},
        {0, 0, 0},
        {-3, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {inf, 0, 0},
        {-inf, 0, 0},
        {1e300, 86400, 86400000},
        {86400.5, 86400, 86400000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effectiveDuration(c.given), c.seconds) << c.given;
        EXPECT_EQ(effectiveDurationMs(c.given), c.ms) << c.given;
    }
}

TEST(EffectRandom, DrawsStayInsideTheirClosedInterval)
{
    // The two draws have different bounds: uniform(-2, 5) may return either end, while index(7)
    // gives 0 to 6, so its result can be used directly as a list index.
    QRandomGenerator generator(3);
    EffectRandom random(generator);
    for (int i = 0; i < 2000; ++i) {
        const double v = random.uniform(-2, 5);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 5);
        const int k = random.index(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
    }
    // An interval of zero width must give exactly its one value, hence the exact comparison.
    EXPECT_EQ(random.uniform(4, 4), 4);
}

// ---- Confetti -----------------------------------------------------------

ConfettiPiece restingPiece(double y)
{
    // No velocity is set here. The fade test expects the height to be unchanged after a step, so
    // it relies on a new piece having no vertical velocity.
    ConfettiPiece p;
    p.id = QUuid::createUuid();
    p.position = QPointF(100, y);
    p.size = 10;
    return p;
}

TEST(ConfettiSimulation, FadesInTheBottomQuarterAndGoesAtTheBottomEdge)
{
    // No gravity and no spawning: a piece stays at the height it is put.
    const double h = 800;
    struct Case {
        double y;
        std::optional<double> opacity; // none: removed
    };
    // Opacity is the distance left to the bottom divided by a quarter of the height, at most 1.
    // With h = 800 a piece at 700 gives 100 / 200 = 0.5, and one at 750 gives 50 / 200 = 0.25. At
    // 800 nothing is left and the piece is removed.
    const Case cases[] = {
        {0.5 * h, 1.0}, {0.75 * h, 1.0}, {0.875 * h, 0.5}, {0.9375 * h, 0.25}, {h, std::nullopt}, {h + 50, std::nullopt},
    };
    for (const Case& c : cases) {
        QRandomGenerator generator(1);
        EffectRandom random(generator);
        // The three zeros are the cap, the gravity and the spin. With a cap of 0 the list holds
        // only the piece pushed in below, so its size and first entry belong to this case.
        ConfettiSimulation confetti(10, random, 0, 0, 0);
        confetti.start(0);
        confetti.mutablePieces().push_back(restingPiece(c.y));
        confetti.advance(QSizeF(400, h), 0.5);
        if (!c.opacity) {
            EXPECT_TRUE(confetti.pieces().isEmpty()) << c.y;
            continue;
        }
        // An assertion, since first() on an empty list is not allowed and the next checks call it.
        ASSERT_EQ(confetti.pieces().size(), 1) << c.y;
        EXPECT_NEAR(confetti.pieces().first().opacity, *c.opacity, 1e-9) << c.y;
        EXPECT_EQ(confetti.pieces().first().position.y(), c.y);
    }
}

TEST(ConfettiSimulation, SpawnsUpToItsCapWithPiecesAboveTheTopEdge)
{
    QRandomGenerator generator(11);
    EffectRandom random(generator);
    // 1200 steps of 1/60 s cover 20 s, well inside the duration of 1000 s, so the cap is what
    // stops the list from growing.
    ConfettiSimulation confetti(1000, random);
    confetti.start(0);
    // A tall area, so nothing reaches the bottom and the list fills up.
    const QSizeF tall(1920, 1e7);
    qsizetype largest = 0;
    for (int step = 0; step < 1200; ++step) {
        const qsizetype before = confetti.pieces().size();
        confetti.advance(tall, step / 60.0);
        // The size is compared with the one before the step, so a step that added two pieces to
        // catch up would fail here even while the list is under its cap.
        ASSERT_LE(confetti.pieces().size(), before + 1) << "at most one piece a step";
        largest = std::max(largest, confetti.pieces().size());
    }
    // Equality checks both sides: the list reaches the cap and never goes beyond it.
    EXPECT_EQ(largest, ConfettiSimulation::kMaxPieces);

    QRandomGenerator g2(5);
    EffectRandom r2(g2);
    ConfettiSimulation fresh(10, r2);
    // makePiece is called directly, with no start or advance, so the values are seen as drawn,
    // before gravity or fading has changed them.
    for (int i = 0; i < 200; ++i) {
        const ConfettiPiece p = fresh.makePiece(1920);
        ASSERT_GE(p.position.x(), 0);
        ASSERT_LE(p.position.x(), 1920);
        ASSERT_GE(p.position.y(), -120);
        ASSERT_LE(p.position.y(), -20);
        ASSERT_GE(p.velocity.x(), -60);
        ASSERT_LE(p.velocity.x(), 60);
        ASSERT_GE(p.velocity.y(), 10);
        ASSERT_LE(p.velocity.y(), 80);
        ASSERT_GE(p.size, 7);
        ASSERT_LE(p.size, 12);
        // The spin may go either way round, so its size is checked and not its sign.
        ASSERT_LE(std::abs(p.rotationVelocity), ConfettiSimulation::kRotationSpeed);
        ASSERT_TRUE(confettiPalette().contains(p.color));
        ASSERT_EQ(p.opacity, 1);
    }
}

TEST(ConfettiSimulation, ZeroCapNeverSpawnsAndZeroSpinNeverTurns)
{
    QRandomGenerator generator(2);
    EffectRandom random(generator);
    // Only the cap is given, so gravity and spin keep their defaults. Ten seconds of steps go by,
    // more than enough for a piece to appear if the cap were ignored.
    ConfettiSimulation empty(10, random, 0);
    empty.start(0);
    for (int i = 0; i < 600; ++i)
        empty.advance(kArea, i / 60.0);
    EXPECT_TRUE(empty.pieces().isEmpty());

    ConfettiSimulation still(10, random, 160, 160, 0);
    still.start(0);
    for (int i = 0; i < 60; ++i)
        still.advance(QSizeF(1920, 1e6), i / 60.0);
    // Without this the loop below would pass on an empty list and prove nothing. The very tall
    // area keeps pieces from leaving at the bottom.
    ASSERT_FALSE(still.pieces().isEmpty());
    for (const ConfettiPiece& p : still.pieces())
        EXPECT_EQ(p.rotationVelocity, 0);
}

TEST(ConfettiSimulation, StepsOnlyWhileTheDurationRuns)
{
    QRandomGenerator generator(2);
    EffectRandom random(generator);
    struct Case {
        double duration;
        double elapsed;
        bool due;
    };
    // The end is exclusive: at 5.99 of 6 s a step is due, at 6 it is not, so a duration of 0 is
    // never due. The bound of 86400 s applies here too: 1e300 is still due at 80000 s but not at
    // 86401 s.
    const Case cases[] = {
        {6, 0, true}, {6, 5.99, true}, {6, 6, false}, {0, 0, false}, {-1, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, false}, {1e300, 80000, true}, {1e300, 86401, false},
    };
    for (const Case& c : cases) {
        ConfettiSimulation confetti(c.duration, random);
        // Starting at 50 and not at 0 shows that isDue measures from the start time: 55.99 is due
        // for a duration of 6, and 56 is not.
        confetti.start(50);
        EXPECT_EQ(confetti.isDue(50 + c.elapsed), c.due) << c.duration << " at " << c.elapsed;
    }
}

// ---- Gold stars -------------------------------------------------------------

TEST(GoldStarsSimulation, AddsOneStarPerIntervalUntilTheDurationThenClearsAll)
{
    QRandomGenerator generator(4);
    EffectRandom random(generator);
    GoldStarsSimulation stars(6, random);
    stars.start(kArea, 0);
    stars.advanceTo(0.1);
    EXPECT_EQ(stars.starsSpawned(), 0) << "the first star comes one interval after the start";
    stars.advanceTo(0.16);
    EXPECT_EQ(stars.starsSpawned(), 1);
    stars.advanceTo(5.9);
    // Ticks come every 0.15 s, and 5.9 / 0.15 is 39.3, so 39 ticks have each added a star in this
    // single call.
    EXPECT_EQ(stars.starsSpawned(), 39);
    EXPECT_TRUE(stars.isRunning());
    EXPECT_FALSE(stars.stars().isEmpty());
    for (const StarParticle& s : stars.stars()) {
        EXPECT_GE(s.position.x(), 0);
        EXPECT_LE(s.position.x(), kArea.width());
        // The stored height stays at the spawn height, 60 above the top edge. The fall is worked
        // out by presentedPosition at drawing time and never written back.
        EXPECT_EQ(s.position.y(), -60);
        EXPECT_GE(s.size, 18);
        EXPECT_LE(s.size, 30);
    }
    // Two ticks fall in this call. The one at 6.0 is not yet past the duration and adds star 40,
    // while the one at 6.15 is past it, clears the list and stops the run.
    stars.advanceTo(6.2);
    EXPECT_FALSE(stars.isRunning());
    EXPECT_TRUE(stars.stars().isEmpty());
    EXPECT_EQ(stars.starsSpawned(), 40) << "the tick at 6.0 s still adds its star";
    stars.advanceTo(20);
    EXPECT_EQ(stars.starsSpawned(), 40);
}

TEST(GoldStarsSimulation, ZeroOrNegativeDurationStopsOnTheFirstTick)
{
    // All three durations count as 0, but start still sets the run going. The end is found by the
    // first tick at 10.15, which is past the duration and so stops without adding a star.
    for (double duration : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        QRandomGenerator generator(4);
        EffectRandom random(generator);
        GoldStarsSimulation stars(duration, random);
        stars.start(kArea, 10);
        EXPECT_TRUE(stars.isRunning());
        stars.advanceTo(10.2);
        EXPECT_FALSE(stars.isRunning()) << duration;
        EXPECT_EQ(stars.starsSpawned(), 0) << duration;
    }
}

TEST(GoldStarsSimulation, AStarSinksBelowTheBottomWhileItFades)
{
    QRandomGenerator generator(4);
    EffectRandom random(generator);
    GoldStarsSimulation stars(6, random);
    stars.start(kArea, 0);
    // Exactly one interval after the start, so the list holds one star and first() is the one just
    // added.
    stars.advanceTo(0.15);
    ASSERT_EQ(stars.stars().size(), 1);
    const StarParticle star = stars.stars().first();
    const double start = *star.dropStart;
    EXPECT_EQ(stars.presentedPosition(star, start).y(), -60);
    EXPECT_EQ(stars.presentedOpacity(star, start), 1);
    // The fall takes 4.5 s from -60 to 540 + 120 = 660. Half way, at 2.25 s, the star is at (-60 +
    // 660) / 2 = 300 with opacity 0.5.
    EXPECT_NEAR(stars.presentedPosition(star, start + 2.25).y(), (-60 + kArea.height() + 120) / 2, 1.0);
    EXPECT_NEAR(stars.presentedOpacity(star, start + 2.25), 0.5, 0.01);
    EXPECT_EQ(stars.presentedPosition(star, start + 4.5).y(), kArea.height() + 120);
    EXPECT_EQ(stars.presentedOpacity(star, start + 4.5), 0);
    // Time beyond the end of the flight is accepted, and the star falls straight, so x is still
    // the stored value.
    EXPECT_EQ(stars.presentedPosition(star, start + 9).x(), star.position.x());
}

TEST(GoldStarsSimulation, StopEmptiesTheListAtOnce)
{
    QRandomGenerator generator(4);
    EffectRandom random(generator);
    GoldStarsSimulation stars(6, random);
    stars.start(kArea, 0);
    stars.advanceTo(1);
    ASSERT_FALSE(stars.stars().isEmpty());
    stars.stop();
    EXPECT_TRUE(stars.stars().isEmpty());
    EXPECT_FALSE(stars.isRunning());
    // stop must also end the ticks: about 13 intervals pass here, and a tick left pending would
    // put stars back in the emptied list.
    stars.advanceTo(3);
    EXPECT_TRUE(stars.stars().isEmpty());
}

// ---- Fireworks ----------------------------------------------------------------

TEST(FireworksSimulation, BurstsEveryIntervalUntilTheFinishClearsAll)
{
    QRandomGenerator generator(8);
    EffectRandom random(generator);
    FireworksSimulation fireworks(6, random);
    fireworks.start(kArea, 0);
    EXPECT_EQ(fireworks.burstTimes().size(), 1) << "the first burst comes at once";
    EXPECT_EQ(fireworks.sparks().size(), 60);
    fireworks.advanceTo(5.9);
    // Bursts come at 0, 1.1, 2.2, 3.3, 4.4 and 5.5, and the next would be at 6.6. One call to 5.9
    // has to run all of them, each noted at its own due time and not at the time of the call.
    ASSERT_EQ(fireworks.burstTimes().size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(fireworks.burstTimes().at(i), 1.1 * i, 1e-9);
    // 6 bursts of 60 sparks. sparksMade is a running total, unlike sparks(), which the finish
    // empties.
    EXPECT_EQ(fireworks.sparksMade(), 360);
    EXPECT_TRUE(fireworks.isActive());
    EXPECT_FALSE(fireworks.sparks().isEmpty());

    fireworks.advanceTo(6.0);
    EXPECT_FALSE(fireworks.isActive());
    EXPECT_TRUE(fireworks.sparks().isEmpty()) << "the finish drops every spark at once";
    // The launch due at 6.6 finds the curtain inactive and ends the chain.
    fireworks.advanceTo(7);
    EXPECT_EQ(fireworks.burstTimes().size(), 6);
    EXPECT_FALSE(fireworks.nextLaunchTime().has_value());
    EXPECT_FALSE(fireworks.isPending(7));
}

TEST(FireworksSimulation, ZeroDurationBurstsOnceAndIsClearedAtOnce)
{
    QRandomGenerator generator(8);
    EffectRandom random(generator);
    FireworksSimulation fireworks(0, random);
    fireworks.start(kArea, 3);
    EXPECT_EQ(fireworks.burstTimes().size(), 1);
    // The finish is due at 3 + 0, the very time of the start. It runs from advanceTo and not
    // inside start, so the first burst is made before it is cleared.
    fireworks.advanceTo(3);
    EXPECT_TRUE(fireworks.sparks().isEmpty());
    EXPECT_FALSE(fireworks.isActive());
    fireworks.advanceTo(10);
    EXPECT_EQ(fireworks.burstTimes().size(), 1);

    // With false as the third argument the curtain is not active, and start makes no burst at all,
    // not even the immediate one.
    FireworksSimulation inactive(6, random, false);
    inactive.start(kArea, 0);
    inactive.advanceTo(10);
    EXPECT_TRUE(inactive.burstTimes().isEmpty());
}

TEST(FireworksSimulation, SparksFlyFromTheOriginAlongTheirAngle)
{
    QRandomGenerator generator(9);
    EffectRandom random(generator);
    FireworksSimulation fireworks(6, random);
    fireworks.start(kArea, 0);
    const QList<FireworkSpark> sparks = fireworks.sparks();
    ASSERT_EQ(sparks.size(), 60);
    const QPointF origin = sparks.first().origin;
    EXPECT_GE(origin.x(), 0.25 * kArea.width());
    EXPECT_LE(origin.x(), 0.75 * kArea.width());
    EXPECT_GE(origin.y(), 0.2 * kArea.height());
    EXPECT_LE(origin.y(), 0.45 * kArea.height());
    for (const FireworkSpark& s : sparks) {
        EXPECT_EQ(s.origin, origin);
        EXPECT_GE(s.angle, 0);
        EXPECT_LE(s.angle, 2 * std::numbers::pi);
        EXPECT_GE(s.distance, 80);
        EXPECT_LE(s.distance, 220);
        EXPECT_TRUE(fireworkPalette().contains(s.color));
        // The stored position is already the end of the flight. Drawing moves from the origin to
        // it, so position and origin must differ by exactly the angle and distance drawn for the
        // spark.
        EXPECT_NEAR(s.position.x() - origin.x(), std::cos(s.angle) * s.distance, 1e-9);
        EXPECT_NEAR(s.position.y() - origin.y(), std::sin(s.angle) * s.distance, 1e-9);
        // Drawn at the origin, fully opaque, first; at the end of the flight, gone.
        EXPECT_EQ(fireworks.presentedPosition(s, 0), origin);
        EXPECT_EQ(fireworks.presentedOpacity(s, 0), 1);
        EXPECT_EQ(fireworks.presentedPosition(s, 1.4), s.position);
        EXPECT_EQ(fireworks.presentedOpacity(s, 1.4), 0);
    }

    // Angle π/2 flies straight down, 0 straight to the right.
    FireworksSimulation probe(6, random);
    probe.start(kArea, 0);
    const QUuid id = probe.sparks().at(0).id;
    const QPointF before = probe.sparks().at(0).position;
    // moveSpark adds the offset to the stored position, finding the spark by its id. The cosine of
    // π/2 is not quite 0 in floating point, hence the tolerance.
    probe.moveSpark(id, QPointF(std::cos(std::numbers::pi / 2) * 100, std::sin(std::numbers::pi / 2) * 100), 0.5);
    EXPECT_NEAR(probe.sparks().at(0).position.x(), before.x(), 1e-9);
    EXPECT_NEAR(probe.sparks().at(0).position.y(), before.y() + 100, 1e-9);
    // The two moves add up: after (0, 100) and (100, 0) the spark is 100 to the right of and 100
    // below its first position.
    probe.moveSpark(id, QPointF(std::cos(0.0) * 100, std::sin(0.0) * 100), 0.5);
    EXPECT_NEAR(probe.sparks().at(0).position.x(), before.x() + 100, 1e-9);
    EXPECT_NEAR(probe.sparks().at(0).position.y(), before.y() + 100, 1e-9);
    probe.moveSpark(QUuid::createUuid(), QPointF(5, 5), 0.5); // no such spark: nothing
    EXPECT_NEAR(probe.sparks().at(0).position.x(), before.x() + 100, 1e-9);
}

TEST(FireworksSimulation, ANewDurationKeepsTheRunningFinish)
{
    QRandomGenerator generator(8);
    EffectRandom random(generator);
    FireworksSimulation fireworks(2, random);
    fireworks.start(kArea, 0);
    fireworks.setDuration(30);
    EXPECT_EQ(fireworks.duration(), 30);
    // The finish was fixed at 2 s by start, and the later setDuration does not move it. Bursts
    // came at 0 and 1.1, and the one due at 2.2 finds the curtain already inactive.
    fireworks.advanceTo(2.5);
    EXPECT_FALSE(fireworks.isActive());
    EXPECT_EQ(fireworks.burstTimes().size(), 2);
}

// ---- Sparkle --------------------------------------------------------------------

// How many sparkle centres lie inside the area's width at `now`.
int sparklesInside(const SparkleSimulation& sweep, double width, double now)
{
    // A sparkle's own x never changes. The whole cloud moves by one shared shift, so the place on
    // screen is the sum of the two. Both edges count as inside, and the sparkle's size is left
    // out.
    int inside = 0;
    for (const SparkleParticle& s : sweep.sparkles()) {
        const double x = s.x + sweep.shift(width, now);
        if (x >= 0 && x <= width)
            ++inside;
    }
    return inside;
}

TEST(SparkleSimulation, ProgressRunsLinearlyFromStartToEnd)
{
    QRandomGenerator generator(6);
    EffectRandom random(generator);
    SparkleSimulation sweep(6, random);
    EXPECT_EQ(sweep.progress(0), -1.2) << "before the start";
    sweep.start(kArea, 10);
    // Progress is -1.2 + 2.4 * t / 6, held at 1.2 after the end. At t = 1.5 that is -1.2 + 0.6 =
    // -0.6.
    const std::pair<double, double> cases[] = {{0, -1.2}, {1.5, -0.6}, {3, 0}, {4.5, 0.6}, {6, 1.2}, {9, 1.2}};
    for (const auto& [t, progress] : cases)
        EXPECT_NEAR(sweep.progress(10 + t), progress, 1e-12) << t;
    EXPECT_TRUE(sweep.isSweeping(15.9));
    EXPECT_FALSE(sweep.isSweeping(16));
}

TEST(SparkleSimulation, CloudEntersAtOneSeventyFiveAndLeavesAtFivePointFive)
{
    QRandomGenerator generator(6);
    EffectRandom random(generator);
    SparkleSimulation sweep(6, random);
    sweep.start(kArea, 0);
    ASSERT_EQ(sweep.sparkles().size(), 120);
    for (const SparkleParticle& s : sweep.sparkles()) {
        EXPECT_GE(s.x, -kArea.width());
        EXPECT_LE(s.x, kArea.width());
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.y, kArea.height());
        EXPECT_GE(s.size, 10);
        EXPECT_LE(s.size, 22);
        EXPECT_GE(s.opacity, 0.6);
        EXPECT_LE(s.opacity, 1.0);
    }
    const double w = kArea.width();
    // The shift is 2 * width * progress and x lies between -width and width. The right end of the
    // cloud enters at progress -0.5, which is 0.7 / 2.4 * 6 = 1.75 s. The left end goes out at
    // progress 1, which is 2.2 / 2.4 * 6 = 5.5 s.
    EXPECT_EQ(sparklesInside(sweep, w, 0), 0);
    EXPECT_EQ(sparklesInside(sweep, w, 1.74), 0);
    EXPECT_GT(sparklesInside(sweep, w, 3), 0);
    EXPECT_EQ(sparklesInside(sweep, w, 5.51), 0);
    // The shift follows the width at the time of drawing.
    EXPECT_DOUBLE_EQ(sweep.shift(2 * w, 3.0), 0);
    // At 4.5 s progress is 0.6, so a width of 3840 gives 2 * 3840 * 0.6 = 4608, although the sweep
    // was started with a width of 1920.
    EXPECT_DOUBLE_EQ(sweep.shift(2 * w, 4.5), 2 * 2 * w * 0.6);
}

TEST(SparkleSimulation, ZeroDurationEndsAtOnceAndANewDurationKeepsTheSweep)
{
    QRandomGenerator generator(6);
    EffectRandom random(generator);
    SparkleSimulation instant(0, random);
    instant.start(kArea, 0);
    // A zero duration goes straight to the end value. The shift is then 4608, which puts even a
    // sparkle at x = -1920 beyond the right edge.
    EXPECT_EQ(instant.progress(0), 1.2);
    EXPECT_EQ(sparklesInside(instant, kArea.width(), 0), 0);
    EXPECT_FALSE(instant.isSweeping(0));

    SparkleSimulation sweep(6, random);
    sweep.start(kArea, 0);
    sweep.setDuration(60);
    // The sweep still runs on its first 6 s, so 3 s is the middle. On 60 s progress would be only
    // -1.08 here.
    EXPECT_NEAR(sweep.progress(3), 0, 1e-12);
    EXPECT_FALSE(sweep.isSweeping(6));
}

} // namespace
} // namespace corvexa
