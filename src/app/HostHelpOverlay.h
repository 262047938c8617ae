#pragma once
// One step of the first-run help tour over the whole dashboard: a dark scrim,
// a white ring exactly over the element the step explains, and a card with
// the step's text and "Got it". The overlay keeps no state: the dashboard
// hands it the step, the target rectangle (in the window's coordinates; none
// when the element was never measured) and the close action, and moves the
// tour on itself. Clicks on the scrim reach nothing beneath and do nothing.
//
// The keyboard stays in the card while the overlay shows: "Got it" holds the
// focus (Tab goes nowhere else), Return presses it, Escape runs the end
// action (the whole tour ends).

#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/DashboardState.h"

class QLabel;
class QPushButton;

namespace corvexa {

class HostHelpOverlay : public QWidget {
    Q_OBJECT
public:
    HostHelpOverlay(HostHelpStep step, std::optional<QRectF> targetFrame, std::function<void()> onClose,
                    QWidget* parent = nullptr);

    void setStep(HostHelpStep step, std::optional<QRectF> targetFrame);
    // What Escape does: end the tour.
    void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
    HostHelpStep step() const { return step_; }
    const std::optional<QRectF>& targetFrame() const { return targetFrame_; }

    // The step's text: its key through localization.
    static QString helpText(HostHelpStep step);
    static QString helpKey(HostHelpStep step);

    // Where the targeted card's centre goes, in the overlay's coordinates,
    // for a target T and the overlay's own rectangle G (both in the window's
    // coordinates), and the text's maximum width.
    struct Placement {
        QPointF center;
        qreal maxTextWidth = 0;
        bool above = false;
    };
    static Placement placeCard(HostHelpStep step, const QRectF& target, const QRectF& overlay);

    // The ring's rectangle in the overlay's coordinates; none without a target.
    std::optional<QRectF> ringRect() const;
    QWidget* card() const { return card_; }
    QPushButton* gotItButton() const { return gotIt_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QRectF globalRect() const;
    void layoutCard();
    // Brings the focus back to "Got it" when it wanders outside the card.
    void keepFocus(QWidget* now);

    HostHelpStep step_;
    std::optional<QRectF> targetFrame_;
    std::function<void()> onClose_;
    std::function<void()> onEnd_;
    QWidget* card_;
    QLabel* text_;
    QPushButton* gotIt_;
};

} // namespace corvexa
