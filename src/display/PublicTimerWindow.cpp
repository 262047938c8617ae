#include "display/PublicTimerWindow.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "display/CountdownLayer.h"
#include "display/DisplayFonts.h"
#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/WindowStacking.h"

namespace corvexa {

PublicTimerWindow::PublicTimerWindow(HostController& host, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , heading_(new QLabel(this))
    , time_(new QLabel(this))
{
    setWindowTitle(localizedText(QStringLiteral("Warmup Timer")));
    setFixedSize(500, 300);
    markAsDisplayWindow(this);

    heading_->setObjectName(QStringLiteral("timer-heading"));
    heading_->setFont(displayFont(36, QFont::Bold));
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setText(localizedText(QStringLiteral("MEET STARTS IN")));
    time_->setObjectName(QStringLiteral("timer-time"));
    time_->setFont(monospacedDisplayFont(90));
    time_->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->addStretch(1);
    layout->addWidget(heading_);
    layout->addWidget(time_);
    layout->addStretch(1);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &PublicTimerWindow::tick);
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

void PublicTimerWindow::tick()
{
    if (seconds_ < 1) {
        timer_.stop();
        // The display switch opens the public display window.
        host_.setIsBroadcastingResults(true);
        close();
        return;
    }
    --seconds_;
    refresh();
}

void PublicTimerWindow::refresh()
{
    time_->setText(countdownText(seconds_));
}

void PublicTimerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Every opening counts from the start, on the audience's screen.
    placeOnDisplayScreen(this);
    seconds_ = kStartSeconds;
    refresh();
    timer_.start();
}

void PublicTimerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        timer_.stop();
}

} // namespace corvexa
