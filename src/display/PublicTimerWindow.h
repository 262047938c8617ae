#pragma once
// The countdown window: "MEET STARTS IN" over minutes and seconds, counting
// down from 25 once a second. One tick after showing 00:00 it turns the
// public display on (as "Open Scoreboard" does) and closes itself. Every
// opening starts again from 25; closed early, it opens nothing.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace corvexa {

class HostController;

class PublicTimerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartSeconds = 25;

    explicit PublicTimerWindow(HostController& host, QWidget* parent = nullptr);

    qint64 seconds() const { return seconds_; }
    QString headingText() const;
    QString timeText() const;
    const QTimer& timer() const { return timer_; }

public Q_SLOTS:
    // One firing of the one-second timer.
    void tick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    HostController& host_;
    qint64 seconds_ = kStartSeconds;
    QTimer timer_;
    QLabel* heading_;
    QLabel* time_;
};

} // namespace corvexa
