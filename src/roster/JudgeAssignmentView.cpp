#include "roster/JudgeAssignmentView.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "link/ConnectivityMonitor.h"
#include "link/HostMCManager.h"
#include "model/Texts.h"
#include "roster/JudgeDeviceCard.h"
#include "roster/JudgeRenameSheet.h"
#include "roster/RosterTexts.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"

namespace corvexa {

namespace {
// What the director is told of hellos from another device with this
// device's code: empty when there were none.
QString codeClaimText(const HostController& host, const ConnectedJudge& judge)
{
    if (!judge.deviceCode)
        return {};
    const auto claim = host.deviceCodeClaims().constFind(*judge.deviceCode);
    if (claim == host.deviceCodeClaims().cend())
        return {};
    return localizedText(QStringLiteral("%1 attempt(s), the latest from %2 at %3"))
        .arg(claim->attempts)
        .arg(claim->address,
             QLocale().toString(dateTimeFromDate(claim->at).toLocalTime().time(), QLocale::ShortFormat));
}
} // namespace

namespace {
const QColor kGreen(52, 199, 89);
const QColor kOrange(255, 149, 0);
} // namespace

JudgeAssignmentView::JudgeAssignmentView(HostController& host, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , summary_(new QGridLayout)
    , scroll_(new QScrollArea)
    , grid_(new QWidget)
    , gridLayout_(new QGridLayout(grid_))
    , emptyState_(new QWidget)
{
    setObjectName(QStringLiteral("judge-assignment-view"));
    // Two events a line, so that the cards keep the panel's height.
    summary_->setContentsMargins(12, 0, 12, 0);
    summary_->setHorizontalSpacing(24);
    summary_->setVerticalSpacing(4);

    emptyState_->setObjectName(QStringLiteral("judges-empty-state"));
    auto* emptyColumn = new QVBoxLayout(emptyState_);
    emptyColumn->setContentsMargins(0, 8, 0, 8);
    emptyColumn->setSpacing(8);
    auto* emptyIcon = new QLabel;
    emptyIcon->setPixmap(symbolIcon(QStringLiteral("person.and.background.dotted"), Qt::black, 28).pixmap(28, 28));
    emptyIcon->setAlignment(Qt::AlignCenter);
    auto* emptyText = new QLabel(localizedText(QStringLiteral("No judges connected")));
    emptyText->setAlignment(Qt::AlignCenter);
    auto* emptyRow = new QHBoxLayout;
    emptyRow->setSpacing(8);
    emptyRow->addStretch(1);
    emptyRow->addWidget(emptyIcon);
    emptyRow->addWidget(emptyText);
    emptyRow->addStretch(1);
    emptyColumn->addLayout(emptyRow);

    // What a judge needs to pair: the join code, and the address and port to
    // join by when the device does not find the host by itself. It stays
    // under the cards, outside their scrolling, for as long as the link
    // takes devices: the next device is always added from here.
    joinDetails_ = new QWidget;
    joinDetails_->setObjectName(QStringLiteral("judges-join-details"));
    auto* joinColumn = new QVBoxLayout(joinDetails_);
    joinColumn->setContentsMargins(12, 0, 12, 0);
    joinColumn->setSpacing(2);
    auto* joinHint = new QLabel(localizedText(QStringLiteral("Judges join with code")));
    joinHint->setObjectName(QStringLiteral("judges-join-hint"));
    joinCode_ = new QLabel;
    joinCode_->setObjectName(QStringLiteral("judges-join-code"));
    joinCode_->setAlignment(Qt::AlignCenter);
    joinCode_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont codeFont = joinCode_->font();
    codeFont.setPointSizeF(codeFont.pointSizeF() * 1.8);
    codeFont.setBold(true);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    joinCode_->setFont(codeFont);
    joinAddress_ = new QLabel;
    joinAddress_->setObjectName(QStringLiteral("judges-join-address"));
    joinAddress_->setAlignment(Qt::AlignCenter);
    joinAddress_->setWordWrap(true);
    joinAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {emptyText, joinHint, joinCode_, joinAddress_}) {
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(ink);
        label->setStyleSheet(QString());
    }
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(10);
    codeRow->addStretch(1);
    codeRow->addWidget(joinHint, 0, Qt::AlignVCenter);
    codeRow->addWidget(joinCode_, 0, Qt::AlignVCenter);
    codeRow->addStretch(1);
    joinColumn->addLayout(codeRow);
    joinColumn->addWidget(joinAddress_);

    grid_->setObjectName(QStringLiteral("judges-grid"));
    gridLayout_->setContentsMargins(12, 2, 12, 2);
    gridLayout_->setHorizontalSpacing(kColumnSpacing);
    gridLayout_->setVerticalSpacing(8);
    auto* gridColumn = new QWidget;
    auto* gridColumnLayout = new QVBoxLayout(gridColumn);
    gridColumnLayout->setContentsMargins(0, 0, 0, 0);
    // The events' counts scroll with the cards, so that on a low screen the
    // cards have the panel's height to themselves.
    gridColumnLayout->addLayout(summary_);
    gridColumnLayout->addWidget(emptyState_);
    gridColumnLayout->addWidget(grid_);
    gridColumnLayout->addStretch(1);
    auto* scroll = scroll_;
    scroll->setObjectName(QStringLiteral("judges-scroll"));
    scroll->setWidget(gridColumn);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    // Within the panel's own padding: little of our own above and below, so
    // that two rows of cards fit a laptop's screen beside the notices.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(6);
    column->addWidget(scroll, 1);
    column->addWidget(joinDetails_);

    connect(&host_, &HostController::connectedJudgesChanged, this, &JudgeAssignmentView::scheduleRefresh);
    connect(&host_, &HostController::judgeBatteriesChanged, this, &JudgeAssignmentView::scheduleRefresh);
    connect(&host_, &HostController::deviceCodeClaimsChanged, this, &JudgeAssignmentView::scheduleRefresh);
    // The places change with the devices' scores.
    connect(&host_, &HostController::scoreLogsChanged, this, &JudgeAssignmentView::scheduleRefresh);
    connect(&host_, &HostController::meetChanged, this, &JudgeAssignmentView::scheduleRefresh);
    refresh();
    refreshJoinDetails();
}

void JudgeAssignmentView::refreshJoinDetails()
{
    joinDetails_->setVisible(host_.mcManager().isListening());
    joinCode_->setText(host_.mcManager().joinCode());
    const QString address = connectivity_ ? connectivity_->localAddress() : ConnectivityMonitor::unavailableText();
    joinAddress_->setText(localizedText(QStringLiteral("Local Address: ")) + address + QStringLiteral("   ")
                          + localizedText(QStringLiteral("Port: ")) + QString::number(host_.mcManager().port()));
}

void JudgeAssignmentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!connectivity_) {
        connectivity_ = new ConnectivityMonitor(this);
        connect(connectivity_, &ConnectivityMonitor::localAddressChanged, this,
                &JudgeAssignmentView::refreshJoinDetails);
    }
    refreshJoinDetails();
}

JudgeAssignmentView::~JudgeAssignmentView()
{
    if (renameSheet_) {
        renameSheet_->disconnect(this);
        delete renameSheet_.data();
    }
}

JudgeRenameSheet* JudgeAssignmentView::renameSheet() const
{
    return renameSheet_.data();
}

void JudgeAssignmentView::assignEvent(const ConnectedJudge& judge, EventType event)
{
    host_.assignJudgeToEvent(judge, judge.judgeLabel.value_or(localizedText(QStringLiteral("Judge"))), event);
}

void JudgeAssignmentView::startRenaming(const ConnectedJudge& judge)
{
    closeRenameSheet();
    renamingJudge_ = judge;
    auto* sheet = new JudgeRenameSheet(
        judge.judgeLabel.value_or(QString()),
        [this, judge](const QString& name) { renameJudge(judge, name); },
        [this] { renamingJudge_.reset(); }, window());
    renameSheet_ = sheet;
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

void JudgeAssignmentView::renameJudge(const ConnectedJudge& judge, const QString& name)
{
    host_.setJudgeLabel(judge.id, name);
    renamingJudge_.reset();
}

void JudgeAssignmentView::removeJudge(const ConnectedJudge& judge)
{
    host_.removeJudge(judge);
}

void JudgeAssignmentView::closeRenameSheet()
{
    if (renameSheet_)
        renameSheet_->reject();
    renamingJudge_.reset();
}

void JudgeAssignmentView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // Cards call into the host from their own menus: they are rebuilt on the
    // next turn, never under their own feet.
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void JudgeAssignmentView::refresh()
{
    // The summary: rows are made again only when the events change; the
    // counts are updated in place, so the list below never shifts.
    const QList<EventType> events = host_.scoringEvents();
    if (events != summaryEvents_) {
        summaryEvents_ = events;
        while (QLayoutItem* item = summary_->takeAt(0)) {
            if (QLayout* row = item->layout()) {
                while (QLayoutItem* child = row->takeAt(0)) {
                    delete child->widget();
                    delete child;
                }
            }
            delete item->widget();
            delete item;
        }
        summaryCounts_.clear();
        for (int i = 0; i < events.size(); ++i) {
            const EventType event = events.at(i);
            auto* row = new QHBoxLayout;
            auto* name = new QLabel(localizedEventName(event).toUpper());
            QFont caption = name->font();
            caption.setPointSizeF(caption.pointSizeF() * 0.85);
            name->setFont(caption);
            name->setStyleSheet(QStringLiteral("color: black;"));
            auto* count = new QLabel;
            count->setObjectName(QStringLiteral("judges-count-") + rawValue(event));
            // In bold: at this size thin strokes never show their colour whole.
            QFont countFont = caption;
            countFont.setBold(true);
            count->setFont(countFont);
            row->addWidget(name);
            row->addStretch(1);
            row->addWidget(count);
            summary_->addLayout(row, i / 2, i % 2);
            summaryCounts_.push_back(count);
        }
    }
    for (int i = 0; i < events.size(); ++i) {
        QLabel* count = summaryCounts_.at(i);
        // Every final takes two judges' scores: an event short of its second
        // judge says so here, where the devices are assigned, not at its
        // first finalize.
        const int online = host_.judgeDevicesInPlace(events.at(i), true);
        count->setText(localizedText(QStringLiteral("%1 of 2 judges")).arg(online));
        const bool complete = online == 2;
        count->setToolTip(complete ? QString()
                                   : localizedText(QStringLiteral("Each final takes the scores of two judges: with "
                                                                  "fewer than two devices online on the event, its "
                                                                  "finals wait.")));
        count->setProperty("color", (complete ? kGreen : kOrange).name());
        // Green or orange, deep enough to read on the panel in every style.
        count->setStyleSheet(
            QStringLiteral("color: %1;").arg(readableOnPanels(complete ? kGreen : kOrange).name()));
    }

    // The cards. While a card's menu is open nothing under it changes: the
    // cards follow once it closes.
    const bool menuOpen = std::any_of(cards_.cbegin(), cards_.cend(),
                                      [](const JudgeDeviceCard* card) { return card->hasOpenMenu(); });
    if (menuOpen)
        return;
    // A card whose device looks the same stays as it is, so scrolling, focus
    // and a menu about to open are never disturbed by a refresh (the
    // heartbeat republishes the devices every 20 s).
    QHash<QUuid, JudgeDeviceCard*> previous;
    for (JudgeDeviceCard* card : std::as_const(cards_))
        previous.insert(card->judge().id, card);
    QList<JudgeDeviceCard*> next;
    for (const ConnectedJudge& judge : host_.connectedJudges()) {
        const auto battery = JudgeDeviceLook::batteryReport(judge, host_.judgeBatteries());
        const QString claim = codeClaimText(host_, judge);
        const bool anew = judge.deviceCode && host_.isJudgeDevicePairedAnew(*judge.deviceCode);
        const std::optional<JudgeDeviceLook::Place> place = placeOf(judge);
        JudgeDeviceCard* kept = previous.value(judge.id);
        if (kept && !next.contains(kept)
            && kept->lookKey() == JudgeDeviceCard::lookKey(judge, battery, events, claim, anew, place)) {
            kept->setJudge(judge);
            next.push_back(kept);
            continue;
        }
        // Actions find the device's newest record when they run.
        const QUuid id = judge.id;
        JudgeDeviceCard::Actions actions;
        actions.assign = [this, id](EventType event) {
            if (const auto current = findJudge(id))
                assignEvent(*current, event);
        };
        actions.rename = [this, id] {
            if (const auto current = findJudge(id))
                startRenaming(*current);
        };
        actions.remove = [this, id] {
            if (const auto current = findJudge(id))
                removeJudge(*current);
        };
        auto* card = new JudgeDeviceCard(judge, battery, events, std::move(actions), claim, anew, place);
        card->setMinimumWidth(kMinimumColumnWidth);
        connect(card, &JudgeDeviceCard::menuClosed, this, &JudgeAssignmentView::scheduleRefresh);
        next.push_back(card);
    }
    const bool sameCards = next == cards_;
    for (JudgeDeviceCard* card : std::as_const(cards_)) {
        if (next.contains(card))
            continue;
        gridLayout_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_ = next;
    emptyState_->setVisible(cards_.isEmpty());
    grid_->setVisible(!cards_.isEmpty());
    if (!sameCards)
        placeCards();
    keepRowsInView();
}

std::optional<EventType> JudgeAssignmentView::judgedEvent(const ConnectedJudge& judge) const
{
    if (!judge.deviceCode || judge.deviceCode->isEmpty())
        return std::nullopt;
    for (EventType event : JudgeDeviceLook::tagEvents(judge))
        if (host_.scoringEvents().contains(event))
            return event;
    return std::nullopt;
}

std::optional<JudgeDeviceLook::Place> JudgeAssignmentView::placeOf(const ConnectedJudge& judge) const
{
    const std::optional<EventType> event = judgedEvent(judge);
    if (!event)
        return std::nullopt;
    return JudgeDeviceLook::placeLook(host_.judgePlaceOf(*judge.deviceCode, *event),
                                      host_.lacksJudgePlace(*judge.deviceCode, *event),
                                      host_.judgePlaceHolders(*event));
}

std::optional<ConnectedJudge> JudgeAssignmentView::findJudge(const QUuid& id) const
{
    for (const ConnectedJudge& judge : host_.connectedJudges())
        if (judge.id == id)
            return judge;
    return std::nullopt;
}

void JudgeAssignmentView::placeCards()
{
    const int available = std::max(0, width() - 24 - 16);
    columns_ = std::max(1, (available + kColumnSpacing) / (kMinimumColumnWidth + kColumnSpacing));
    for (JudgeDeviceCard* card : std::as_const(cards_))
        gridLayout_->removeWidget(card);
    for (int c = 0; c < gridLayout_->columnCount(); ++c)
        gridLayout_->setColumnStretch(c, 0);
    for (int i = 0; i < cards_.size(); ++i)
        gridLayout_->addWidget(cards_.at(i), i / columns_, i % columns_);
    for (int c = 0; c < columns_; ++c)
        gridLayout_->setColumnStretch(c, 1);
    keepRowsInView();
}

void JudgeAssignmentView::keepRowsInView()
{
    // On a laptop's screen with notices open the panel would otherwise be
    // left a box one card high: the meet's panels take this room from the
    // setup panels above them instead. The events' counts scroll above the
    // cards and are not counted.
    int height = 0;
    if (!cards_.isEmpty()) {
        int cardHeight = 0;
        for (const JudgeDeviceCard* card : std::as_const(cards_))
            cardHeight = std::max(cardHeight, card->sizeHint().height());
        const int rows = std::min<int>(2, (cards_.size() + columns_ - 1) / columns_);
        const QMargins margins = gridLayout_->contentsMargins();
        height = margins.top() + margins.bottom() + rows * cardHeight + (rows - 1) * gridLayout_->verticalSpacing();
    }
    if (scroll_->minimumHeight() != height)
        scroll_->setMinimumHeight(height);
}

void JudgeAssignmentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int available = std::max(0, width() - 24 - 16);
    const int columns = std::max(1, (available + kColumnSpacing) / (kMinimumColumnWidth + kColumnSpacing));
    if (columns != columns_)
        placeCards();
}

} // namespace corvexa
