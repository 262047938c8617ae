// The resume offer and the Resume, at 600 and 6,000 athletes side by side.
//
//   build/bench/bench_resume_offer [cold starts per home] [--sizes 600,6000] [--runs N]
//   (default 9 cold starts per home and 3 runs of each Resume; report on stderr)
//
// For each size, bench_big_meet --write-home DIR --size N --snapshot writes a
// home folder with the restore snapshot of a live meet (its eight judge
// devices renamed to codes a device can pair with: "BARSA" ... "VAULTB").
//
// 1. Cold start. The executable `corvexa` (beside this program's folder, in
//    src/) is started offscreen, in turn with an empty home folder (until
//    its main window is open) and with each snapshot home (until the resume
//    offer is presented), each timed from the start of the process to its
//    console line, and the memory it holds then (VmRSS) read; the process
//    is then killed. Medians, and the ratio to the empty start.
// 2. Resume, the whole application in a process of its own over each home,
//    offscreen, its resume offer answered "Resume":
//    - early: at once, as the offer is shown (the snapshot's check is still
//      under way on a big meet);
//    - late: a second after the check has ended (the memory held while the
//      director reads the offer is read then);
//    - devices: once two judge devices of the snapshot, "BARSA" (the first
//      code in order) and "VAULTB" (the last), running in a third process,
//      have joined and greeted the host (their greeting waits for the
//      resume).
//    Printed: whether the check had ended at the press, from the offer to
//    the check's end, from the press to the meet restored, from the press
//    to each device's "syncState" (in step), the longest turn of the event
//    loop from the press until a second after all that (the rest of the turn
//    in which Resume was pressed counts as a turn), and the main thread's
//    processor time from the press to the meet restored.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "app/CorvexaApp.h"
#include "host/HostController.h"
#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/LinkNotifications.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"
#include "model/NotificationCenter.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"

#include "BenchSupport.h"

using namespace corvexa;

namespace {

const QString kJoinCode = QStringLiteral("246802");
// The snapshot's devices as bench_big_meet names them, and as renamed here.
const QStringList kSnapshotCodes{QStringLiteral("BARS-A"),  QStringLiteral("BARS-B"),  QStringLiteral("BEAM-A"),
                                 QStringLiteral("BEAM-B"),  QStringLiteral("FLOOR-A"), QStringLiteral("FLOOR-B"),
                                 QStringLiteral("VAULT-A"), QStringLiteral("VAULT-B")};
const QStringList kDevices{QStringLiteral("BARSA"), QStringLiteral("VAULTB")};

double monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A line of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); 0 when unknown.
double statusKB(qint64 pid, const char* field)
{
    QFile file(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').value(0).toDouble();
    return 0;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QProcessEnvironment homeEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString snapshotPathIn(const QString& home)
{
    return home + QStringLiteral("/.local/share/Corvexa/") + QString::fromLatin1(MeetSnapshotManager::fileName);
}

// ---- The application in process ------------------------------------------------

// Times the handling of each event the main thread delivers (the outermost
// one of a nesting) once measuring has begun; the turn in which it began
// counts from then.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::optional<double> measuringSince;
    double longestMs = 0;
    QByteArray longestWhat; // the receiver's class and the event's type

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        // Named before it is handled: the receiver may delete itself then.
        const char* const receiverClass = receiver->metaObject()->className();
        const int eventType = int(event->type());
        const double start = monotonicMs();
        const bool handled = QApplication::notify(receiver, event);
        if (measuringSince) {
            const double ms = monotonicMs() - std::max(start, *measuringSince);
            if (ms > longestMs) {
                longestMs = ms;
                longestWhat = QByteArray(receiverClass) + '/' + QByteArray::number(eventType);
            }
        }
        --depth_;
        return handled;
    }

private:
    int depth_ = 0;
};

enum class Press { early, late, devices };

class ResumeDialogs : public Dialogs {
public:
    std::function<void()> beforePress;
    std::function<void()> pressed;

    void inform(QWidget*, const Message&) override {}
    int ask(QWidget*, const Question& q) override
    {
        if (q.title != QStringLiteral("Resume Last Meet?"))
            return -1;
        offeredMs = monotonicMs();
        if (beforePress)
            beforePress();
        if (pressed)
            pressed();
        return int(q.buttons.indexOf(QStringLiteral("Resume")));
    }
    std::optional<QString> openFile(QWidget*, const FilePanel&) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget*, const FilePanel&) override { return std::nullopt; }
    bool print(QWidget*, QPrinter&) override { return false; }

    double offeredMs = 0;
};

class NoDisplayAwake : public DisplayAwake {
public:
    void enable(const QString&) override {}
    void disable() override {}
};

int runHost(int argc, char** argv, int size, Press press)
{
    TimedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvexa"));
    QApplication::setApplicationName(QStringLiteral("Corvexa Host"));
    QApplication::setQuitOnLastWindowClosed(false);
    ResumeDialogs dialogs;
    NoDisplayAwake awake;
    CorvexaAppOptions options;
    options.link = loopbackHostOptions(kJoinCode);
    options.dialogs = &dialogs;
    options.displayAwake = &awake;
    CorvexaApp corvexa(options);
    HostController& host = corvexa.host();

    std::optional<double> checkEndedMs;
    QObject::connect(&host, &HostController::recoverableSnapshotRead, &host, [&] {
        if (!checkEndedMs)
            checkEndedMs = monotonicMs();
    });
    std::optional<double> restoredMs;
    double restoredThreadMs = 0;
    QObject::connect(&host, &HostController::hasRecoveredFromCrashPromptChanged, &host, [&] {
        if (!restoredMs && host.hasRecoveredFromCrashPrompt()) {
            restoredMs = monotonicMs();
            restoredThreadMs = threadMs();
        }
    });

    // The devices, in a process of their own, join as soon as the host listens.
    QProcess devices;
    QHash<QString, double> syncedMs;
    QByteArray deviceOutput;
    if (press == Press::devices) {
        devices.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&devices, &QProcess::readyReadStandardOutput, [&] {
            deviceOutput += devices.readAllStandardOutput();
            qsizetype end;
            while ((end = deviceOutput.indexOf('\n')) >= 0) {
                const QList<QByteArray> fields = deviceOutput.left(end).split(' ');
                deviceOutput.remove(0, end + 1);
                if (fields.size() == 3 && fields.at(0) == "synced")
                    syncedMs.insert(QString::fromLatin1(fields.at(1)), fields.at(2).toDouble());
            }
        });
        devices.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--devices"), QString::number(host.mcManager().port())});
    }

    bool checkEndedAtPress = false;
    double pressMs = 0;
    double pressThreadMs = 0;
    double heldAtPressKB = 0;
    dialogs.beforePress = [&] {
        if (press == Press::late) {
            waitUntil([&] { return checkEndedMs.has_value(); }, 120000);
            waitUntil([] { return false; }, 1000);
            heldAtPressKB = statusKB(0, "VmRSS:");
        } else if (press == Press::devices) {
            const bool greeted = waitUntil([&] {
                int online = 0;
                for (const ConnectedJudge& judge : host.connectedJudges())
                    if (judge.deviceCode && kDevices.contains(*judge.deviceCode) && judge.peerID)
                        ++online;
                return online == kDevices.size();
            }, 60000);
            if (!greeted)
                std::fprintf(stderr, "the devices did not greet the host\n");
        }
    };
    dialogs.pressed = [&] {
        // Whether the check had ended: a reading under way leaves no answer.
        checkEndedAtPress = host.recoverableSnapshotDecodes().has_value();
        pressMs = monotonicMs();
        pressThreadMs = threadMs();
        app.measuringSince = pressMs;
    };

    corvexa.start();
    if (!waitUntil([&] { return restoredMs.has_value(); }, 180000)
        || host.roster().athletes().size() != size) {
        std::fprintf(stderr, "the meet was not resumed\n");
        return 1;
    }
    if (press == Press::devices
        && !waitUntil([&] {
               return std::all_of(kDevices.cbegin(), kDevices.cend(),
                                  [&](const QString& code) { return syncedMs.value(code) > pressMs; });
           }, 120000)) {
        std::fprintf(stderr, "the devices were not synced\n");
        return 1;
    }
    waitUntil([] { return false; }, 1000);
    const double longestMs = app.longestMs;
    app.measuringSince.reset();
    const double peakKB = statusKB(0, "VmHWM:");
    if (devices.state() != QProcess::NotRunning) {
        devices.kill();
        devices.waitForFinished(5000);
    }
    host.finishSnapshotWrites();
    const auto after = [&](double ms) { return ms > 0 ? ms - pressMs : -1.0; };
    std::printf("RESULT %d %d %d %f %f %f %f %f %f %f %f %f %s\n", size, int(press), int(checkEndedAtPress),
                pressMs - dialogs.offeredMs, checkEndedMs ? *checkEndedMs - dialogs.offeredMs : -1.0,
                *restoredMs - pressMs, after(syncedMs.value(kDevices.first())), after(syncedMs.value(kDevices.last())),
                longestMs, restoredThreadMs - pressThreadMs, heldAtPressKB / 1024, peakKB / 1024,
                app.longestWhat.isEmpty() ? "-" : app.longestWhat.constData());
    std::fflush(stdout);
    return 0;
}

// ---- The devices ----------------------------------------------------------------

int runDevices(int argc, char** argv, quint16 port)
{
    QCoreApplication app(argc, argv);
    QList<JudgeMCManager*> judges;
    for (const QString& device : kDevices)
        judges.push_back(new JudgeMCManager(loopbackJudgeOptions(device, kJoinCode), &app));
    QObject context;
    NotificationCenter::instance().observe(
        LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
            const auto r = n.object.value<ReceivedNetworkMessage>();
            if (!r.message.get<message::SyncState>())
                return;
            for (qsizetype k = 0; k < judges.size(); ++k)
                if (judges.at(k)->connectedPeers().contains(r.peer)) {
                    std::printf("synced %s %f\n", qPrintable(kDevices.at(k)), monotonicMs());
                    std::fflush(stdout);
                }
        });
    for (JudgeMCManager* judge : std::as_const(judges))
        judge->joinHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!spinUntil([&] { return std::all_of(judges.cbegin(), judges.cend(), [](JudgeMCManager* j) {
                         return !j->connectedPeers().isEmpty();
                     }); }, 60000)) {
        std::fprintf(stderr, "the devices could not join the host on port %u\n", unsigned(port));
        return 1;
    }
    for (qsizetype k = 0; k < judges.size(); ++k)
        judges.at(k)->send(NetworkMessage{message::JudgeHello{kDevices.at(k)}});
    // Until the host ends this process.
    return QCoreApplication::exec();
}

// ---- The runs ----------------------------------------------------------------------

struct ColdStart {
    double ms = 0;
    double windowMs = 0; // to the main window, on the way
    double heldMB = 0;
};

// Starts `corvexa` with the home folder and times it to the console line.
std::optional<ColdStart> coldStart(const QString& corvexa, const QString& home, const QByteArray& marker)
{
    QProcess process;
    process.setProcessEnvironment(homeEnvironment(home));
    process.setStandardErrorFile(QProcess::nullDevice());
    QByteArray output;
    std::optional<ColdStart> result;
    const double started = monotonicMs();
    double windowMs = 0;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        output += process.readAllStandardOutput();
        if (windowMs == 0 && output.contains("Main host window open"))
            windowMs = monotonicMs() - started;
        if (!result && output.contains(marker)) {
            ColdStart figures;
            figures.ms = monotonicMs() - started;
            figures.windowMs = windowMs;
            figures.heldMB = statusKB(process.processId(), "VmRSS:") / 1024;
            result = figures;
            process.kill();
        }
    });
    process.start(corvexa, {});
    if (!process.waitForStarted(10000))
        return std::nullopt;
    waitUntil([&] { return result.has_value() || process.state() == QProcess::NotRunning; }, 120000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
    return result;
}

// Writes the home folder of a meet of `size` athletes with its snapshot.
bool writeHome(const QString& here, const QString& home, int size)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.setStandardOutputFile(QProcess::nullDevice());
    writer.start(QDir(here).filePath(QStringLiteral("bench_big_meet")),
                 {QStringLiteral("--write-home"), home, QStringLiteral("--size"), QString::number(size),
                  QStringLiteral("--snapshot")});
    if (!writer.waitForFinished(10 * 60 * 1000) || writer.exitCode() != 0)
        return false;
    // The devices under codes a judge end's link name can carry.
    QFile file(snapshotPathIn(home));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    file.close();
    for (const QString& code : kSnapshotCodes)
        text.replace(QByteArray("\"" + code.toLatin1() + "\""), QByteArray("\"" + QString(code).remove(u'-').toLatin1() + "\""));
    QSaveFile out(snapshotPathIn(home));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text);
    return out.commit() && QFile::setPermissions(snapshotPathIn(home), QFile::ReadOwner | QFile::WriteOwner);
}

int runAll(int argc, char** argv, int starts, int runs, const QList<int>& sizes)
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString corvexa = QDir(here).filePath(QStringLiteral("../src/corvexa"));
    if (!QFile::exists(corvexa)) {
        std::fprintf(stderr, "no corvexa at %s\n", qPrintable(corvexa));
        return 1;
    }
    QTemporaryDir empty;
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    QList<QByteArray> pristine;
    for (int size : sizes) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        if (!homes.back()->isValid() || !writeHome(here, homes.back()->path(), size)) {
            std::fprintf(stderr, "the home folder of %d athletes was not written\n", size);
            return 1;
        }
        QFile file(snapshotPathIn(homes.back()->path()));
        file.open(QIODevice::ReadOnly);
        pristine.push_back(file.readAll());
        std::fprintf(stderr, "%d athletes: snapshot of %.1f MB\n", size, double(pristine.last().size()) / 1e6);
    }
    // A home's first start makes the link's certificate: not timed.
    coldStart(corvexa, empty.path(), "Main host window open");
    for (const auto& home : homes)
        coldStart(corvexa, home->path(), "presenting resumeAlert");

    // 1. Cold starts, taken in turn.
    QList<ColdStart> emptyStarts;
    QList<QList<ColdStart>> offerStarts(sizes.size());
    for (int run = 0; run < starts; ++run) {
        if (const auto figures = coldStart(corvexa, empty.path(), "Main host window open"))
            emptyStarts.push_back(*figures);
        for (qsizetype i = 0; i < sizes.size(); ++i)
            if (const auto figures = coldStart(corvexa, homes.at(std::size_t(i))->path(), "presenting resumeAlert"))
                offerStarts[i].push_back(*figures);
    }
    const auto medianOf = [](const QList<ColdStart>& list, double ColdStart::*field) {
        QList<double> values;
        for (const ColdStart& c : list)
            values.push_back(c.*field);
        return median(values);
    };
    const double emptyMs = medianOf(emptyStarts, &ColdStart::ms);
    std::fprintf(stderr, "cold start, medians of %d: empty home to the main window %.0f ms, holding %.1f MB\n", starts,
                 emptyMs, medianOf(emptyStarts, &ColdStart::heldMB));
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const double ms = medianOf(offerStarts.at(i), &ColdStart::ms);
        QList<double> all;
        for (const ColdStart& c : offerStarts.at(i))
            all.push_back(c.ms);
        std::sort(all.begin(), all.end());
        std::fprintf(stderr,
                     "  %5d athletes: to the resume offer %.0f ms (%.2fx the empty start; %.0f-%.0f ms; the main window at "
                     "%.0f ms), holding %.1f MB (%.2fx)\n",
                     sizes.at(i), ms, emptyMs > 0 ? ms / emptyMs : 0, all.value(0), all.isEmpty() ? 0 : all.last(),
                     medianOf(offerStarts.at(i), &ColdStart::windowMs),
                     medianOf(offerStarts.at(i), &ColdStart::heldMB),
                     medianOf(offerStarts.at(i), &ColdStart::heldMB) / std::max(0.1, medianOf(emptyStarts, &ColdStart::heldMB)));
    }

    // 2. Resume, each run in a process of its own over the home as it was written.
    static const char* const pressNames[] = {"early", "late", "devices"};
    for (int mode = 0; mode < 3; ++mode) {
        std::fprintf(stderr, "Resume %s:\n", pressNames[mode]);
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            for (int run = 0; run < runs; ++run) {
                const QString home = homes.at(std::size_t(i))->path();
                {
                    QSaveFile out(snapshotPathIn(home));
                    out.open(QIODevice::WriteOnly);
                    out.write(pristine.at(i));
                    out.commit();
                    QFile::remove(home + QStringLiteral("/.local/share/Corvexa/") + QString::fromLatin1(MeetJournal::fileName));
                }
                QProcess host;
                host.setProcessEnvironment(homeEnvironment(home));
                host.setProcessChannelMode(QProcess::SeparateChannels);
                host.setStandardErrorFile(QProcess::nullDevice());
                host.start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--host"), QString::number(sizes.at(i)), QString::number(mode)});
                if (!host.waitForFinished(10 * 60 * 1000) || host.exitCode() != 0) {
                    std::fprintf(stderr, "the run of %d athletes failed\n", sizes.at(i));
                    return 1;
                }
                for (const QByteArray& line : host.readAllStandardOutput().split('\n')) {
                    if (!line.startsWith("RESULT "))
                        continue;
                    const QList<QByteArray> f = line.split(' ');
                    if (f.size() < 14)
                        continue;
                    std::fprintf(stderr,
                                 "  %5d athletes: check %s at the press (offer -> press %.0f ms, offer -> check ended %.0f ms); "
                                 "press -> restored %.0f ms",
                                 f.at(1).toInt(), f.at(3).toInt() ? "ended" : "under way", f.at(4).toDouble(),
                                 f.at(5).toDouble(), f.at(6).toDouble());
                    if (mode == int(Press::devices))
                        std::fprintf(stderr, ", -> %s in step %.0f ms, -> %s in step %.0f ms", qPrintable(kDevices.first()),
                                     f.at(7).toDouble(), qPrintable(kDevices.last()), f.at(8).toDouble());
                    std::fprintf(stderr, "; longest turn %.1f ms (%s); main thread press -> restored %.1f ms",
                                 f.at(9).toDouble(), f.at(13).trimmed().constData(), f.at(10).toDouble());
                    if (mode == int(Press::late))
                        std::fprintf(stderr, "; held while the offer is read %.1f MB", f.at(11).toDouble());
                    std::fprintf(stderr, "; peak %.1f MB\n", f.at(12).toDouble());
                }
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--devices") == 0)
        return runDevices(argc, argv, quint16(std::atoi(argv[2])));
    if (argc >= 4 && std::strcmp(argv[1], "--host") == 0)
        return runHost(argc, argv, std::atoi(argv[2]), Press(std::atoi(argv[3])));
    int starts = 9;
    int runs = 3;
    QList<int> sizes{600, 6000};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const QString& s : QString::fromLocal8Bit(argv[++i]).split(u','))
                sizes.push_back(s.toInt());
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            starts = std::max(1, std::atoi(argv[i]));
        }
    }
    return runAll(argc, argv, starts, runs, sizes);
}
