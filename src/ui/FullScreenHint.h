#pragma once
// The line a display window shows when it goes full screen, saying how to
// leave it ("Press Esc or F11 to leave full screen"): a dark rounded label
// near the top of the window, over what it shows, for a few seconds after
// each entering; it lets clicks through and is gone while the window is
// framed.

#include <QLabel>
#include <QTimer>

namespace corvexa {

class FullScreenHint : public QLabel {
    Q_OBJECT
public:
    // Follows `window`'s full-screen state; a child of it.
    explicit FullScreenHint(QWidget* window);

    static constexpr int kShownMs = 6000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    QWidget* window_;
    QTimer hide_;
    bool wasFullScreen_ = false;
};

} // namespace corvexa
