// Score intake as judge devices see it: from a judge end's "score" send to
// the arrival of its "scoreAck", through a real HostController over TLS on
// 127.0.0.1, the score made safe on disk in between (a synced record of the
// score journal; the whole restore snapshot on its debounce). One run prints,
// side by side:
//   - one judge end, one score after another, at 600 athletes / 4,800 entries
//     (p50, p90, p99, max);
//   - the same at 300 / 600 / 1,200 athletes (2,400 / 4,800 / 9,600 entries),
//     with the ratio of the p50 at 9,600 to the p50 at 2,400;
//   - 8 judge ends at once, each with one score in flight, at 4,800 entries;
//   - the floor, taken in the same rounds: one journal append with its fdatasync;
//   - the stages on the same data: a duplicate's round trip (no write), and the whole snapshot's build,
//     JSON encode and atomic write (what every acknowledgement used to wait for).
//
//   build/bench/bench_intake [scores]      (default 2000 per figure; report on stderr)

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
#include "model/MeetJournal.h"
#include "model/MeetSnapshot.h"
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

Percentiles report(const QString& what, const QList<double>& samplesMs)
{
    if (samplesMs.isEmpty()) {
        std::fprintf(stderr, "%-58s no samples (too few scores for this figure)\n", qPrintable(what));
        return {0, 0, 0, 0};
    }
    const Percentiles p = percentiles(samplesMs);
    std::fprintf(stderr, "%-58s n=%-5lld p50 %7.2f ms  p90 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", qPrintable(what),
                 static_cast<long long>(samplesMs.size()), p.p50, p.p90, p.p99, p.max);
    return p;
}

QUuid judgeID(int k)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("judge-%1").arg(k));
}

QString device(int k)
{
    return QStringLiteral("J%1").arg(k + 1);
}

// Judge k holds slot A (even k) or B (odd k) of its event.
JudgeSlot slotOf(int judge)
{
    return judge % 2 == 0 ? JudgeSlot::A : JudgeSlot::B;
}

ScoreLog entry(const Athlete& a, EventType event, int judge, double value)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = a.id;
    log.judgeID = judgeID(judge);
    log.judgeSlot = slotOf(judge);
    log.judgeName = QStringLiteral("Judge");
    log.apparatus = event;
    log.value = value;
    log.submittedAt = 760000000;
    log.deviceID = device(judge);
    return log;
}

// A live meet on a fresh host: `athleteCount` athletes with 8 entries each,
// laid out by `logsFor` (judge, event) so that the judges' new scores replace
// their earlier ones and the count stays the same.
struct Meeting {
    Meet meet;
    QList<Athlete> athletes;
    std::unique_ptr<HostController> host;
    std::vector<std::unique_ptr<JudgeMCManager>> judges;
    // The event each judge end scores, the one the director assigned it to,
    // and the judge id the host gave it there.
    QList<EventType> events;
    QList<QUuid> judgeIDs;
    QSet<QUuid> acked;
    QObject context;
};

std::unique_ptr<Meeting> startMeet(int athleteCount, int judgeCount)
{
    MeetSnapshotManager().clear();
    auto m = std::make_unique<Meeting>();
    m->meet.id = QUuid::createUuid();
    m->meet.name = QStringLiteral("Spring Invitational");
    m->meet.phase = MeetPhase::live;
    m->meet.events = kEvents;
    m->host = std::make_unique<HostController>(m->meet, EventType::beam, loopbackHostOptions(kJoinCode));
    QList<ScoreLog> logs;
    for (int i = 0; i < athleteCount; ++i) {
        m->athletes.push_back(athlete(i));
        if (judgeCount == 1) {
            // Two judges on four events.
            for (EventType e : kEvents)
                for (int k = 0; k < 2; ++k)
                    logs.push_back(entry(m->athletes.last(), e, k, 9.0));
        } else {
            // Eight judges, two on each event.
            for (int k = 0; k < 8; ++k)
                logs.push_back(entry(m->athletes.last(), kEvents[k / 2], k, 9.0));
        }
    }
    // The judges' earlier entries come back with the live meet resumed; the
    // roster is laid out after it (the resume would take the athletes' events
    // from the working groups, which are empty here).
    MeetSnapshot resumed = m->host->makeSnapshot();
    resumed.scoreLogs = logs;
    resumed.currentState.phase = MeetPhase::live;
    if (resumed.broadcastState)
        resumed.broadcastState->phase = MeetPhase::live;
    m->host->applySnapshot(resumed);
    m->host->setAthletes(m->athletes);

    Meeting* raw = m.get();
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &m->context, [raw](const Notification& n) {
        const auto r = n.object.value<ReceivedNetworkMessage>();
        if (const auto* ack = r.message.get<message::ScoreAck>())
            raw->acked.insert(ack->scoreID);
    });
    for (int k = 0; k < judgeCount; ++k) {
        m->judges.push_back(std::make_unique<JudgeMCManager>(loopbackJudgeOptions(device(k), kJoinCode)));
        m->judges.back()->joinHost(QHostAddress(QHostAddress::LocalHost), m->host->mcManager().port());
    }
    const auto joined = [&] {
        for (const auto& judge : m->judges)
            if (judge->connectedPeers().isEmpty())
                return false;
        return m->host->mcManager().connectedPeers().size() == judgeCount;
    };
    if (!spinUntil(joined)) {
        std::fprintf(stderr, "judge ends did not join\n");
        return nullptr;
    }
    // Each device greets and the director assigns it to its event on the
    // Judges panel (in order, so that the first device of an event takes
    // slot A and the second slot B): a device on no event has its scores
    // refused. Its entries then go under the judge id the host gave it.
    for (int k = 0; k < judgeCount; ++k) {
        const QString code = device(k);
        const auto record = [&]() -> const ConnectedJudge* {
            for (const ConnectedJudge& j : m->host->connectedJudges())
                if (j.deviceCode == code && j.isOnline)
                    return &j;
            return nullptr;
        };
        m->judges[size_t(k)]->send(NetworkMessage{message::JudgeHello{code}});
        if (!spinUntil([&] { return record() != nullptr; })) {
            std::fprintf(stderr, "judge end %s was not heard\n", qPrintable(code));
            return nullptr;
        }
        const EventType event = judgeCount == 1 ? EventType::vault : kEvents[k / 2];
        m->host->assignJudgeToEvent(*record(), QString(), event);
        m->events.push_back(event);
        m->judgeIDs.push_back(record()->id);
    }
    // The judge ends read the full syncs that follow their assignments
    // before the figures start.
    spinUntil([] { return false; }, 500);
    return m;
}

// A score of judge end `judge` for the athlete, on its event, under its judge id.
ScoreLog score(const Meeting& m, const Athlete& a, int judge, double value)
{
    ScoreLog s = entry(a, m.events[judge], judge, value);
    s.judgeID = m.judgeIDs[judge];
    return s;
}

bool sendAndWait(Meeting& m, int judge, const ScoreLog& s)
{
    m.judges[judge]->send(NetworkMessage{message::Score{m.meet.id, s}});
    return spinUntil([&] { return m.acked.contains(s.id); });
}

// One judge end, one score after another. The first scores of a run write the
// whole snapshot (nothing of the meet is on disk yet); they are left out.
std::optional<QList<double>> oneAfterAnother(Meeting& m, int scores, QList<double>* duplicates = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    QList<double> samples;
    const int n = int(m.athletes.size());
    for (int i = -10; i < scores; ++i) {
        const int j = i + 10;
        const ScoreLog s = score(m, m.athletes[j % n], 0, 9.0 + (j % 10) * 0.05);
        const qint64 t0 = clock.nsecsElapsed();
        if (!sendAndWait(m, 0, s))
            return std::nullopt;
        if (i >= 0)
            samples.push_back((clock.nsecsElapsed() - t0) / 1e6);
        if (duplicates && i >= 0 && i % 10 == 0) {
            // The same entry again: a duplicate is acknowledged without a write.
            m.acked.remove(s.id);
            const qint64 d0 = clock.nsecsElapsed();
            if (!sendAndWait(m, 0, s))
                return std::nullopt;
            duplicates->push_back((clock.nsecsElapsed() - d0) / 1e6);
        }
    }
    return samples;
}

// Eight judge ends, each sending its next score as soon as its last one is acknowledged.
std::optional<QList<double>> eightAtOnce(Meeting& m, int scores)
{
    QElapsedTimer clock;
    clock.start();
    const int n = int(m.athletes.size());
    struct InFlight {
        QUuid id;
        qint64 sentAt = 0;
        int count = 0;
    };
    std::vector<InFlight> flight(8);
    QList<double> samples;
    const auto sendNext = [&](int k) {
        InFlight& f = flight[size_t(k)];
        const ScoreLog s = score(m, m.athletes[(f.count * 7 + k * 13) % n], k, 9.0 + (f.count % 10) * 0.05);
        ++f.count;
        f.id = s.id;
        f.sentAt = clock.nsecsElapsed();
        m.judges[size_t(k)]->send(NetworkMessage{message::Score{m.meet.id, s}});
    };
    // The first round writes the whole snapshot; it is left out.
    for (int k = 0; k < 8; ++k)
        sendNext(k);
    int warm = 0;
    const bool done = spinUntil([&] {
        for (int k = 0; k < 8; ++k) {
            InFlight& f = flight[size_t(k)];
            if (!m.acked.contains(f.id))
                continue;
            if (warm >= 8)
                samples.push_back((clock.nsecsElapsed() - f.sentAt) / 1e6);
            else
                ++warm;
            m.acked.remove(f.id);
            if (samples.size() + 8 <= scores)
                sendNext(k);
            else
                f.id = QUuid();
        }
        return samples.size() >= scores - 8;
    }, 120000);
    if (!done)
        return std::nullopt;
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const int scores = argc > 1 ? std::max(20, std::atoi(argv[1])) : 2000;

    // Keep stdout (the host's log lines) out of the way of the figures.
    std::fflush(stdout);
    if (!qEnvironmentVariableIsSet("BENCH_LOG") && !std::freopen("/dev/null", "w", stdout))
        return 1;

    // The disk of a shared machine is busy by turns: every figure is taken in
    // rounds, one after another, so that all of them see the same disk.
    constexpr int kRounds = 5;
    std::fprintf(stderr, "score send -> scoreAck, %d scores per figure in %d rounds\n", scores, kRounds);
    const QList<int> sizes{300, 600, 1200};
    QList<QList<double>> bySize(sizes.size());
    QList<qsizetype> entries(sizes.size());
    QList<double> eight;
    qsizetype eightEntries = 0;
    QList<double> duplicates;
    QList<double> appends;
    QList<double> stagesBuild, stagesEncode, stagesWrite;
    qint64 snapshotBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            auto m = startMeet(sizes[i], 1);
            if (!m)
                return 1;
            const qsizetype before = m->host->scoreBook().logs().size();
            const auto samples = oneAfterAnother(*m, scores / kRounds, sizes[i] == 600 ? &duplicates : nullptr);
            if (!samples) {
                std::fprintf(stderr, "no scoreAck at %d athletes\n", sizes[i]);
                return 1;
            }
            // Each score replaces the judge's earlier entry: the count stays put.
            if (m->host->scoreBook().logs().size() != before)
                std::fprintf(stderr, "(entries at %d athletes went from %lld to %lld)\n", sizes[i],
                             static_cast<long long>(before), static_cast<long long>(m->host->scoreBook().logs().size()));
            bySize[i] += *samples;
            entries[i] = m->host->scoreBook().logs().size();
            if (sizes[i] == 600 && round == 0) {
                // The whole snapshot's stages, on the same meet.
                const QString path = MeetSnapshotManager().snapshotURL();
                QElapsedTimer clock;
                clock.start();
                for (int k = 0; k < 50; ++k) {
                    const qint64 t0 = clock.nsecsElapsed();
                    const MeetSnapshot snapshot = m->host->makeSnapshot();
                    const qint64 t1 = clock.nsecsElapsed();
                    const QByteArray bytes = encodeText(snapshot);
                    const qint64 t2 = clock.nsecsElapsed();
                    Files::writeAtomically(path, bytes, Files::Privacy::OwnerOnly);
                    const qint64 t3 = clock.nsecsElapsed();
                    stagesBuild.push_back((t1 - t0) / 1e6);
                    stagesEncode.push_back((t2 - t1) / 1e6);
                    stagesWrite.push_back((t3 - t2) / 1e6);
                    snapshotBytes = bytes.size();
                }
            }
        }
        {
            // The floor, under the same disk: one journal record appended and synced.
            MeetSnapshotManager().clear();
            MeetJournal journal;
            const Athlete a = athlete(0);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 100; ++i) {
                JournalRecord record;
                record.meetID = QUuid::createUuid();
                record.entry = entry(a, EventType::vault, 0, 9.0);
                const qint64 t0 = clock.nsecsElapsed();
                if (journal.append(record))
                    return 1;
                appends.push_back((clock.nsecsElapsed() - t0) / 1e6);
            }
            journal.remove();
        }
        auto m = startMeet(600, 8);
        if (!m)
            return 1;
        const auto samples = eightAtOnce(*m, scores / kRounds);
        if (!samples) {
            std::fprintf(stderr, "no scoreAck with eight judges\n");
            return 1;
        }
        eight += *samples;
        eightEntries = m->host->scoreBook().logs().size();
    }
    QList<double> p50s;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        p50s.push_back(report(QStringLiteral("one judge, %1 athletes / %2 entries").arg(sizes[i]).arg(entries[i]),
                              bySize[i]).p50);
    std::fprintf(stderr, "p50 at 9,600 entries / p50 at 2,400 entries: %.2f (goal <= 1.30)\n", p50s[2] / p50s[0]);
    report(QStringLiteral("8 judges, one score each in flight, %1 entries").arg(eightEntries), eight);

    std::fprintf(stderr, "stages at 600 athletes / 4,800 entries (snapshot %lld bytes):\n",
                 static_cast<long long>(snapshotBytes));
    report(QStringLiteral("  duplicate send -> scoreAck (no write)"), duplicates);
    report(QStringLiteral("  journal record append + fdatasync"), appends);
    report(QStringLiteral("  whole snapshot: build (makeSnapshot)"), stagesBuild);
    report(QStringLiteral("  whole snapshot: JSON encode"), stagesEncode);
    report(QStringLiteral("  whole snapshot: atomic owner-only write"), stagesWrite);
    MeetSnapshotManager().clear();
    return 0;
}
