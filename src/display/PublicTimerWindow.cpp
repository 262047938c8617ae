/*
 * Shows a countdown owned elsewhere as a heading, a time and a hint. Refreshing reads the
 * countdown afresh: once in the constructor, then when a countdown starts, when the program shows
 * the window and at each timer firing. The window stores no time itself, so nothing is lost while
 * it is hidden.
 */
#include "display/PublicTimerWindow.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "display/CountdownLayer.h"
#include "display/DisplayFonts.h"
#include "display/WarmupCountdown.h"
#include "model/Texts.h"
#include "ui/CloseKeys.h"
#include "ui/WindowStacking.h"

namespace corvexa {

// The countdown is held by reference and has to outlive the window.
PublicTimerWindow::PublicTimerWindow(const WarmupCountdown& countdown, QWidget* parent)
    : QWidget(parent)
    , countdown_(countdown)
    , heading_(new QLabel(this))
    , time_(new QLabel(this))
    , hint_(new QLabel(this))
{
    setWindowTitle(localizedText(QStringLiteral("Warmup Timer")));
    setFixedSize(500, 300);
    markAsDisplayWindow(this);
    // Once the director has brought it to the front with the mouse.
    closesOnEscapeAndCtrlW(this);

    heading_->setObjectName(QStringLiteral("timer-heading"));
    heading_->setFont(displayFont(36, QFont::Bold));
    heading_->setAlignment(Qt::AlignCenter);
    time_->setObjectName(QStringLiteral("timer-time"));
    time_->setFont(monospacedDisplayFont(90));
    time_->setAlignment(Qt::AlignCenter);
    hint_->setObjectName(QStringLiteral("timer-hint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setText(localizedText(QStringLiteral("Start a countdown from the meet control panel.")));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->addStretch(1);
    layout->addWidget(heading_);
    layout->addWidget(time_);
    layout->addWidget(hint_);
    layout->addStretch(1);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &PublicTimerWindow::tick);
    // A countdown started while the window is up shows at once.
    connect(&countdown_, &WarmupCountdown::started, this, &PublicTimerWindow::refresh);
    refresh();
}

QString PublicTimerWindow::headingText() const
{
    return heading_->text();
}

QString PublicTimerWindow::timeText() const
{
    return time_->text();
}

// isHidden asks whether the hint itself was hidden, so the answer is right before the window is
// shown, when isVisible would be false.
QString PublicTimerWindow::hintText() const
{
    return hint_->isHidden() ? QString() : hint_->text();
}

void PublicTimerWindow::tick()
{
    refresh();
}

// Asks the countdown instead of counting firings, so a late or skipped tick adds no drift here.
void PublicTimerWindow::refresh()
{
    const bool set = countdown_.isSet();
    heading_->setText(set ? countdown_.title() : localizedText(QStringLiteral("MEET STARTS IN")));
    time_->setText(set ? countdownText(countdown_.secondsLeft()) : QStringLiteral("--:--"));
    hint_->setVisible(!set);
}

void PublicTimerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored;
    // placing the window again would undo a move by the director.
    if (event->spontaneous())
        return;
    placeOnDisplayScreen(this);
    refresh();
    timer_.start();
}

void PublicTimerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a hide by the program stops the timer; the next show starts it again.
    if (!event->spontaneous())
        timer_.stop();
}

} // namespace corvexa
