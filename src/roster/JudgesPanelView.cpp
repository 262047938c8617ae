/*
 * Edits the judge list of the host's meet through a form and a list view. Each edit takes a copy
 * of the meet, changes its judges and hands the whole copy back with setMeet; the host's
 * meetChanged signal then leads to refresh, which reloads the list and the event picker. The
 * chosen event and slot live in selectedEvent_ and selectedSlot_, which addJudge reads instead of
 * the pickers. Rows of the list are used as positions in the meet's judge list, so the two must
 * keep the same order.
 */
#include "roster/JudgesPanelView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "roster/JudgeListModel.h"
#include "roster/RosterTexts.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"

namespace corvexa {

namespace {

// Turns an empty form field into "no value", so a judge without an ID carries nullopt and not an
// empty text.
std::optional<QString> optionalText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

JudgesPanelView::JudgesPanelView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , host_(context.host)
    , name_(new QLineEdit)
    , federationID_(new QLineEdit)
    , certification_(new QLineEdit)
    , event_(new QComboBox)
    , slot_(new QComboBox)
    , headJudge_(new QCheckBox(localizedText(QStringLiteral("Head Judge (Chief Judge)"))))
    , add_(new QPushButton(localizedText(QStringLiteral("Add"))))
    , model_(new JudgeListModel(this))
    , list_(new QListView)
{
    setObjectName(QStringLiteral("judges-panel-view"));
    setMinimumWidth(420);

    auto* title = new QLabel(localizedText(QStringLiteral("Judges")));
    title->setObjectName(QStringLiteral("judges-title"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setBold(true);
    title->setFont(titleFont);

    name_->setObjectName(QStringLiteral("judges-name"));
    name_->setPlaceholderText(localizedText(QStringLiteral("Judge name")));
    federationID_->setObjectName(QStringLiteral("judges-federation-id"));
    federationID_->setPlaceholderText(localizedText(QStringLiteral("Federation ID (optional)")));
    certification_->setObjectName(QStringLiteral("judges-certification"));
    certification_->setPlaceholderText(localizedText(QStringLiteral("Certification (optional)")));
    // Wide enough for the whole placeholder, so it is never cut.
    for (QLineEdit* field : {name_, federationID_, certification_})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->placeholderText()) + 24);
    // Only the name decides whether the button is enabled; the two optional fields have no say in
    // it.
    connect(name_, &QLineEdit::textChanged, this, &JudgesPanelView::refreshAddButton);

    event_->setObjectName(QStringLiteral("judges-event"));
    event_->setFixedWidth(120);
    // activated fires for the user's choices only. Clearing and refilling the picker in
    // refreshEvents therefore cannot overwrite selectedEvent_, which currentIndexChanged would do.
    connect(event_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < shownEvents_.size())
            selectedEvent_ = shownEvents_.at(index);
    });
    slot_->setObjectName(QStringLiteral("judges-slot"));
    slot_->setFixedWidth(80);
    slot_->addItem(QStringLiteral("A"));
    slot_->addItem(QStringLiteral("B"));
    // Connected after the two items are added, so filling the picker does not call it; the initial
    // index 0 already agrees with the default slot A.
    connect(slot_, &QComboBox::currentIndexChanged, this,
            [this](int index) { selectedSlot_ = index == 1 ? JudgeSlot::B : JudgeSlot::A; });
    headJudge_->setObjectName(QStringLiteral("judges-head"));
    add_->setObjectName(QStringLiteral("judges-add"));
    connect(add_, &QPushButton::clicked, this, &JudgesPanelView::addJudge);
    // Return in any of the form's fields adds the judge, as "Add" does.
    for (QLineEdit* field : {name_, federationID_, certification_})
        connect(field, &QLineEdit::returnPressed, this, &JudgesPanelView::addJudge);

    // The form in rows that fit the window's 420 points: the name; the two
    // optional IDs; event and slot; the head-judge mark with "Add".
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    form->addWidget(name_, 0, 0, 1, 2);
    form->addWidget(federationID_, 1, 0);
    form->addWidget(certification_, 1, 1);
    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(8);
    auto* eventLabel = new QLabel(localizedText(QStringLiteral("Event")));
    eventLabel->setBuddy(event_);
    auto* slotLabel = new QLabel(localizedText(QStringLiteral("Slot")));
    slotLabel->setBuddy(slot_);
    pickers->addWidget(eventLabel);
    pickers->addWidget(event_);
    pickers->addSpacing(8);
    pickers->addWidget(slotLabel);
    pickers->addWidget(slot_);
    pickers->addStretch(1);
    form->addLayout(pickers, 2, 0, 1, 2);
    auto* finish = new QHBoxLayout;
    finish->addWidget(headJudge_);
    finish->addStretch(1);
    finish->addWidget(add_);
    form->addLayout(finish, 3, 0, 1, 2);


    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    list_->setObjectName(QStringLiteral("judges-list"));
    list_->setModel(model_);
    list_->setItemDelegate(new JudgeRowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list has the keyboard focus when a row is selected, so its key presses are caught in
    // eventFilter and not in this widget's own handlers.
    list_->installEventFilter(this);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = list_->indexAt(at);
        if (!index.isValid())
            return;
        // popup returns at once, so the menu has to outlive this function; it lives on the heap
        // and deletes itself when it closes.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction* remove = menu->addAction(localizedText(QStringLiteral("Delete")));
        remove->setObjectName(QStringLiteral("judges-delete"));
        connect(remove, &QAction::triggered, this, [this, row = index.row()] {
            QList<int> rows;
            for (const QModelIndex& selected : list_->selectionModel()->selectedRows())
                rows.push_back(selected.row());
            // A click inside the selection deletes the whole selection, one outside it only the
            // clicked row. With rows 1 and 2 selected, the menu on row 2 deletes both, the menu on
            // row 4 deletes row 4 alone.
            if (!rows.contains(row))
                rows = {row};
            deleteJudges(rows);
        });
        // The position arrives in the coordinates of the viewport, the scrolled area inside the
        // list, and is mapped from there to the screen.
        menu->popup(list_->viewport()->mapToGlobal(at));
    });

    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addWidget(title);
    column->addLayout(form);
    column->addWidget(divider);
    column->addWidget(list_, 1);

    connect(&host_, &HostController::meetChanged, this, &JudgesPanelView::refresh);
    // Both states are filled in once by hand, since no signal has arrived yet.
    refresh();
    refreshAddButton();
}

void JudgesPanelView::setSelectedEvent(EventType event)
{
    selectedEvent_ = event;
    // An event that the picker does not show gives index -1, which leaves the picker blank while
    // selectedEvent_ still holds the event.
    event_->setCurrentIndex(int(shownEvents_.indexOf(event)));
}

void JudgesPanelView::addJudge()
{
    // Return in a field gets here without passing the button, so the button's own condition is
    // tested again.
    if (name_->text().isEmpty())
        return;
    Meet meet = host_.meet();
    // One head judge per event.
    if (headJudge_->isChecked()) {
        // Only judges on the same event count: a head judge on vault does not stop one being added
        // on another event.
        const bool taken = std::any_of(meet.judges.cbegin(), meet.judges.cend(), [this](const Judge& judge) {
            return judge.apparatus == selectedEvent_ && judge.isHeadJudge;
        });
        if (taken) {
            showCJAlert_ = true;
            Message alert;
            alert.title = localizedText(QStringLiteral("Chief Judge already assigned"));
            // The marker is replaced after the lookup, so a translation can put the event name
            // anywhere but has to keep the marker.
            alert.text = localizedText(QStringLiteral("There is already a Chief Judge for %@. Only one is allowed per event."))
                             .replace(QStringLiteral("%@"), localizedEventName(selectedEvent_));
            alert.button = localizedText(QStringLiteral("OK"));
            alert.isWarning = true;
            ctx_.dialogs.inform(window(), alert);
            showCJAlert_ = false;
            // Leaves before anything is written or cleared, so the user can change the event or
            // remove the mark and try again.
            return;
        }
    }
    // The judge joins the meet on the chosen event and slot.
    Judge judge;
    judge.id = QUuid::createUuid();
    judge.name = name_->text();
    judge.federationID = optionalText(federationID_->text());
    judge.certification = optionalText(certification_->text());
    judge.apparatus = selectedEvent_;
    judge.slot = selectedSlot_;
    judge.isHeadJudge = headJudge_->isChecked();
    judge.isActive = true;
    meet.judges.push_back(judge);
    // The copy becomes the meet only here; until this call nothing the host holds has changed.
    host_.setMeet(meet);
    // The event and slot stay.
    name_->clear();
    federationID_->clear();
    certification_->clear();
    headJudge_->setChecked(false);
    // Ready for the next judge.
    if (isVisible())
        name_->setFocus(Qt::OtherFocusReason);
}

void JudgesPanelView::deleteJudges(const QList<int>& rows)
{
    Meet meet = host_.meet();
    QList<int> sorted = rows;
    // Highest row first, so that a removal does not shift the rows still to be removed. Rows 1, 3,
    // 1 become 3, 1: removing 3 leaves row 1 where it was. The duplicate has to go as well, or a
    // second removal at 1 would take the next judge.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool changed = false;
    for (int row : sorted) {
        // Rows outside the current list are skipped, and if none remain the meet is not written
        // back.
        if (row >= 0 && row < meet.judges.size()) {
            meet.judges.removeAt(row);
            changed = true;
        }
    }
    if (changed)
        host_.setMeet(meet);
}

void JudgesPanelView::syncSelectedEvent()
{
    const QList<EventType> events = host_.scoringEvents();
    // Without scoring events there is nothing to fall back on, and the earlier choice stays.
    if (!events.contains(selectedEvent_) && !events.isEmpty())
        setSelectedEvent(events.first());
}

void JudgesPanelView::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window; the
    // choice is then left as it was.
    if (!event->spontaneous()) {
        syncSelectedEvent();
        logLine(QStringLiteral("👀 UI HOST: ") + QString::number(reinterpret_cast<quintptr>(&host_), 16));
    }
    QWidget::showEvent(event);
}

bool JudgesPanelView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backspace is accepted too, because the platform's standard Delete shortcut need not
        // include it.
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
            QList<int> rows;
            for (const QModelIndex& index : list_->selectionModel()->selectedRows())
                rows.push_back(index.row());
            if (!rows.isEmpty())
                deleteJudges(rows);
            // The key is consumed even when no row is selected, so the list never handles it
            // itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void JudgesPanelView::refresh()
{
    model_->setRows(host_.meet().judges);
    refreshEvents();
}

void JudgesPanelView::refreshEvents()
{
    const QList<EventType> events = host_.scoringEvents();
    // The picker is rebuilt only when the events differ; shownEvents_ must mirror its items index
    // by index, as the activated handler looks the event up there.
    if (events != shownEvents_) {
        shownEvents_ = events;
        event_->clear();
        for (EventType event : events)
            event_->addItem(localizedEventName(event));
    }
    // Runs on every refresh, since a rebuild loses the current index. A chosen event that is no
    // longer listed gives -1 and a blank picker; selectedEvent_ is not changed here.
    event_->setCurrentIndex(int(shownEvents_.indexOf(selectedEvent_)));
}

void JudgesPanelView::refreshAddButton()
{
    add_->setEnabled(!name_->text().isEmpty());
}

} // namespace corvexa
