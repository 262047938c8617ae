/*
 * Turns the awards window's choices into signals and shows the state it is handed back. update()
 * brings in events, sessions and scope; a click only emits modeChosen() or scopeChosen() and
 * stores nothing here. The picker and the rows each remember the input they were last built from,
 * so either can be rebuilt while the other keeps its widgets.
 */
#include "results/AwardsSidebar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "results/ResultsWidgets.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

using namespace results;

namespace {

// A picker as wide as the sidebar: a session name too long for it ends with
// "…" (the whole name is the tooltip), and the list it opens is as wide as
// its longest name.
class ScopePicker : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        // Set before the base class opens the list, with the picker's own width as the floor:
        // beside a 188-pixel picker, a longest name of 230 gives a list of 254.
        view()->setMinimumWidth(std::max(width(), view()->sizeHintForColumn(0) + 24));
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Only this option, a copy made for drawing, is shortened; the item keeps its whole text,
        // which the tooltip reads.
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 4);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

AwardsSidebar::AwardsSidebar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("awards-sidebar"));
    setFixedWidth(220);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#awards-sidebar { background: rgba(0, 0, 0, 8); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* title = label(localizedText(QStringLiteral("Awards")), title2Font(), QStringLiteral("awards-sidebar-title"));
    layout->addWidget(title);
    layout->addSpacing(4);

    scopeSection_ = new QWidget;
    scopeSection_->setObjectName(QStringLiteral("awards-scope-section"));
    auto* scope = new QVBoxLayout(scopeSection_);
    scope->setContentsMargins(0, 0, 0, 8);
    scope->setSpacing(4);
    auto* caption = label(localizedText(QStringLiteral("Scope")), captionFont());
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
    picker_ = new ScopePicker;
    picker_->setObjectName(QStringLiteral("awards-scope-picker"));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(8);
    // Qt sends activated for a user's choice, not for setCurrentIndex(), so update() can select an
    // entry without emitting scopeChosen().
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (updating_ || index < 0)
            return;
        // The tooltip follows at once, but listedScope_ does not, so the next update() carrying
        // the new scope fills the picker again.
        picker_->setToolTip(picker_->itemText(index));
        const QVariant id = picker_->itemData(index);
        Q_EMIT scopeChosen(id.isNull() ? AwardsScope::fullMeet() : AwardsScope::session(id.toUuid()));
    });
    scope->addWidget(caption);
    scope->addWidget(picker_);
    layout->addWidget(scopeSection_);

    // A layout of their own lets update() clear the rows without touching the title and picker
    // above or the stretch below.
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(12);
    layout->addLayout(rowsLayout_);
    layout->addStretch(1);
}

QPushButton* AwardsSidebar::makeRow(const QString& text, const QString& symbol, const AwardsMode& mode)
{
    auto* row = new QPushButton(symbolIcon(symbol), text);
    row->setFont(headlineFont());
    row->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; padding: 10px 16px; border-radius: 12px;"
        " background: rgba(255, 255, 255, 150); border: 1px solid rgba(0, 0, 0, 18); }"
        "QPushButton:pressed { background: rgba(0, 0, 0, 30); }"));
    // The mode is captured by value, because the caller's temporary is gone by the time of a
    // click.
    connect(row, &QPushButton::clicked, this, [this, mode] { Q_EMIT modeChosen(mode); });
    return row;
}

void AwardsSidebar::update(const QList<EventType>& events, const QList<MeetSession>& sessions,
                           const AwardsScope& scope)
{
    // The picker is filled again only when its sessions or the scope
    // changed, so a score coming in leaves an open picker alone.
    QList<std::pair<QString, QUuid>> listed;
    for (const MeetSession& session : sessions)
        listed.push_back({session.name, session.id});
    // Names, ids and order all count as a change. The count check serves the first call: no
    // sessions and the full meet equal the initial fields, yet "Full Meet" must still be added.
    if (listed != listedSessions_ || !(scope == listedScope_) || picker_->count() == 0) {
        listedSessions_ = listed;
        listedScope_ = scope;
        updating_ = true;
        picker_->clear();
        picker_->addItem(localizedText(QStringLiteral("Full Meet")), QVariant());
        int current = scope.isFullMeet() ? 0 : -1;
        for (const MeetSession& session : sessions) {
            // The count before adding is the index the session is about to get: 1 for the first,
            // after "Full Meet" at 0.
            if (scope.sessionID && session.id == *scope.sessionID && current < 0)
                current = picker_->count();
            picker_->addItem(session.name, session.id);
        }
        // Qt selects the first item added to an empty picker, so -1 must be set explicitly to show
        // none.
        picker_->setCurrentIndex(current);
        picker_->setToolTip(picker_->currentText());
        updating_ = false;
    }
    scopeSection_->setVisible(!sessions.isEmpty());

    // With no events the first call already matches events_; the empty rows_ still gets the
    // all-around row built.
    if (events == events_ && !rows_.isEmpty())
        return;
    events_ = events;
    rows_.clear();
    clearLayout(rowsLayout_);
    auto* allAround = makeRow(localizedText(QStringLiteral("All-Around")), QStringLiteral("receipt"),
                              AwardsMode::allAround());
    allAround->setObjectName(QStringLiteral("awards-row-allAround"));
    rowsLayout_->addWidget(allAround);
    rows_.push_back(allAround);
    auto* line = divider();
    rowsLayout_->addSpacing(8);
    rowsLayout_->addWidget(line);
    rowsLayout_->addSpacing(8);
    // Rows keep the order of the events, so event i is at rows_[i + 1].
    for (EventType event : events) {
        auto* row = makeRow(localizedText(displayName(event)), QStringLiteral("seal"), AwardsMode::forEvent(event));
        row->setObjectName(QStringLiteral("awards-row-") + rawValue(event));
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
}

} // namespace corvexa
