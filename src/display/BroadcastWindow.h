#pragma once
// The public display window: "Corvexa Display", staying above ordinary
// windows, a dark translucent background under the board, movable by its
// background, full screen with F11 (Escape leaves it, as a line on it says
// each time it goes full screen). It reports when it enters and leaves full
// screen and when it closes; its controller acts on it.

#include <QRect>
#include <QWidget>

#include <optional>

namespace corvexa {

class BroadcastWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 720;
    static constexpr int kMinimumWidth = 600;
    static constexpr int kMinimumHeight = 400;

    // Takes `board` as its content.
    explicit BroadcastWindow(QWidget* board);

    QWidget* board() const { return board_; }

public Q_SLOTS:
    void toggleFullScreen();

Q_SIGNALS:
    // Before the window goes full screen, with its windowed frame.
    void willEnterFullScreen(QRect frame);
    // After it has left full screen.
    void didExitFullScreen();
    // When it closes, by its close button or by its owner.
    void willClose();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void rememberWindowedFrame();

    QWidget* board_;
    QRect windowedFrame_;
    bool enteringFullScreen_ = false;
    std::optional<QPointF> pressedAt_;
};

} // namespace corvexa
