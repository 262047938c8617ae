// The judge link over TLS on 127.0.0.1: a "score" message from a judge end to
// the host and echoed back, one judge at a time and twenty at once.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/LinkNotifications.h"
#include "model/NotificationCenter.h"

#include "BenchSupport.h"

using namespace corvexa;

namespace {

// Measures round trips with the host and the judges in one process, so a single observer on the
// shared notification center serves both directions. A message that reaches the host is sent back
// to its peer, and one that reaches a judge goes to the callback the running benchmark has set.
// That callback counts or times the echo, and in the crowded case also sends the judge's next
// score. Nothing moves unless the event loop turns, which the benchmarks do by spinning until a
// condition holds.
const QString joinCode = QStringLiteral("135790");

NetworkMessage scoreMessage(const QString& deviceID)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = QUuid::createUuid();
    log.judgeID = QUuid::createUuid();
    log.judgeName = QStringLiteral("Judge");
    log.apparatus = EventType::beam;
    log.value = 9.35;
    log.submittedAt = 786543210.5;
    log.judgeSlot = JudgeSlot::A;
    log.deviceID = deviceID;
    log.sessionID = QUuid::createUuid();
    return {message::Score{QUuid::createUuid(), log}};
}

// Takes its own copy, so sorting leaves the caller's order alone. Needs at least one value. The
// index is p times the size, cut to a whole number and held to the last element: for 10000 values,
// p = 0.99 reads index 9900.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// The host echoes every score to its sender; judges count what comes back.
struct Rig {
    std::unique_ptr<HostMCManager> host;
    std::vector<std::unique_ptr<JudgeMCManager>> judges;
    QObject context;
    std::function<void(const ReceivedNetworkMessage&)> onEcho;

    explicit Rig(int judgeCount)
    {
        host = std::make_unique<HostMCManager>(loopbackHostOptions(joinCode));
        // The observer captures this, so a Rig has to stay where it was built; its QObject member
        // already rules out copying and moving.
        NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context,
                                               [this](const Notification& n) {
                                                   const auto r = n.object.value<ReceivedNetworkMessage>();
                                                   // The sender's name tells the direction: a "JUDGE-"
                                                   // peer means the host has received the message, any
                                                   // other name means a judge has.
                                                   if (r.peer.displayName.startsWith(QStringLiteral("JUDGE-")))
                                                       host->send(r.message, {r.peer});
                                                   else if (onEcho)
                                                       onEcho(r);
                                               });
        for (int i = 0; i < judgeCount; ++i) {
            auto judge = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(QStringLiteral("D%1").arg(i), joinCode));
            judge->joinHost(QHostAddress(QHostAddress::LocalHost), host->port());
            judges.push_back(std::move(judge));
        }
        // Waits for both ends to see the connection, so that joining stays out of the measured
        // times.
        spinUntil([&] {
            return host->connectedPeers().size() == judgeCount
                   && std::all_of(judges.begin(), judges.end(), [](const auto& j) { return !j->connectedPeers().isEmpty(); });
        });
    }
};

void BM_ScoreEchoRoundTrip(benchmark::State& state)
{
    Rig rig(1);
    const int rounds = int(state.range(0));
    std::vector<double> micros;
    micros.reserve(std::size_t(rounds));
    int echoes = 0;
    rig.onEcho = [&](const ReceivedNetworkMessage&) { ++echoes; };
    // Built once outside the loop, so each round sends the same ids and building the message is
    // not timed.
    const NetworkMessage message = scoreMessage(QStringLiteral("D0"));
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            // Read before the send, so the wait ends only on an echo that arrives after it.
            const int before = echoes;
            rig.judges[0]->send(message);
            if (!spinUntil([&] { return echoes > before; })) {
                state.SkipWithError("echo did not arrive");
                return;
            }
            micros.push_back(double(t.nsecsElapsed()) / 1000.0);
        }
    }
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
}
// One iteration holds all 10000 round trips, so the reported time is for the whole batch; the time
// of a single trip is in the counters.
BENCHMARK(BM_ScoreEchoRoundTrip)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Twenty judges, each with one score in flight at a time.
void BM_TwentyJudgesAtOnce(benchmark::State& state)
{
    const int judgeCount = 20;
    const int perJudge = int(state.range(0));
    Rig rig(judgeCount);
    std::vector<double> micros;
    QHash<QString, int> sent;
    // One timer per device is enough, because a judge sends again only after its previous echo is
    // back.
    QHash<QString, QElapsedTimer> started;
    int done = 0;
    QList<NetworkMessage> messages;
    for (int i = 0; i < judgeCount; ++i)
        messages.push_back(scoreMessage(QStringLiteral("D%1").arg(i)));
    auto sendNext = [&](int judge) {
        const QString id = QStringLiteral("D%1").arg(judge);
        started[id].start();
        ++sent[id];
        rig.judges[std::size_t(judge)]->send(messages[judge]);
    };
    // The device code inside the score finds the timer and the judge to go on with: "D7" without
    // its first letter is index 7. The elapsed time is read before sendNext restarts that timer.
    rig.onEcho = [&](const ReceivedNetworkMessage& r) {
        const auto* score = r.message.get<message::Score>();
        if (!score)
            return;
        const QString id = score->score.deviceID;
        micros.push_back(double(started[id].nsecsElapsed()) / 1000.0);
        ++done;
        if (sent[id] < perJudge)
            sendNext(int(id.mid(1).toInt()));
    };
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        // Sends only the first score of each judge; the callback sends the rest while the loop
        // below spins, until 20 * 500 = 10000 echoes are in.
        for (int i = 0; i < judgeCount; ++i)
            sendNext(i);
        if (!spinUntil([&] { return done == judgeCount * perJudge; }, 60000)) {
            state.SkipWithError("echoes did not arrive");
            return;
        }
        seconds = double(total.nsecsElapsed()) / 1e9;
    }
    state.counters["messages_per_s"] = double(done) / seconds;
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["p50_us"] = percentile(micros, 0.50);
}
// Must stay at one iteration: done and sent are not reset between iterations, so a second would
// start with its counts already full.
BENCHMARK(BM_TwentyJudgesAtOnce)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before anything asks for a standard path, so that files go to Qt's test locations and
    // not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
