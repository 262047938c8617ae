#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "AppTestSupport.h"
#include "app/PanelCard.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            out.push_back(w);
    return out;
}

} // namespace

class StartupTest : public AppTest {};

TEST_F(StartupTest, OpensOnlyTheMainWindowWithTheDefaultMeet)
{
    HostMainWindow* main = start();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(visibleWindows(), QList<QWidget*>{main});
    EXPECT_EQ(main->objectName(), QStringLiteral("main-host-window"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Corvexa"));
    EXPECT_EQ(main->size(), QSize(1200, 820));
    for (const QString& title : {QStringLiteral("setup"), QStringLiteral("gymnasts_setup"),
                                 QStringLiteral("meet_control"), QStringLiteral("judges")}) {
        PanelCard* card = main->dashboard()->card(title);
        ASSERT_NE(card, nullptr) << title.toStdString();
        EXPECT_TRUE(card->isVisible()) << title.toStdString();
    }

    const Meet& meet = host().meet();
    EXPECT_EQ(meet.name, QStringLiteral("New Meet"));
    EXPECT_EQ(meet.phase, MeetPhase::setup);
    EXPECT_EQ(meet.lifecycle, MeetLifecycle::draft);
    EXPECT_EQ(meet.program, GymnasticsProgram::wag);
    EXPECT_EQ(meet.events, (QList<EventType>{EventType::vault, EventType::bars, EventType::beam, EventType::floor}));
    EXPECT_FALSE(meet.federation.has_value());
    EXPECT_EQ(meet.events.at(host().currentEventIndex()), EventType::beam);
    EXPECT_NEAR(meet.startDate, Clock::nowDate(), 60);

    EXPECT_NE(main->dashboard()->connectivity(), nullptr);

    // The shared objects reach the window.
    EXPECT_EQ(ctx().panels.hostController(), &host());
    EXPECT_EQ(awake_.inhibits, 1);
    EXPECT_EQ(awake_.lastReason, QStringLiteral("Judge Scoring Active"));
}

TEST_F(StartupTest, EveryStartMakesANewMeet)
{
    CorvexaAppOptions options;
    options.link = loopbackHostOptions();
    options.dialogs = &dialogs_;
    options.displayAwake = &awake_;
    CorvexaApp second(options);
    EXPECT_NE(second.host().meet().id, host().meet().id);
    EXPECT_FALSE(second.host().meet().id.isNull());
}

TEST_F(StartupTest, ALaterStartsRequestBringsTheMinimizedMainWindowBack)
{
    HostMainWindow* main = start();
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    app_->bringToFront();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(StartupTest, ClosingTheMainWindowReleasesTheDisplayAndEndsTheApplication)
{
    HostMainWindow* main = start();
    QSignalSpy closed(main, &HostMainWindow::closed);
    main->show(); // a second show takes no second inhibit
    EXPECT_EQ(awake_.inhibits, 1);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(awake_.releases, 1);
    EXPECT_FALSE(awake_.held);
}

TEST_F(StartupTest, ClosingDuringALiveMeetAsksFirst)
{
    HostMainWindow* main = start();
    Meet live = host().meet();
    live.phase = MeetPhase::live;
    host().setMeet(live);
    QSignalSpy closed(main, &HostMainWindow::closed);

    dialogs_.answerAsk(0); // Cancel
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(awake_.held);

    dialogs_.answerAsk(1); // Quit
    EXPECT_TRUE(main->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(awake_.held);
}

#ifdef CORVEXA_EXECUTABLE
namespace {

// Bounds only a hang: an executable that starts or quits on a machine with
// every core busy (and a sanitizer build) may take many seconds.
constexpr int kProcessWithinMs = 120000;

// The executable's environment with its home in `home`.
QProcessEnvironment executableEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_DOCUMENTS_DIR"})
        env.remove(QString::fromLatin1(name));
    // No session bus: the display-awake switch logs its failure and the window works.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/corvexa-test-bus"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void startExecutable(QProcess& corvexa, const QString& home)
{
    corvexa.setProcessEnvironment(executableEnvironment(home));
    corvexa.setProcessChannelMode(QProcess::MergedChannels);
    corvexa.start(QStringLiteral(CORVEXA_EXECUTABLE), {});
}

// Waits until the process has written `text`, collecting what it wrote.
bool waitForOutput(QProcess& corvexa, QByteArray& output, const char* text)
{
    return waitUntil(
        [&] {
            output += corvexa.readAll();
            return output.contains(text);
        },
        kProcessWithinMs);
}

// Every file under the folder with its size and time of change; the
// single-instance lock without its time, which the running host refreshes.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QString line = info.filePath() + u' ' + QString::number(info.size());
        if (info.fileName() != QStringLiteral("corvexa-host.lock"))
            line += u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
        files.push_back(line);
    }
    files.sort();
    return files;
}

// The lock file of the executable run with its home in `home`.
QString lockUnder(const QString& home)
{
    return home + QStringLiteral("/.local/share/Corvexa/corvexa-host.lock");
}

} // namespace

TEST(Executable, StartsAndEndsCleanlyOnSigterm)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess corvexa;
    startExecutable(corvexa, home.path());
    ASSERT_TRUE(corvexa.waitForStarted(kProcessWithinMs));

    QByteArray output;
    ASSERT_TRUE(waitForOutput(corvexa, output, "Main host window open")) << output.toStdString();

    ::kill(pid_t(corvexa.processId()), SIGTERM);
    ASSERT_TRUE(corvexa.waitForFinished(kProcessWithinMs)) << output.toStdString();
    output += corvexa.readAll();
    EXPECT_EQ(corvexa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(corvexa.exitCode(), 0);
    EXPECT_TRUE(output.contains("SIGTERM received")) << output.toStdString();
    EXPECT_TRUE(output.contains("Corvexa Host is quitting")) << output.toStdString();
    EXPECT_TRUE(output.contains("Failed to enable Stay Awake")) << output.toStdString();
}
#endif

#ifdef CORVEXA_EXECUTABLE
TEST(Executable, ASecondStartOnTheSameHomeTouchesNothingAndAKilledHostsLockIsTakenOver)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess first;
    startExecutable(first, home.path());
    QByteArray firstOutput;
    ASSERT_TRUE(waitForOutput(first, firstOutput, "Main host window open")) << firstOutput.toStdString();
    // The link's certificate, made at the first start once the window is drawn, is the start's last file.
    ASSERT_TRUE(waitForOutput(first, firstOutput, "Judge link ready")) << firstOutput.toStdString();
    const QStringList filesBefore = filesUnder(home.path());
    ASSERT_FALSE(filesBefore.isEmpty());

    // The second start says the host runs, asks it to the front and leaves
    // every file as it was (its alert waits for a click that never comes).
    QProcess second;
    startExecutable(second, home.path());
    QByteArray secondOutput;
    EXPECT_TRUE(waitForOutput(second, secondOutput, "Corvexa Host is already running for this user"))
        << secondOutput.toStdString();
    EXPECT_TRUE(waitForOutput(first, firstOutput, "Another start of Corvexa Host asked for this window"))
        << firstOutput.toStdString();
    EXPECT_FALSE(secondOutput.contains("HostController INIT")) << secondOutput.toStdString();
    EXPECT_EQ(filesUnder(home.path()), filesBefore);
    second.kill();
    second.waitForFinished(kProcessWithinMs);

    // The host killed outright leaves its lock; the next start takes it over.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kProcessWithinMs));
    QProcess third;
    startExecutable(third, home.path());
    QByteArray thirdOutput;
    EXPECT_TRUE(waitForOutput(third, thirdOutput, "Main host window open")) << thirdOutput.toStdString();
    ::kill(pid_t(third.processId()), SIGTERM);
    EXPECT_TRUE(third.waitForFinished(kProcessWithinMs));
    EXPECT_EQ(third.exitCode(), 0);
}
#endif

#ifdef CORVEXA_EXECUTABLE
// The data folder on a home that two computers share: the lock of a host
// running on the other computer, refreshed lately, keeps this start from the
// meet, and the start names that computer; once that lock has gone long
// unrefreshed (its host crashed there), a start takes it over.
TEST(Executable, AStartLeavesAMeetHeldByAnotherComputerAndTakesOverItsLockOnceLongUnrefreshed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString lock = lockUnder(home.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lock).path()));
    {
        // As the other computer's host wrote it: its process, the program,
        // its host name, its machine id.
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("4242\ncorvexa\nscoring-desk\n0f0e0d0c0b0a09080706050403020100\n");
        ASSERT_TRUE(file.flush());
        // Refreshed as far as any clock here can tell: its time is ahead of ours.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    }
    const QStringList filesBefore = filesUnder(home.path());
    const QDateTime refreshed = QFileInfo(lock).lastModified();

    QProcess second;
    startExecutable(second, home.path());
    QByteArray output;
    EXPECT_TRUE(waitForOutput(second, output, "Corvexa Host is running on the computer scoring-desk with this data folder"))
        << output.toStdString();
    EXPECT_FALSE(output.contains("HostController INIT")) << output.toStdString();
    // Its alert waits for a click that never comes.
    second.kill();
    second.waitForFinished(kProcessWithinMs);
    EXPECT_EQ(filesUnder(home.path()), filesBefore);
    EXPECT_EQ(QFileInfo(lock).lastModified(), refreshed);

    // Its host crashed there long ago.
    {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime));
    }
    QProcess third;
    startExecutable(third, home.path());
    QByteArray thirdOutput;
    EXPECT_TRUE(waitForOutput(third, thirdOutput, "Main host window open")) << thirdOutput.toStdString();
    EXPECT_TRUE(thirdOutput.contains("Single-instance lock left behind taken over (written on the computer scoring-desk"))
        << thirdOutput.toStdString();
    ::kill(pid_t(third.processId()), SIGTERM);
    EXPECT_TRUE(third.waitForFinished(kProcessWithinMs));
    EXPECT_EQ(third.exitCode(), 0);
}
#endif

#ifdef CORVEXA_EXECUTABLE
// A host killed while it wrote a file leaves the file's temporary beside it
// (children's details and device keys' digests in it). The next host that
// holds the data folder's lock removes those of its own files at start;
// never a temporary of a host that may still be writing it: a start that
// finds the host running touches nothing, and a start that took over the
// lock of another computer's host leaves what that host touched lately.
TEST(Executable, AStartRemovesTheTemporaryFilesAKilledHostLeft)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = QFileInfo(lockUnder(home.path())).path();
    const auto plant = [&](const QStringList& names, const QDateTime& modified) {
        for (const QString& name : names) {
            QFile file(QDir(data).filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write("{\"devices\": [") < 0 || !file.flush()
                || !file.setFileTime(modified, QFileDevice::FileModificationTime))
                return false;
        }
        return true;
    };
    const auto present = [&](const QStringList& names) {
        QStringList found;
        for (const QString& name : names)
            if (QFileInfo::exists(QDir(data).filePath(name)))
                found.push_back(name);
        return found;
    };
    // What writes cut short leave of the host's own files.
    const QStringList left{QStringLiteral("judge-device-bindings.json.Ab12Cd"),
                           QStringLiteral("judge-device-bindings.json.zZ9yY8"),
                           QStringLiteral("corvexa_meet_snapshot.json.Q1w2E3"),
                           QStringLiteral("corvexa_meet_journal.bin.R4t5Y6"),
                           QStringLiteral("judge-link-key.pem.U7i8O9")};
    // Not the host's, or not a temporary of one of its files.
    const QStringList others{QStringLiteral("judge-device-bindings.json.backup1"),
                             QStringLiteral("judge-device-bindings-unreadable-20250101T000000Z.json"),
                             QStringLiteral("judge-identity-0a1b2c.json.Ab12Cd"), QStringLiteral("notes.txt.Ab12Cd")};

    QProcess first;
    startExecutable(first, home.path());
    QByteArray output;
    ASSERT_TRUE(waitForOutput(first, output, "Main host window open")) << output.toStdString();
    // While it runs, a later start leaves what it may be writing.
    ASSERT_TRUE(plant(left + others, QDateTime::currentDateTimeUtc().addSecs(-600)));
    QProcess second;
    startExecutable(second, home.path());
    QByteArray secondOutput;
    EXPECT_TRUE(waitForOutput(second, secondOutput, "Corvexa Host is already running for this user"))
        << secondOutput.toStdString();
    second.kill();
    second.waitForFinished(kProcessWithinMs);
    EXPECT_EQ(present(left + others), left + others);

    // Killed: the next start removes the temporaries of its own files, and only those.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kProcessWithinMs));
    QProcess third;
    startExecutable(third, home.path());
    output.clear();
    ASSERT_TRUE(waitForOutput(third, output, "Main host window open")) << output.toStdString();
    EXPECT_EQ(present(left), QStringList());
    EXPECT_EQ(present(others), others);
    EXPECT_TRUE(output.contains("Removed temporary files of interrupted writes: 5")) << output.toStdString();
    third.kill();
    ASSERT_TRUE(third.waitForFinished(kProcessWithinMs));

    // A lock of another computer's host, long unrefreshed, taken over: what
    // that host touched lately may be a write it is still making (asleep
    // past the take-over age, it wakes), so only what is older goes.
    {
        QFile file(lockUnder(home.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("4242\ncorvexa\nscoring-desk\n0f0e0d0c0b0a09080706050403020100\n");
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime));
    }
    const QStringList lately{left.at(0), left.at(2)};
    const QStringList untouched{left.at(1), left.at(3)};
    ASSERT_TRUE(plant(lately, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(plant(untouched, QDateTime::currentDateTimeUtc().addSecs(-600)));
    QProcess fourth;
    startExecutable(fourth, home.path());
    output.clear();
    ASSERT_TRUE(waitForOutput(fourth, output, "Main host window open")) << output.toStdString();
    EXPECT_EQ(present(lately), lately);
    EXPECT_EQ(present(untouched), QStringList());
    ::kill(pid_t(fourth.processId()), SIGTERM);
    EXPECT_TRUE(fourth.waitForFinished(kProcessWithinMs));
}
#endif
