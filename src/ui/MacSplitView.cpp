/*
 * Sizes two panes by a share of the splitter's length. The constructor only queues the first
 * placement; the timer, the show event and the resize event all lead to one check, which places
 * the divider once, as soon as the split is visible. After that, resizes pass through untouched.
 */
#include "ui/MacSplitView.h"

#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

namespace corvexa {

MacSplitView::MacSplitView(Qt::Orientation axis, QWidget* first, QWidget* second, bool isSecondCollapsed,
                           QWidget* parent)
    : QSplitter(axis, parent)
    , isSecondCollapsed_(isSecondCollapsed)
    , lastCollapsedState_(isSecondCollapsed)
{
    setHandleWidth(1);
    setChildrenCollapsible(false);
    addWidget(first);
    addWidget(second);
    // Overrides the line above for the second pane alone, so that it can reach size 0; the pane
    // must already be added for index 1 to exist.
    setCollapsible(1, true);
    for (QWidget* pane : {first, second}) {
        QSizePolicy policy = pane->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        policy.setVerticalPolicy(QSizePolicy::Expanding);
        pane->setSizePolicy(policy);
    }
    // 3 to 2 is the same ratio as the default share of 0.6.
    setStretchFactor(0, 3);
    setStretchFactor(1, 2);
    QTimer::singleShot(0, this, [this] {
        pendingPlacement_ = true;
        placeWhenShown();
    });
}

void MacSplitView::setSecondCollapsed(bool collapsed)
{
    isSecondCollapsed_ = collapsed;
    if (collapsed != lastCollapsedState_) {
        lastCollapsedState_ = collapsed;
        pendingPlacement_ = false;
        applyDividerRule(collapsed);
    }
    Q_EMIT isSecondCollapsedChanged();
}

void MacSplitView::applyDividerRule(bool collapsed)
{
    const int length = orientation() == Qt::Horizontal ? width() : height();
    // At a length of 1000 and a share of 0.6 the panes get 600 and 399, the handle taking 1;
    // collapsed, they get 1000 and 0, since the second would otherwise be -1.
    const int first = collapsed ? length : int(std::lround(firstShare_ * length));
    setSizes({first, std::max(0, length - first - handleWidth())});
}

void MacSplitView::placeWhenShown()
{
    if (!pendingPlacement_ || !isVisible())
        return;
    pendingPlacement_ = false;
    applyDividerRule(lastCollapsedState_);
}

void MacSplitView::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    placeWhenShown();
}

void MacSplitView::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    placeWhenShown();
}

} // namespace corvexa
