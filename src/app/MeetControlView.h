#pragma once
// The meet-control panel: the director's remote for the public display. One
// switch turns the display on and off (asking first while the meet is live);
// while it is on, a countdown (warm-up or meet start, 1 to 30 minutes) is
// posted to the display as "startWarmupTimer", and an audience banner (a
// message with an effect and a duration) is sent through the host.

#include <QWidget>

#include "model/AudienceEffect.h"
#include "ui/AppContext.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QToolButton;

namespace corvexa {

class FadeReveal;

enum class TimerMode { warmup, meetStart };

template <>
struct RawEnumTable<TimerMode> {
    static constexpr std::array<std::pair<TimerMode, std::string_view>, 2> entries{{
        {TimerMode::warmup, "warmup"},
        {TimerMode::meetStart, "meetStart"},
    }};
};

// "WARM UP" or "MEET START IN", localized.
QString timerModeTitle(TimerMode mode);

class MeetControlView : public QWidget {
    Q_OBJECT
public:
    explicit MeetControlView(AppContext& context, QWidget* parent = nullptr);

    static inline const QString kStartWarmupTimer = QStringLiteral("startWarmupTimer");

    int warmupMinutes() const { return warmupMinutes_; }
    // Held within 1 and 30.
    void setWarmupMinutes(int minutes);
    TimerMode timerMode() const { return timerMode_; }
    void setTimerMode(TimerMode mode);
    QString bannerText() const;
    double bannerDuration() const { return bannerDuration_; }
    AudienceEffect selectedEffect() const { return selectedEffect_; }
    void setSelectedEffect(AudienceEffect effect);

    // The display switch: off at once unless the meet is live, where it asks.
    void toggleBroadcast();
    // Posts the countdown to the display.
    void startCountdown();
    // Sends the banner as typed, then empties the message.
    void sendBanner();

    // The countdown controls and the banner row come and go with the switch
    // animated (on by default); off, every change is immediate.
    void setAnimated(bool animated);
    FadeReveal* countdownReveal() const { return countdownReveal_; }
    FadeReveal* bannerReveal() const { return bannerReveal_; }

private:
    void refresh();

    AppContext& ctx_;
    int warmupMinutes_ = 5;
    TimerMode timerMode_ = TimerMode::warmup;
    double bannerDuration_ = 6.0;
    AudienceEffect selectedEffect_ = AudienceEffect::confetti;

    QToolButton* toggle_;
    QWidget* countdownControls_;
    QButtonGroup* modes_;
    QLabel* minutesLabel_;
    QToolButton* minutesDown_;
    QToolButton* minutesUp_;
    QWidget* bannerRow_;
    QLineEdit* bannerField_;
    QLineEdit* durationField_;
    QToolButton* effectMenu_;
    QToolButton* send_;
    FadeReveal* countdownReveal_ = nullptr;
    FadeReveal* bannerReveal_ = nullptr;
};

} // namespace corvexa
