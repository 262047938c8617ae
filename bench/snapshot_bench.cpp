// Restore snapshot save (encode + atomic write) and load (read + decode) for a
// meet of 600 athletes on 4 events with 2 judges (4,800 score entries), 600
// final results, 6 sessions and 24 groups; also at half and double the
// entries (300 and 1,200 athletes). Reports the file size.
//
// The snapshot goes through MeetSnapshotManager to its real place, with the
// data folder moved into a temporary folder for the run.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>

#include "model/MeetSnapshotManager.h"

#include "BenchMeet.h"

using namespace corvexa;
using corvexa::bench::kEvents;

namespace {


MeetSnapshot buildSnapshot(int athleteCount)
{
    MeetSnapshot snap;
    snap.meet.id = QUuid::createUuid();
    snap.meet.name = QStringLiteral("Spring Invitational");
    snap.meet.phase = MeetPhase::live;
    snap.meet.startDate = 760000000;
    snap.currentState.phase = MeetPhase::live;
    snap.currentState.currentEvent = EventType::beam;

    QList<MeetSession> sessions;
    for (int s = 0; s < 6; ++s) {
        MeetSession session;
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Session %1").arg(s + 1);
        session.startTime = 760000000 + s * 7200;
        sessions.push_back(session);
    }
    const QUuid judgeA = QUuid::createUuid();
    const QUuid judgeB = QUuid::createUuid();

    for (int i = 0; i < athleteCount; ++i) {
        Athlete a = bench::athlete(i);
        a.birthDate = 400000000 + i * 86400.0;
        a.federationType = FederationType::usag;
        a.federationID = QStringLiteral("US%1").arg(100000 + i);
        a.ageCategory = QStringLiteral("Junior %1").arg(i % 4);
        a.familyInfo->parentPhone = QStringLiteral("555-01%1").arg(i % 100, 2, 10, QLatin1Char('0'));
        a.familyInfo->medicalNotes = i % 5 == 0 ? QStringLiteral("Asthma; inhaler in bag") : QString();
        const MeetSession& session = sessions[i % 6];
        a.sessionID = session.id;
        sessions[i % 6].athleteIDs.push_back(a.id);
        snap.athletes.push_back(a);

        for (EventType e : kEvents) {
            for (int j = 0; j < 2; ++j) {
                ScoreLog log;
                log.id = QUuid::createUuid();
                log.athleteID = a.id;
                log.judgeID = j == 0 ? judgeA : judgeB;
                log.judgeName = j == 0 ? QStringLiteral("Judge A") : QStringLiteral("Judge B");
                log.apparatus = e;
                log.value = 8.5 + (i % 15) * 0.1;
                log.submittedAt = 760000000 + i * 60.0 + j;
                log.judgeSlot = j == 0 ? JudgeSlot::A : JudgeSlot::B;
                log.deviceID = j == 0 ? QStringLiteral("7F3A") : QStringLiteral("9C21");
                log.sessionID = session.id;
                snap.scoreLogs.push_back(log);
            }
        }
        FinalResult result;
        result.id = QUuid::createUuid();
        result.athleteID = a.id;
        result.apparatus = kEvents[i % 4];
        result.finalScore = 9.125;
        result.timestamp = 760000000 + i * 60.0;
        result.sessionID = session.id;
        result.isFinalized = true;
        snap.finalResults.push_back(result);
    }
    for (int g = 0; g < 24; ++g) {
        PersistentGroup group;
        group.id = QUuid::createUuid();
        group.name = QStringLiteral("Group %1").arg(g + 1);
        for (int i = g; i < athleteCount; i += 24)
            group.athleteIDs.push_back(snap.athletes[i].id);
        group.currentEvent = kEvents[g % 4];
        group.status = GroupStatus::performing;
        snap.persistentGroups.push_back(group);
        sessions[g % 6].groups.push_back(group);
    }
    snap.sessions = sessions;
    snap.activeSessionID = sessions[0].id;
    snap.currentEventIndex = 2;
    for (int j = 0; j < 2; ++j) {
        ConnectedJudgeSnapshot judge;
        judge.id = QUuid::createUuid();
        judge.deviceCode = j == 0 ? QStringLiteral("7F3A") : QStringLiteral("9C21");
        judge.judgeLabel = j == 0 ? QStringLiteral("Judge A") : QStringLiteral("Judge B");
        judge.assignedEvents = {EventType::beam};
        judge.isAssigned = true;
        judge.lastSeenAt = 760050000;
        snap.judges.push_back(judge);
    }
    snap.releasedAthleteQueues.insert(QStringLiteral("beam"), sessions[0].athleteIDs);
    snap.savedAt = 760050000.5;
    return snap;
}

// Athletes for a number of score entries: 4 events x 2 judges each.
int athletesFor(benchmark::State& state)
{
    return int(state.range(0) / 8);
}

void BM_SnapshotSave(benchmark::State& state)
{
    const MeetSnapshot snap = buildSnapshot(athletesFor(state));
    const MeetSnapshotManager manager;
    for (auto _ : state) {
        if (!manager.save(snap))
            state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = double(QFileInfo(manager.snapshotURL()).size());
}

void BM_SnapshotLoad(benchmark::State& state)
{
    const MeetSnapshotManager manager;
    if (!manager.save(buildSnapshot(athletesFor(state)))) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        auto loaded = manager.load();
        if (!loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["file_bytes"] = double(QFileInfo(manager.snapshotURL()).size());
}

} // namespace

BENCHMARK(BM_SnapshotSave)->Arg(2400)->Arg(4800)->Arg(9600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotLoad)->Arg(2400)->Arg(4800)->Arg(9600)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Keep the user's own snapshot out of reach: the data folder lives in a
    // temporary folder for the run.
    QTemporaryDir data;
    if (!data.isValid())
        return 2;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());

    // The "saved" line of every iteration would drown the report: the log
    // (standard output) goes to /dev/null and the report to standard error.
    if (!std::freopen("/dev/null", "w", stdout))
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
