#pragma once
// A long press on a widget: the left button held at least `durationMs`
// (2 s by default) without moving more than `slop` points. It watches the
// widget's mouse events without taking them, so the widget's own click and
// drag still happen alongside; only a button is let up before the release
// that ends a long press reaches it, so the long press does not click it too.

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

namespace corvexa {

class LongPressDetector : public QObject {
    Q_OBJECT
public:
    explicit LongPressDetector(QWidget* target, int durationMs = 2000, int slop = 10);

    int durationMs() const { return timer_.interval(); }
    // Tests shorten the wait.
    void setDurationMs(int ms) { timer_.setInterval(ms); }
    // A press is being held and may still become a long press.
    bool isTiming() const { return timer_.isActive(); }

Q_SIGNALS:
    void longPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer timer_;
    QPoint pressedAt_;
    // A long press fired and its button is still held.
    bool fired_ = false;
    int slop_;
};

} // namespace corvexa
