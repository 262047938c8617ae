#pragma once
// The countdown the director starts from the meet control panel
// ("startWarmupTimer": a number of seconds, or a map with "seconds" and an
// optional "title"), read by the same rule wherever it is shown.
//
// WarmupCountdown keeps the last one started, with the moment it started on
// a steady clock, for the countdown window: made once for the application,
// it hears every start from then on, so a window opened later still counts
// toward it. Nothing is started until the director starts it.

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "display/EffectSupport.h"

namespace corvexa {

// The name of the notification that starts a countdown.
inline const QString kStartWarmupTimerNotification = QStringLiteral("startWarmupTimer");

struct CountdownStart {
    QString title;   // "WARM UP" (localized) when the object names none
    qint64 seconds = 0;
    bool isWarmupMode = true; // the title is the localized "WARM UP"
};

// A "startWarmupTimer" object: an integer, or a map with an integer
// "seconds" and an optional text "title"; anything else starts nothing.
std::optional<CountdownStart> countdownStart(const QVariant& object);

class WarmupCountdown : public QObject {
    Q_OBJECT
public:
    explicit WarmupCountdown(EffectClock clock = steadyEffectClock(), QObject* parent = nullptr);

    // The clock the countdown runs on (tests hold one still).
    void setClock(EffectClock clock) { clock_ = std::move(clock); }

    // Whether the director has started a countdown.
    bool isSet() const { return started_.has_value(); }
    QString title() const { return started_ ? started_->title : QString(); }
    // Whole seconds left, 0 once it has run out (and while none is set).
    qint64 secondsLeft() const;

    // Starts the countdown the object describes; anything else changes nothing.
    void start(const QVariant& object);

Q_SIGNALS:
    void started();

private:
    EffectClock clock_;
    std::optional<CountdownStart> started_;
    double startedAt_ = 0;
};

} // namespace corvexa
