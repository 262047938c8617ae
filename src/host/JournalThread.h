#pragma once
// The score journal's own thread. Every operation on the journal file runs
// there, one after another in the order they were asked for: appends (each
// synced before it counts), cuts after a written snapshot, and the removal
// or moving aside of the file. The main thread never waits for the disk:
// it asks and goes on, and hears of each outcome on its next turn of the
// event loop.
//
// Appends that wait while a write and sync run share the next one (group
// commit): however many a busy device asks for meanwhile, an append waits
// for at most the sync under way and its own. Each is still heard of only
// once its records are synced, in the order they were asked for.
//
// Appends are numbered. A snapshot taken on the main thread holds every
// change appended (or asked to be) before it, so its cut names the number of
// the last append asked for then: the records of that append and of every
// earlier one go, whether or not they had reached the disk when the snapshot
// was taken, and the records appended after it stay.
//
// Outcomes are delivered on the thread that made this object, through its
// event loop; `finish` waits for every operation asked so far and delivers
// their outcomes at once (the end of the application, tests).

#include <QList>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/MeetJournal.h"

class QThread;

namespace corvexa {

class JournalThread {
public:
    JournalThread();
    // Runs what was asked (nobody hears of it any more), then stops.
    ~JournalThread();
    JournalThread(const JournalThread&) = delete;
    JournalThread& operator=(const JournalThread&) = delete;

    // Appends the records and syncs them (one write and one sync, shared
    // with the other appends waiting then); `done` hears the error, or
    // nothing once they are on disk. The append's number.
    quint64 append(QList<JournalRecord> records, std::function<void(std::optional<QString> error)> done);
    // The number of the last append asked for (0 before any).
    quint64 lastAppend() const { return lastAppend_; }
    // Removes the records of the appends up to `number` and of the file as it
    // stood before the first append (they are held by a durable snapshot),
    // keeping the later ones; `done` hears whether the journal was cut.
    void cutThrough(quint64 number, std::function<void(bool cut)> done);
    // Removes the file, or moves it to `aside` when that is given.
    void remove(const QString& aside = {});
    // Waits until everything asked so far has run, and delivers its outcomes.
    void finish();

private:
    struct Job {
        enum class Kind { append, cut, remove } kind = Kind::append;
        quint64 number = 0;
        QList<JournalRecord> records;
        QString aside;
        std::function<void(std::optional<QString>)> appended;
        std::function<void(bool)> cut;
    };
    void enqueue(Job job);
    void run();
    void runJob(Job& job);
    // Appends that waited one after another: one write, one sync.
    void runAppends(std::vector<Job>& jobs);
    void post(QList<std::function<void()>> outcomes);
    void deliver();

    // Main thread only.
    quint64 lastAppend_ = 0;
    // Receives the outcomes; pending deliveries go with it.
    std::unique_ptr<QObject> receiver_;

    // Shared, under the lock.
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool running_ = false; // a job taken from the queue is running
    bool stopping_ = false;
    QList<std::function<void()>> outcomes_;

    // The journal thread's alone.
    MeetJournal journal_;
    // Where each append's records end in the file, oldest first; the first
    // entry (number 0) is the file as it stood when the thread first used it.
    struct End {
        quint64 number = 0;
        qint64 offset = 0;
    };
    std::optional<std::deque<End>> ends_;
    void noteEnd(quint64 number, qint64 start, qint64 end);

    QThread* thread_ = nullptr;
};

} // namespace corvexa
