// Live scoring through the whole application: the real windows of a
// director (the main window at 1920 x 1080 with its dashboard, score review
// list, athlete list, judges panel and event drop zones; the public display
// board; and, with --sheets, the official results, awards and public
// preview views as well, the awards on their individual tab, or with
// --team-awards on their team tab) over a live meet resumed from its restore
// snapshot, while two beam devices score.
//
//   build/bench/bench_live_app [scores per size] [interval ms] [--sizes 600,6000] [--sheets | --team-awards]
//   build/bench/bench_live_app --actions [--sizes 600,6000]
//   (default 300 scores, two every 300 ms; report on stderr)
//
// With --actions the director acts through the windows while the two
// devices go on scoring and finalizing (their scores change made finals
// from the second round on): Create Groups and its Done on the running
// session, END MEET, START MEET (the stopped session taken up), delete the
// running session (in the session list, the question answered Delete),
// deploy the next session, START MEET, then, the other sessions deleted
// untimed, import a CSV of as many athletes as the roster holds (the
// question answered Replace), and last File > Projects with a project of
// the meet opened from its row (its changes not saved), in turn as the meet
// stood and with a long score order (every entry numbered, 8,192 replaced
// ids kept, 2,000 choices, 20 questions open), twice each; an opening is
// watched from when the project is loaded. For each: the longest turn of the event
// loop from the action until 2.5 s after it (the windows' and the devices'
// catching up included), the main thread's processor time over that while,
// and what the longest turn was; the scoring before the actions gives the
// same for scores, finalizes and changes of made finals.
//
// For each size, bench_big_meet --write-home DIR --size N --snapshot writes
// a home folder with the snapshot of the meet (8 entries per athlete, two
// beam judges "BEAM-A" and "BEAM-B" among its devices). The application runs
// in a process of its own with that home, offscreen, and answers the resume
// offer with "Resume". The devices score the athletes the active session
// releases to beam, going round them; the beam entries of every other one
// are taken out of the snapshot first, so that on the first round half of
// the scores are new entries and half replace a judge's earlier one (after
// it, each replaces the device's own). The two devices run in a
// third process (so that their own work never counts as the host's): every
// interval both send a score for the same athlete, each timed to its
// "scoreAck", and once both are acknowledged the first device finalizes the
// athlete. Printed per size:
//   - score -> "scoreAck" at the devices: p50 / p99 / max;
//   - the host's main thread: its processor time per score (the finalizes
//     included) while scoring, and the same at rest for as long (what the
//     windows cost with nothing to do), and its longest turn (the longest
//     handling of one event).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numeric>
#include <optional>

#include "app/CorvexaApp.h"
#include "app/HostDashboardView.h"
#include "app/HostMainWindow.h"
#include "app/ProjectPicker.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowSheetView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionsListView.h"
#include "ui/CommandNotifications.h"
#include "host/HostController.h"
#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/LinkNotifications.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"
#include "model/ScoreQuestion.h"
#include "model/NotificationCenter.h"
#include "results/AwardsCenterView.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"
#include "ui/ViewSlots.h"
#include "ui/WindowRegistry.h"

#include "BenchSupport.h"

using namespace corvexa;

namespace {

const QString kJoinCode = QStringLiteral("246802");
// The snapshot's beam devices "BEAM-A" and "BEAM-B", under codes a device
// can pair with (a code is what its link name holds between two dashes).
const QStringList kSnapshotDevices{QStringLiteral("BEAM-A"), QStringLiteral("BEAM-B")};
const QStringList kDevices{QStringLiteral("BEAMA"), QStringLiteral("BEAMB")};

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double at(const QList<double>& sorted, double q)
{
    return sorted.isEmpty() ? 0 : sorted[std::min<qsizetype>(sorted.size() - 1, qsizetype(q * sorted.size()))];
}

// ---- The host: the application with its windows ------------------------------

// Times the handling of every event the main thread delivers (the outermost
// one of a nesting), for the longest turn.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool measuring = false;
    double longestMs = 0;
    double longestThreadMs = 0; // the main thread's own processor time in that turn
    QByteArray longestWhat;     // the receiver's class and the event's type

    double busiestMs = 0;       // the turn with the most processor time of the main thread's own
    QByteArray busiestWhat;
    QByteArray busiestPainted;  // the widgets painted in that turn, the largest first

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (measuring && depth_ > 0 && event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            painted_.push_back({qint64(r.width()) * r.height(),
                                QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8()
                                    + ' ' + QByteArray::number(r.width()) + 'x' + QByteArray::number(r.height())});
        }
        if (!measuring || depth_ > 0)
            return QApplication::notify(receiver, event);
        painted_.clear();
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const double threadStart = threadMs();
        const QByteArray what =
            QByteArray(receiver->metaObject()->className()) + '/' + QByteArray::number(int(event->type()));
        const bool handled = QApplication::notify(receiver, event);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double ownMs = threadMs() - threadStart;
        if (ms > longestMs) {
            longestMs = ms;
            longestThreadMs = ownMs;
            longestWhat = what;
        }
        if (ownMs > busiestMs) {
            busiestMs = ownMs;
            busiestWhat = what;
            std::sort(painted_.begin(), painted_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            busiestPainted = QByteArray::number(painted_.size()) + " paints:";
            for (qsizetype i = 0; i < std::min<qsizetype>(12, painted_.size()); ++i)
                busiestPainted += "\n    " + painted_.at(i).second;
        }
        --depth_;
        return handled;
    }

private:
    int depth_ = 0;
    QList<std::pair<qint64, QByteArray>> painted_;
};

// Answers the resume offer with "Resume"; everything else is cancelled,
// unless the director acts: then a question is answered with its last
// button (Delete, Deploy, End, Start, Replace) and a file panel with the
// file to import.
class ResumingDialogs : public Dialogs {
public:
    bool acting = false;
    bool dontSave = false; // a question offering "Don't Save" is answered so
    QString importFile;
    QStringList asked;

    void inform(QWidget*, const Message&) override {}
    int ask(QWidget*, const Question& q) override
    {
        for (qsizetype i = 0; i < q.buttons.size(); ++i)
            if (q.buttons.at(i) == QStringLiteral("Resume"))
                return int(i);
        if (acting) {
            asked.push_back(q.title);
            if (dontSave && q.buttons.contains(QStringLiteral("Don't Save")))
                return int(q.buttons.indexOf(QStringLiteral("Don't Save")));
            return int(q.buttons.size()) - 1;
        }
        return -1;
    }
    std::optional<QString> openFile(QWidget*, const FilePanel&) override
    {
        if (acting && !importFile.isEmpty())
            return importFile;
        return std::nullopt;
    }
    std::optional<QString> saveFile(QWidget*, const FilePanel&) override { return std::nullopt; }
    bool print(QWidget*, QPrinter&) override { return false; }
};

class NoDisplayAwake : public DisplayAwake {
public:
    void enable(const QString&) override {}
    void disable() override {}
};

// Writes a roster CSV of `size` athletes with bibs of their own.
bool writeRosterCsv(const QString& path, int size)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray csv = "firstName,lastName,club,level,bibNumber,age\n";
    for (int i = 0; i < size; ++i)
        csv += "Imported" + QByteArray::number(i) + ",Gymnast" + QByteArray::number(i) + ",Gym Club " +
               QByteArray::number(i % 30) + ",Level " + QByteArray::number(3 + i % 8) + "," +
               QByteArray::number(20000 + i) + "," + QByteArray::number(8 + i % 10) + "\n";
    file.write(csv);
    return file.commit();
}

// The project as it is after a day of scoring through the link: every entry
// numbered in the order of arrival, each device heard, the ids of replaced
// entries kept (as many as are kept), 2,000 choices made and 20 questions
// open (as bench_big_meet's "open a project with a long score order").
void withLongScoreOrder(MeetDocument& document)
{
    ScoreOrder& order = document.scoreOrder;
    order = ScoreOrder{};
    for (ScoreLog& entry : document.confirmedScores) {
        entry.arrival = order.next++;
        entry.receivedAt = entry.submittedAt;
    }
    for (const ScoreLog& entry : std::as_const(document.confirmedScores))
        if (!entry.deviceID.isEmpty()) {
            order.lastHeard.insert(entry.deviceID, order.next - 1);
            order.wentOffline.insert(entry.deviceID, order.next / 2);
        }
    while (order.answered.size() < ScoreOrder::answeredKept)
        order.answered.push_back(QUuid::createUuid());
    const qsizetype step = std::max<qsizetype>(1, document.confirmedScores.size() / 2020);
    for (qsizetype i = 0; i < document.confirmedScores.size() && order.choices.size() < 2000; i += step) {
        ScoreLog replaced = document.confirmedScores.at(i);
        replaced.id = QUuid::createUuid();
        replaced.value -= 0.1;
        replaced.arrival = order.next++;
        if (order.questions.size() < 20)
            order.questions.push_back(ScoreQuestion{replaced, document.confirmedScores.at(i).id});
        else
            order.choices.push_back(ScoreChoice{replaced, document.confirmedScores.at(i), false, 800000000});
    }
}

int actThroughTheWindows(TimedApplication& app, CorvexaApp& corvexa, ResumingDialogs& dialogs, int size)
{
    HostController& host = corvexa.host();
    AppContext& ctx = corvexa.context();
    auto* main = qobject_cast<HostMainWindow*>(ctx.windows.find(QStringLiteral("main-host-window")));
    HostDashboardView* dashboard = main ? main->dashboard() : nullptr;
    if (!dashboard) {
        std::fprintf(stderr, "no dashboard\n");
        return 1;
    }
    QTemporaryDir dir;
    dialogs.importFile = dir.filePath(QStringLiteral("roster.csv"));
    if (!writeRosterCsv(dialogs.importFile, size))
        return 1;
    // Two saved projects of the meet as it stands (untimed): as it is, and
    // with the long score order a day of scoring through the link leaves.
    const QString plainName = QStringLiteral("Plain order %1").arg(size);
    const QString longName = QStringLiteral("Long order %1").arg(size);
    QUuid plainID;
    QUuid longID;
    {
        MeetDocumentStore& store = MeetDocumentStore::shared();
        MeetDocument document = host.makeMeetDocument();
        // Saved after END MEET: a live meet's project would keep the next from opening.
        document.phase = MeetPhase::completed;
        document.name = plainName;
        document.id = plainID = QUuid::createUuid();
        if (store.save(document, store.projectPath(plainName)))
            return 1;
        document.name = longName;
        document.id = longID = QUuid::createUuid();
        withLongScoreOrder(document);
        if (store.save(document, store.projectPath(longName)))
            return 1;
    }
    dialogs.acting = true;
    constexpr int kWatchMs = 2500;
    // The action in a turn of its own, then the loop left to run a while.
    const auto act = [&](const char* name, const std::function<void()>& action,
                         const std::function<bool()>& until = {}) {
        app.longestMs = 0;
        app.longestWhat.clear();
        app.busiestMs = 0;
        app.busiestWhat.clear();
        app.measuring = true;
        const double start = threadMs();
        double ownMs = 0;
        QTimer::singleShot(0, &app, [&] {
            QElapsedTimer timer;
            timer.start();
            action();
            ownMs = double(timer.nsecsElapsed()) / 1e6;
        });
        // An action that ends on a worker's answer is watched from then on.
        if (until && !waitUntil(until, 5 * 60 * 1000))
            std::fprintf(stderr, "%s did not end\n", name);
        waitUntil([] { return false; }, kWatchMs);
        const double threadTotal = threadMs() - start;
        app.measuring = false;
        std::fprintf(stderr,
                     "%5d athletes  %-34s longest turn %7.2f ms (%s); busiest turn %6.2f ms of the main thread's "
                     "processor time (%s); the action's own turn %6.2f ms; main thread %6.2f ms in %d ms\n",
                     size, name, app.longestMs, app.longestWhat.constData(), app.busiestMs,
                     app.busiestWhat.constData(), ownMs, threadTotal, kWatchMs);
        std::printf("ACTION %d %s|%f|%f|%f|%f\n", size, name, app.longestMs, app.busiestMs, ownMs, threadTotal);
        std::fflush(stdout);
    };
    const auto settle = [](int ms) { waitUntil([] { return false; }, ms); };
    const auto sessionsList = [&]() -> SessionsListView* {
        if (auto* list = main->findChild<SessionsListView*>())
            return list;
        dashboard->showSheet(DashboardSheetKind::sessionFlow);
        settle(1000);
        return main->findChild<SessionsListView*>();
    };

    // Scores, finalizes and changes of made finals, with no director action.
    act("scoring (scores, finalizes, changes)", [] {});
    act("Create Groups (the running session)",
        [&] { postCommandNotification(CommandNotification::openSessionsList); });
    if (SessionsListView* list = main->findChild<SessionsListView*>())
        list->close();
    settle(500);
    act("Create Groups opens the flow", [&] { main->findChild<QAction*>(QStringLiteral("action-create-groups"))->trigger(); });
    act("Create Groups Done", [&] {
        auto* flow = qobject_cast<SessionFlowWindow*>(ctx.windows.find(SessionFlowWindowController::kWindowID));
        if (flow && flow->sheet())
            flow->sheet()->done();
        else
            std::fprintf(stderr, "no session flow\n");
    });
    act("END MEET", [&] { dashboard->setShowConfirm(true); });
    act("START MEET (the stopped session)", [&] { dashboard->setShowConfirm(true); });
    const std::optional<MeetSession> running = host.meetDay().runningSession();
    if (!running || !sessionsList()) {
        std::fprintf(stderr, "no running session, or no session list\n");
        return 1;
    }
    act("delete the running session", [&] { sessionsList()->requestDelete(*running); });
    std::optional<MeetSession> next;
    for (const MeetSession& session : host.sessionPlan().sessions())
        if (session.status == SessionStatus::planned) {
            next = session;
            break;
        }
    if (!next) {
        std::fprintf(stderr, "no planned session to deploy\n");
        return 1;
    }
    act("deploy the next session", [&] { sessionsList()->deploySession(*next); });
    act("START MEET", [&] { dashboard->setShowConfirm(true); });
    // The import replaces the roster: it takes a meet not live with no session.
    dashboard->setShowConfirm(true); // END MEET
    settle(1500);
    if (SessionsListView* list = main->findChild<SessionsListView*>())
        list->close();
    {
        // A new meet with the same roster and no session (untimed).
        const QList<Athlete> roster = host.roster().athletes();
        host.resetForNewMeet(QStringLiteral("Import"), host.meet().program);
        host.setAthletes(roster);
    }
    settle(1500);
    {
        QStringList holding;
        for (const MeetSession& session : host.sessionPlan().sessions())
            holding.push_back(session.name + QStringLiteral(" ") + rawValue(session.status) + QStringLiteral(" ") +
                              QString::number(session.athleteIDs.size()));
        if (host.meet().phase == MeetPhase::live || !holding.isEmpty())
            std::fprintf(stderr, "before the import: phase %s, sessions %s\n", qPrintable(rawValue(host.meet().phase)),
                         qPrintable(holding.join(QStringLiteral(", "))));
    }
    act("import a CSV of the roster's size", [&] { postCommandNotification(CommandNotification::importCSV); });
    if (host.roster().athletes().size() != size || !host.roster().athletes().first().firstName.startsWith(QStringLiteral("Imported")))
        std::fprintf(stderr, "the import did not replace the roster (%lld athletes)\n",
                     static_cast<long long>(host.roster().athletes().size()));
    // File > Projects, a project opened from its row (the meet's changes
    // not saved), in turn with and without the long score order.
    dialogs.dontSave = true;
    const auto openProject = [&](const char* name, const QString& projectName, const QUuid& id) {
        postCommandNotification(CommandNotification::openProject);
        settle(1000);
        auto* picker = qobject_cast<ProjectPicker*>(dashboard->projectPickerWindow());
        if (!picker) {
            std::fprintf(stderr, "no project picker\n");
            return;
        }
        int row = -1;
        for (int i = 0; i < dashboard->projects().size(); ++i)
            if (dashboard->projects().at(i).name == projectName)
                row = i;
        if (row < 0) {
            std::fprintf(stderr, "no row for %s\n", qPrintable(projectName));
            return;
        }
        act(name, [&] { picker->openProjectDocument(row); },
            [&] { return host.meet().id == id && !host.isReadingProject(); });
        if (host.roster().athletes().size() != size)
            std::fprintf(stderr, "%s: %lld athletes opened\n", name, static_cast<long long>(host.roster().athletes().size()));
    };
    for (int turn = 0; turn < 2; ++turn) {
        openProject("open a project (File > Projects)", plainName, plainID);
        openProject("open it with a long score order", longName, longID);
    }
    std::fprintf(stderr, "questions answered: %s\n", qPrintable(dialogs.asked.join(QStringLiteral(" | "))));
    return 0;
}

int runHost(int argc, char** argv, int size, int scores, int intervalMs, bool sheets, bool teamTab, bool actions)
{
    // The beam entries of every other athlete to be scored go, so that the
    // devices' scores for them are new entries.
    QList<QUuid> order;
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Corvexa"));
        QCoreApplication::setApplicationName(QStringLiteral("Corvexa Host"));
        MeetSnapshotManager snapshots;
        std::optional<MeetSnapshot> snapshot = snapshots.load();
        if (!snapshot) {
            std::fprintf(stderr, "no snapshot in the home folder\n");
            return 1;
        }
        // A device's score counts only for an athlete its event lists: with
        // the session the snapshot holds active, those it releases to beam
        // (49 of a session's 200). The steps go round them as often as needed.
        const int steps = (scores + 1) / 2; // two scores a step
        const QList<QUuid> released = snapshot->releasedAthleteQueues.value(rawValue(EventType::beam));
        const QSet<QUuid> listed(released.cbegin(), released.cend());
        QList<QUuid> athletes;
        for (int i = 0; i < snapshot->athletes.size(); ++i) {
            const Athlete& a = snapshot->athletes.at((i * 7919) % snapshot->athletes.size());
            if (!a.isScratched && a.events.contains(EventType::beam) && listed.contains(a.id) &&
                !athletes.contains(a.id))
                athletes.push_back(a.id);
        }
        if (athletes.isEmpty()) {
            std::fprintf(stderr, "the snapshot releases nobody to beam\n");
            return 1;
        }
        for (int step = 0; step < steps; ++step)
            order.push_back(athletes.at(step % athletes.size()));
        QSet<QUuid> fresh;
        for (qsizetype i = 0; i < athletes.size(); i += 2)
            fresh.insert(athletes.at(i));
        snapshot->scoreLogs.removeIf(
            [&](const ScoreLog& log) { return log.apparatus == EventType::beam && fresh.contains(log.athleteID); });
        for (qsizetype k = 0; k < kDevices.size(); ++k) {
            for (ConnectedJudgeSnapshot& judge : snapshot->judges)
                if (judge.deviceCode == kSnapshotDevices.at(k))
                    judge.deviceCode = kDevices.at(k);
            for (ScoreLog& log : snapshot->scoreLogs)
                if (log.deviceID == kSnapshotDevices.at(k))
                    log.deviceID = kDevices.at(k);
        }
        if (!snapshots.save(*snapshot))
            return 1;
    }

    TimedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvexa"));
    QApplication::setApplicationName(QStringLiteral("Corvexa Host"));
    QApplication::setQuitOnLastWindowClosed(false);
    ResumingDialogs dialogs;
    NoDisplayAwake awake;
    CorvexaAppOptions options;
    options.link = loopbackHostOptions(kJoinCode);
    options.dialogs = &dialogs;
    options.displayAwake = &awake;
    CorvexaApp corvexa(options);
    HostController& host = corvexa.host();
    corvexa.start();
    if (!spinUntil([&] { return host.roster().athletes().size() == size; }, 120000)) {
        std::fprintf(stderr, "the meet was not resumed\n");
        return 1;
    }
    {
        QSet<QUuid> listed;
        for (const Athlete& a : host.releasedAthletes(EventType::beam))
            listed.insert(a.id);
        for (const QUuid& id : std::as_const(order))
            if (!listed.contains(id)) {
                std::fprintf(stderr, "an athlete to be scored is not on the beam devices' list\n");
                return 1;
            }
    }
    WindowRegistry& windows = corvexa.context().windows;
    if (QWidget* main = windows.find(QStringLiteral("main-host-window")))
        main->resize(1920, 1080);
    windows.open(QStringLiteral("zelvo-public-display"));
    QList<QWidget*> views;
    if (sheets)
        for (const QString& slot : {ViewSlot::meetResults, ViewSlot::awardsCenter, ViewSlot::publicResultsPreview})
            if (QWidget* view = windows.makeView(slot, PlainViewRequest{})) {
                view->resize(1000, 700);
                view->show();
                views.push_back(view);
                auto* awards = qobject_cast<AwardsCenterView*>(view);
                if (!awards)
                    awards = view->findChild<AwardsCenterView*>();
                if (awards && teamTab)
                    awards->setSelectedTab(AwardsCenterTab::team);
            }
    host.finishSnapshotWrites();
    waitUntil([] { return false; }, 1000);

    // What the devices need: the port, the meet and the athletes in order.
    QTemporaryDir dir;
    const QString info = dir.filePath(QStringLiteral("devices.txt"));
    {
        QSaveFile file(info);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QStringList lines{QString::number(host.mcManager().port()), host.meet().id.toString(QUuid::WithoutBraces)};
        for (const QUuid& id : std::as_const(order))
            lines.push_back(id.toString(QUuid::WithoutBraces));
        file.write(lines.join(u'\n').toUtf8());
        if (!file.commit())
            return 1;
    }

    // The devices report "ready" once in step, then "done" and their figures.
    QProcess devices;
    devices.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    double startedMs = 0;
    double scoringMs = 0;
    QElapsedTimer wall;
    qint64 scoringWallMs = 0;
    bool done = false;
    QByteArray output;
    QObject::connect(&devices, &QProcess::readyReadStandardOutput, [&] {
        output += devices.readAllStandardOutput();
        if (startedMs == 0 && output.contains("ready\n")) {
            app.longestMs = 0;
            app.busiestMs = 0;
            app.measuring = true;
            wall.start();
            startedMs = threadMs();
        }
        if (!done && output.contains("done\n")) {
            scoringMs = threadMs() - startedMs;
            scoringWallMs = wall.elapsed();
            app.measuring = false;
            done = true;
        }
    });
    if (actions) {
        // The devices score on until they are stopped.
        QObject::disconnect(&devices, &QProcess::readyReadStandardOutput, nullptr, nullptr);
        QObject::connect(&devices, &QProcess::readyReadStandardOutput,
                         [&] { output += devices.readAllStandardOutput(); });
        devices.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--devices"), info, QString::number(intervalMs), QStringLiteral("--on")});
        if (!waitUntil([&] { return output.contains("ready\n"); }, 10 * 60 * 1000)) {
            std::fprintf(stderr, "the devices were not ready\n");
            return 1;
        }
        const int result = actThroughTheWindows(app, corvexa, dialogs, size);
        devices.kill();
        devices.waitForFinished();
        qDeleteAll(views);
        host.finishSnapshotWrites();
        return result;
    }
    devices.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--devices"), info, QString::number(intervalMs)});
    if (!waitUntil([&] { return devices.state() == QProcess::NotRunning; }, 30 * 60 * 1000) || !done) {
        std::fprintf(stderr, "the devices did not finish\n");
        return 1;
    }
    output += devices.readAllStandardOutput();
    const double longestMs = app.longestMs;
    std::fprintf(stderr, "longest turn %.2f ms, of which %.2f ms the main thread's own processor time: %s\n", longestMs,
                 app.longestThreadMs, app.longestWhat.constData());
    std::fprintf(stderr, "busiest turn %.2f ms of the main thread's processor time: %s, %s\n", app.busiestMs,
                 app.busiestWhat.constData(), app.busiestPainted.constData());

    // The same length of time at rest, for what the windows cost idle.
    const double restStart = threadMs();
    waitUntil([] { return false; }, int(scoringWallMs));
    const double restMs = threadMs() - restStart;

    QList<double> latencies;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("ack "))
            latencies.push_back(line.mid(4).toDouble());
    // The slowest scores, by their place in the run (two a step): a stall
    // at the start, or one every so many steps.
    {
        QList<qsizetype> places(latencies.size());
        std::iota(places.begin(), places.end(), 0);
        std::sort(places.begin(), places.end(), [&](qsizetype a, qsizetype b) { return latencies.at(a) > latencies.at(b); });
        QStringList slowest;
        for (qsizetype i = 0; i < std::min<qsizetype>(6, places.size()); ++i)
            slowest.push_back(QStringLiteral("#%1 %2 ms").arg(places.at(i)).arg(latencies.at(places.at(i)), 0, 'f', 1));
        std::fprintf(stderr, "slowest scores: %s\n", qPrintable(slowest.join(QStringLiteral(", "))));
    }
    std::sort(latencies.begin(), latencies.end());
    const double perScore = latencies.isEmpty() ? 0 : scoringMs / double(latencies.size());
    const double restPerScore = latencies.isEmpty() ? 0 : restMs / double(latencies.size());
    std::fprintf(stderr,
                 "%5d athletes, %lld entries: score -> scoreAck n=%lld p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms | "
                 "main thread %5.2f ms a score (%5.2f at rest), longest turn %6.2f ms\n",
                 size, static_cast<long long>(host.scoreBook().logs().size()), static_cast<long long>(latencies.size()),
                 at(latencies, 0.5), at(latencies, 0.99), latencies.isEmpty() ? 0 : latencies.last(), perScore,
                 restPerScore, longestMs);
    std::printf("RESULT %d %f %f %f %f %f %f\n", size, at(latencies, 0.5), at(latencies, 0.99),
                latencies.isEmpty() ? 0 : latencies.last(), perScore, restPerScore, longestMs);
    std::fflush(stdout);
    qDeleteAll(views);
    host.finishSnapshotWrites();
    return 0;
}

// ---- The devices ---------------------------------------------------------------

int runDevices(int argc, char** argv, const QString& infoPath, int intervalMs, bool on)
{
    QCoreApplication app(argc, argv);
    QFile file(infoPath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 3) {
        std::fprintf(stderr, "nothing to score\n");
        return 1;
    }
    const quint16 port = quint16(lines.at(0).toUInt());
    const QUuid meetID(QString::fromLatin1(lines.at(1)));
    QList<QUuid> order;
    for (qsizetype i = 2; i < lines.size(); ++i)
        order.push_back(QUuid(QString::fromLatin1(lines.at(i))));

    QList<JudgeMCManager*> judges;
    for (const QString& device : kDevices)
        judges.push_back(new JudgeMCManager(loopbackJudgeOptions(device, kJoinCode), &app));
    QList<std::optional<QUuid>> judgeIDs(judges.size());
    QList<bool> synced(judges.size(), false);
    QHash<QUuid, double> acked; // score id -> when
    QElapsedTimer clock;
    clock.start();
    QObject context;
    NotificationCenter::instance().observe(
        LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
            const auto r = n.object.value<ReceivedNetworkMessage>();
            if (const auto* ack = r.message.get<message::ScoreAck>()) {
                acked.insert(ack->scoreID, double(clock.nsecsElapsed()) / 1e6);
                return;
            }
            std::optional<JudgeAssignment> assignment;
            if (const auto* a = r.message.get<message::JudgeAssignment>()) {
                assignment = a->assignment;
            } else if (const auto* s = r.message.get<message::SyncState>()) {
                assignment = s->assignment;
                for (qsizetype k = 0; k < judges.size(); ++k)
                    if (judges.at(k)->connectedPeers().contains(r.peer))
                        synced[k] = true;
            }
            if (!assignment || assignment->apparatus != EventType::beam)
                return;
            for (qsizetype k = 0; k < judges.size(); ++k)
                if (judges.at(k)->connectedPeers().contains(r.peer))
                    judgeIDs[k] = assignment->judgeID;
        });
    for (JudgeMCManager* judge : std::as_const(judges))
        judge->joinHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!spinUntil([&] { return std::all_of(judges.cbegin(), judges.cend(), [](JudgeMCManager* j) {
                         return !j->connectedPeers().isEmpty();
                     }); }, 30000)) {
        std::fprintf(stderr, "the devices could not join the host on port %u\n", unsigned(port));
        return 1;
    }
    for (qsizetype k = 0; k < judges.size(); ++k)
        judges.at(k)->send(NetworkMessage{message::JudgeHello{kDevices.at(k)}});
    if (!spinUntil([&] { return std::all_of(judgeIDs.cbegin(), judgeIDs.cend(), [](const auto& id) {
                         return id.has_value();
                     }); }, 120000)) {
        std::fprintf(stderr, "the devices were never assigned to beam\n");
        return 1;
    }
    // The full syncs that follow are read before the figures start (an
    // acknowledgement behind one in the stream would wait for its reading).
    if (!spinUntil([&] { return std::all_of(synced.cbegin(), synced.cend(), [](bool b) { return b; }); }, 300000)) {
        std::fprintf(stderr, "the devices never had their full sync\n");
        return 1;
    }
    spinUntil([] { return false; }, 2000);
    std::printf("ready\n");
    std::fflush(stdout);

    QList<double> latencies;
    for (qsizetype step = 0; on || step < order.size(); ++step) {
        const qint64 stepStart = clock.elapsed();
        if (on) {
            // Scores and a finalize every interval, acknowledged or not (a
            // meet ended or a session deleted refuses them), until stopped.
            for (qsizetype k = 0; k < judges.size(); ++k) {
                ScoreLog s;
                s.id = QUuid::createUuid();
                s.athleteID = order.at(step % order.size());
                s.judgeID = *judgeIDs.at(k);
                s.judgeSlot = k == 0 ? JudgeSlot::A : JudgeSlot::B;
                s.apparatus = EventType::beam;
                s.value = 8.5 + double(step % 20) * 0.05;
                s.submittedAt = 820'000'000 + double(step);
                s.deviceID = kDevices.at(k);
                judges.at(k)->send(NetworkMessage{message::Score{meetID, s}});
            }
            spinUntil([&] { return clock.elapsed() >= stepStart + intervalMs / 2; }, intervalMs + 1000);
            judges.first()->send(
                NetworkMessage{message::FinalizeScore{meetID, order.at(step % order.size()), EventType::beam, 0}});
            spinUntil([&] { return clock.elapsed() >= stepStart + intervalMs; }, intervalMs + 1000);
            continue;
        }
        QList<std::pair<QUuid, double>> sent;
        for (qsizetype k = 0; k < judges.size(); ++k) {
            ScoreLog s;
            s.id = QUuid::createUuid();
            s.athleteID = order.at(step);
            s.judgeID = *judgeIDs.at(k);
            s.judgeSlot = k == 0 ? JudgeSlot::A : JudgeSlot::B;
            s.apparatus = EventType::beam;
            s.value = 8.5 + double(step % 20) * 0.05;
            s.submittedAt = 820'000'000 + double(step);
            s.deviceID = kDevices.at(k);
            sent.push_back({s.id, double(clock.nsecsElapsed()) / 1e6});
            judges.at(k)->send(NetworkMessage{message::Score{meetID, s}});
        }
        if (!spinUntil([&] { return std::all_of(sent.cbegin(), sent.cend(), [&](const auto& s) {
                             return acked.contains(s.first);
                         }); }, 60000)) {
            std::fprintf(stderr, "a score was never acknowledged\n");
            return 1;
        }
        for (const auto& [id, when] : std::as_const(sent))
            latencies.push_back(acked.value(id) - when);
        judges.first()->send(NetworkMessage{message::FinalizeScore{meetID, order.at(step), EventType::beam, 0}});
        spinUntil([&] { return clock.elapsed() >= stepStart + intervalMs; }, intervalMs + 1000);
    }
    // The last finalize is handled before the figures end.
    spinUntil([] { return false; }, 300);
    std::printf("done\n");
    for (double ms : std::as_const(latencies))
        std::printf("ack %f\n", ms);
    std::fflush(stdout);
    return 0;
}

// ---- The runs --------------------------------------------------------------------

int runAll(int argc, char** argv, int scores, int intervalMs, const QList<int>& sizes, bool sheets, bool teamTab,
           bool actions)
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    std::fprintf(stderr, "live scoring through the application: %d scores at %d ms, two beam devices%s\n", scores,
                 intervalMs, !sheets ? "" : teamTab ? ", results, awards (team tab) and public preview open"
                                                   : ", results, awards and public preview open");
    QList<QList<double>> results;
    for (int size : sizes) {
        QTemporaryDir home;
        if (!home.isValid())
            return 1;
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.start(QDir(here).filePath(QStringLiteral("bench_big_meet")),
                     {QStringLiteral("--write-home"), home.path(), QStringLiteral("--size"), QString::number(size),
                      QStringLiteral("--snapshot")});
        if (!writer.waitForFinished(10 * 60 * 1000) || writer.exitCode() != 0) {
            std::fprintf(stderr, "the home folder of %d athletes was not written\n", size);
            return 1;
        }
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.setStandardOutputFile(home.filePath(QStringLiteral("host.out")));
        QStringList arguments{QStringLiteral("--host"), QString::number(size), QString::number(scores),
                              QString::number(intervalMs)};
        if (sheets)
            arguments.push_back(teamTab ? QStringLiteral("--team-awards") : QStringLiteral("--sheets"));
        if (actions)
            arguments.push_back(QStringLiteral("--actions"));
        host.start(QCoreApplication::applicationFilePath(), arguments);
        if (!host.waitForFinished(60 * 60 * 1000) || host.exitCode() != 0) {
            std::fprintf(stderr, "the run of %d athletes failed\n", size);
            return 1;
        }
        QFile out(home.filePath(QStringLiteral("host.out")));
        out.open(QIODevice::ReadOnly);
        for (const QByteArray& line : out.readAll().split('\n'))
            if (line.startsWith("RESULT ")) {
                QList<double> figures;
                for (const QByteArray& field : line.split(' ').mid(2))
                    figures.push_back(field.toDouble());
                results.push_back(figures);
            }
    }
    if (results.size() == 2 && results[0].size() >= 5 && results[0][0] > 0 && results[0][3] > 0)
        std::fprintf(stderr, "%d / %d: p50 %.2fx, p99 %.2fx, main thread a score %.2fx\n", sizes[1], sizes[0],
                     results[1][0] / results[0][0], results[1][1] / std::max(0.001, results[0][1]),
                     results[1][3] / results[0][3]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--devices") == 0)
        return runDevices(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                          argc >= 5 && std::strcmp(argv[4], "--on") == 0);
    bool sheets = false;
    bool teamTab = false;
    bool actions = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--actions") == 0)
            actions = true;
        if (std::strcmp(argv[i], "--sheets") == 0)
            sheets = true;
        if (std::strcmp(argv[i], "--team-awards") == 0)
            sheets = teamTab = true;
    }
    if (argc >= 5 && std::strcmp(argv[1], "--host") == 0) {
        // The host's console lines go to its standard output, which the run
        // keeps in a file; the figures are on standard error.
        return runHost(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), sheets, teamTab,
                       actions);
    }
    int scores = 300;
    int intervalMs = 300;
    QList<int> sizes{600, 6000};
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const QString& s : QString::fromLocal8Bit(argv[++i]).split(u','))
                sizes.push_back(s.toInt());
        } else if (std::strcmp(argv[i], "--sheets") == 0 || std::strcmp(argv[i], "--team-awards") == 0 ||
                   std::strcmp(argv[i], "--actions") == 0) {
        } else if (positional++ == 0) {
            scores = std::max(10, std::atoi(argv[i]));
        } else {
            intervalMs = std::max(20, std::atoi(argv[i]));
        }
    }
    return runAll(argc, argv, scores, intervalMs, sizes, sheets, teamTab, actions);
}
