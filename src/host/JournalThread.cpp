/*
 * Runs the score journal's file work on a thread of its own, so that callers don't wait for the
 * disk. Appends, cuts and removals enter one queue and run in the order given; neighbouring
 * appends share a write. The worker keeps in ends_ where each append ended, which turns a cut by
 * append number into a file offset. Outcomes travel back through receiver_ and run on the thread
 * that built this object, or in finish().
 */
#include "host/JournalThread.h"

#include <QFile>
#include <QThread>

#include "model/Log.h"

namespace corvexa {

JournalThread::JournalThread()
    : receiver_(std::make_unique<QObject>())
{
    thread_ = QThread::create([this] { run(); });
    thread_->setObjectName(QStringLiteral("score journal"));
    thread_->start();
}

// Jobs still queued are run before the thread ends, but outcomes not yet delivered are dropped
// with receiver_; call finish() first where they matter.
JournalThread::~JournalThread()
{
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_->wait();
    delete thread_;
}

// Returns the number to hand to cutThrough() later. lastAppend_ is counted outside the lock, so
// appends must come from one thread.
quint64 JournalThread::append(QList<JournalRecord> records, std::function<void(std::optional<QString>)> done)
{
    Job job;
    job.kind = Job::Kind::append;
    job.number = ++lastAppend_;
    job.records = std::move(records);
    job.appended = std::move(done);
    enqueue(std::move(job));
    return lastAppend_;
}

void JournalThread::cutThrough(quint64 number, std::function<void(bool)> done)
{
    Job job;
    job.kind = Job::Kind::cut;
    job.number = number;
    job.cut = std::move(done);
    enqueue(std::move(job));
}

void JournalThread::remove(const QString& aside)
{
    Job job;
    job.kind = Job::Kind::remove;
    job.aside = aside;
    enqueue(std::move(job));
}

void JournalThread::enqueue(Job job)
{
    {
        const std::lock_guard guard(lock_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// Blocks until the queue is drained, then runs the outcomes on the calling thread; the delivery
// already posted then finds nothing left. Called from the worker itself, it would wait forever.
void JournalThread::finish()
{
    {
        std::unique_lock guard(lock_);
        idle_.wait(guard, [this] { return queue_.empty() && !running_; });
    }
    deliver();
}

void JournalThread::run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) // stopping, with nothing left to run
            return;
        std::vector<Job> jobs;
        jobs.push_back(std::move(queue_.front()));
        queue_.pop_front();
        // The appends that waited behind the last write go in one; a cut or
        // a removal after them waits for its turn.
        if (jobs.front().kind == Job::Kind::append)
            while (!queue_.empty() && queue_.front().kind == Job::Kind::append) {
                jobs.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        // These jobs have left the queue but aren't done; without the flag finish() would return
        // too early.
        running_ = true;
        guard.unlock();
        if (jobs.front().kind == Job::Kind::append)
            runAppends(jobs);
        else
            runJob(jobs.front());
        guard.lock();
        running_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
}

// With ends at 100 and 250, an append starting at 100 drops the 250 and keeps the 100.
void JournalThread::noteEnd(quint64 number, qint64 start, qint64 end)
{
    // A file cut short behind this thread's back (emptied or removed) no
    // longer holds what earlier appends wrote past where this one began.
    while (!ends_->empty() && ends_->back().offset > start)
        ends_->pop_back();
    ends_->push_back({number, end});
}

void JournalThread::runAppends(std::vector<Job>& jobs)
{
    // What the file held before the first job counts as append 0, so the first successful cut
    // takes it too.
    if (!ends_)
        ends_ = std::deque<End>{{0, journal_.position()}};
    // Each append's records, encoded one after another; one that cannot be
    // encoded fails alone and writes nothing.
    struct Part {
        qsizetype begin = 0;
        qsizetype end = 0;
        std::optional<QString> error;
    };
    std::vector<Part> parts(jobs.size());
    QByteArray bytes;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Part& part = parts[i];
        part.begin = bytes.size();
        try {
            // Encoded apart first, so a throw halfway leaves no partial records in the shared
            // block.
            QByteArray own;
            for (const JournalRecord& record : std::as_const(jobs[i].records))
                own += encodeJournalRecord(record);
            bytes += own;
        } catch (const std::exception& e) {
            part.error = QString::fromUtf8(e.what());
        }
        part.end = bytes.size();
    }
    qint64 start = 0;
    const std::optional<QString> error = journal_.appendEncoded(bytes, &start);
    QList<std::function<void()>> outcomes;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Job& job = jobs[i];
        const Part& part = parts[i];
        // A failed write fails every append in the block; an encoding error of its own takes
        // precedence.
        std::optional<QString> own = part.error ? part.error : error;
        if (!own)
            noteEnd(job.number, start + part.begin, start + part.end);
        if (job.appended)
            outcomes.push_back([done = std::move(job.appended), own = std::move(own)] { done(own); });
    }
    post(std::move(outcomes));
}

void JournalThread::runJob(Job& job)
{
    if (!ends_)
        ends_ = std::deque<End>{{0, journal_.position()}};
    std::function<void()> outcome;
    switch (job.kind) {
    case Job::Kind::append: {
        std::vector<Job> one;
        one.push_back(std::move(job));
        runAppends(one);
        return;
    }
    case Job::Kind::cut: {
        // The end of the last append the snapshot holds (a failed append
        // wrote nothing: an earlier one's end stands for it).
        std::optional<qint64> position;
        // With ends 3 at 100, 4 at 250 and 5 at 400, a cut through 4 cuts to 250 and leaves 5
        // ending at 150.
        while (!ends_->empty() && ends_->front().number <= job.number) {
            position = ends_->front().offset;
            ends_->pop_front();
        }
        bool cut = true;
        // No end this old means nothing to cut, which is reported as success.
        if (position) {
            cut = journal_.cutTo(*position);
            if (cut) {
                // What stays moved to the start of the file.
                for (End& end : *ends_)
                    end.offset = std::max<qint64>(0, end.offset - *position);
            } else {
                // Nothing was cut: the next cut takes these records too.
                ends_->push_front({job.number, *position});
            }
        }
        if (job.cut)
            outcome = [done = std::move(job.cut), cut] { done(cut); };
        break;
    }
    case Job::Kind::remove:
        if (!job.aside.isEmpty())
            QFile::rename(MeetJournal::journalURL(), job.aside);
        journal_.remove();
        // Offsets start from zero again; later cuts must not use ends of the removed file.
        ends_ = std::deque<End>{{0, 0}};
        break;
    }
    if (outcome)
        post({std::move(outcome)});
}

void JournalThread::post(QList<std::function<void()>> outcomes)
{
    if (outcomes.isEmpty())
        return;
    // Only the post that finds the list empty queues a delivery; that one takes along whatever is
    // added before it runs.
    bool first = false;
    {
        const std::lock_guard guard(lock_);
        first = outcomes_.isEmpty();
        outcomes_.append(std::move(outcomes));
    }
    if (first)
        QMetaObject::invokeMethod(receiver_.get(), [this] { deliver(); }, Qt::QueuedConnection);
}

void JournalThread::deliver()
{
    QList<std::function<void()>> outcomes;
    {
        const std::lock_guard guard(lock_);
        // Taken out under the lock but run after it, so an outcome may itself append or cut
        // without deadlock.
        outcomes = std::exchange(outcomes_, {});
    }
    for (const auto& outcome : std::as_const(outcomes))
        outcome();
}

} // namespace corvexa
