// The big-meet benchmark: each registered action (see BigMeetBench.h) timed
// on generated meets of 600 and 6,000 athletes, with the 6,000 / 600 ratio.
//
//   build/bench/bench_big_meet [--sizes 600,6000] [--runs N] [name filter ...]
//
// Each figure is the median of N runs (default 5 at the smaller size, 3 at
// the larger), each on fresh state; the table goes to standard error. A
// filter keeps the actions whose name holds one of the given texts.
// Runs in a home folder of its own (settings, snapshot, projects and the
// link's certificate never touch the user's), offscreen.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>

#include "BigMeetBench.h"
#include "BenchMeet.h"
#include "host/HostDurations.h"
#include "link/HostLinkServer.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"
#include "model/ScoreRule.h"
#include "model/ResultsTable.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"
#include "ui/FloatingPanelManager.h"
#include "ui/HostSettings.h"
#include "ui/PrintPreviewState.h"
#include "ui/WindowRegistry.h"

namespace corvexa::bench {

namespace {

constexpr int kSessionSize = 200;
constexpr Date kStart = 820'000'000; // seconds since 2001: late 2026

QUuid judgeID(EventType event, JudgeSlot slot)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("judge-%1-%2").arg(rawValue(event), rawValue(slot)));
}

QString deviceCode(EventType event, JudgeSlot slot)
{
    return QStringLiteral("%1-%2").arg(rawValue(event).toUpper(), rawValue(slot));
}

} // namespace

BigMeet makeBigMeet(int athleteCount)
{
    BigMeet big;
    big.athleteCount = athleteCount;

    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("State Championship %1").arg(athleteCount);
    meet.lifecycle = MeetLifecycle::draft;
    meet.phase = MeetPhase::live;
    meet.location = QStringLiteral("Convention Center");
    meet.startDate = kStart;
    meet.program = GymnasticsProgram::wag;
    meet.events = kEvents;
    for (EventType event : kEvents)
        for (JudgeSlot slot : {JudgeSlot::A, JudgeSlot::B}) {
            Judge judge;
            judge.id = judgeID(event, slot);
            judge.name = QStringLiteral("Judge %1 %2").arg(rawValue(event), rawValue(slot));
            judge.apparatus = event;
            judge.slot = slot;
            judge.isHeadJudge = slot == JudgeSlot::A;
            meet.judges.push_back(judge);
        }

    // Athletes and their sessions, each session with one group per event.
    QList<Athlete> athletes;
    QList<MeetSession> sessions;
    for (int i = 0; i < athleteCount; ++i) {
        Athlete a = athlete(i);
        a.isScratched = i % 50 == 49;
        athletes.push_back(a);
        big.athleteIDs.push_back(a.id);
    }
    for (int first = 0; first < athleteCount; first += kSessionSize) {
        MeetSession session;
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Session %1").arg(first / kSessionSize + 1);
        session.startTime = kStart + 3 * 3600.0 * (first / kSessionSize);
        session.status = first == 0 ? SessionStatus::active : SessionStatus::planned;
        const int last = std::min(athleteCount, first + kSessionSize);
        for (int i = first; i < last; ++i) {
            session.athleteIDs.push_back(athletes[i].id);
            athletes[i].sessionID = session.id;
        }
        const int quarter = std::max(1, (last - first + 3) / 4);
        for (int g = 0; g < 4; ++g) {
            PersistentGroup group;
            group.id = QUuid::createUuid();
            group.name = QStringLiteral("Group %1").arg(g + 1);
            group.athleteIDs = session.athleteIDs.mid(g * quarter, quarter);
            group.currentEvent = kEvents[g];
            group.status = GroupStatus::performing;
            session.groups.push_back(group);
        }
        sessions.push_back(session);
    }

    // Two judges' entries per athlete and event, some corrected, and a few
    // neutral deductions.
    QList<ScoreLog> logs;
    Date at = kStart;
    int entry = 0;
    for (int i = 0; i < athleteCount; ++i) {
        const Athlete& a = athletes[i];
        for (int e = 0; e < kEvents.size(); ++e) {
            const EventType event = kEvents[e];
            for (JudgeSlot slot : {JudgeSlot::A, JudgeSlot::B}) {
                ScoreLog log;
                log.id = QUuid::createUuid();
                log.athleteID = a.id;
                log.judgeID = judgeID(event, slot);
                log.judgeName = QStringLiteral("Judge %1 %2").arg(rawValue(event), rawValue(slot));
                log.apparatus = event;
                log.value = 8.0 + double((i * 7 + e * 3 + int(slot == JudgeSlot::B)) % 20) / 10.0;
                log.submittedAt = at += 1.5;
                log.judgeSlot = slot;
                log.deviceID = deviceCode(event, slot);
                log.sessionID = *a.sessionID;
                if (++entry % 10 == 0) {
                    ScoreCorrection correction;
                    correction.id = QUuid::createUuid();
                    correction.correctedValue = log.value + 0.1;
                    correction.correctedAt = at + 30;
                    correction.reason = QStringLiteral("Recount");
                    correction.judgeID = log.judgeID;
                    log.isCorrected = true;
                    log.correctedValue = correction.correctedValue;
                    log.correctedAt = correction.correctedAt;
                    log.corrections = {correction};
                    log.correctionReason = correction.reason;
                    log.correctedByRole = ScoreEditor::host;
                    log.correctedBy = QStringLiteral("Meet Director");
                }
                logs.push_back(log);
            }
            if (event == EventType::vault && i % 25 == 0) {
                ScoreLog deduction;
                deduction.id = QUuid::createUuid();
                deduction.athleteID = a.id;
                deduction.judgeID = judgeID(event, JudgeSlot::A);
                deduction.apparatus = event;
                deduction.value = 0.1;
                deduction.submittedAt = at += 1.5;
                deduction.kind = ScoreEntryKind::neutralDeduction;
                deduction.judgeSlot = JudgeSlot::A;
                deduction.deviceID = deviceCode(event, JudgeSlot::A);
                deduction.sessionID = *a.sessionID;
                logs.push_back(deduction);
            }
        }
    }

    // A final result for every scored pair; the first session's finalized.
    const QHash<AthleteEventKey, QList<const ScoreLog*>> byPair = groupLogsByAthleteEvent(logs);
    QList<FinalResult> finals;
    for (int i = 0; i < athleteCount; ++i)
        for (EventType event : kEvents) {
            const QList<const ScoreLog*> pair = byPair.value({athletes[i].id, event});
            const std::optional<double> score = computeFinalScore(athletes[i].id, event, pair);
            if (!score || *score <= 0)
                continue;
            FinalResult result;
            result.id = QUuid::createUuid();
            result.athleteID = athletes[i].id;
            result.apparatus = event;
            result.finalScore = *score;
            result.timestamp = at;
            result.sessionID = *athletes[i].sessionID;
            result.neutralDeduction = neutralDeductionFor(athletes[i].id, event, pair);
            result.isFinalized = i < kSessionSize;
            finals.push_back(result);
        }

    MeetDocument& doc = big.document;
    doc.id = meet.id;
    doc.name = meet.name;
    doc.createdAt = kStart;
    doc.lastModified = at;
    doc.phase = MeetPhase::live;
    doc.program = meet.program;
    doc.events = meet.events;
    doc.athletes = athletes;
    doc.judges = meet.judges;
    for (EventType event : kEvents)
        for (JudgeSlot slot : {JudgeSlot::A, JudgeSlot::B})
            doc.rememberedJudgeDevices.push_back({deviceCode(event, slot), event});
    doc.groups = sessions.first().groups;
    doc.sessions = sessions;
    doc.confirmedScores = logs;
    doc.location = meet.location;

    MeetSnapshot& snap = big.snapshot;
    snap.meet = meet;
    snap.currentState.currentAthleteID = athletes.first().id;
    snap.currentState.currentEvent = EventType::vault;
    snap.currentState.phase = MeetPhase::live;
    BroadcastState board;
    board.meetName = meet.name;
    board.currentAthleteID = athletes.first().id;
    board.currentAthleteName = athletes.first().firstName + u' ' + athletes.first().lastName;
    board.currentEvent = EventType::vault;
    board.phase = MeetPhase::live;
    snap.broadcastState = board;
    snap.athletes = athletes;
    snap.scoreLogs = logs;
    snap.finalResults = finals;
    snap.persistentGroups = sessions.first().groups;
    for (EventType event : kEvents)
        for (JudgeSlot slot : {JudgeSlot::A, JudgeSlot::B}) {
            ConnectedJudgeSnapshot judge;
            judge.id = judgeID(event, slot);
            judge.deviceCode = deviceCode(event, slot);
            judge.judgeLabel = QStringLiteral("Judge %1").arg(rawValue(slot));
            judge.assignedEvents = {event};
            judge.isAssigned = true;
            judge.lastSeenAt = at;
            snap.judges.push_back(judge);
        }
    for (const PersistentGroup& group : sessions.first().groups)
        snap.releasedAthleteQueues.insert(rawValue(group.currentEvent), group.athleteIDs);
    snap.sessions = sessions;
    snap.activeSessionID = sessions.first().id;
    snap.savedAt = at;
    return big;
}

std::unique_ptr<HostController> BigMeetRun::makeHost() const
{
    HostLinkOptions link;
    link.listenAddress = QHostAddress(QHostAddress::LocalHost);
    link.port = 0;
    link.joinCode = QStringLiteral("246802");
    link.advertise = false;
    auto host = std::make_unique<HostController>(makeNewMeetForBench(), EventType::beam, link, HostDurations{});
    drainEvents(50);
    return host;
}

std::unique_ptr<HostController> BigMeetRun::makeLoadedHost() const
{
    std::unique_ptr<HostController> host = makeHost();
    host->loadDocument(meet.document);
    drainEvents(200);
    return host;
}

std::unique_ptr<HostController> BigMeetRun::makeResumedHost() const
{
    std::unique_ptr<HostController> host = makeHost();
    host->applySnapshot(meet.snapshot);
    drainEvents(200);
    return host;
}

void BigMeetRun::time(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    elapsedMs_ = double(timer.nsecsElapsed()) / 1e6;
    timed_ = true;
}

void BigMeetRun::timeProcessor(const std::function<void()>& step)
{
    const auto threadNs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    const double start = threadNs();
    step();
    elapsedMs_ = (threadNs() - start) / 1e6;
    timed_ = true;
    processorTime_ = true;
}

void BigMeetRun::timeMainThread(const std::function<void()>& start, const std::function<bool()>& done, int settleMs,
                                int maxMs)
{
    // The main thread's own processor time: what it spends working, never
    // what it spends waiting for the worker or for events. (The dispatcher's
    // aboutToBlock / awake signals do not bracket the work: the GLib loop
    // announces its wait before the turn that dispatches the events.)
    const auto threadNs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    // And the longest turn: the longest gap between two ticks of a 1 ms
    // timer, which is what a judge's acknowledgement could wait behind.
    QElapsedTimer sinceTick;
    double longestGapMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    // A real event loop, which waits for its events.
    const auto runUntil = [](const std::function<bool()>& stop) {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (stop())
                loop.quit();
        });
        check.start(5);
        if (!stop())
            loop.exec();
    };
    QElapsedTimer wall;
    wall.start();
    const double before = threadNs();
    ticker.start(1);
    sinceTick.start();
    start();
    runUntil([&] { return done() || wall.elapsed() >= maxMs; });
    QElapsedTimer settle;
    settle.start();
    runUntil([&] { return settle.elapsed() >= settleMs; });
    ticker.stop();
    const double busyNs = threadNs() - before;
    processorTime_ = true;
    if (!done())
        std::fprintf(stderr, "    (the action did not end within %d ms)\n", maxMs);
    std::fprintf(stderr, "    (longest turn of the event loop %.1f ms, done after %lld ms)\n", longestGapMs,
                 static_cast<long long>(wall.elapsed() - settle.elapsed()));
    elapsedMs_ = busyNs / 1e6;
    timed_ = true;
}

Meet makeNewMeetForBench()
{
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("New Meet");
    meet.startDate = kStart;
    meet.events = kEvents;
    return meet;
}

namespace {

class SilentDialogs : public Dialogs {
public:
    void inform(QWidget*, const Message&) override {}
    int ask(QWidget*, const Question&) override { return -1; }
    std::optional<QString> openFile(QWidget*, const FilePanel&) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget*, const FilePanel&) override { return std::nullopt; }
    bool print(QWidget*, QPrinter&) override { return false; }
};

class NoDisplayAwake : public DisplayAwake {
public:
    void enable(const QString&) override {}
    void disable() override {}
};

} // namespace

struct BigMeetGui::Parts {
    HostSettings settings;
    PrintPreviewState printPreview;
    FloatingPanelManager panels;
    SilentDialogs dialogs;
    NoDisplayAwake displayAwake;
    WindowRegistry windows;
};

BigMeetGui::BigMeetGui(HostController& host)
    : parts_(std::make_unique<Parts>())
    , context_(std::make_unique<AppContext>(AppContext{host, parts_->settings, parts_->panels, parts_->printPreview,
                                                       parts_->dialogs, parts_->displayAwake, parts_->windows}))
{
}

BigMeetGui::~BigMeetGui()
{
    context_.reset();
    parts_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<BigMeetAction>& bigMeetActions()
{
    static QList<BigMeetAction> actions;
    return actions;
}

void drainEvents(int maxMs)
{
    QElapsedTimer timer;
    timer.start();
    // A few passes: work queued by one pass runs in the next.
    for (int pass = 0; pass < 8 && timer.elapsed() < maxMs; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace corvexa::bench

namespace {

using namespace corvexa::bench;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The yardstick every growth is read against: a plain copy of the meet's
// roster (each athlete's record copied into a new list, which then goes),
// as much of the machine's own growth from one size to the other as of
// ours. Timed the way the row beside it is (processor or clock time),
// median of 21, right after that row's runs.
double rosterCopyMs(const corvexa::bench::BigMeet& meet, bool processorTime)
{
    const auto nowNs = [processorTime] {
        timespec t{};
        clock_gettime(processorTime ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    static volatile qsizetype sink = 0;
    const QList<corvexa::Athlete>& roster = meet.snapshot.athletes;
    QList<double> times;
    for (int r = 0; r < 21; ++r) {
        const double start = nowNs();
        {
            QList<corvexa::Athlete> copy;
            copy.reserve(roster.size());
            for (const corvexa::Athlete& athlete : roster)
                copy.push_back(athlete);
            sink = sink + copy.size();
        }
        times.push_back((nowNs() - start) / 1e6);
    }
    return median(times);
}

// The machine's load as the kernel gives it (1, 5 and 15 minutes).
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 2);
}

QString milliseconds(double ms)
{
    if (ms >= 1000)
        return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
    if (ms >= 10)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    // --write-home DIR: writes the meet of --size athletes into DIR as a home
    // folder (a saved project with --project, the restore snapshot with
    // --snapshot) and ends; a cold start of the application can then be
    // timed with HOME=DIR.
    QString writeHome;
    int homeSize = 6000;
    bool withProject = false;
    bool withSnapshot = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-home") == 0 && i + 1 < argc)
            writeHome = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            homeSize = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--project") == 0)
            withProject = true;
        else if (std::strcmp(argv[i], "--snapshot") == 0)
            withSnapshot = true;
    }
    QTemporaryDir temporary;
    if (!temporary.isValid())
        return 2;
    const QString homePath = writeHome.isEmpty() ? temporary.path() : QDir(writeHome).absolutePath();
    for (const auto& [name, sub] : {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/.config"},
                                    std::pair{"XDG_DATA_HOME", "/.local/share"}, std::pair{"XDG_CACHE_HOME", "/.cache"}}) {
        const QByteArray path = homePath.toUtf8() + sub;
        QDir().mkpath(QString::fromUtf8(path));
        qputenv(name, path);
    }
    QDir().mkpath(QDir(homePath).filePath(QStringLiteral("Documents")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvexa"));
    QApplication::setApplicationName(QStringLiteral("Corvexa Host"));

    if (!writeHome.isEmpty()) {
        const BigMeet meet = makeBigMeet(homeSize);
        if (withProject) {
            corvexa::MeetDocumentStore& store = corvexa::MeetDocumentStore::shared();
            if (const auto error = store.save(meet.document, store.projectPath(meet.document.name))) {
                std::fprintf(stderr, "project not written: %s\n", qPrintable(*error));
                return 1;
            }
        }
        if (withSnapshot && !corvexa::MeetSnapshotManager().save(meet.snapshot))
            return 1;
        std::fprintf(stderr, "home %s: %d athletes%s%s\n", qPrintable(homePath), homeSize,
                     withProject ? ", saved project" : "", withSnapshot ? ", restore snapshot" : "");
        return 0;
    }

    QList<int> sizes{600, 6000};
    int runs = 0;
    QStringList filters;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const QString& s : QString::fromLocal8Bit(argv[++i]).split(u','))
                sizes.push_back(s.toInt());
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            filters.push_back(QString::fromLocal8Bit(argv[i]));
        }
    }
    QList<BigMeetAction> actions;
    for (const BigMeetAction& action : bigMeetActions())
        if (filters.isEmpty()
            || std::any_of(filters.cbegin(), filters.cend(), [&](const QString& f) { return action.name.contains(f); }))
            actions.push_back(action);

    // Console lines of the host would drown the table: standard output is
    // silenced while the actions run.
    std::fflush(stdout);
    if (!std::freopen("/dev/null", "w", stdout))
        std::fprintf(stderr, "(the host's console lines could not be silenced)\n");

    std::fprintf(stderr, "load average at the start: %s\n", qPrintable(loadAverage()));
    std::map<int, QList<double>> figures; // size -> per action
    std::map<int, QList<double>> yardsticks; // size -> per action: the roster copy beside it
    for (int size : sizes) {
        QElapsedTimer build;
        build.start();
        const BigMeet meet = makeBigMeet(size);
        std::fprintf(stderr, "meet of %d athletes, %lld entries, %lld sessions: generated in %.1f s\n", size,
                     static_cast<long long>(meet.snapshot.scoreLogs.size()),
                     static_cast<long long>(meet.snapshot.sessions.size()), build.elapsed() / 1000.0);
        const int repetitions = runs > 0 ? runs : (size <= 1000 ? 5 : 3);
        for (const BigMeetAction& action : actions) {
            QList<double> times;
            bool processorTime = false;
            for (int r = 0; r < repetitions; ++r) {
                corvexa::MeetSnapshotManager().clear();
                BigMeetRun run(meet);
                action.run(run);
                drainEvents(100);
                if (run.timed())
                    times.push_back(run.elapsedMs());
                processorTime = run.processorTime();
            }
            figures[size].push_back(median(times));
            yardsticks[size].push_back(rosterCopyMs(meet, processorTime));
            std::fprintf(stderr, "  %-58s %10s   (roster copy %s, %s)\n", qPrintable(action.name),
                         qPrintable(milliseconds(median(times))), qPrintable(milliseconds(yardsticks[size].last())),
                         processorTime ? "processor time" : "clock time");
        }
    }
    std::fprintf(stderr, "load average at the end: %s\n", qPrintable(loadAverage()));

    std::fprintf(stderr, "\n%-60s", "action");
    for (int size : sizes)
        std::fprintf(stderr, " %10d", size);
    // Beside each growth, the growth of a plain copy of the roster taken
    // beside that row in this run: a row that grows no faster than the
    // copy grows with the meet, whatever the machine's caches make of it.
    if (sizes.size() == 2)
        std::fprintf(stderr, " %8s %10s %8s", "ratio", "copy ratio", "ratio/copy");
    std::fprintf(stderr, "\n");
    for (qsizetype a = 0; a < actions.size(); ++a) {
        std::fprintf(stderr, "%-60s", qPrintable(actions[a].name));
        for (int size : sizes)
            std::fprintf(stderr, " %10s", qPrintable(milliseconds(figures[size][a])));
        if (sizes.size() == 2 && figures[sizes[0]][a] > 0) {
            const double growth = figures[sizes[1]][a] / figures[sizes[0]][a];
            std::fprintf(stderr, " %7.1fx", growth);
            if (yardsticks[sizes[0]][a] > 0) {
                const double copyGrowth = yardsticks[sizes[1]][a] / yardsticks[sizes[0]][a];
                std::fprintf(stderr, " %9.1fx %8.2f", copyGrowth, growth / copyGrowth);
            }
        }
        std::fprintf(stderr, "\n");
    }
    return 0;
}
