// computeFinalScore over a score log of 10,000 entries.

#include <benchmark/benchmark.h>

#include "model/ScoreRule.h"

using namespace corvexa;

static void BM_ComputeFinalScore(benchmark::State& state)
{
    const int entries = int(state.range(0));
    QList<QUuid> athletes;
    // Eight logs per athlete, so 10,000 entries give 1,250 athletes; below 8 the list would be
    // empty and the modulo further down would divide by zero.
    for (int i = 0; i < entries / 8; ++i)
        athletes.push_back(QUuid::createUuid());
    const QUuid judgeA = QUuid::createUuid();
    const QUuid judgeB = QUuid::createUuid();
    const EventType events[] = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    QList<ScoreLog> logs;
    for (int i = 0; i < entries; ++i) {
        ScoreLog log;
        log.id = QUuid::createUuid();
        log.athleteID = athletes[(i / 8) % athletes.size()];
        // The event changes every two logs and the judge every log, so each athlete's block of
        // eight covers four events with both judges.
        log.apparatus = events[(i / 2) % 4];
        const bool a = i % 2 == 0;
        log.judgeID = a ? judgeA : judgeB;
        log.judgeSlot = a ? JudgeSlot::A : JudgeSlot::B;
        log.deviceID = a ? QStringLiteral("IPAD1") : QStringLiteral("IPAD2");
        log.value = 8.0 + (i % 20) * 0.1;
        log.submittedAt = i;
        log.sessionID = QUuid::createUuid();
        logs.push_back(log);
    }
    // The middle athlete, number 625 of 1,250, owns logs 5000 to 5007; its beam pair is 5004 and
    // 5005, valued 8.4 and 8.5.
    const QUuid target = athletes[athletes.size() / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(computeFinalScore(target, EventType::beam, logs));
    // Counts log entries, not calls, so the reported rate is entries per second.
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_ComputeFinalScore)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
