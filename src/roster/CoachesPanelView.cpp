/*
 * Puts a form for new coaches above a scrolling list of the coaches in the host's meet. Adding and
 * deleting both edit a copy of the meet and give it back through setMeet, without touching the
 * rows themselves. The rows follow the host's meetChanged signal, which queues one rebuild for the
 * next turn of the event loop. A change to the meet made elsewhere therefore reaches the list by
 * the same path.
 */
#include "roster/CoachesPanelView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/AppContext.h"
#include "ui/SymbolIcon.h"
#include "ui/LayoutItems.h"

namespace corvexa {

namespace {

QLineEdit* field(const QString& objectName, const QString& key)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(localizedText(key));
    // An explicit minimum replaces the line edit's own minimum size hint, so two fields in a row
    // can shrink with the panel.
    edit->setMinimumWidth(10);
    return edit;
}

// An empty field is stored as no value, not as an empty string. Spaces count as text and are kept.
std::optional<QString> optionalText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

CoachesPanelView::CoachesPanelView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , host_(context.host)
    , firstName_(field(QStringLiteral("coach-first-name"), QStringLiteral("First Name")))
    , lastName_(field(QStringLiteral("coach-last-name"), QStringLiteral("Last Name")))
    , club_(field(QStringLiteral("coach-club"), QStringLiteral("Club")))
    , federationID_(field(QStringLiteral("coach-federation-id"), QStringLiteral("Federation ID")))
    , rows_(nullptr)
{
    setObjectName(QStringLiteral("coaches-panel-view"));
    setMinimumSize(500, 400);

    auto* names = new QHBoxLayout;
    names->addWidget(firstName_);
    names->addWidget(lastName_);
    auto* details = new QHBoxLayout;
    details->addWidget(club_);
    details->addWidget(federationID_);
    auto* add = new QPushButton(localizedText(QStringLiteral("Add")));
    add->setObjectName(QStringLiteral("coach-add"));
    add->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #0a84ff; border-radius: 6px;"
                                      " padding: 5px 18px; } QPushButton:pressed { background: #0060df; }"));
    connect(add, &QPushButton::clicked, this, &CoachesPanelView::addCoach);
    // Return in any of the form's fields adds the coach, as "Add" does.
    for (QLineEdit* edit : {firstName_, lastName_, club_, federationID_})
        connect(edit, &QLineEdit::returnPressed, this, &CoachesPanelView::addCoach);
    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    addRow->addWidget(add);
    auto* form = new QVBoxLayout;
    form->setSpacing(8);
    form->addLayout(names);
    form->addLayout(details);
    form->addLayout(addRow);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("coaches-list"));
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // The stretch keeps a short list at the top. refresh() relies on it being the last item and
    // inserts the rows in front of it.
    rows_->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    // Adding the form to the panel's own layout also makes the panel the parent of the fields and
    // the button, which were created without one.
    column->addLayout(form);
    column->addWidget(divider);
    column->addWidget(scroll, 1);

    // By this point rows_ must exist, because refresh() fills it. The direct call shows the
    // coaches the meet already has, as the signal reports later changes.
    connect(&host_, &HostController::meetChanged, this, &CoachesPanelView::scheduleRefresh);
    refresh();
}

void CoachesPanelView::addCoach()
{
    // With either name empty nothing is added and the typed text stays in the form. Club and
    // federation ID may be left out.
    if (firstName_->text().isEmpty() || lastName_->text().isEmpty())
        return;
    Coach coach;
    // Deletion goes by id, so two coaches with the same name remain separate entries.
    coach.id = QUuid::createUuid();
    coach.firstName = firstName_->text();
    coach.lastName = lastName_->text();
    coach.club = optionalText(club_->text());
    coach.federationID = optionalText(federationID_->text());
    coach.role = role_;
    Meet meet = host_.meet();
    meet.coaches.push_back(coach);
    host_.setMeet(meet);
    for (QLineEdit* edit : {firstName_, lastName_, club_, federationID_})
        edit->clear();
    role_ = CoachRole::coach;
    // Ready for the next coach.
    if (isVisible())
        firstName_->setFocus(Qt::OtherFocusReason);
}

void CoachesPanelView::deleteCoaches(const Coach& coach)
{
    Meet meet = host_.meet();
    const QUuid id = coach.id;
    // The meet is set only if a coach was removed. A second click on a row that still waits for
    // its rebuild finds no match and leaves the host alone.
    if (meet.coaches.removeIf([&](const Coach& c) { return c.id == id; }) > 0)
        host_.setMeet(meet);
}

// A head coach with federation ID 123 and no club gives "Head Coach" and "• ID: 123".
QStringList CoachesPanelView::detailTexts(const Coach& coach)
{
    QStringList texts{coach.role == CoachRole::headCoach ? QStringLiteral("Head Coach") : QStringLiteral("Coach")};
    // The optional may be absent or hold an empty string. The form stores no empty strings, but
    // the type allows them, so both cases are checked.
    if (coach.federationID && !coach.federationID->isEmpty())
        texts.push_back(QStringLiteral("• ID: ") + *coach.federationID);
    if (coach.club && !coach.club->isEmpty())
        texts.push_back(QStringLiteral("• ") + *coach.club);
    return texts;
}

// Several changes within one turn of the event loop lead to a single rebuild.
void CoachesPanelView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // The delay matters when the change comes from a row's own delete button: its click handler
    // returns before the rows are cleared. With the panel as context object, the call is dropped
    // if the panel is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Reset before the rebuild, so that a change signalled during refresh() queues another
        // one.
        refreshQueued_ = false;
        refresh();
    });
}

void CoachesPanelView::refresh()
{
    clearLayout(rows_, 1); // the closing stretch stays
    int position = 0;
    for (const Coach& coach : host_.meet().coaches) {
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("coach-row"));
        row->setProperty("coachID", coach.id);
        auto* name = new QLabel(coach.firstName + u' ' + coach.lastName);
        name->setObjectName(QStringLiteral("coach-name"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        auto* detailRow = new QHBoxLayout;
        detailRow->setSpacing(6);
        for (const QString& text : detailTexts(coach)) {
            auto* detail = new QLabel(text);
            detail->setObjectName(QStringLiteral("coach-detail"));
            QFont caption = detail->font();
            caption.setPointSizeF(caption.pointSizeF() * 0.85);
            detail->setFont(caption);
            detail->setStyleSheet(QStringLiteral("color: rgba(60, 60, 67, 153);"));
            detailRow->addWidget(detail);
        }
        detailRow->addStretch(1);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(name);
        text->addLayout(detailRow);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("coach-remove"));
        remove->setAutoRaise(true);
        remove->setIcon(symbolIcon(QStringLiteral("trash"), QColor(255, 59, 48)));
        remove->setToolTip(localizedText(QStringLiteral("Delete")));
        // The lambda holds its own copy of the coach, since the loop's reference is gone by the
        // time of the click. Only the id of that copy is used for the removal, so other fields may
        // be out of date.
        connect(remove, &QToolButton::clicked, this, [this, coach] { deleteCoaches(coach); });
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addLayout(text, 1);
        layout->addWidget(remove);
        // Counting up from 0 keeps the meet's order and pushes the stretch down: two coaches take
        // positions 0 and 1, and the stretch ends at 2.
        rows_->insertWidget(position++, row);
    }
}

} // namespace corvexa
