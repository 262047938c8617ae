#pragma once
// The "zelvo-public-display" window ("Public Display"): the official results
// board full screen on black, with the host's notice card across the top.
// The window itself goes full screen 0.2 s after it appears, each time, on
// the screen without the main window when there are two; Escape (or F11,
// which also enters it again) leaves full screen, as a line on the window
// says each time it goes full screen.
// With a board factory, every opening shows a new board and closing the
// window lets the board go.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/AppContext.h"

namespace corvexa {

class FullScreenHint;
class NoticeCard;

class PublicDisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit PublicDisplayWindow(AppContext& context, QWidget* parent = nullptr);

    // The board under the notice (the window takes ownership).
    void setBoard(QWidget* board);
    // Builds the board each time the window is shown (the board of the last
    // showing goes when the window closes).
    void setBoardFactory(std::function<QWidget*()> factory) { boardFactory_ = std::move(factory); }
    QWidget* board() const { return board_; }
    NoticeCard* noticeCard() const { return notice_; }

    static constexpr int kFullScreenDelayMs = 200;

    // Where the notice lies: this far from the top, or this far below the
    // full-screen hint while it shows.
    static constexpr int kNoticeTop = 40;
    static constexpr int kNoticeGap = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNotice();

    AppContext& ctx_;
    QPointer<QWidget> board_;
    std::function<QWidget*()> boardFactory_;
    QWidget* noticeBand_;
    NoticeCard* notice_;
    FullScreenHint* hint_ = nullptr;
};

} // namespace corvexa
