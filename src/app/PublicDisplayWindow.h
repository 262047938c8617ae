#pragma once
// The "zelvo-public-display" window ("Public Display"): the official results
// board full screen on black, with the host's notice card across the top.
// The window itself goes full screen 0.2 s after it appears, each time.

#include <QPointer>
#include <QWidget>

#include "ui/AppContext.h"

namespace corvexa {

class NoticeCard;

class PublicDisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit PublicDisplayWindow(AppContext& context, QWidget* parent = nullptr);

    // The board under the notice (the window takes ownership).
    void setBoard(QWidget* board);
    QWidget* board() const { return board_; }
    NoticeCard* noticeCard() const { return notice_; }

    static constexpr int kFullScreenDelayMs = 200;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNotice();

    AppContext& ctx_;
    QPointer<QWidget> board_;
    QWidget* noticeBand_;
    NoticeCard* notice_;
};

} // namespace corvexa
