#pragma once
// The live results board of the public display: on black, one score card
// per scored apparatus with the last athlete announced there and that
// athlete's finalized score; above the cards the countdown layer and, above
// that, the banner layer: a banner sent during a countdown shows over it.
//
// The board only reads the host controller. It remembers the athletes
// announced since it was built, counts down on "startWarmupTimer" and shows
// banners on "didReceiveBroadcastBanner". Each change caused by a
// notification, a timer firing or a change of the broadcast state is applied
// one turn of the event loop later.

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <QWidget>

#include <optional>

#include "display/EffectSupport.h"
#include "display/WarmupCountdown.h"
#include "model/BroadcastBanner.h"
#include "model/EventType.h"

namespace corvexa {

class BannerLayer;
class CountdownLayer;
class EffectView;
class EventScoreCard;
class HostController;

class OfficialResultsView : public QWidget {
    Q_OBJECT
public:
    // The last athlete announced on an apparatus.
    struct AnnouncedAthlete {
        QUuid id;
        QString name;
    };

    explicit OfficialResultsView(HostController& host, QWidget* parent = nullptr);
    ~OfficialResultsView() override;

    // The effects' clock and random source (tests give a seeded one).
    void setEffectEnvironment(const EffectEnvironment& environment);

    const std::optional<BroadcastBanner>& banner() const { return banner_; }
    qint64 warmupSeconds() const { return warmupSeconds_; }
    bool warmupRunning() const { return warmupRunning_; }
    const QString& timerTitle() const { return timerTitle_; }
    bool isWarmupMode() const { return isWarmupMode_; }
    const QHash<EventType, AnnouncedAthlete>& lastAthleteByEvent() const { return lastAthleteByEvent_; }
    const QTimer& warmupTimer() const { return warmupTimer_; }

    // The cards in grid order, after the pending refresh.
    QList<EventScoreCard*> cards() const { return cards_; }
    CountdownLayer* countdownLayer() const { return countdownLayer_; }
    BannerLayer* bannerLayer() const { return bannerLayer_; }
    EffectView* effectView() const;

public Q_SLOTS:
    // The countdown timer's firing (the timer queues it once a second).
    void onWarmupTick();
    // A "startWarmupTimer" object: an integer, or a map with an integer
    // "seconds" and an optional text "title"; anything else is ignored.
    void onWarmupStart(const QVariant& object);
    // A "didReceiveBroadcastBanner" object; anything but a banner is ignored.
    void onBanner(const QVariant& object);
    // A click on the banner: it goes at once.
    void dismissBanner();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void refreshCards();
    void layOutCards();
    void onCurrentAthleteChange();
    // Another meet (New Meet, a project opened): nothing of the last one
    // stays on the board.
    void onMeetChange();
    void setBanner(const std::optional<BroadcastBanner>& banner);
    void showCountdown();
    // The countdown over the cards, a banner over both.
    void stackLayers();

    HostController& host_;
    std::optional<BroadcastBanner> banner_;
    qint64 warmupSeconds_ = 0;
    bool warmupRunning_ = false;
    QString timerTitle_;
    bool isWarmupMode_ = true;
    QHash<EventType, AnnouncedAthlete> lastAthleteByEvent_;
    QTimer warmupTimer_;

    std::optional<QUuid> seenAthleteID_;
    // The meet the board shows.
    QUuid meetID_;
    QList<EventType> events_;
    QList<EventScoreCard*> cards_;
    QWidget* grid_;
    BannerLayer* bannerLayer_;
    CountdownLayer* countdownLayer_;
    bool refreshPending_ = false;
};

} // namespace corvexa
