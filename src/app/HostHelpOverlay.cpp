/*
 * Dims the area it covers, rings a target rectangle and places a card with the step's text and one
 * button beside it. Step and target come in through the constructor or setStep, which sets the
 * text, lays out the card and asks for a repaint; a resize or a move repeats the layout. Targets
 * arrive in the top-level window's coordinates, so both the card and the ring are shifted by the
 * overlay's own origin before use. Button, Return and Enter all end in onClose_, Escape in onEnd_,
 * and neither callback hides the overlay here: the caller does what follows.
 */
#include "app/HostHelpOverlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "model/Texts.h"

namespace corvexa {

namespace {

constexpr qreal kCardRadius = 18;
constexpr qreal kCardMargin = 16;
// Measured from the target's edge to the card's centre, not to its near edge: a card up to 180
// high clears the target.
constexpr qreal kGap = 90;
// A target whose top lies below this window coordinate gets its card above it, others below.
constexpr qreal kAboveLine = 120;

// The card's glass look: translucent fill, a diagonal sheen, a fine border
// and a highlight along the top.
class HelpCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so that the antialiased border, stroked along this outline, isn't
        // clipped at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, kCardRadius, kCardRadius);
        // Nothing blurs what lies behind the card here, so the material is
        // nearly opaque: the panels' text never shows through the help text.
        p.fillPath(shape, QColor(60, 60, 72, 228));
        QLinearGradient sheen(r.topLeft(), r.bottomRight());
        sheen.setColorAt(0, QColor(255, 255, 255, 56));
        sheen.setColorAt(0.5, QColor(255, 255, 255, 20));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(shape, sheen);
        QRectF top(r.left() + 8, r.top() + 4, r.width() - 16, 26);
        QLinearGradient topSheen(top.topLeft(), top.bottomLeft());
        topSheen.setColorAt(0, QColor(255, 255, 255, 89));
        topSheen.setColorAt(1, QColor(255, 255, 255, 0));
        QPainterPath topShape;
        topShape.addRoundedRect(top, kCardRadius - 6, kCardRadius - 6);
        p.fillPath(topShape, topSheen);
        // Stroked last, so that neither of the sheens covers the border.
        p.setPen(QPen(QColor(255, 255, 255, 71), 0.6));
        p.drawPath(shape);
    }
};

} // namespace

// The keys don't follow the names of the steps, so a new step needs its own case here. A value
// outside the enumeration gives an empty key.
QString HostHelpOverlay::helpKey(HostHelpStep step)
{
    switch (step) {
    case HostHelpStep::importAthletes: return QStringLiteral("help_import_athletes");
    case HostHelpStep::gymnastSetup: return QStringLiteral("help_gymnast_setup");
    case HostHelpStep::createSession: return QStringLiteral("help_create_session_flow");
    case HostHelpStep::assignSession: return QStringLiteral("help_assign_to_events");
    case HostHelpStep::activateSession: return QStringLiteral("help_labels_reports");
    case HostHelpStep::assignJudges: return QStringLiteral("help_assign_judges");
    case HostHelpStep::startMeet: return QStringLiteral("help_start_meet_broadcast_timers");
    }
    return {};
}

QString HostHelpOverlay::helpText(HostHelpStep step)
{
    return localizedText(helpKey(step));
}

// Works out the card's centre without touching any widget. For an overlay 1200 wide at the origin
// and a target with centre x 100, top 400 and bottom 440, a step other than assignSession gives
// width 360, x raised from 100 to 180, and y = 400 - 90 = 310, above the target. assignSession
// always goes below: width 300, shifted 140 left and 26 further down.
HostHelpOverlay::Placement HostHelpOverlay::placeCard(HostHelpStep step, const QRectF& target, const QRectF& overlay)
{
    const bool assign = step == HostHelpStep::assignSession;
    const qreal width = assign ? 300 : 360;
    const qreal dx = assign ? -140 : 0;
    const qreal dy = assign ? 26 : 0;
    const bool above = !assign && target.top() > kAboveLine;
    qreal x = target.center().x() - overlay.left() + dx;
    // The clamp uses half the text's maximum width, not the card's real width, which isn't known
    // yet. An overlay 300 wide with a 360 text gives 180 here and then 120.
    x = std::max(x, width / 2);
    x = std::min(x, overlay.width() - width / 2); // last, so it wins on a narrow overlay
    const qreal y = above ? target.top() - kGap - overlay.top() : target.bottom() + kGap - overlay.top() + dy;
    return Placement{QPointF(x, y), width, above};
}

HostHelpOverlay::HostHelpOverlay(HostHelpStep step, std::optional<QRectF> targetFrame, std::function<void()> onClose,
                                 QWidget* parent)
    : QWidget(parent)
    , step_(step)
    , targetFrame_(targetFrame)
    , onClose_(std::move(onClose))
    , card_(new HelpCard(this))
    , text_(new QLabel)
    , gotIt_(new QPushButton(localizedText(QStringLiteral("Got it"))))
{
    setObjectName(QStringLiteral("help-overlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    card_->setObjectName(QStringLiteral("help-card"));
    text_->setObjectName(QStringLiteral("help-text"));
    text_->setWordWrap(true);
    QFont headline = text_->font();
    headline.setBold(true);
    text_->setFont(headline);
    text_->setStyleSheet(QStringLiteral("color: white;"));
    gotIt_->setObjectName(QStringLiteral("help-got-it"));
    gotIt_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #5856d6; border-radius: 6px;"
                                         " padding: 5px 16px; font-weight: 600; }"
                                         "QPushButton:pressed { background: #4644b0; }"));
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(int(kCardMargin), int(kCardMargin), int(kCardMargin), int(kCardMargin));
    column->setSpacing(12);
    column->addWidget(text_, 0, Qt::AlignHCenter);
    column->addWidget(gotIt_, 0, Qt::AlignHCenter);
    // onClose_ may be empty; the button then does nothing.
    connect(gotIt_, &QPushButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
    gotIt_->setFocusPolicy(Qt::StrongFocus);
    gotIt_->setAutoDefault(false); // Return is handled below, once
    // With this as the context object, the connection to the application-wide signal ends when the
    // overlay is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocus(now); });
    setStep(step, targetFrame);
}

void HostHelpOverlay::keepFocus(QWidget* now)
{
    // A null widget means that no widget of the application has the focus now, so there is nothing
    // to take back. The test for gotIt_ ends the cycle, since restoring the focus emits
    // focusChanged again.
    if (!isVisible() || !now || now == gotIt_ || !parentWidget())
        return;
    // Only the window beneath the scrim: sheets and alerts of their own keep theirs.
    if (now->window() != window())
        return;
    // Deferred to the event loop because focusChanged arrives while a focus change is still being
    // carried out. The button as context drops the call if it is deleted first, and its visibility
    // is checked again because the overlay may have been hidden meanwhile.
    QTimer::singleShot(0, gotIt_, [button = gotIt_] {
        if (button->isVisible())
            button->setFocus(Qt::OtherFocusReason);
    });
}

void HostHelpOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // keepFocus does nothing while the overlay is hidden, so each show has to take the focus
    // itself.
    gotIt_->setFocus(Qt::OtherFocusReason);
}

bool HostHelpOverlay::focusNextPrevChild(bool)
{
    // The card holds one control: Tab and Shift+Tab stay on it.
    gotIt_->setFocus(Qt::TabFocusReason);
    // True reports the move as done, so Qt doesn't go on looking for another widget.
    return true;
}

// Receives the keys the button leaves unhandled, which Qt passes up through the card. A held
// Return clicks once: its repeats are swallowed, or they would run onClose_ again and again.
void HostHelpOverlay::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            gotIt_->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        if (onEnd_)
            onEnd_();
        return;
    default:
        // Nothing beneath the scrim takes keys.
        event->accept();
    }
}

void HostHelpOverlay::setStep(HostHelpStep step, std::optional<QRectF> targetFrame)
{
    step_ = step;
    targetFrame_ = targetFrame;
    text_->setText(helpText(step));
    layoutCard();
    update();
}

// Despite its name, this is the overlay's rectangle in its top-level window, the same system
// targetFrame_ uses, not in screen coordinates.
QRectF HostHelpOverlay::globalRect() const
{
    const QWidget* top = window();
    return QRectF(mapTo(top, QPoint(0, 0)), size());
}

std::optional<QRectF> HostHelpOverlay::ringRect() const
{
    if (!targetFrame_)
        return std::nullopt;
    const QRectF g = globalRect();
    QRectF ring(QPointF(0, 0), targetFrame_->size());
    // A target centred at (200, 100) in an overlay whose origin is (0, 30) gives a ring centred at
    // (200, 70), with its size unchanged.
    ring.moveCenter(targetFrame_->center() - g.topLeft());
    return ring;
}

void HostHelpOverlay::layoutCard()
{
    if (targetFrame_) {
        const Placement placement = placeCard(step_, *targetFrame_, globalRect());
        text_->setAlignment(Qt::AlignHCenter);
        text_->setMaximumWidth(int(placement.maxTextWidth));
        // A word-wrapped label may otherwise choose a narrow, tall shape. With a maximum of 360, a
        // text 200 wide gets a minimum of 200 and stays on one line, while one 900 wide gets 360
        // and wraps.
        text_->setMinimumWidth(std::min(int(placement.maxTextWidth), text_->fontMetrics().horizontalAdvance(text_->text())));
        card_->adjustSize();
        QRect frame(QPoint(0, 0), card_->sizeHint());
        frame.moveCenter(placement.center.toPoint());
        card_->setGeometry(frame);
    } else {
        text_->setAlignment(Qt::AlignLeft);
        // Clears the minimum that an earlier step with a target may have left on the label.
        text_->setMinimumWidth(0);
        text_->setMaximumWidth(std::max(200, width() - 80));
        card_->adjustSize();
        QRect frame(QPoint(0, 0), card_->sizeHint());
        frame.moveCenter(rect().center());
        card_->setGeometry(frame);
    }
}

void HostHelpOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 115));
    if (const auto ring = ringRect()) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(*ring, 8, 8);
    }
}

void HostHelpOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void HostHelpOverlay::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A move changes globalRect, and with it the card's place relative to a target that stayed
    // where it was.
    layoutCard();
}

// The scrim takes every click, so nothing beneath reacts, and does nothing.
void HostHelpOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void HostHelpOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void HostHelpOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void HostHelpOverlay::wheelEvent(QWheelEvent* event)
{
    // QWidget ignores wheel events by default, which would pass them on to the parent and could
    // scroll what lies there.
    event->accept();
}

} // namespace corvexa
