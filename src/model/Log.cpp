#include "model/Log.h"

#include <QMutex>

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace corvexa {

namespace {

QMutex logMutex;
int captureDepth = 0;
QStringList& captured()
{
    static QStringList lines;
    return lines;
}

// Writes the lines to standard output on a thread of its own, so that a
// terminal or pipe that reads slowly never holds the thread that logs (the
// event loop). Lines keep their order. What waits is bounded: past
// kMaxPending bytes the lines are counted, not kept, and one line says how
// many were left out once the output takes lines again. The end of the
// application waits for what waits to be written, and a line logged after
// that for itself, but kExitWait at most: an output that nobody reads never
// holds the exit. Then the lines not written are left, and one last line on
// standard error (when it takes one at once) says how many.
//
// The writer writes to the file descriptor, not through the C library's
// buffered stream, so that the exit's flush of that stream never finds log
// text to write.
class LogWriter {
public:
    static constexpr qsizetype kMaxPending = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kExitWait{2000};

    static LogWriter& instance()
    {
        // Never destroyed: lines may still come from other objects' destructors.
        static LogWriter* writer = [] {
            auto* w = new LogWriter;
            std::atexit([] { instance().finish(); });
            return w;
        }();
        return *writer;
    }

    void add(const QByteArray& bytes)
    {
        std::unique_lock lock(mutex_);
        // The output took nothing for the whole wait at the end: nothing more goes.
        if (abandoned_)
            return;
        if (pending_.size() + bytes.size() > kMaxPending) {
            ++dropped_;
            return;
        }
        pending_ += bytes;
        wake_.notify_one();
        if (finished_)
            waitWritten(lock);
    }

    // Until everything logged so far is written (tests), or left at the end.
    void flush()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return abandoned_ || isIdle(); });
    }

private:
    LogWriter()
    {
        std::thread([this] { run(); }).detach();
    }

    bool isIdle() const { return pending_.isEmpty() && dropped_ == 0 && !writing_; }

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !pending_.isEmpty() || dropped_ > 0; });
            inFlight_ = takeBatch();
            inFlightWritten_ = 0;
            writing_ = true;
            while (inFlightWritten_ < inFlight_.size()) {
                // Only this thread changes the batch: it is read unlocked. A
                // piece at a time, each no longer than a pipe takes whole, so
                // that what was written is known while a write waits.
                const char* from = inFlight_.constData() + inFlightWritten_;
                const std::size_t size = std::min<std::size_t>(PIPE_BUF, std::size_t(inFlight_.size() - inFlightWritten_));
                lock.unlock();
                const ssize_t n = ::write(STDOUT_FILENO, from, size);
                const int error = errno;
                lock.lock();
                if (n < 0 && error == EINTR)
                    continue;
                if (n <= 0)
                    break; // the output is gone: the batch with it
                inFlightWritten_ += n;
            }
            inFlight_.clear();
            inFlightWritten_ = 0;
            writing_ = false;
            idle_.notify_all();
        }
    }

    // What waits, after the count of what was left out (mutex held).
    QByteArray takeBatch()
    {
        QByteArray batch;
        if (dropped_ > 0) {
            batch = QStringLiteral("⚠️ %1 log lines were not written: the output did not keep up\n")
                        .arg(dropped_)
                        .toUtf8();
            dropped_ = 0;
        }
        batch += std::exchange(pending_, {});
        return batch;
    }

    // Waits, kExitWait at most, until what waits is written (mutex held).
    // Past that the output counts as not read: what is not written yet is
    // left and counted.
    void waitWritten(std::unique_lock<std::mutex>& lock)
    {
        if (idle_.wait_for(lock, kExitWait, [this] { return isIdle(); }))
            return;
        abandoned_ = true;
        const qint64 left = dropped_ + pending_.count('\n') + inFlight_.mid(inFlightWritten_).count('\n');
        pending_.clear();
        dropped_ = 0;
        idle_.notify_all();
        lock.unlock();
        tellLeft(left);
        lock.lock();
    }

    void finish()
    {
        std::unique_lock lock(mutex_);
        finished_ = true;
        waitWritten(lock);
    }

    // One line on standard error, when it takes it without waiting.
    static void tellLeft(qint64 lines)
    {
        const QByteArray line = QStringLiteral("⚠️ %1 log lines were not written: the output was not read when the "
                                               "application ended\n")
                                    .arg(lines)
                                    .toUtf8();
        pollfd fd{STDERR_FILENO, POLLOUT, 0};
        if (::poll(&fd, 1, 0) == 1 && (fd.revents & POLLOUT) != 0) {
            // Shorter than PIPE_BUF: a pipe that is ready takes it whole.
            const ssize_t n = ::write(STDERR_FILENO, line.constData(), std::size_t(line.size()));
            Q_UNUSED(n);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    QByteArray pending_;
    // The batch being written, and how much of it is.
    QByteArray inFlight_;
    qsizetype inFlightWritten_ = 0;
    qint64 dropped_ = 0;
    bool writing_ = false;
    bool finished_ = false;
    bool abandoned_ = false;
};

} // namespace

void logLine(const QString& line)
{
    LogWriter::instance().add(line.toUtf8() + '\n');
    QMutexLocker lock(&logMutex);
    if (captureDepth > 0)
        captured().push_back(line);
}

void flushLog()
{
    LogWriter::instance().flush();
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&logMutex);
    if (captureDepth++ == 0)
        captured().clear();
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&logMutex);
    if (--captureDepth == 0)
        captured().clear();
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&logMutex);
    return captured();
}

QStringList LogCapture::matching(const QString& text) const
{
    QStringList out;
    for (const auto& line : lines())
        if (line.contains(text))
            out.push_back(line);
    return out;
}

void LogCapture::clear()
{
    QMutexLocker lock(&logMutex);
    captured().clear();
}

} // namespace corvexa
