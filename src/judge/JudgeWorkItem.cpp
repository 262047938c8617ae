/*
 * A single-shot timer owned by the item calls the function, so destroying the item ends the wait.
 */
#include "judge/JudgeWorkItem.h"

namespace corvexa {

JudgeWorkItem::JudgeWorkItem(int delayMs, std::function<void()> work, QObject* parent)
    : QObject(parent)
    , work_(std::move(work))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (work_)
            work_();
    });
    timer_.start(delayMs);
}

void JudgeWorkItem::cancel()
{
    // Set even if the work already ran.
    cancelled_ = true;
    timer_.stop();
}

} // namespace corvexa
