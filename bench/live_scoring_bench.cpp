// A live meet resumed from its restore snapshot, scored at a steady pace: a
// judge end on 127.0.0.1, assigned to vault, sends a score and then its
// finalize every interval, while the host writes its snapshot on the usual
// debounce (and journals each score before its acknowledgement). For 600 and 6,000 athletes (8 entries
// each, plus the score and finalize of each step) it prints
//   - score -> "scoreAck" at the judge end: p50 / p99 / max;
//   - the main thread's longest stall: the longest gap between turns of its
//     event loop (a 1 ms timer), and the longest while a snapshot write was
//     under way;
//   - the number of snapshot writes in the run;
// and the 6,000 / 600 ratio of the p99.
//
//   build/bench/bench_live_scoring [seconds per size] [interval ms]
//   (default 30 s at 300 ms; report on stderr, the host's log to /dev/null
//   unless BENCH_LOG is set)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "host/HostController.h"
#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/LinkNotifications.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"
#include "model/NotificationCenter.h"

#include "BenchMeet.h"
#include "BenchSupport.h"

using namespace corvexa;
using corvexa::bench::athlete;
using corvexa::bench::kEvents;

namespace {

const QString kJoinCode = QStringLiteral("135790");
const QString kDevice = QStringLiteral("J1");

QUuid judgeID(int k)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("judge-%1").arg(k));
}

ScoreLog entry(const Athlete& a, EventType event, int judge, double value)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = a.id;
    log.judgeID = judgeID(judge);
    log.judgeName = QStringLiteral("Judge %1").arg(judge + 1);
    log.judgeSlot = judge == 0 ? JudgeSlot::A : JudgeSlot::B;
    log.apparatus = event;
    log.value = value;
    log.submittedAt = 760000000;
    log.deviceID = judge == 0 ? kDevice : QStringLiteral("J2");
    return log;
}

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
    double stallMs = 0, stallWhileWritingMs = 0;
    int writes = 0;
    qsizetype samples = 0;
};

double at(const QList<double>& sorted, double q)
{
    return sorted[std::min<qsizetype>(sorted.size() - 1, qsizetype(q * sorted.size()))];
}

std::optional<Figures> run(int athleteCount, int seconds, int intervalMs)
{
    // The restore snapshot of a live meet: two judges' entries on each event.
    MeetSnapshotManager().clear();
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("Spring Invitational");
    meet.phase = MeetPhase::live;
    meet.events = kEvents;
    MeetSnapshot snapshot;
    snapshot.meet = meet;
    snapshot.currentState.phase = MeetPhase::live;
    BroadcastState board;
    board.meetName = meet.name;
    board.phase = MeetPhase::live;
    snapshot.broadcastState = board;
    QList<Athlete> athletes;
    for (int i = 0; i < athleteCount; ++i) {
        athletes.push_back(athlete(i));
        for (EventType e : kEvents)
            for (int k = 0; k < 2; ++k)
                snapshot.scoreLogs.push_back(entry(athletes.last(), e, k, 9.0));
    }
    snapshot.athletes = athletes;
    snapshot.savedAt = 760000000;
    if (!MeetSnapshotManager().save(snapshot))
        return std::nullopt;

    // The host over it, resumed as the director would; the resume's own
    // write ends before the figures start.
    HostController host(Meet{}, EventType::vault, loopbackHostOptions(kJoinCode));
    host.resumeFromSnapshot();
    if (host.roster().athletes().size() != athleteCount)
        return std::nullopt;
    host.finishSnapshotWrites();

    QSet<QUuid> acked;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context,
                                           [&](const Notification& n) {
                                               const auto r = n.object.value<ReceivedNetworkMessage>();
                                               if (const auto* ack = r.message.get<message::ScoreAck>())
                                                   acked.insert(ack->scoreID);
                                           });
    JudgeMCManager judge(loopbackJudgeOptions(kDevice, kJoinCode));
    judge.joinHost(QHostAddress(QHostAddress::LocalHost), host.mcManager().port());
    if (!spinUntil([&] { return !judge.connectedPeers().isEmpty() && !host.mcManager().connectedPeers().isEmpty(); }))
        return std::nullopt;
    // The device greets and the director assigns it to vault, the event it
    // then scores; its entries go under the judge id the host gave it.
    judge.send(NetworkMessage{message::JudgeHello{kDevice}});
    const auto record = [&]() -> const ConnectedJudge* {
        for (const ConnectedJudge& j : host.connectedJudges())
            if (j.deviceCode == kDevice && j.isOnline)
                return &j;
        return nullptr;
    };
    if (!spinUntil([&] { return record() != nullptr; }))
        return std::nullopt;
    host.assignJudgeToEvent(*record(), QString(), EventType::vault);
    const QUuid assignedJudge = record()->id;
    // The judge end reads the full sync that follows its assignment (on this
    // thread too: at 6,000 athletes that takes a while) before the figures start.
    spinUntil([] { return false; }, athleteCount >= 6000 ? 4000 : 1000);

    // The main thread's turns: a 1 ms timer, and the longest gap between two.
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.nsecsElapsed();
    bool wasWriting = host.autosaver().isWriting();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gap = (now - lastTick) / 1e6;
        lastTick = now;
        figures.stallMs = std::max(figures.stallMs, gap);
        const bool writing = host.autosaver().isWriting();
        if (writing || wasWriting)
            figures.stallWhileWritingMs = std::max(figures.stallWhileWritingMs, gap);
        if (writing && !wasWriting)
            ++figures.writes;
        wasWriting = writing;
    });
    ticker.start(1);

    // Each step: a score (timed to its acknowledgement), then its finalize.
    QList<double> samples;
    const qint64 end = clock.elapsed() + qint64(seconds) * 1000;
    for (int step = 0; clock.elapsed() < end; ++step) {
        const qint64 stepStart = clock.elapsed();
        const Athlete& a = athletes[(step * 7919) % athleteCount];
        const EventType event = EventType::vault;
        ScoreLog s = entry(a, event, 0, 9.0 + (step % 10) * 0.05);
        s.judgeID = assignedJudge;
        const qint64 t0 = clock.nsecsElapsed();
        judge.send(NetworkMessage{message::Score{meet.id, s}});
        if (!spinUntil([&] { return acked.contains(s.id); }, 30000))
            return std::nullopt;
        samples.push_back((clock.nsecsElapsed() - t0) / 1e6);
        judge.send(NetworkMessage{message::FinalizeScore{meet.id, a.id, event, 9.0}});
        spinUntil([&] { return clock.elapsed() >= stepStart + intervalMs; }, intervalMs + 1000);
    }
    ticker.stop();
    host.finishSnapshotWrites();

    std::sort(samples.begin(), samples.end());
    figures.samples = samples.size();
    figures.p50 = at(samples, 0.50);
    figures.p99 = at(samples, 0.99);
    figures.max = samples.last();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    const int intervalMs = argc > 2 ? std::max(20, std::atoi(argv[2])) : 300;

    std::fflush(stdout);
    if (!qEnvironmentVariableIsSet("BENCH_LOG") && !std::freopen("/dev/null", "w", stdout))
        return 1;

    std::fprintf(stderr, "live scoring, a score and its finalize every %d ms for %d s per size\n", intervalMs, seconds);
    QList<Figures> all;
    for (int athletes : {600, 6000}) {
        const std::optional<Figures> f = run(athletes, seconds, intervalMs);
        if (!f) {
            std::fprintf(stderr, "%d athletes: the run failed\n", athletes);
            return 1;
        }
        std::fprintf(stderr,
                     "%5d athletes: score -> scoreAck n=%-4lld p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms | "
                     "longest main-thread stall %6.2f ms (%6.2f ms while writing) | snapshot writes %d\n",
                     athletes, static_cast<long long>(f->samples), f->p50, f->p99, f->max, f->stallMs,
                     f->stallWhileWritingMs, f->writes);
        all.push_back(*f);
    }
    std::fprintf(stderr, "p99 at 6,000 / p99 at 600: %.2fx\n", all[1].p99 / std::max(0.001, all[0].p99));
    MeetSnapshotManager().clear();
    return 0;
}
