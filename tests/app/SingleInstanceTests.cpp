// One running host per user's folders: the lock a start takes, what a later
// start finds and asks, a lock left by a killed host, what the running host
// accepts on its socket, and what a later start tells the user.

#include <gtest/gtest.h>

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
#include "model/Log.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString lockPath() const { return folder_.filePath(u"corvexa-host.lock"_s); }

    // The identifier of a process that has ended.
    static qint64 endedProcessID()
    {
        QProcess shell;
        shell.start(u"/bin/sh"_s, {u"-c"_s, u"echo $$"_s});
        if (!shell.waitForFinished(10000))
            return -1;
        return shell.readAllStandardOutput().trimmed().toLongLong();
    }

    QTemporaryDir folder_;
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartFindsTheHostRunningAndAsksItToRaise)
{
    auto first = std::make_unique<SingleInstance>(lockPath());
    ASSERT_TRUE(first->claim());
    QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);

    LogCapture log;
    SingleInstance second(lockPath());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.askedRunningHost());
    ASSERT_TRUE(raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);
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
    ASSERT_TRUE(restarted.claim());
    // It listens where the killed host did: a later start reaches it.
    QSignalSpy raised(&restarted, &SingleInstance::raiseRequested);
    SingleInstance later(lockPath());
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(raised.wait(5000));
}

// No running host answers on the socket: a lock that a host that is gone
// left is taken over (written under another host name, naming a process
// that now runs another program, or unreadable); the lock of a host of this
// computer that still runs stays, and a host that answers always wins.
TEST_F(SingleInstanceTest, ALockNoRunningHostAnswersForIsTakenOverOnlyWhenItsHostIsGone)
{
    // The lock's lines as a host writes them: its process, program, host name, ...
    QList<QByteArray> written;
    {
        QLockFile probe(folder_.filePath(u"probe.lock"_s));
        ASSERT_TRUE(probe.tryLock(0));
        QFile file(probe.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        written = file.readAll().split('\n');
        ASSERT_GE(written.size(), 3);
    }
    // `sleep` stands for the program that was given the process number since.
    QProcess unrelated;
    unrelated.start(u"sleep"_s, {u"600"_s});
    ASSERT_TRUE(unrelated.waitForStarted(10000));
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    const auto lockOf = [&](const QByteArray& pid, const QByteArray& hostName) {
        QList<QByteArray> lines = written;
        lines[0] = pid;
        lines[2] = hostName;
        return lines.join('\n');
    };
    struct Case {
        const char* what;
        QByteArray lock;
        bool hostAnswers;
        bool takenOver;
    };
    const Case cases[] = {
        {"written under another host name", lockOf(self, "renamed-laptop"), false, true},
        {"its process number now another program's", lockOf(QByteArray::number(unrelated.processId()), here), false, true},
        {"unreadable", "not a lock\n", false, true},
        {"unreadable, but just written: a start making its lock", "", false, false},
        {"a host of this computer that runs but does not answer", lockOf(self, here), false, false},
        {"another host name, but a host answers", lockOf(self, "renamed-laptop"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SingleInstance> running;
        std::unique_ptr<QSignalSpy> raised;
        if (c.hostAnswers) {
            running = std::make_unique<SingleInstance>(lockPath());
            ASSERT_TRUE(running->claim());
            raised = std::make_unique<QSignalSpy>(running.get(), &SingleInstance::raiseRequested);
        }
        QFile lock(lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(c.lock);
        ASSERT_TRUE(lock.flush());
        // Written a while ago, as a lock left behind is.
        if (!c.lock.isEmpty()) {
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
        }
        lock.close();

        auto start = std::make_unique<SingleInstance>(lockPath());
        EXPECT_EQ(start->claim(), c.takenOver);
        EXPECT_EQ(start->askedRunningHost(), c.hostAnswers);
        if (c.takenOver) {
            // The lock is this start's now, and later starts reach it.
            QFile mine(lockPath());
            ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
            EXPECT_EQ(mine.readLine().trimmed(), self);
            QSignalSpy asked(start.get(), &SingleInstance::raiseRequested);
            SingleInstance later(lockPath());
            EXPECT_FALSE(later.claim());
            EXPECT_TRUE(asked.wait(5000));
        } else {
            EXPECT_EQ(QFile(lockPath()).size(), qint64(c.lock.size())); // left as it was
        }
        if (raised) {
            EXPECT_TRUE(raised->count() == 1 || raised->wait(5000));
        }
        start.reset();
        running.reset();
        QFile::remove(lockPath());
    }
    unrelated.kill();
    unrelated.waitForFinished(10000);
}

TEST_F(SingleInstanceTest, TheHostAnswersOnlyTheRaiseRequest)
{
    SingleInstance host(lockPath());
    ASSERT_TRUE(host.claim());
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
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(c.sent);
        ASSERT_TRUE(client.waitForBytesWritten(5000));
        // The host ends the connection after one request.
        EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(raised.count(), 0);
    }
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
}
