#pragma once
// The countdown window ("Warmup Timer"): the countdown the director started
// from the meet control panel, its title over minutes and seconds, as the
// public display shows it. It counts toward that countdown and nothing else:
// until the director starts one it shows no time and says where a countdown
// is started; once it has run out it stays at 00:00. It never opens or closes
// anything by itself.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace corvexa {

class WarmupCountdown;

class PublicTimerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PublicTimerWindow(const WarmupCountdown& countdown, QWidget* parent = nullptr);

    QString headingText() const;
    QString timeText() const;
    QString hintText() const;
    const QTimer& timer() const { return timer_; }
    const WarmupCountdown& countdown() const { return countdown_; }

public Q_SLOTS:
    // One firing of the one-second timer: the time left, as it stands.
    void tick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    const WarmupCountdown& countdown_;
    QTimer timer_;
    QLabel* heading_;
    QLabel* time_;
    QLabel* hint_;
};

} // namespace corvexa
