// The check for changes that no saved project has, as closing the main window
// runs it (the meet's document built, encoded and digested), at 600 and 6,000
// athletes on 4 events with 2 judges each (4,800 and 48,000 score entries);
// its cost must grow with the meet, no faster.
//
//   build/bench/bench_unsaved            (report on stderr)

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>

#include "host/HostController.h"

#include "BenchMeet.h"

using namespace corvexa;
using corvexa::bench::kEvents;

namespace {

MeetDocument buildDocument(int athleteCount)
{
    MeetDocument document;
    document.id = QUuid::createUuid();
    document.name = QStringLiteral("Spring Invitational");
    document.events = kEvents;
    const QUuid judgeA = QUuid::createUuid();
    const QUuid judgeB = QUuid::createUuid();
    for (int i = 0; i < athleteCount; ++i) {
        const Athlete a = bench::athlete(i);
        document.athletes.push_back(a);
        for (EventType e : kEvents)
            for (int j = 0; j < 2; ++j) {
                ScoreLog log;
                log.id = QUuid::createUuid();
                log.athleteID = a.id;
                log.judgeID = j == 0 ? judgeA : judgeB;
                log.apparatus = e;
                log.value = 8.5 + (i % 15) * 0.1;
                log.submittedAt = 760000000 + i * 60.0 + j;
                log.deviceID = j == 0 ? QStringLiteral("7F3A") : QStringLiteral("9C21");
                document.confirmedScores.push_back(log);
            }
    }
    return document;
}

void BM_UnsavedChangesCheck(benchmark::State& state)
{
    HostLinkOptions link;
    link.listenAddress = QHostAddress(QHostAddress::LocalHost);
    link.port = 0;
    link.advertise = false;
    link.joinCode = QStringLiteral("246802");
    HostController host(Meet{}, EventType::beam, link);
    host.loadDocument(buildDocument(int(state.range(0))));
    // One change, so the whole document is compared every time.
    QList<Athlete> athletes = host.athletes();
    athletes.last().notes = QStringLiteral("changed");
    host.setAthletes(athletes);
    for (auto _ : state) {
        if (!host.hasUnsavedChanges())
            state.SkipWithError("the change was not seen");
    }
}

} // namespace

BENCHMARK(BM_UnsavedChangesCheck)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The link's certificate and the settings live in a temporary folder for the run.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication app(argc, argv);
    // The host's log lines go to /dev/null, the report to standard error.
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
