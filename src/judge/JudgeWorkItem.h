#pragma once
// A piece of work scheduled on the main thread after a delay, which can be
// cancelled until it runs. Released before it runs, it never runs.

#include <QObject>
#include <QTimer>

#include <functional>

namespace corvexa {

class JudgeWorkItem : public QObject {
    Q_OBJECT
public:
    // Schedules `work` to run once, `delayMs` from now.
    JudgeWorkItem(int delayMs, std::function<void()> work, QObject* parent = nullptr);

    void cancel();
    bool isCancelled() const { return cancelled_; }
    // Still waiting to run: neither run nor cancelled.
    bool isPending() const { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> work_;
    bool cancelled_ = false;
};

} // namespace corvexa
