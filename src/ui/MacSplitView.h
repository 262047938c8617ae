#pragma once
// A two-pane split with the host's divider rule: the first pane takes 60 %
// of the length along the axis (or the share set), the second the rest; a collapsed second pane
// shrinks to nothing. The first placement waits one event-loop turn (and
// until the split is on screen) so it uses the real size; afterwards the
// program moves the divider only when the collapsed flag changes, so the
// director's own drags are kept.

#include <QSplitter>

namespace corvexa {

class MacSplitView : public QSplitter {
    Q_OBJECT
    Q_PROPERTY(bool isSecondCollapsed READ isSecondCollapsed WRITE setSecondCollapsed NOTIFY isSecondCollapsedChanged)
public:
    // axis Qt::Horizontal: side by side with a vertical divider;
    // Qt::Vertical: stacked with a horizontal divider.
    MacSplitView(Qt::Orientation axis, QWidget* first, QWidget* second, bool isSecondCollapsed = false,
                 QWidget* parent = nullptr);

    bool isSecondCollapsed() const { return isSecondCollapsed_; }
    // Moves the divider only when the value differs from the last applied one.
    void setSecondCollapsed(bool collapsed);

    // Places the divider by the rule for the current size.
    void applyDividerRule(bool collapsed);
    // The first pane's share of the length (0.6 unless set).
    double firstShare() const { return firstShare_; }
    void setFirstShare(double share) { firstShare_ = share; }

Q_SIGNALS:
    void isSecondCollapsedChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeWhenShown();

    bool isSecondCollapsed_ = false;
    bool lastCollapsedState_ = false;
    bool pendingPlacement_ = false;
    double firstShare_ = 0.6;
};

} // namespace corvexa
