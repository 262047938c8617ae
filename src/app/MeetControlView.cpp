/*
 * Builds the director's panel for the public display and turns its controls into calls to the host
 * or a posted notification. Minutes, timer mode, effect and duration live in members of the view,
 * while the on or off state belongs to the host and is read from there each time. Clicks go
 * through the setters or toggleBroadcast(), and refresh() then brings the widgets in line, also
 * when the host reports a change of the switch. startCountdown() and sendBanner() read the members
 * as they stand at that moment. The two FadeReveal objects must exist before the first refresh(),
 * which uses them unchecked.
 */
#include "app/MeetControlView.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/NotificationCenter.h"
#include "model/Texts.h"
#include "ui/TextContrast.h"
#include "ui/Dialogs.h"
#include "ui/FadeReveal.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

// The limits serve twice: setWarmupMinutes() clamps to them, and refresh() disables the stepper
// button that has reached its end.
constexpr int kMinMinutes = 1;
constexpr int kMaxMinutes = 30;
// The switch's change comes and goes over 0.25 s; the banner row fades over 0.2 s.
constexpr int kSwitchAnimationMs = 250;
constexpr int kBannerFadeMs = 200;

const char* kSegmentStyle =
    "QToolButton { border: 1px solid rgba(0,0,0,45); padding: 3px 8px; background: rgba(255,255,255,170); }"
    "QToolButton:checked { background: #5856d6; color: white; border-color: #5856d6; }";

QString effectTitle(AudienceEffect effect)
{
    switch (effect) {
    case AudienceEffect::confetti: return localizedText(QStringLiteral("Confetti"));
    case AudienceEffect::stars: return localizedText(QStringLiteral("Stars"));
    case AudienceEffect::fireworks: return localizedText(QStringLiteral("Fireworks"));
    case AudienceEffect::sparkle: return localizedText(QStringLiteral("Sparkle"));
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new effect has no title.
    return {};
}

// The button shows no text, so the tooltip is the only place where its purpose is spelled out.
QToolButton* iconButton(const QString& objectName, const QString& symbol, const QString& tooltip)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbol));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tooltip);
    return button;
}

} // namespace

// Serves both as the label of the mode's segment and as the title posted with the countdown, so
// the two cannot drift apart.
QString timerModeTitle(TimerMode mode)
{
    return localizedText(mode == TimerMode::warmup ? QStringLiteral("WARM UP") : QStringLiteral("MEET START IN"));
}

// The widgets are created without parents and are adopted by the layouts. The message field is
// connected to refresh() before the reveals exist, so no text may be put into it until they have
// been made further down.
MeetControlView::MeetControlView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , toggle_(new QToolButton)
    , countdownControls_(new QWidget)
    , modes_(new QButtonGroup(this))
    , minutesLabel_(new QLabel)
    , minutesDown_(new QToolButton)
    , minutesUp_(new QToolButton)
    , bannerRow_(new QWidget)
    , bannerField_(new QLineEdit)
    , durationField_(new QLineEdit)
    , effectMenu_(new QToolButton)
    , send_(new QToolButton)
{
    setObjectName(QStringLiteral("meet-control-view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 0);
    column->setSpacing(10);

    // The display switch and the countdown.
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    toggle_->setObjectName(QStringLiteral("broadcast-toggle"));
    toggle_->setAutoRaise(true);
    toggle_->setIconSize(QSize(26, 26));
    // The button is not checkable and keeps no state of its own; its icon and tooltip change when
    // refresh() reads the host.
    connect(toggle_, &QToolButton::clicked, this, &MeetControlView::toggleBroadcast);
    top->addWidget(toggle_);

    auto* countdown = new QHBoxLayout(countdownControls_);
    countdown->setContentsMargins(0, 0, 0, 0);
    countdown->setSpacing(10);
    auto* modeRow = new QWidget;
    auto* modeLayout = new QHBoxLayout(modeRow);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    for (TimerMode mode : {TimerMode::warmup, TimerMode::meetStart}) {
        auto* segment = new QToolButton;
        // The raw value makes the name stable and independent of the language: "timer-mode-warmup"
        // and "timer-mode-meetStart".
        segment->setObjectName(QStringLiteral("timer-mode-") + rawValue(mode));
        segment->setText(timerModeTitle(mode));
        segment->setCheckable(true);
        segment->setStyleSheet(QString::fromLatin1(kSegmentStyle));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The enumerator's number is the id: 0 for warmup, 1 for meetStart. The idClicked handler
        // casts it back, and refresh() uses it to find the button.
        modes_->addButton(segment, int(mode));
        modeLayout->addWidget(segment);
    }
    modes_->setExclusive(true);
    modeRow->setMinimumWidth(320);
    modeRow->setMaximumWidth(380);
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { setTimerMode(TimerMode(id)); });
    countdown->addWidget(modeRow, 1);
    minutesLabel_->setObjectName(QStringLiteral("warmup-minutes"));
    QFont caption = minutesLabel_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    minutesLabel_->setFont(caption);
    countdown->addWidget(minutesLabel_);
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(0);
    minutesDown_->setObjectName(QStringLiteral("minutes-down"));
    minutesDown_->setText(QStringLiteral("−"));
    minutesDown_->setToolTip(localizedText(QStringLiteral("Fewer minutes")));
    minutesUp_->setObjectName(QStringLiteral("minutes-up"));
    minutesUp_->setText(QStringLiteral("+"));
    minutesUp_->setToolTip(localizedText(QStringLiteral("More minutes")));
    // Both steps may ask for a value beyond the limits; setWarmupMinutes() brings it back.
    connect(minutesDown_, &QToolButton::clicked, this, [this] { setWarmupMinutes(warmupMinutes_ - 1); });
    connect(minutesUp_, &QToolButton::clicked, this, [this] { setWarmupMinutes(warmupMinutes_ + 1); });
    stepper->addWidget(minutesDown_);
    stepper->addWidget(minutesUp_);
    countdown->addLayout(stepper);
    QToolButton* timer =
        iconButton(QStringLiteral("start-countdown"), QStringLiteral("timer"), localizedText(QStringLiteral("Start countdown")));
    connect(timer, &QToolButton::clicked, this, &MeetControlView::startCountdown);
    countdown->addWidget(timer);
    top->addWidget(countdownControls_);
    top->addStretch(1);
    column->addLayout(top);

    // The banner.
    auto* banner = new QHBoxLayout(bannerRow_);
    banner->setContentsMargins(0, 0, 0, 0);
    banner->setSpacing(10);
    bannerField_->setObjectName(QStringLiteral("banner-text"));
    bannerField_->setPlaceholderText(localizedText(QStringLiteral("Audience message…")));
    bannerField_->setMinimumWidth(220);
    // textChanged also fires when the code changes the text, so the clear() in sendBanner()
    // disables the send button without a further call.
    connect(bannerField_, &QLineEdit::textChanged, this, &MeetControlView::refresh);
    connect(bannerField_, &QLineEdit::returnPressed, this, [this] {
        if (!bannerField_->text().isEmpty())
            sendBanner();
    });
    durationField_->setObjectName(QStringLiteral("banner-duration"));
    durationField_->setPlaceholderText(localizedText(QStringLiteral("Sec")));
    durationField_->setFixedWidth(50);
    // Written and read with the user's locale, so 2.5 appears as "2,5" where the comma is the
    // decimal sign.
    durationField_->setText(QLocale().toString(bannerDuration_));
    // textEdited reports typing only, not the setText() calls here. Text that is not a number
    // leaves the last good value: with 6 in force, emptying the field keeps 6, and typing "4x"
    // ends with 4, taken before the x arrived.
    connect(durationField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double value = QLocale().toDouble(text, &ok);
        if (ok)
            bannerDuration_ = value;
    });
    // When editing ends, the field shows the value that will really be used, replacing anything
    // that could not be read.
    connect(durationField_, &QLineEdit::editingFinished, this,
            [this] { durationField_->setText(QLocale().toString(bannerDuration_)); });
    effectMenu_->setObjectName(QStringLiteral("effect-menu"));
    effectMenu_->setText(localizedText(QStringLiteral("Effect")));
    effectMenu_->setIcon(symbolIcon(QStringLiteral("sparkles")));
    effectMenu_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    effectMenu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(effectMenu_);
    // The group is exclusive by default, so one effect at a time carries the check mark.
    auto* effects = new QActionGroup(menu);
    for (AudienceEffect effect : allAudienceEffects()) {
        QAction* item = menu->addAction(effectTitle(effect));
        item->setObjectName(QStringLiteral("effect-") + rawValue(effect));
        item->setCheckable(true);
        item->setChecked(effect == selectedEffect_);
        effects->addAction(item);
        // triggered is raised by the user's choice and not by setChecked(), so setSelectedEffect()
        // can set the marks without calling itself again.
        connect(item, &QAction::triggered, this, [this, effect] { setSelectedEffect(effect); });
    }
    effectMenu_->setMenu(menu);
    send_->setObjectName(QStringLiteral("send-banner"));
    send_->setIcon(symbolIcon(QStringLiteral("paperplane.fill"), Qt::white));
    send_->setToolTip(localizedText(QStringLiteral("Send")));
    send_->setStyleSheet(QStringLiteral("QToolButton { background: #5856d6; border-radius: 6px; padding: 4px 10px; }"
                                        "QToolButton:disabled { background: rgba(88,86,214,90); }"));
    connect(send_, &QToolButton::clicked, this, &MeetControlView::sendBanner);
    banner->addWidget(bannerField_, 1);
    banner->addWidget(durationField_);
    banner->addWidget(effectMenu_);
    banner->addWidget(send_);
    banner->addStretch(0);
    column->addWidget(bannerRow_);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    column->addWidget(divider);
    column->addStretch(1);

    // The starting state goes in through setShownNow(), so the refresh() below only asks for the
    // state both reveals already have.
    countdownReveal_ = new FadeReveal(countdownControls_, kSwitchAnimationMs);
    bannerReveal_ = new FadeReveal(bannerRow_, kBannerFadeMs, kSwitchAnimationMs);
    const bool on = ctx_.host.isBroadcastingResults();
    countdownReveal_->setShownNow(on);
    bannerReveal_->setShownNow(on);

    // Follows the host and not the click, so a switch made elsewhere is shown here too.
    connect(&ctx_.host, &HostController::isBroadcastingResultsChanged, this, &MeetControlView::refresh);
    refresh();
}

void MeetControlView::setAnimated(bool animated)
{
    countdownReveal_->setAnimated(animated);
    bannerReveal_->setAnimated(animated);
}

void MeetControlView::setWarmupMinutes(int minutes)
{
    // Holds for any caller, not only the stepper: 0 becomes 1 and 31 becomes 30.
    warmupMinutes_ = std::clamp(minutes, kMinMinutes, kMaxMinutes);
    refresh();
}

void MeetControlView::setTimerMode(TimerMode mode)
{
    timerMode_ = mode;
    refresh();
}

QString MeetControlView::bannerText() const
{
    return bannerField_->text();
}

void MeetControlView::setSelectedEffect(AudienceEffect effect)
{
    selectedEffect_ = effect;
    // Looks for the action by its object name, so a call from code moves the check mark just as a
    // click does. The prefix must match the one given in the constructor.
    for (QAction* item : effectMenu_->menu()->actions())
        item->setChecked(item->objectName() == QStringLiteral("effect-") + rawValue(effect));
}

// Turning on never asks, and turning off asks only in the live phase. Nothing is redrawn here; the
// host's change signal brings refresh().
void MeetControlView::toggleBroadcast()
{
    HostController& host = ctx_.host;
    if (!host.isBroadcastingResults()) {
        host.setIsBroadcastingResults(true);
        return;
    }
    if (host.meet().phase != MeetPhase::live) {
        host.setIsBroadcastingResults(false);
        return;
    }
    Question question;
    question.title = localizedText(QStringLiteral("Stop Public Display?"));
    question.text = localizedText(
        QStringLiteral("The meet is currently live. Are you sure you want to stop the public display?"));
    question.buttons = {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Stop"))};
    question.cancelButton = 0;
    // Cancel is the default, so confirming without a choice keeps the display running.
    question.defaultButton = 0;
    question.destructiveButton = 1;
    // Only the index of Stop ends the display; any other answer leaves it on.
    if (ctx_.dialogs.ask(window(), question) == 1)
        host.setIsBroadcastingResults(false);
}

void MeetControlView::startCountdown()
{
    QVariantMap countdown;
    // The keys "seconds" and "title" are the agreement with whoever listens for this notification.
    // Minutes become seconds here: the initial 5 gives 300.
    countdown.insert(QStringLiteral("seconds"), warmupMinutes_ * 60);
    countdown.insert(QStringLiteral("title"), timerModeTitle(timerMode_));
    NotificationCenter::instance().post(kStartWarmupTimer, countdown);
}

// Tests for an empty message itself because it is public and can be called without the button,
// which refresh() disables in that case.
void MeetControlView::sendBanner()
{
    const QString message = bannerField_->text();
    if (message.isEmpty())
        return;
    // The duration is the last number that could be read, even if the field is still being edited.
    ctx_.host.sendBroadcastBanner(message, selectedEffect_, bannerDuration_);
    // Only the message is emptied; effect and duration stay for the next banner.
    bannerField_->clear();
}

// The one place that brings the widgets in line with the state. It runs on each keystroke in the
// message field as well as on a switch, so it must stay cheap and must not change that text.
void MeetControlView::refresh()
{
    const bool on = ctx_.host.isBroadcastingResults();
    // The grey of the switched-off display, deep enough to read on the panel in every style.
    toggle_->setIcon(on ? symbolIcon(QStringLiteral("stop.circle"), QColor(20, 20, 20), 26)
                        : symbolIcon(QStringLiteral("display"), readableOnPanels(QColor(130, 130, 138), kPaintedIconContrast), 26));
    // Keeps the name of the symbol, which cannot be read back from the icon.
    toggle_->setProperty("symbol", on ? QStringLiteral("stop.circle") : QStringLiteral("display"));
    toggle_->setToolTip(localizedText(on ? QStringLiteral("Broadcast ON") : QStringLiteral("Broadcast OFF")));
    countdownReveal_->setShown(on);
    bannerReveal_->setShown(on);
    // Needed when the mode was set from code; after a click the segment is already checked.
    // setChecked() does not raise idClicked, so this does not lead back to setTimerMode().
    modes_->button(int(timerMode_))->setChecked(true);
    minutesLabel_->setText(QStringLiteral("Warmup ") + QString::number(warmupMinutes_) + QStringLiteral("m"));
    // At 1 minute only the upper button works, at 30 only the lower one, and in between both do.
    minutesDown_->setEnabled(warmupMinutes_ > kMinMinutes);
    minutesUp_->setEnabled(warmupMinutes_ < kMaxMinutes);
    send_->setEnabled(!bannerField_->text().isEmpty());
}

} // namespace corvexa
