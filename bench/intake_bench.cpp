// Score intake as a judge device sees it: from the judge end's "score" send
// to the arrival of its "scoreAck", with the host writing the restore
// snapshot at once in between, on a meet of 600 athletes with 4,800 entries
// already stored. Prints p50, p90, p99 and the maximum, then the stages on
// the same data: the snapshot build, its JSON encoding, the atomic write,
// and the link round trip alone (a duplicate, which is acknowledged without
// a write).
//
//   build/bench/bench_intake [scores]      (default 2000; report on stderr)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "host/HostController.h"
#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/LinkNotifications.h"
#include "model/Files.h"
#include "model/Json.h"
#include "model/MeetSnapshotManager.h"
#include "model/NotificationCenter.h"

#include "BenchMeet.h"
#include "BenchSupport.h"

using namespace corvexa;
using corvexa::bench::athlete;
using corvexa::bench::kEvents;

namespace {

const QString kJoinCode = QStringLiteral("246802");

struct Percentiles {
    double p50, p90, p99, max;
};

Percentiles percentiles(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min<qsizetype>(samples.size() - 1, qsizetype(q * samples.size()))]; };
    return {at(0.50), at(0.90), at(0.99), samples.last()};
}

void report(const char* what, const QList<double>& samplesMs)
{
    const Percentiles p = percentiles(samplesMs);
    std::fprintf(stderr, "%-44s n=%-5lld p50 %7.2f ms  p90 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what,
                 static_cast<long long>(samplesMs.size()), p.p50, p.p90, p.p99, p.max);
}

ScoreLog entry(const Athlete& a, EventType event, const QUuid& judgeID, const QString& device, double value)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = a.id;
    log.judgeID = judgeID;
    log.judgeName = QStringLiteral("Judge");
    log.apparatus = event;
    log.value = value;
    log.submittedAt = 760000000;
    log.deviceID = device;
    return log;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const int scores = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("Spring Invitational");
    meet.phase = MeetPhase::live;
    meet.events = kEvents;

    HostLinkOptions hostOptions;
    hostOptions.listenAddress = QHostAddress(QHostAddress::LocalHost);
    hostOptions.port = 0;
    hostOptions.joinCode = kJoinCode;
    hostOptions.advertise = false;
    HostController host(meet, EventType::beam, hostOptions);
    host.setRestoreBlockedForThisLaunch(false);

    // 600 athletes, each with two judges' entries on four events.
    const QUuid judgeA = QUuid::createUuid();
    const QUuid judgeB = QUuid::createUuid();
    QList<Athlete> athletes;
    QList<ScoreLog> logs;
    for (int i = 0; i < 600; ++i) {
        athletes.push_back(athlete(i));
        for (EventType e : kEvents) {
            logs.push_back(entry(athletes.last(), e, judgeA, QStringLiteral("J1"), 9.0));
            logs.push_back(entry(athletes.last(), e, judgeB, QStringLiteral("J2"), 9.1));
        }
    }
    host.setAthletes(athletes);
    host.setScoreLogs(logs);

    JudgeLinkOptions judgeOptions;
    judgeOptions.deviceID = QStringLiteral("J1");
    judgeOptions.joinCode = kJoinCode;
    judgeOptions.browse = false;
    JudgeMCManager judge(judgeOptions);
    QSet<QUuid> acked;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        const auto r = n.object.value<ReceivedNetworkMessage>();
        if (const auto* ack = r.message.get<message::ScoreAck>(); ack && judge.connectedPeers().contains(r.peer))
            acked.insert(ack->scoreID);
    });
    judge.joinHost(QHostAddress(QHostAddress::LocalHost), host.mcManager().port());
    if (!spinUntil([&] { return !judge.connectedPeers().isEmpty() && !host.mcManager().connectedPeers().isEmpty(); })) {
        std::fprintf(stderr, "judge end did not join\n");
        return 1;
    }

    // Keep stdout (the host's log lines) out of the way of the figures.
    std::fflush(stdout);
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;

    QList<double> sendToAck;
    QList<double> duplicateRoundTrip;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < scores; ++i) {
        // Judge J1 re-scores: its earlier entry is replaced, so the log keeps 4,800 entries.
        const ScoreLog s = entry(athletes[i % 600], kEvents[(i / 600) % 4], judgeA, QStringLiteral("J1"), 9.0 + (i % 10) * 0.05);
        const qint64 t0 = clock.nsecsElapsed();
        judge.send(NetworkMessage{message::Score{meet.id, s}});
        if (!spinUntil([&] { return acked.contains(s.id); })) {
            std::fprintf(stderr, "no scoreAck for score %d\n", i);
            return 1;
        }
        sendToAck.push_back((clock.nsecsElapsed() - t0) / 1e6);
        if (i % 10 == 0) {
            // The same entry again: a duplicate is acknowledged without a write.
            acked.remove(s.id);
            const qint64 d0 = clock.nsecsElapsed();
            judge.send(NetworkMessage{message::Score{meet.id, s}});
            if (!spinUntil([&] { return acked.contains(s.id); }))
                return 1;
            duplicateRoundTrip.push_back((clock.nsecsElapsed() - d0) / 1e6);
        }
    }

    // The stages of the write, on the same meet.
    QList<double> build, encode, write;
    const QString path = MeetSnapshotManager().snapshotURL();
    for (int i = 0; i < 100; ++i) {
        const qint64 t0 = clock.nsecsElapsed();
        const MeetSnapshot snapshot = host.makeSnapshot();
        const qint64 t1 = clock.nsecsElapsed();
        const QByteArray bytes = encodeText(snapshot);
        const qint64 t2 = clock.nsecsElapsed();
        Files::writeAtomically(path, bytes, Files::Privacy::OwnerOnly);
        const qint64 t3 = clock.nsecsElapsed();
        build.push_back((t1 - t0) / 1e6);
        encode.push_back((t2 - t1) / 1e6);
        write.push_back((t3 - t2) / 1e6);
    }

    std::fprintf(stderr, "meet: %lld athletes, %lld score entries, snapshot %lld bytes\n",
                 static_cast<long long>(host.athletes().size()), static_cast<long long>(host.scoreLogs().size()),
                 static_cast<long long>(QFile(path).size()));
    report("score send -> scoreAck (snapshot written)", sendToAck);
    report("duplicate send -> scoreAck (no write)", duplicateRoundTrip);
    report("  snapshot build (makeSnapshot)", build);
    report("  snapshot JSON encode (encodeText)", encode);
    report("  atomic owner-only write (writeAtomically)", write);
    MeetSnapshotManager().clear();
    return 0;
}
