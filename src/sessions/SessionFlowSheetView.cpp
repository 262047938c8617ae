/*
 * Builds the header, the note and the group grid once, in the constructor; after that refresh()
 * alone brings the note, the count and the cards up to date. The host's signals do not refresh
 * directly: they queue a single refresh for the next turn of the event loop, while addGroup()
 * refreshes at once. Cards are kept by group id, so a changed list of groups moves the cards it
 * can keep and makes only the new ones. The name stays in its field and the start in
 * sessionStartTime_ until done() finds an event on every group, hands both to the host and then
 * runs onDone_.
 */
#include "sessions/SessionFlowSheetView.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/Texts.h"
#include "sessions/SessionGroupCard.h"
#include "sessions/SessionRules.h"
#include "sessions/SessionWidgets.h"
#include "ui/Dialogs.h"
#include "ui/ReturnKey.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

// The style shared by "Done" and "Add Group". name() gives the fill as #rrggbb, a form style
// sheets read.
QString prominentStyle()
{
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border: none; border-radius: 7px; padding: 5px 14px;"
               " font-weight: 600; }"
               "QPushButton:pressed { background: #0062cc; }"
               "QPushButton:focus { border: 2px solid rgba(0, 122, 255, 90); }")
        .arg(fillUnder(QColor(0x00, 0x7a, 0xff)).name());
}

} // namespace

// The host and the dialogs are held by reference and must outlive the view. Both functions may be
// empty: done() and refresh() test them before calling.
SessionFlowSheetView::SessionFlowSheetView(HostController& host, Dialogs& dialogs, std::function<void()> onDone,
                                           std::function<std::optional<QUuid>()> editedSession, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , dialogs_(dialogs)
    , onDone_(std::move(onDone))
    , editedSession_(std::move(editedSession))
    , sessionStartTime_(host.currentSessionStartTime().value_or(Clock::nowDate()))
{
    setObjectName(QStringLiteral("session-flow-sheet"));
    setMinimumSize(520, 420);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header bar.
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("session-flow-header"));
    bar->setStyleSheet(QStringLiteral("#session-flow-header { background: rgba(255, 255, 255, 150);"
                                      " border-bottom: 1px solid rgba(0, 0, 0, 25); }"));
    auto* header = new QHBoxLayout(bar);
    header->setContentsMargins(16, 12, 16, 12);
    name_ = new QLineEdit(host.currentEditingSessionName());
    name_->setObjectName(QStringLiteral("session-name-field"));
    name_->setPlaceholderText(localizedText(QStringLiteral("Session Name")));
    name_->setFixedWidth(220);
    start_ = new QDateTimeEdit;
    start_->setObjectName(QStringLiteral("session-start-picker"));
    start_->setAccessibleName(localizedText(QStringLiteral("Start")));
    start_->setCalendarPopup(true);
    start_->setDisplayFormat(dateTimePickerFormat());
    // Set before the signal is connected, so filling the picker does not write its value back. The
    // pending start stays exact until the picker is changed.
    start_->setDateTime(dateTimeFromDate(sessionStartTime_).toLocalTime());
    startText_ = styledLabel(sessionDateText(sessionStartTime_), sizedFont(TextStyle::caption), readableOnPanels(QColor(0, 0, 0, 140)),
                             QStringLiteral("session-start-text"));
    connect(start_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        sessionStartTime_ = dateFromDateTime(value);
        startText_->setText(sessionDateText(sessionStartTime_));
    });
    auto* doneButton = new QPushButton(localizedText(QStringLiteral("Done")));
    doneButton->setObjectName(QStringLiteral("done-button"));
    doneButton->setStyleSheet(prominentStyle());
    // Return reaches "Done" through returnPresses() below, not through the default button of a
    // dialog.
    doneButton->setAutoDefault(false);
    connect(doneButton, &QPushButton::clicked, this, &SessionFlowSheetView::done);
    // Return in the name or the start goes on, as Done does.
    returnPresses(name_, doneButton);
    returnPresses(start_, doneButton);
    header->addWidget(name_);
    header->addWidget(start_);
    header->addWidget(startText_);
    header->addStretch(1);
    header->addWidget(doneButton);
    root->addWidget(bar);

    // While the flow edits the session deployed or running, it says so.
    runningNote_ = new QLabel;
    runningNote_->setObjectName(QStringLiteral("running-session-note"));
    runningNote_->setWordWrap(true);
    // The note holds a session name. As plain text, a name with angle brackets shows as it was
    // typed instead of being read as markup.
    runningNote_->setTextFormat(Qt::PlainText);
    runningNote_->setContentsMargins(16, 8, 16, 8);
    runningNote_->setFont(sizedFont(TextStyle::subheadline, QFont::DemiBold));
    // HexArgb keeps the alpha of 56; plain name() would drop it and paint the note in solid
    // yellow. The selector by object name limits the style to this label.
    runningNote_->setStyleSheet(QStringLiteral("#running-session-note { background: %1; color: %2; }")
                                    .arg(QColor(255, 204, 0, 56).name(QColor::HexArgb), tintText(Tint::attention).name()));
    runningNote_->hide();
    root->addWidget(runningNote_);

    // The groups.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("session-flow-scroll"));
    // Lets the content follow the width of the scroll area, so the two card columns share whatever
    // room the window has.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* addRow = new QHBoxLayout;
    auto* add = new QPushButton(symbolIcon(QStringLiteral("plus.circle.fill"), Qt::white, 16),
                                localizedText(QStringLiteral("Add Group")));
    add->setObjectName(QStringLiteral("add-group-button"));
    add->setStyleSheet(prominentStyle());
    add->setFont(sizedFont(TextStyle::headline, QFont::DemiBold));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &SessionFlowSheetView::addGroup);
    count_ = styledLabel(QString(), sizedFont(TextStyle::subheadline), readableOnPanels(QColor(0, 0, 0, 140)),
                         QStringLiteral("group-count"));
    addRow->addWidget(add);
    addRow->addWidget(count_);
    addRow->addStretch(1);
    column->addLayout(addRow);

    body_ = new QStackedWidget;
    grid_ = new QWidget;
    grid_->setObjectName(QStringLiteral("group-grid"));
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setHorizontalSpacing(16);
    gridLayout_->setVerticalSpacing(16);
    // Equal stretch gives each column half the width, so a single card does not spread over the
    // whole row.
    gridLayout_->setColumnStretch(0, 1);
    gridLayout_->setColumnStretch(1, 1);
    gridLayout_->setAlignment(Qt::AlignTop);
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("no-groups"));
    empty->setMinimumHeight(300);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto* emptyIcon = new QLabel;
    emptyIcon->setPixmap(symbolIcon(QStringLiteral("square.grid.2x2"), QColor(0, 0, 0, 110), 44).pixmap(44, 44));
    emptyIcon->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = styledLabel(localizedText(QStringLiteral("No groups created yet")),
                                   sizedFont(TextStyle::title3, QFont::Bold), QColor(0, 0, 0, 200));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyIcon);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addStretch(1);
    // The order of the pages matters: refresh() selects page 0 for the grid and page 1 for the
    // empty state by number.
    body_->addWidget(grid_);
    body_->addWidget(empty);
    column->addWidget(body_);
    column->addStretch(1);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    // The braced list needs signals of one and the same signature. One change in the host can
    // raise several of them, which scheduleRefresh() folds into one refresh. The first refresh is
    // done directly, so the view is complete when the constructor returns.
    for (auto signal : {&HostController::persistentGroupsChanged, &HostController::sessionsChanged,
                        &HostController::meetChanged, &HostController::activeSessionIDChanged})
        connect(&host_, signal, this, &SessionFlowSheetView::scheduleRefresh);
    refresh();
}

QString SessionFlowSheetView::sessionName() const
{
    return name_->text();
}

// Changes the field only; the host gets the name in done().
void SessionFlowSheetView::setSessionName(const QString& name)
{
    name_->setText(name);
}

// The order counts. Setting the picker can fire its signal, which puts the picker's value into
// sessionStartTime_, so the exact start is stored afterwards. The text is set here too, since a
// picker that already holds the value sends no signal.
void SessionFlowSheetView::setSessionStartTime(Date start)
{
    start_->setDateTime(dateTimeFromDate(start).toLocalTime());
    sessionStartTime_ = start; // exactly, seconds and all
    startText_->setText(sessionDateText(start));
}

// Stops at the first group without an event, before anything is handed over. With no groups at all
// there is nothing to refuse, and the name is not checked. onDone_ comes last because it may read
// the pending name and start from the host, and may close the window that holds this view.
void SessionFlowSheetView::done()
{
    for (const PersistentGroup& group : host_.sessionPlan().groups()) {
        if (group.currentEvent == EventType::unassigned) {
            dialogs_.inform(this, Message{localizedText(QStringLiteral("Missing Event")),
                                          localizedText(QStringLiteral(
                                              "You must assign every group to an event before continuing.")),
                                          localizedText(QStringLiteral("OK")), true});
            return;
        }
    }
    host_.setCurrentSessionStartTime(sessionStartTime_);
    host_.setCurrentEditingSessionName(name_->text());
    if (onDone_)
        onDone_();
}

// Refreshes at once, so cards() holds the new group's card when this returns; a refresh queued by
// the host's signals then finds the grid up to date.
void SessionFlowSheetView::addGroup()
{
    host_.addGroup();
    refresh();
}

// The hash has no order of its own, so cardOrder_ gives it. A card destroyed elsewhere leaves a
// null pointer and is skipped.
QList<SessionGroupCard*> SessionFlowSheetView::cards() const
{
    QList<SessionGroupCard*> list;
    for (const QUuid& id : cardOrder_)
        if (SessionGroupCard* card = cards_.value(id))
            list.push_back(card);
    return list;
}

// The flag is cleared before refresh() runs, so a signal raised during the refresh queues another
// one instead of being lost. With this view as the timer's context, a queued call is dropped when
// the view is destroyed.
void SessionFlowSheetView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void SessionFlowSheetView::refresh()
{
    // The note names the session deployed or running when the flow edits it.
    const std::optional<MeetSession> running = host_.meetDay().runningSession();
    // Asked anew each time, as the edited session can change while the view lives. No edited
    // session never equals a running one, so the note then stays hidden.
    const std::optional<QUuid> edited = editedSession_ ? editedSession_() : std::nullopt;
    if (running && edited == running->id) {
        runningNote_->setText(
            localizedText(host_.meetDay().stage() == MeetStage::live
                              ? QStringLiteral("You are editing “%1”, the session running now: a change to its groups "
                                               "reaches its judges at once.")
                              : QStringLiteral("You are editing “%1”, the session deployed now: its groups start from "
                                               "here at START MEET."))
                .arg(running->name));
        runningNote_->show();
    } else {
        runningNote_->hide();
    }
    const QList<PersistentGroup>& groups = host_.sessionPlan().groups();
    // QString::arg() fills only numbered places such as %1, so %lld is replaced as text.
    count_->setText(localizedText(QStringLiteral("%lld grupos")).replace(QStringLiteral("%lld"),
                                                                         QString::number(groups.size())));
    // An id that occurs twice gets one card, at its first place: A, B, A gives A, B.
    QList<QUuid> order;
    for (const PersistentGroup& group : groups)
        if (!order.contains(group.id))
            order.push_back(group.id);

    // Cards of groups that are gone go; new groups get a card; the rest keep
    // theirs (and with it their filters).
    for (auto it = cards_.begin(); it != cards_.end();) {
        // Deletion is deferred because the card may still be handling an event; hiding it takes it
        // off the screen until then. erase() returns the next entry, so the iterator is not
        // advanced a second time.
        if (!order.contains(it.key())) {
            if (it.value())
                it.value()->deleteLater();
            if (it.value())
                it.value()->hide();
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    if (order != cardOrder_) {
        // Takes out the kept cards by the old order, which is why cardOrder_ is replaced only at
        // the end. Dropped cards are no longer in cards_ and leave the layout when they are
        // deleted.
        for (const QUuid& id : cardOrder_)
            if (SessionGroupCard* card = cards_.value(id))
                gridLayout_->removeWidget(card);
        for (int i = 0; i < order.size(); ++i) {
            const QUuid& id = order.at(i);
            SessionGroupCard* card = cards_.value(id);
            if (!card) {
                // The ids in order were read from groups, so the search finds one and the result
                // can be dereferenced.
                const auto group = std::find_if(groups.cbegin(), groups.cend(),
                                                [&](const PersistentGroup& g) { return g.id == id; });
                card = new SessionGroupCard(host_, dialogs_, *group, editedSession_, grid_);
                cards_.insert(id, card);
            }
            // Two cards to a row: the fifth card (i = 4) goes to row 2, column 0, and the sixth to
            // row 2, column 1.
            gridLayout_->addWidget(card, i / 2, i % 2, Qt::AlignTop);
            card->show();
        }
        cardOrder_ = order;
    }
    body_->setCurrentIndex(groups.isEmpty() ? 1 : 0);
}

} // namespace corvexa
