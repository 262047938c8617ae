#pragma once
// One worker thread for the whole-meet work that must not hold the event
// loop: encoding and writing a project or the public results document,
// reading and decoding a project, writing long runs of log lines, writing
// the judge devices' pairings. The main
// thread hands over the state as it stands (implicitly shared lists, a cheap
// copy); the work touches nothing else, and its result comes back on the
// main thread, to the owner object, one event-loop turn after the work
// ends. Jobs run one at a time, in the order they were given.
//
// The owner holds this worker as a member, so it outlives every job: the
// destructor drops the jobs that have not started, waits for the one under
// way and drops its result.

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace corvexa {

class BackgroundWork {
public:
    // A worker whose thread stays between jobs keeps its memory warm for
    // the next one; otherwise the thread goes after a while without work.
    enum class Thread { expires, stays };
    explicit BackgroundWork(QObject* owner, Thread thread = Thread::expires);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs `work` on the worker, then `done` with its result on the
    // owner's thread.
    template <class Result>
    void run(std::function<Result()> work, std::function<void(Result)> done)
    {
        post([owner = owner_, work = std::move(work), done = std::move(done)](const Stopping& stopping) {
            auto result = std::make_shared<Result>(work());
            if (*stopping)
                return;
            QMetaObject::invokeMethod(
                owner, [done, result] { done(std::move(*result)); }, Qt::QueuedConnection);
        });
    }
    // Runs `work` on the worker; nothing comes back.
    void run(std::function<void()> work);
    // Runs `work` on the worker, then `done` on the owner's thread.
    void run(std::function<void()> work, std::function<void()> done);

    // Waits until every job given so far has ended (tests, and the end of
    // the application). The thread stays as it was asked to.
    void waitForDone();

private:
    using Stopping = std::shared_ptr<std::atomic<bool>>;
    void post(std::function<void(const Stopping& stopping)> job);
    QObject* owner_;
    QThreadPool pool_;
    Stopping stopping_;
    // The jobs given and not ended yet. The pool's own wait would send its
    // thread away.
    struct Pending {
        std::mutex lock;
        std::condition_variable ended;
        int count = 0;
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

} // namespace corvexa
