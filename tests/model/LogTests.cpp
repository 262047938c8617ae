#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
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
