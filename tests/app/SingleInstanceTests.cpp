// One running host per user's folders: the lock a start takes, what a later
// start finds and asks, a lock left by a killed host, a lock another
// computer's host holds on a shared data folder, the running host's refreshes
// of its lock, what the running host accepts on its socket, and what a later
// start tells the user.

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include "../support/ScriptedDialogs.h"
#include "../support/TestSupport.h"
#include "app/SingleInstance.h"
#include "model/Clock.h"
#include "model/Log.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

// The times a later start and the running host give each other in these
// tests: no machine, however busy, takes this long between a start's request
// and the host's loop reading it, so the request, never the clock, decides.
constexpr int kPatientMs = 10 * 60 * 1000;
// Bounds only a hang of a blocking call on the socket.
constexpr int kHangMs = 60 * 1000;

SingleInstance& patient(SingleInstance& instance)
{
    instance.setRequestTimes(kPatientMs, kPatientMs);
    return instance;
}

// Runs the event loop until the host has been asked `count` times.
bool askedTimes(const QSignalSpy& raised, qsizetype count = 1)
{
    return waitUntil([&] { return raised.count() >= count; }) && raised.count() == count;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString lockPath() const { return folder_.filePath(u"corvexa-host.lock"_s); }

    // The identifier of a process that has ended.
    static qint64 endedProcessID()
    {
        QProcess shell;
        shell.start(u"/bin/sh"_s, {u"-c"_s, u"echo $$"_s});
        if (!shell.waitForFinished(kHangMs))
            return -1;
        return shell.readAllStandardOutput().trimmed().toLongLong();
    }

    // The lock's lines as a host writes them: its process, program, host
    // name, machine id, ...
    QList<QByteArray> lockLines()
    {
        QLockFile probe(folder_.filePath(u"probe.lock"_s));
        if (!probe.tryLock(0))
            return {};
        QFile file(probe.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().split('\n');
    }

    // Writes the lock file as a host would have, last changed at `modified`.
    bool writeLock(const QByteArray& contents, const QDateTime& modified)
    {
        QFile lock(lockPath());
        if (!lock.open(QIODevice::WriteOnly | QIODevice::Truncate) || lock.write(contents) != contents.size()
            || !lock.flush())
            return false;
        return lock.setFileTime(modified, QFileDevice::FileModificationTime);
    }

    static QDateTime modifiedAt(const QString& path) { return QFileInfo(path).lastModified().toUTC(); }

    QTemporaryDir folder_;
};

// Holds "now" still while it lives.
class HeldNow {
public:
    explicit HeldNow(const QDateTime& now) { Clock::setNowForTesting([now] { return now; }); }
    ~HeldNow() { Clock::setNowForTesting({}); }
    HeldNow(const HeldNow&) = delete;
    HeldNow& operator=(const HeldNow&) = delete;
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartFindsTheHostRunningAndAsksItToRaise)
{
    auto first = std::make_unique<SingleInstance>(lockPath());
    patient(*first);
    ASSERT_TRUE(first->claim());
    QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);

    LogCapture log;
    SingleInstance second(lockPath());
    EXPECT_FALSE(patient(second).claim());
    EXPECT_TRUE(second.askedRunningHost());
    ASSERT_TRUE(askedTimes(raised));
    EXPECT_TRUE(log.contains(u"🪟 Another start of Corvexa Host asked for this window"_s));

    // Once the host has ended, the next start is the host.
    first.reset();
    EXPECT_FALSE(QFile::exists(lockPath()));
    SingleInstance third(lockPath());
    EXPECT_TRUE(third.claim());
}

TEST_F(SingleInstanceTest, ALockLeftByAKilledHostIsTakenOver)
{
    // The lock as a host writes it, with the identifier of a process that
    // is gone, and the socket the killed host left behind.
    QByteArray contents;
    {
        QLockFile probe(folder_.filePath(u"probe.lock"_s));
        ASSERT_TRUE(probe.tryLock(0));
        QFile written(probe.fileName());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        contents = written.readAll();
    }
    const qint64 ended = endedProcessID();
    ASSERT_GT(ended, 0);
    contents = QByteArray::number(ended) + contents.mid(contents.indexOf('\n'));
    QFile stale(lockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(contents);
    stale.close();
    QFile leftSocket(QDir::temp().filePath(SingleInstance::serverNameFor(lockPath())));
    ASSERT_TRUE(leftSocket.open(QIODevice::WriteOnly));
    leftSocket.close();

    SingleInstance restarted(lockPath());
    ASSERT_TRUE(patient(restarted).claim());
    // It listens where the killed host did: a later start reaches it.
    QSignalSpy raised(&restarted, &SingleInstance::raiseRequested);
    SingleInstance later(lockPath());
    EXPECT_FALSE(patient(later).claim());
    EXPECT_TRUE(askedTimes(raised));
}

// No running host answers on the socket. A lock written on another computer
// (another host name, or another machine id under this one's name) is that
// computer's running host's while it was refreshed lately: the start ends,
// told which computer holds the meet, and leaves the lock as it was; once it
// has gone unrefreshed past the take-over age (its host crashed) it is taken
// over. A lock left by a host of this computer that is gone (its process
// number now another program's, or unreadable) is taken over; the lock of a
// host of this computer that still runs stays, and a host that answers
// always wins.
TEST_F(SingleInstanceTest, ALockNoRunningHostAnswersForIsTakenOverOnlyWhenItsHostIsGone)
{
    const QList<QByteArray> written = lockLines();
    ASSERT_GE(written.size(), 4);
    // `sleep` stands for the program that was given the process number since.
    QProcess unrelated;
    unrelated.start(u"sleep"_s, {u"600"_s});
    ASSERT_TRUE(unrelated.waitForStarted(kHangMs));
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    const auto lockOf = [&](const QByteArray& pid, const QByteArray& hostName, const QByteArray& machineID = {}) {
        QList<QByteArray> lines = written;
        lines[0] = pid;
        lines[2] = hostName;
        if (!machineID.isEmpty())
            lines[3] = machineID;
        return lines.join('\n');
    };
    const qint64 takeOverAfter = SingleInstance::kTakeOverAfterMs / 1000;
    struct Case {
        const char* what;
        QByteArray lock;
        bool hostAnswers;
        qint64 age; // seconds since the lock was last written or refreshed
        bool takenOver;
        QString heldBy; // the computer the start is told of
    };
    const Case cases[] = {
        {"another computer's, refreshed lately: its host runs", lockOf(self, "other-laptop"), false,
         takeOverAfter - 1, false, u"other-laptop"_s},
        {"another computer's, refreshed by a clock ahead of this one's", lockOf(self, "other-laptop"), false, -120,
         false, u"other-laptop"_s},
        {"another computer's under this computer's name, refreshed lately", lockOf(self, here, "0123456789abcdef"),
         false, 5, false, QString::fromUtf8(here)},
        {"another computer's, unrefreshed past the take-over age: its host crashed", lockOf(self, "other-laptop"),
         false, takeOverAfter + 1, true, {}},
        {"its process number now another program's", lockOf(QByteArray::number(unrelated.processId()), here), false,
         60, true, {}},
        {"unreadable", "not a lock\n", false, 60, true, {}},
        {"unreadable, but just written: a start making its lock", "", false, 0, false, {}},
        {"a host of this computer that runs but does not answer", lockOf(self, here), false, 60, false, {}},
        {"another host name, but a host answers", lockOf(self, "renamed-laptop"), true, 60, false, {}},
    };
    // File times in whole seconds, as every file system keeps them.
    const QDateTime writtenAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SingleInstance> running;
        std::unique_ptr<QSignalSpy> raised;
        if (c.hostAnswers) {
            running = std::make_unique<SingleInstance>(lockPath());
            ASSERT_TRUE(patient(*running).claim());
            raised = std::make_unique<QSignalSpy>(running.get(), &SingleInstance::raiseRequested);
        }
        ASSERT_TRUE(writeLock(c.lock, writtenAt));

        auto start = std::make_unique<SingleInstance>(lockPath());
        patient(*start);
        LogCapture log;
        {
            HeldNow now(writtenAt.addSecs(c.age));
            EXPECT_EQ(start->claim(), c.takenOver);
        }
        EXPECT_EQ(start->askedRunningHost(), c.hostAnswers);
        EXPECT_EQ(start->otherComputer(), c.heldBy);
        if (c.takenOver) {
            // The lock is this start's now, and later starts reach it.
            QFile mine(lockPath());
            ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
            EXPECT_EQ(mine.readLine().trimmed(), self);
            QSignalSpy asked(start.get(), &SingleInstance::raiseRequested);
            SingleInstance later(lockPath());
            EXPECT_FALSE(patient(later).claim());
            EXPECT_TRUE(askedTimes(asked));
        } else {
            // Left as it was.
            QFile lock(lockPath());
            ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
            EXPECT_EQ(lock.readAll(), c.lock);
            EXPECT_EQ(modifiedAt(lockPath()), writtenAt);
        }
        if (!c.heldBy.isEmpty()) {
            EXPECT_TRUE(log.contains(u"🔒 Single-instance lock held by Corvexa Host on the computer "_s + c.heldBy));
        }
        if (raised) {
            EXPECT_TRUE(askedTimes(*raised));
        }
        start.reset();
        running.reset();
        QFile::remove(lockPath());
    }
    unrelated.kill();
    unrelated.waitForFinished(10000);
}

// The running host refreshes its lock every interval, as long as the lock is
// its own: one that another computer's start has taken over meanwhile (this
// computer asleep past the take-over age) is left as that start wrote it.
TEST_F(SingleInstanceTest, TheRunningHostRefreshesItsLockWhileItIsItsOwn)
{
    const QList<QByteArray> written = lockLines();
    ASSERT_GE(written.size(), 4);
    auto host = std::make_unique<SingleInstance>(lockPath(), 5);
    ASSERT_TRUE(host->claim());
    const QDateTime longAgo = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
    {
        QFile lock(lockPath());
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lock.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(modifiedAt(lockPath()), longAgo);
    EXPECT_TRUE(waitUntil([&] { return modifiedAt(lockPath()) > longAgo.addSecs(1800); }));

    LogCapture log;
    QList<QByteArray> theirs = written;
    theirs[2] = "other-laptop";
    ASSERT_TRUE(writeLock(theirs.join('\n'), longAgo));
    EXPECT_TRUE(waitUntil([&] {
        return log.contains(u"⚠️ Single-instance lock is no longer this host's, not refreshed: other-laptop"_s);
    }));
    EXPECT_FALSE(host->refreshLock());
    EXPECT_EQ(modifiedAt(lockPath()), longAgo);
    EXPECT_EQ(log.count(u"⚠️ Single-instance lock is no longer this host's"_s), 1);

    // Quitting leaves the other computer's lock where it is.
    host.reset();
    QFile lock(lockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll(), theirs.join('\n'));
}

TEST_F(SingleInstanceTest, TheHostAnswersOnlyTheRaiseRequest)
{
    SingleInstance host(lockPath());
    ASSERT_TRUE(patient(host).claim());
    QSignalSpy raised(&host, &SingleInstance::raiseRequested);
    struct Case {
        const char* name;
        QByteArray sent;
        QString logged;
    };
    const QList<Case> cases{
        {"an unknown request", "quit\n", u"⚠️ Unknown request from another start ignored"_s},
        {"a raise request with more after it", "raise now\n", u"⚠️ Unknown request from another start ignored"_s},
        {"a request without an end, over the bound", QByteArray(SingleInstance::kMaxRequest + 1, 'r'),
         u"⚠️ Over-long request from another start refused"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QLocalSocket client;
        client.connectToServer(SingleInstance::serverNameFor(lockPath()));
        ASSERT_TRUE(client.waitForConnected(kHangMs));
        client.write(c.sent);
        ASSERT_TRUE(client.waitForBytesWritten(kHangMs));
        // The host ends the connection after one request.
        EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(raised.count(), 0);
    }
}

// The running host gives up on a connection that sends nothing; a request
// a start sent in time counts however late the host's loop comes to it (on
// a busy computer the host's timer may run before its socket is read).
TEST_F(SingleInstanceTest, ARequestSentInTimeCountsHoweverLateTheHostsLoopComesToIt)
{
    SingleInstance host(lockPath());
    host.setRequestTimes(kPatientMs, 0); // gives up at its loop's next turn
    ASSERT_TRUE(host.claim());
    QSignalSpy raised(&host, &SingleInstance::raiseRequested);

    for (int start = 1; start <= 20; ++start) {
        SCOPED_TRACE(start);
        SingleInstance later(lockPath());
        // Sent before the host's loop has turned once.
        EXPECT_FALSE(patient(later).claim());
        EXPECT_TRUE(later.askedRunningHost());
        EXPECT_TRUE(askedTimes(raised, start));
    }

    // A connection that sends nothing is closed.
    LogCapture log;
    QLocalSocket silent;
    silent.connectToServer(SingleInstance::serverNameFor(lockPath()));
    ASSERT_TRUE(silent.waitForConnected(kHangMs));
    EXPECT_TRUE(waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(raised.count(), 20);
    EXPECT_FALSE(log.contains(u"request from another start"_s));
}

TEST(SingleInstanceMessage, TheLaterStartSaysTheHostIsRunning)
{
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked);
        ScriptedDialogs dialogs;
        LogCapture log;
        tellHostAlreadyRunning(dialogs, asked);
        EXPECT_TRUE(log.contains(u"⚠️ Corvexa Host is already running for this user"_s));
        const auto shown = dialogs.requestsOf(ScriptedDialogs::Kind::inform);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0).title, u"Corvexa Host Is Already Running"_s);
        EXPECT_TRUE(shown.at(0).text.contains(u"without changing anything"_s));
        EXPECT_EQ(shown.at(0).text.contains(u"asked to come to the front"_s), asked);
    }

    // Held on another computer: the start names it.
    ScriptedDialogs dialogs;
    LogCapture log;
    tellHostAlreadyRunning(dialogs, false, u"scoring-desk"_s);
    EXPECT_TRUE(log.contains(u"⚠️ Corvexa Host is running on the computer scoring-desk with this data folder"_s));
    const auto shown = dialogs.requestsOf(ScriptedDialogs::Kind::inform);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).title, u"Corvexa Host Is Running on Another Computer"_s);
    EXPECT_TRUE(shown.at(0).text.contains(u"on the computer “scoring-desk”"_s));
    EXPECT_TRUE(shown.at(0).text.contains(u"without changing anything"_s));
}
