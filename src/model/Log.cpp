#include "model/Log.h"

#include <QMutex>

#include <condition_variable>
#include <cstdio>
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
// many were left out once the output takes lines again. At exit whatever
// waits is written before the process ends, and lines logged later are
// written at once.
class LogWriter {
public:
    static constexpr qsizetype kMaxPending = 8 * 1024 * 1024;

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
        if (finished_) {
            lock.unlock();
            write(bytes);
            return;
        }
        if (pending_.size() + bytes.size() > kMaxPending) {
            ++dropped_;
            return;
        }
        pending_ += bytes;
        wake_.notify_one();
    }

    // Until everything logged so far is written (tests, and the end).
    void flush()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return finished_ || (pending_.isEmpty() && dropped_ == 0 && !writing_); });
    }

private:
    LogWriter()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return finished_ || !pending_.isEmpty() || dropped_ > 0; });
            if (finished_)
                return;
            QByteArray batch = takeBatch();
            writing_ = true;
            lock.unlock();
            write(batch);
            lock.lock();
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

    void finish()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !writing_; });
        const QByteArray rest = takeBatch();
        finished_ = true;
        wake_.notify_all();
        idle_.notify_all();
        lock.unlock();
        write(rest);
    }

    static void write(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return;
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    QByteArray pending_;
    qint64 dropped_ = 0;
    bool writing_ = false;
    bool finished_ = false;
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
