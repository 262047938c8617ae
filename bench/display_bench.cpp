// One frame of the public display at 1920 × 1080 into a raster image, for
// each audience effect at its peak, with the banner strip over it:
//
//   effect frame  one step of the effect (its 1/60 s), a black frame, the
//                 effect's particles and the banner strip painted over them;
//                 confetti with its 160 pieces, fireworks with 360 sparks in
//                 flight (six bursts at once), gold stars with 40 falling,
//                 sparkle with its cloud of 120 mid-sweep.
//   board frame   the real board widget (six score cards, the banner layer
//                 and the effect view) rendered whole, 2 s into a 6 s banner,
//                 one effect frame (step and repaint) at a time.
//
// Prints p50, p99 and the maximum per effect, single-threaded.
//
//   build/bench/bench_display [frames]      (default 600; report on stderr)
//   build/bench/bench_display --png DIR     (pictures of the board instead:
//        four and six events, the countdown, each effect mid-run behind a banner)

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "display/BannerLayer.h"
#include "display/BannerView.h"
#include "display/ConfettiSimulation.h"
#include "display/EffectPainting.h"
#include "display/EffectView.h"
#include "display/FireworksSimulation.h"
#include "display/GoldStarsSimulation.h"
#include "display/OfficialResultsView.h"
#include "display/SparkleSimulation.h"
#include "host/HostController.h"
#include "link/HostLinkServer.h"
#include "model/Athlete.h"
#include "model/Meet.h"

using namespace corvexa;

namespace {

constexpr QSize kScreen(1920, 1080);
constexpr double kFrame = 1.0 / 60.0;
const QString kMessage = QStringLiteral("Congratulations to Level 7 — new all-around record!");

struct Percentiles {
    double p50, p99, max;
};

Percentiles percentiles(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min<qsizetype>(samples.size() - 1, qsizetype(q * double(samples.size())))];
    };
    return {at(0.50), at(0.99), samples.last()};
}

void report(const char* what, const char* load, const QList<double>& samplesMs)
{
    const Percentiles p = percentiles(samplesMs);
    std::fprintf(stderr, "%-14s %-28s n=%-5lld p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", what, load,
                 static_cast<long long>(samplesMs.size()), p.p50, p.p99, p.max);
}

// Runs the event loop for `ms` of real time (the strip's slide-in runs on it).
void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double elapsedMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// The effect's area on the board: the lower half, above the strip's margin.
QRectF effectArea()
{
    const double height = (kScreen.height() - BannerLayer::kSpacing) / 2 - BannerLayer::kBottomMargin;
    return QRectF(0, kScreen.height() - BannerLayer::kBottomMargin - height, kScreen.width(), height);
}

// One effect frame: black, the effect painted by `paint`, the strip on top.
QList<double> effectFrames(int frames, BannerView& strip, const std::function<void()>& step,
                           const std::function<void(QPainter&)>& paint)
{
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    const QRectF area = effectArea();
    const QPoint stripAt((kScreen.width() - strip.width()) / 2,
                         kScreen.height() - int(BannerLayer::kBottomMargin) - strip.height()
                             + int(BannerView::kShadowMargin));
    QList<double> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(elapsedMs([&] {
            step();
            image.fill(Qt::black);
            QPainter p(&image);
            p.save();
            p.translate(area.topLeft());
            paint(p);
            p.restore();
            static_cast<QWidget&>(strip).render(&p, stripAt, QRegion(), QWidget::DrawChildren);
        }));
    }
    return samples;
}

void benchEffects(int frames)
{
    QRandomGenerator generator(11);
    EffectRandom random(generator);
    const QRectF area = effectArea();
    BannerView strip(kMessage);
    const QSizeF stripSize = strip.stripSize(kScreen.width());
    strip.resize(int(stripSize.width() + 2 * BannerView::kShadowMargin),
                 int(stripSize.height() + 2 * BannerView::kShadowMargin));

    {
        // Confetti: 160 pieces spread over the area, stepped each frame.
        ConfettiSimulation confetti(1e6, random);
        double now = 0;
        confetti.start(now);
        for (int i = 0; i < ConfettiSimulation::kMaxPieces; ++i) {
            ConfettiPiece piece = confetti.makePiece(area.width());
            piece.position.setY(random.uniform(-20, 0.95 * area.height()));
            piece.velocity.setY(random.uniform(10, 80));
            confetti.mutablePieces().push_back(piece);
        }
        QList<double> samples = effectFrames(
            frames, strip,
            [&] {
                now += kFrame;
                confetti.advance(area.size(), now);
                // Keep the sky full: pieces that left come back at the top.
                for (ConfettiPiece& p : confetti.mutablePieces())
                    if (p.position.y() > 0.95 * area.height()) {
                        p.position.setY(-20);
                        p.velocity.setY(10);
                        p.opacity = 1;
                    }
                while (confetti.pieces().size() < ConfettiSimulation::kMaxPieces)
                    confetti.mutablePieces().push_back(confetti.makePiece(area.width()));
            },
            [&](QPainter& p) { paintConfetti(p, confetti); });
        report("effect frame", "confetti, 160 pieces", samples);
    }
    {
        // Fireworks: six bursts at once, 360 sparks in flight, frames over
        // their 1.4 s flight and then again.
        FireworksSimulation fireworks(1e6, random);
        double start = 0;
        fireworks.start(area.size(), start);
        for (int i = 1; i < 6; ++i)
            fireworks.burst(start);
        double now = start;
        int frame = 0;
        QList<double> samples = effectFrames(
            frames, strip,
            [&] {
                // Sample the first half of the flight, where the sparks are brightest.
                now = start + double(frame++ % 42) * kFrame;
                fireworks.advanceTo(now);
            },
            [&](QPainter& p) { paintFireworks(p, fireworks, now); });
        report("effect frame", "fireworks, 360 sparks", samples);
    }
    {
        // Gold stars: 40 stars falling at once (a 0.1 s interval for 4 s).
        GoldStarsSimulation stars(1e6, random, 0.1);
        stars.start(area.size(), 0);
        stars.advanceTo(4.0);
        const double base = 4.0;
        int frame = 0;
        double now = base;
        QList<double> samples = effectFrames(
            frames, strip, [&] { now = base + double(frame++ % 6) * kFrame * 0.1; },
            [&](QPainter& p) { paintGoldStars(p, stars, now); });
        char load[64];
        std::snprintf(load, sizeof load, "stars, %lld falling", static_cast<long long>(stars.stars().size()));
        report("effect frame", load, samples);
    }
    {
        // Sparkle: the cloud of 120 while it covers the area (progress 0 to 0.5).
        SparkleSimulation sparkle(6, random);
        sparkle.start(area.size(), 0);
        int frame = 0;
        double now = 0;
        QList<double> samples = effectFrames(
            frames, strip,
            [&] {
                // Progress 0 .. 0.5 is t from 3.0 to 4.25 s of a 6 s sweep.
                now = 3.0 + 1.25 * double(frame++ % 75) / 75.0;
            },
            [&](QPainter& p) { paintSparkles(p, sparkle, area.width(), now); });
        report("effect frame", "sparkle, cloud of 120", samples);
    }
}

// The results board as the display shows it, full-sized but never on a
// screen, with its effects on a clock the benchmark moves and a seeded
// random source.
struct BenchBoard {
    BenchBoard(HostController& host, quint32 seed)
        : generator(seed)
        , board(host)
    {
        EffectEnvironment environment;
        environment.clock = [clock = now] { return *clock; };
        environment.random = std::make_shared<EffectRandom>(generator);
        board.setEffectEnvironment(environment);
        board.resize(kScreen);
        board.setAttribute(Qt::WA_DontShowOnScreen);
        board.show();
    }
    std::shared_ptr<double> now = std::make_shared<double>(100.0);
    QRandomGenerator generator;
    OfficialResultsView board;
};

void benchBoard(int frames)
{
    HostLinkOptions link;
    link.listenAddress = QHostAddress(QHostAddress::LocalHost);
    link.port = 0;
    link.joinCode = QStringLiteral("135790");
    link.advertise = false;
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("Bench Meet");
    meet.program = GymnasticsProgram::mag;
    meet.events = defaultEvents(GymnasticsProgram::mag);
    HostController host(meet, EventType::floor, link);

    for (AudienceEffect effect :
         {AudienceEffect::confetti, AudienceEffect::fireworks, AudienceEffect::stars, AudienceEffect::sparkle}) {
        BenchBoard shown(host, 5);
        OfficialResultsView& board = shown.board;
        const std::shared_ptr<double>& now = shown.now;
        QCoreApplication::processEvents();
        board.onBanner(QVariant::fromValue(BroadcastBanner{QUuid::createUuid(), kMessage, effect, 6.0}));
        runFor(800); // the strip has slid in
        EffectView* view = board.effectView();
        if (!view) {
            std::fprintf(stderr, "no effect view for %s\n", qPrintable(rawValue(effect)));
            continue;
        }
        // The bench drives the frames itself: the event loop does not run
        // while it measures, so the view's own frame timer never fires.
        // Run to 2 s into the banner, where every effect is in full flow.
        for (int i = 0; i < 120; ++i) {
            *now += kFrame;
            view->frame();
        }
        QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
        QList<double> samples;
        const double mark = *now;
        for (int i = 0; i < frames; ++i) {
            // Frames from 2.0 to 3.0 s again and again, so the load stays the same.
            *now = mark + double(i % 60) * kFrame;
            samples.push_back(elapsedMs([&] {
                view->frame();
                board.render(&image);
            }));
        }
        const QString label = QStringLiteral("%1, 6 cards").arg(rawValue(effect));
        report("board frame", qPrintable(label), samples);
    }
}

Meet snapMeet(GymnasticsProgram program)
{
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("Spring Classic");
    meet.program = program;
    meet.events = defaultEvents(program);
    return meet;
}

// The board at 1920 × 1080 with athletes announced and scored on most events.
void writePictures(const QString& folder)
{
    QDir().mkpath(folder);
    HostLinkOptions link;
    link.listenAddress = QHostAddress(QHostAddress::LocalHost);
    link.port = 0;
    link.joinCode = QStringLiteral("135790");
    link.advertise = false;
    const QStringList names{QStringLiteral("Ava Martinez"), QStringLiteral("Olivia Chen"),
                            QStringLiteral("Maya Johnson-Whitaker"), QStringLiteral("Emma Rossi"),
                            QStringLiteral("Lucas Brandt"), QStringLiteral("Noah Kim")};
    const double scores[] = {9.425, 8.95, 9.1, 13.4666, 12.8, 0};

    for (GymnasticsProgram program : {GymnasticsProgram::wag, GymnasticsProgram::mag}) {
        HostController host(snapMeet(program), EventType::floor, link);
        BenchBoard shown(host, 3);
        OfficialResultsView& board = shown.board;
        const std::shared_ptr<double>& now = shown.now;
        const auto settle = [] {
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
        };
        settle();
        // One athlete per event, put up by the director and, where she has a
        // score, finalized on the board.
        const QList<EventType> events = host.scoringEvents();
        QList<Athlete> athletes;
        for (qsizetype i = 0; i + 1 < events.size(); ++i) { // the last event has had no athlete yet
            const QStringList name = names.at(int(i) % names.size()).split(QLatin1Char(' '));
            Athlete athlete;
            athlete.id = QUuid::createUuid();
            athlete.firstName = name.first();
            athlete.lastName = name.last();
            athlete.events = {events.at(i)};
            athletes.push_back(athlete);
        }
        host.setAthletes(athletes);
        for (qsizetype i = 0; i < athletes.size(); ++i) {
            host.activateAthlete(athletes.at(i), events.at(i));
            settle();
            if (scores[i] > 0)
                host.submitFinal(athletes.at(i), events.at(i), scores[i], 0);
            settle();
        }
        settle();
        const QString count = QString::number(events.size());
        board.grab().save(folder + QStringLiteral("/board-%1-events.png").arg(count));
        if (program == GymnasticsProgram::mag)
            continue;

        board.onWarmupStart(QVariantMap{{QStringLiteral("seconds"), 300}, {QStringLiteral("title"), QStringLiteral("MEET START IN")}});
        settle();
        board.grab().save(folder + QStringLiteral("/countdown-meet-start.png"));
        board.onWarmupStart(90);
        settle();
        board.grab().save(folder + QStringLiteral("/countdown-warm-up.png"));
        for (int i = 0; i < 95; ++i)
            board.onWarmupTick();
        settle();

        for (AudienceEffect effect :
             {AudienceEffect::confetti, AudienceEffect::stars, AudienceEffect::fireworks, AudienceEffect::sparkle}) {
            board.onBanner(QVariant::fromValue(BroadcastBanner{QUuid::createUuid(), kMessage, effect, 6.0}));
            runFor(800); // the strip has slid in
            EffectView* view = board.effectView();
            if (!view)
                continue;
            // 2.5 s into the banner, frame by frame.
            for (int i = 0; i < 150; ++i) {
                *now += kFrame;
                view->frame();
            }
            settle();
            board.grab().save(folder + QStringLiteral("/banner-%1.png").arg(rawValue(effect)));
            board.dismissBanner();
            runFor(400);
        }
    }
    std::fprintf(stderr, "pictures written to %s\n", qPrintable(folder));
}

} // namespace

int main(int argc, char** argv)
{
    // A home of its own: the host controller's link certificate and settings
    // never touch the user's.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const auto& [name, sub] : {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/.config"},
                                    std::pair{"XDG_DATA_HOME", "/.local/share"}, std::pair{"XDG_CACHE_HOME", "/.cache"}}) {
        const QByteArray path = home.path().toUtf8() + sub;
        QDir().mkpath(QString::fromUtf8(path));
        qputenv(name, path);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--png") == 0) {
        writePictures(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    benchEffects(frames);
    benchBoard(frames);
    return 0;
}
