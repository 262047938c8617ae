#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <chrono>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "model/Log.h"

using namespace corvexa;

namespace {

// Standard output turned to a pipe that the test reads when it chooses.
class PipedStdout {
public:
    PipedStdout()
    {
        std::fflush(stdout);
        flushLog();
        ok_ = ::pipe(fds_) == 0;
        saved_ = ::dup(STDOUT_FILENO);
        ok_ = ok_ && saved_ >= 0 && ::dup2(fds_[1], STDOUT_FILENO) >= 0;
        ::fcntl(fds_[0], F_SETFL, ::fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
    }
    ~PipedStdout()
    {
        drainUntil("\n", 0);
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    bool ok() const { return ok_; }
    // Reads what the output holds until `text` has come or `ms` have passed.
    bool drainUntil(const QByteArray& text, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fds_[0], buffer, sizeof buffer);
            if (n > 0)
                read_.append(buffer, n);
            if (read_.contains(text))
                return true;
            if (clock.elapsed() >= ms)
                return false;
            if (n <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const QByteArray& read() const { return read_; }

private:
    int fds_[2] = {-1, -1};
    int saved_ = -1;
    bool ok_ = false;
    QByteArray read_;
};

} // namespace

// A terminal that stops reading never holds the thread that logs: the lines
// wait, up to a bound, and those past it are counted in one line once the
// output reads again. What is written keeps its order.
TEST(Log, ALineNeverWaitsForTheOutput)
{
    PipedStdout out;
    ASSERT_TRUE(out.ok());
    // About 20 MB: past all that may wait at once (the pipe's 64 KiB, the
    // lines being written and those queued behind them, 8 MiB each at most),
    // however the writing thread's turns fall, so some are always left out.
    constexpr int kLines = 100000;
    const QString text(200, u'x');
    std::atomic<int> logged = 0;
    auto logging = std::async(std::launch::async, [&] {
        for (int i = 0; i < kLines; ++i) {
            logLine(text + u' ' + QString::number(i));
            ++logged;
        }
    });
    // Nobody reads the pipe meanwhile (it holds 64 KiB): a logger that waited
    // for the output would wait for good, so the deadline only ends a wait
    // that never ends; it is no measure of speed.
    const bool returned = logging.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "logging waited for the output after " << logged.load() << " lines";

    // Read again, the output gets what waited, the count, then a later line
    // (logged once the count is out, so that it finds room).
    ASSERT_TRUE(out.drainUntil("log lines were not written: the output did not keep up\n", 30000));
    logging.wait();
    logLine(QStringLiteral("the end"));
    ASSERT_TRUE(out.drainUntil("the end\n", 30000));
    const QList<QByteArray> lines = out.read().split('\n');
    int written = 0;
    qint64 notWritten = 0;
    int last = -1;
    bool inOrder = true;
    for (const QByteArray& line : lines) {
        if (line.startsWith("⚠️ ")) {
            notWritten += line.mid(int(qstrlen("⚠️ "))).split(' ').first().toLongLong();
        } else if (line.startsWith(text.toUtf8())) {
            const int n = line.mid(text.size() + 1).toInt();
            inOrder = inOrder && n > last;
            last = n;
            ++written;
        }
    }
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(lines.first().endsWith(" 0"));
    EXPECT_GT(written, 30000);
    EXPECT_GT(notWritten, 0);
    EXPECT_EQ(written + notWritten, kLines);
}

namespace {

// Everything a pipe holds once its writers are gone.
QByteArray readToEnd(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

} // namespace

// The application ends with its standard output on a pipe that nobody reads
// and far more lines than the pipe holds still to be written: the exit does
// not wait for them for ever. The lines that reached the pipe are whole and
// in order, and the last line on standard error counts the others.
TEST(Log, TheExitDoesNotWaitForAnOutputNobodyReads)
{
    constexpr int kLines = 20000; // about 4 MB, within what may wait
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    const std::string program = CORVEXA_LOG_EXIT_CHILD;
    const std::string count = std::to_string(kLines);
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(count.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ASSERT_EQ(spawned, 0);

    // Nobody reads either pipe until the child has ended.
    int status = 0;
    bool ended = false;
    for (QDeadlineTimer deadline(120000); !ended && !deadline.hasExpired();) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    const QByteArray written = readToEnd(out[0]);
    const QByteArray told = readToEnd(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    ASSERT_TRUE(ended) << "the exit waited for the output";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const QRegularExpression last(
        QStringLiteral("^⚠️ (\\d+) log lines were not written: the output was not read when the application ended\n$"));
    const QRegularExpressionMatch match = last.match(QString::fromUtf8(told));
    ASSERT_TRUE(match.hasMatch()) << told.constData();
    const qint64 left = match.captured(1).toLongLong();
    // The whole lines that reached the pipe, from the first on and in order;
    // a line cut short at the end counts as left.
    QList<QByteArray> lines = written.split('\n');
    lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines.at(i), QByteArray(200, 'x') + ' ' + QByteArray::number(i));
    EXPECT_GT(left, 0);
    EXPECT_GT(lines.size(), 0);
    EXPECT_EQ(lines.size() + left, kLines);
}
