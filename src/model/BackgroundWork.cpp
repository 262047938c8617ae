#include "model/BackgroundWork.h"

#include <QRunnable>

namespace corvexa {

BackgroundWork::BackgroundWork(QObject* owner, Thread thread)
    : owner_(owner)
    , stopping_(std::make_shared<std::atomic<bool>>(false))
{
    pool_.setMaxThreadCount(1);
    // The thread stays for the next job a while, then goes; or for good.
    pool_.setExpiryTimeout(thread == Thread::stays ? -1 : 30000);
}

BackgroundWork::~BackgroundWork()
{
    // The results of the jobs still under way have no one to go to.
    *stopping_ = true;
    pool_.clear();
    pool_.waitForDone();
}

void BackgroundWork::post(std::function<void(const Stopping& stopping)> job)
{
    {
        const std::lock_guard guard(pending_->lock);
        ++pending_->count;
    }
    pool_.start([job = std::move(job), stopping = stopping_, pending = pending_] {
        job(stopping);
        const std::lock_guard guard(pending->lock);
        if (--pending->count == 0)
            pending->ended.notify_all();
    });
}

void BackgroundWork::run(std::function<void()> work)
{
    post([work = std::move(work)](const Stopping&) { work(); });
}

void BackgroundWork::run(std::function<void()> work, std::function<void()> done)
{
    post([owner = owner_, work = std::move(work), done = std::move(done)](const Stopping& stopping) {
        work();
        if (!*stopping)
            QMetaObject::invokeMethod(owner, done, Qt::QueuedConnection);
    });
}

void BackgroundWork::waitForDone()
{
    std::unique_lock guard(pending_->lock);
    pending_->ended.wait(guard, [this] { return pending_->count == 0; });
}

} // namespace corvexa
