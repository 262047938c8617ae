/*
 * Fills a grid of score cards from the host controller and lays a countdown and a banner over it.
 * Host signals, notifications and the once-a-second timer come in through slots, which mostly put
 * the work off by one turn with a zero timer and then change the board's own state. That state is
 * the last announced athlete per event, the countdown values and the current banner. refreshCards
 * joins the remembered athletes with the host's finals, while showCountdown and setBanner push
 * their state to their layers and finish in stackLayers, which settles what lies on top. A change
 * of meet ID clears the announcements and the banner.
 */
#include "display/OfficialResultsView.h"

#include <QPaintEvent>
#include <QPainter>

#include "display/BannerLayer.h"
#include "display/BannerView.h"
#include "display/CountdownLayer.h"
#include "display/EffectView.h"
#include "display/EventGrid.h"
#include "display/EventScoreCard.h"
#include "host/HostController.h"
#include "link/LinkNotifications.h"
#include "model/NotificationCenter.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

const QString kWarmUp = QStringLiteral("WARM UP");

} // namespace

OfficialResultsView::OfficialResultsView(HostController& host, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , timerTitle_(localizedText(kWarmUp))
    , grid_(new QWidget(this))
    , bannerLayer_(new BannerLayer(this))
    , countdownLayer_(new CountdownLayer(this))
{
    setObjectName(QStringLiteral("official-results-view"));
    // Qt no longer erases the background with this attribute, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    grid_->setObjectName(QStringLiteral("event-grid"));
    // Mouse events over the grid and its cards go to the board beneath them.
    grid_->setAttribute(Qt::WA_TransparentForMouseEvents);
    countdownLayer_->raise();

    // The countdown timer fires once a second for the board's whole life;
    // each firing is handled one turn later.
    warmupTimer_.setInterval(1000);
    connect(&warmupTimer_, &QTimer::timeout, this, &OfficialResultsView::onWarmupTick, Qt::QueuedConnection);
    warmupTimer_.start();

    // The athlete who is current when the board is built counts as already seen, so a card is
    // filled only by a later change.
    if (const auto& state = host_.broadcastState())
        seenAthleteID_ = state->currentAthleteID;
    meetID_ = host_.meet().id;
    connect(&host_, &HostController::broadcastStateChanged, this, &OfficialResultsView::onCurrentAthleteChange);
    connect(&host_, &HostController::finalResultsChanged, this, &OfficialResultsView::scheduleRefresh);
    connect(&host_, &HostController::meetChanged, this, &OfficialResultsView::onMeetChange);

    NotificationCenter& center = NotificationCenter::instance();
    center.observe(kStartWarmupTimerNotification, this, [this](const Notification& n) { onWarmupStart(n.object); });
    center.observe(LinkNotification::didReceiveBroadcastBanner, this,
                   [this](const Notification& n) { onBanner(n.object); });
    connect(bannerLayer_, &BannerLayer::clicked, this, &OfficialResultsView::dismissBanner);

    // Called directly, so the cards exist before the event loop first turns.
    refreshCards();
}

OfficialResultsView::~OfficialResultsView() = default;

void OfficialResultsView::setEffectEnvironment(const EffectEnvironment& environment)
{
    bannerLayer_->setEffectEnvironment(environment);
}

EffectView* OfficialResultsView::effectView() const
{
    return bannerLayer_->effectView();
}

// ---- Cards --------------------------------------------------------------

void OfficialResultsView::scheduleRefresh()
{
    // Several signals in one turn share a single queued refresh.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] { refreshCards(); });
}

void OfficialResultsView::refreshCards()
{
    // Cleared first, so a request made from here on queues a new refresh.
    refreshPending_ = false;
    const QList<EventType> events = host_.scoringEvents();
    // Card widgets are rebuilt only when the list of events differs; otherwise they are kept and
    // just get new content.
    if (events != events_) {
        qDeleteAll(cards_);
        cards_.clear();
        for (EventType event : events) {
            auto* card = new EventScoreCard(event, std::nullopt, std::nullopt, false, grid_);
            cards_.push_back(card);
            // A child added to a parent that is already visible stays hidden until it is shown.
            card->show();
        }
        events_ = events;
        layOutCards();
    }
    for (EventScoreCard* card : std::as_const(cards_)) {
        const EventType event = card->event();
        const auto announced = lastAthleteByEvent_.constFind(event);
        if (announced == lastAthleteByEvent_.cend()) {
            card->setContent(std::nullopt, std::nullopt, false);
            continue;
        }
        // Her final there, by the rule every results list reads.
        card->setContent(announced->name, host_.finals().finalOf(announced->id, event), false);
    }
}

void OfficialResultsView::layOutCards()
{
    const QList<QRectF> cells = eventGridCells(cards_.size(), QSizeF(grid_->size()));
    // Both sizes bound the loop, so a cell list shorter than the cards is not read past its end.
    // toAlignedRect rounds outward to whole pixels.
    for (qsizetype i = 0; i < cards_.size() && i < cells.size(); ++i)
        cards_.at(i)->setGeometry(cells.at(i).toAlignedRect());
}

void OfficialResultsView::onCurrentAthleteChange()
{
    const std::optional<BroadcastState>& state = host_.broadcastState();
    const std::optional<QUuid> id = state ? state->currentAthleteID : std::nullopt;
    if (id == seenAthleteID_)
        return;
    // Stored before the completeness check below, so a cleared athlete is remembered too: after A,
    // none, A, the second A counts as a new announcement.
    seenAthleteID_ = id;
    if (!state || !state->currentEvent || !state->currentAthleteID || !state->currentAthleteName)
        return;
    const EventType event = *state->currentEvent;
    // Copied now, because the broadcast state may have changed by the time the queued call runs.
    const AnnouncedAthlete athlete{*state->currentAthleteID, *state->currentAthleteName};
    QTimer::singleShot(0, this, [this, event, athlete, meet = meetID_] {
        if (meet != meetID_) // announced in a meet the board no longer shows
            return;
        lastAthleteByEvent_.insert(event, athlete);
        refreshCards();
    });
}

void OfficialResultsView::onMeetChange()
{
    // A change within the same meet skips the reset and only refreshes the cards.
    if (host_.meet().id != meetID_) {
        meetID_ = host_.meet().id;
        lastAthleteByEvent_.clear();
        const auto& state = host_.broadcastState();
        seenAthleteID_ = state ? state->currentAthleteID : std::nullopt;
        setBanner(std::nullopt);
    }
    scheduleRefresh();
}

// ---- Countdown ------------------------------------------------------------

void OfficialResultsView::onWarmupStart(const QVariant& object)
{
    const std::optional<CountdownStart> start = countdownStart(object);
    if (!start)
        return;
    // A new start replaces a running countdown. The timer itself is not restarted, so the first
    // second shown may be shorter than a full one.
    QTimer::singleShot(0, this, [this, start = *start] {
        timerTitle_ = start.title;
        isWarmupMode_ = start.isWarmupMode;
        warmupSeconds_ = start.seconds;
        warmupRunning_ = true;
        showCountdown();
    });
}

void OfficialResultsView::onWarmupTick()
{
    if (!warmupRunning_)
        return;
    // Zero stays on screen for one tick. A start at 2 shows 1, then 0, and the third tick hides
    // the countdown.
    if (warmupSeconds_ < 1)
        warmupRunning_ = false;
    else
        --warmupSeconds_;
    showCountdown();
}

void OfficialResultsView::showCountdown()
{
    countdownLayer_->setContent(timerTitle_, warmupSeconds_, isWarmupMode_);
    countdownLayer_->setVisible(warmupRunning_);
    stackLayers();
}

void OfficialResultsView::stackLayers()
{
    // A banner going away fades out under the countdown.
    countdownLayer_->raise();
    if (banner_)
        bannerLayer_->raise();
}

// ---- Banners ----------------------------------------------------------------

void OfficialResultsView::onBanner(const QVariant& object)
{
    // The type must match exactly; a value that could merely be converted to a banner is ignored.
    if (object.metaType() != QMetaType::fromType<BroadcastBanner>())
        return;
    const BroadcastBanner received = object.value<BroadcastBanner>();
    QTimer::singleShot(0, this, [this, received] { setBanner(received); });
    // The hide is counted from the arrival; a banner shown in the meantime stays.
    const QUuid id = received.id;
    QTimer::singleShot(effectiveDurationMs(received.duration), this, [this, id] {
        if (banner_ && banner_->id == id)
            setBanner(std::nullopt);
    });
}

void OfficialResultsView::dismissBanner()
{
    setBanner(std::nullopt);
}

void OfficialResultsView::setBanner(const std::optional<BroadcastBanner>& banner)
{
    // Set before stackLayers runs, which reads it to decide whether the banner or the countdown
    // goes on top.
    banner_ = banner;
    if (banner_)
        bannerLayer_->showBanner(*banner_);
    else
        bannerLayer_->hideBanner();
    stackLayers();
}

// ---- Layout -------------------------------------------------------------------

void OfficialResultsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    grid_->setGeometry(rect());
    bannerLayer_->setGeometry(rect());
    countdownLayer_->setGeometry(rect());
    // Comes after the grid's new geometry, since the cells are computed from the grid's size.
    layOutCards();
}

void OfficialResultsView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
}

} // namespace corvexa
