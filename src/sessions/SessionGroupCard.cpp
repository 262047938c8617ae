/*
 * Shows one working group as a card and turns clicks on it into changes of the host's groups. The
 * host holds the truth: the card's actions change the group there, the host's signals queue a
 * refresh, and refresh() reads the group, the roster and the athletes of other sessions anew. The
 * list model shares the roster and adds a list of kept places for the filters and two sets of ids
 * for the marks; the delegate asks for a row only when it paints it. The filters belong to the
 * card alone and decide what is listed and what toggleFiltered() works on.
 */
#include "sessions/SessionGroupCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "host/HostController.h"
#include "model/EventType.h"
#include "model/Texts.h"
#include "sessions/SessionRules.h"
#include "sessions/SessionWidgets.h"
#include "ui/Dialogs.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

// The chip width and spacing decide how many columns layoutChips() makes; the buttons themselves
// may shrink further, to 60. kRowHeight is the least height of a row and stands in for it while
// the list is empty.
constexpr int kChipMinWidth = 120;
constexpr int kChipSpacing = 8;
constexpr int kListMaxHeight = 260;
constexpr int kRowHeight = 42;
// Tells the "All …" entry from a real value, even one that reads the same. Qt::UserRole is already
// used by the value itself.
constexpr int kAllRole = Qt::UserRole + 1;

// The member pointer picks the field, club or level. Sorting goes by character code, so capitals
// come before small letters, and it makes the result independent of the roster's order:
// refreshFilterOptions() can compare two lists to see whether the values changed.
QStringList distinctSorted(const QList<Athlete>& athletes, QString Athlete::* field)
{
    QSet<QString> seen;
    QStringList values;
    for (const Athlete& athlete : athletes)
        if (!seen.contains(athlete.*field)) {
            seen.insert(athlete.*field);
            values.push_back(athlete.*field);
        }
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a < b; });
    return values;
}

// Refills a filter menu ("All …" first, then the values) and selects the
// chosen value; a chosen value that no athlete has any more is dropped.
std::optional<QString> fillFilter(QComboBox* combo, const QString& allText, const QStringList& values,
                                  const std::optional<QString>& chosen)
{
    // Clearing and selecting send currentIndexChanged, so the caller has to hold updatingFilters_
    // while this runs.
    combo->clear();
    combo->addItem(allText);
    combo->setItemData(0, true, kAllRole);
    for (const QString& value : values) {
        combo->addItem(value, value);
        combo->setItemData(combo->count() - 1, false, kAllRole);
    }
    if (chosen && values.contains(*chosen)) {
        // The entry for all comes first, so the value at place 0 is item 1 of the menu.
        combo->setCurrentIndex(int(values.indexOf(*chosen)) + 1);
        return chosen;
    }
    combo->setCurrentIndex(0);
    return std::nullopt;
}

// Index -1, which an empty menu reports, and index 0 both mean no filter.
std::optional<QString> filterAt(const QComboBox* combo, int index)
{
    if (index <= 0 || combo->itemData(index, kAllRole).toBool())
        return std::nullopt;
    return combo->itemData(index).toString();
}

// The accent blue, deep enough for a mark in it (and a white tick on it) to read.
QColor accentColor()
{
    return readableOnPanels(QColor(0, 122, 255));
}

} // namespace

// ---- Rows ------------------------------------------------------------------------

void AthleteAssignRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // The delegate reads whole rows, which only this model offers; with another model it paints
    // nothing.
    const auto* model = dynamic_cast<const AthleteAssignModel*>(index.model());
    if (!model)
        return;
    const AthleteAssignRow row = model->row(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect r = option.rect.adjusted(4, 4, -4, -4);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 122, 255, 28));
        painter->drawRoundedRect(option.rect.adjusted(1, 1, -1, -1), 6, 6);
    }

    const int markSize = 16;
    // The mark sits at the right edge, centred in height. Its place is kept free in rows without a
    // mark too, so the texts of all rows end at the same edge.
    const QRect markRect(r.right() - markSize, r.center().y() - markSize / 2, markSize, markSize);
    if (row.isAssigned)
        symbolIcon(QStringLiteral("checkmark.circle.fill"), accentColor(), markSize).paint(painter, markRect);
    else if (row.isAlreadyInOtherSession)
        // Its thin lines never show their colour whole: the orange of what
        // wants a look, as deep as small text.
        symbolIcon(QStringLiteral("exclamationmark.triangle.fill"), tintTextOnPanels(Tint::attention), markSize)
            .paint(painter, markRect);
    r.setRight(markRect.left() - 8);

    const QFont nameFont = sizedFont(13, QFont::DemiBold);
    const QFont captionFont = sizedFont(TextStyle::caption);
    const int nameHeight = QFontMetrics(nameFont).height();
    int x = r.left();
    const int lineTop = r.top();
    // Without a bib number the name moves to the left edge. The style hint finds another monospace
    // font where the named family is not installed.
    if (row.athlete.bibNumber) {
        QFont bibFont = sizedFont(9, QFont::DemiBold);
        bibFont.setStyleHint(QFont::Monospace);
        bibFont.setFamily(QStringLiteral("DejaVu Sans Mono"));
        const QString bib = localizedText(QStringLiteral("#%lld")).replace(QStringLiteral("%lld"),
                                                                           QString::number(*row.athlete.bibNumber));
        painter->setFont(bibFont);
        painter->setPen(Qt::black);
        const int width = QFontMetrics(bibFont).horizontalAdvance(bib);
        painter->drawText(QRect(x, lineTop, width, nameHeight), Qt::AlignVCenter | Qt::AlignLeft, bib);
        x += width + 6;
    }
    const bool dimmed = row.isAlreadyInOtherSession && !row.isAssigned;
    painter->setFont(nameFont);
    // A name already in another session is greyed, yet still reads.
    painter->setPen(dimmed ? readableOnPanels(QColor(0, 0, 0, 115)) : QColor(0, 0, 0, 230));
    const QString name = fillTextPlaceholders(localizedText(QStringLiteral("%@ %@")),
                                              {row.athlete.firstName, row.athlete.lastName});
    // A long bib number can use up the line; the limit of 0 keeps the width from going negative.
    const QRect nameRect(x, lineTop, std::max(0, r.right() - x), nameHeight);
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameRect.width()));
    painter->setFont(captionFont);
    painter->setPen(Qt::black);
    const QString detail = fillTextPlaceholders(localizedText(QStringLiteral("%@ • %@")),
                                                {row.athlete.level, row.athlete.club});
    // The second line starts at the left edge, under the bib number, not under the name.
    const QRect detailRect(r.left(), lineTop + nameHeight + 2, r.width(), QFontMetrics(captionFont).height());
    painter->drawText(detailRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(captionFont).elidedText(detail, Qt::ElideRight, detailRect.width()));
    painter->restore();
}

// Adds up what paint() uses: 4 above and 4 below, the name, a gap of 2 and the caption. With font
// heights of 17 and 14 that is 41, so kRowHeight wins with 42; with 20 and 16 it is 46. A change
// to the layout in paint() has to be made here too. The height does not depend on the row, which
// the list's uniform item sizes rely on.
QSize AthleteAssignRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    const int height = 8 + QFontMetrics(sizedFont(13, QFont::DemiBold)).height() + 2
        + QFontMetrics(sizedFont(TextStyle::caption)).height();
    return QSize(200, std::max(kRowHeight, height));
}

// Space, Return and Enter report the current row as a click does and are not passed on, so the
// list does not act on them as well. Other keys, such as the arrows, and these keys without a
// current row go to the list view.
void AthleteAssignList::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && currentIndex().isValid()) {
        Q_EMIT tapped(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- The model -------------------------------------------------------------------

int AthleteAssignModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    if (parent.isValid())
        return 0;
    // No shown_ means the whole roster, while an empty shown_ means that the filters keep nobody.
    return int(shown_ ? shown_->size() : roster_.size());
}

// Turns a row into a place in the roster: with shown_ holding 2 and 5, row 1 is the athlete at
// place 5. The places fit only the roster they were made from, so setRoster() takes both together.
const Athlete& AthleteAssignModel::athleteAt(int index) const
{
    return roster_.at(shown_ ? shown_->at(index) : index);
}

// The delegate paints from row() instead; these roles serve the view itself, such as finding a row
// by typed letters, and callers that want the id.
QVariant AthleteAssignModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Athlete& athlete = athleteAt(index.row());
    if (role == Qt::DisplayRole)
        return QString(athlete.firstName + QLatin1Char(' ') + athlete.lastName);
    if (role == Qt::UserRole)
        return athlete.id;
    return {};
}

// A member is never also marked as taken, so the two marks exclude each other.
AthleteAssignRow AthleteAssignModel::row(int index) const
{
    const Athlete& athlete = athleteAt(index);
    AthleteAssignRow row;
    row.id = athlete.id;
    row.athlete = athlete;
    row.isAssigned = members_.contains(athlete.id);
    row.isAlreadyInOtherSession = !row.isAssigned && taken_.contains(athlete.id);
    return row;
}

QUuid AthleteAssignModel::rowID(int index) const
{
    return athleteAt(index).id;
}

// The map is built on the first call after a reset and kept until the next one, so later lookups
// do not walk the rows. An id that is not shown gives -1.
int AthleteAssignModel::indexOf(const QUuid& id) const
{
    if (!rowOfID_) {
        rowOfID_.emplace();
        rowOfID_->reserve(rowCount());
        for (int i = rowCount() - 1; i >= 0; --i)
            rowOfID_->insert(rowID(i), i); // from the end: the first row of an id wins
    }
    return rowOfID_->value(id, -1);
}

QList<AthleteAssignRow> AthleteAssignModel::rows() const
{
    QList<AthleteAssignRow> list;
    list.reserve(rowCount());
    for (int i = 0; i < rowCount(); ++i)
        list.push_back(row(i));
    return list;
}

void AthleteAssignModel::setRoster(const QList<Athlete>& roster, const std::optional<QList<qsizetype>>& shown)
{
    // The same athletes in the same places: the rows stay (a view keeps its
    // scrolling), only what they show may change.
    const auto sameIDs = [&] {
        if (roster.size() != roster_.size())
            return false;
        for (qsizetype i = 0; i < roster.size(); ++i)
            if (roster.at(i).id != roster_.at(i).id)
                return false;
        return true;
    };
    // The places are compared first, as the ids cost a walk through the roster. The map of rows
    // stays valid on this path, since each id keeps its row. With no rows there is no valid index
    // to report, hence the check.
    if (shown == shown_ && sameIDs()) {
        roster_ = roster;
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
        return;
    }
    // Roster, places and the map of rows change together between begin and end, so the view never
    // reads places that belong to another roster.
    beginResetModel();
    roster_ = roster;
    shown_ = shown;
    rowOfID_.reset();
    endResetModel();
}

// Marks change how rows look, not which rows there are, so a repaint is enough and the scrolling
// stays. Equal sets send nothing.
void AthleteAssignModel::setMarks(const QSet<QUuid>& members, const QSet<QUuid>& taken)
{
    if (members == members_ && taken == taken_)
        return;
    members_ = members;
    taken_ = taken;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// ---- The card ----------------------------------------------------------------------

SessionGroupCard::SessionGroupCard(HostController& host, Dialogs& dialogs, const PersistentGroup& group,
                                   std::function<std::optional<QUuid>()> editedSession, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , dialogs_(dialogs)
    , group_(group)
    , editedSession_(std::move(editedSession))
{
    // The card stands for this one id for as long as it lives; the group's name, event and members
    // are read again at each refresh.
    setObjectName(QStringLiteral("group-card-") + group.id.toString(QUuid::WithoutBraces).toUpper());
    setProperty("groupID", group.id);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(10);

    // Header.
    auto* header = new QHBoxLayout;
    name_ = styledLabel(group.name, sizedFont(TextStyle::headline, QFont::DemiBold), QColor(0, 0, 0, 230),
                        QStringLiteral("group-name"));
    // The name is shown as typed, never read as markup.
    name_->setTextFormat(Qt::PlainText);
    auto* trash = new QToolButton;
    trash->setObjectName(QStringLiteral("delete-group-button"));
    trash->setIcon(symbolIcon(QStringLiteral("trash"), readableOnPanels(QColor(255, 59, 48), kPaintedIconContrast), 16));
    trash->setToolTip(localizedText(QStringLiteral("Delete Group")));
    trash->setAutoRaise(true);
    connect(trash, &QToolButton::clicked, this, &SessionGroupCard::confirmDeleteGroup);
    header->addWidget(name_);
    header->addStretch(1);
    header->addWidget(trash);
    root->addLayout(header);

    // Event chips.
    chipArea_ = new QWidget;
    chipArea_->setObjectName(QStringLiteral("event-chips"));
    chipGrid_ = new QGridLayout(chipArea_);
    chipGrid_->setContentsMargins(0, 0, 0, 0);
    chipGrid_->setHorizontalSpacing(kChipSpacing);
    chipGrid_->setVerticalSpacing(8);
    root->addWidget(chipArea_);

    // Filters: one row, or the toggle on a row of its own when the card is narrow.
    auto* filters = new QWidget;
    filters->setObjectName(QStringLiteral("filters"));
    filterGrid_ = new QGridLayout(filters);
    filterGrid_->setContentsMargins(0, 0, 0, 0);
    filterGrid_->setHorizontalSpacing(12);
    filterGrid_->setVerticalSpacing(6);
    auto addPicker = [&](const QString& titleKey, const QString& objectName, int width) {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* label = new QLabel(localizedText(titleKey));
        auto* combo = new QComboBox;
        combo->setObjectName(objectName);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(4);
        // The menu takes what the label leaves of the given width: a label 30 wide in a box of 180
        // leaves 180 - 30 - 6 = 144. The box thus keeps its width whatever the length of the
        // translated label, and layoutFilters() can count on it.
        combo->setFixedWidth(width - label->sizeHint().width() - 6);
        label->setBuddy(combo);
        layout->addWidget(label);
        layout->addWidget(combo);
        return std::pair{box, combo};
    };
    std::tie(clubBox_, club_) = addPicker(QStringLiteral("Club"), QStringLiteral("club-filter"), 180);
    std::tie(levelBox_, level_) = addPicker(QStringLiteral("Level"), QStringLiteral("level-filter"), 140);
    unassigned_ = new QCheckBox(localizedText(QStringLiteral("Unassigned only")));
    unassigned_->setObjectName(QStringLiteral("unassigned-only"));
    root->addWidget(filters);
    // Puts the three filters into the grid for the first time; later calls move them when the
    // width asks for it.
    layoutFilters();
    // The guard tells a choice by the user from the menu being refilled. Without it,
    // refreshFilterOptions() would set the filter and start another refresh from within the
    // running one.
    connect(club_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updatingFilters_)
            setClubFilter(filterAt(club_, index));
    });
    connect(level_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updatingFilters_)
            setLevelFilter(filterAt(level_, index));
    });
    connect(unassigned_, &QCheckBox::toggled, this, &SessionGroupCard::setShowOnlyUnassigned);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    root->addWidget(divider);

    // Rows.
    model_ = new AthleteAssignModel(this);
    list_ = new AthleteAssignList;
    list_->setObjectName(QStringLiteral("athlete-list"));
    list_->setModel(model_);
    // The view does not take ownership of its delegate, so the list is made its parent.
    list_->setItemDelegate(new AthleteAssignRowDelegate(list_));
    // Membership is shown by the marks, not by a selection. The current row still moves with the
    // arrow keys, and the key handling works on that row.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setFrameShape(QFrame::NoFrame);
    // One measured row stands for all, so a long roster need not be measured row by row.
    list_->setUniformItemSizes(true);
    list_->setMaximumHeight(kListMaxHeight);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list_->viewport()->setAutoFillBackground(false);
    // Clicks are passed on as tapped, so mouse and keyboard reach toggleAthlete() by the same
    // path.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { Q_EMIT list_->tapped(index); });
    connect(list_, &AthleteAssignList::tapped, this, [this](const QModelIndex& index) {
        if (index.isValid())
            toggleAthlete(model_->rowID(index.row()));
    });
    root->addWidget(list_);

    // Footer.
    auto* footer = new QHBoxLayout;
    selectFiltered_ = new QPushButton;
    selectFiltered_->setObjectName(QStringLiteral("select-filtered-button"));
    selectFiltered_->setAutoDefault(false);
    connect(selectFiltered_, &QPushButton::clicked, this, &SessionGroupCard::toggleFiltered);
    footer->addWidget(selectFiltered_);
    footer->addStretch(1);
    root->addLayout(footer);

    // The signals only queue a refresh, so a burst of them costs one. The direct call fills the
    // card before it is first shown.
    for (auto signal : {&HostController::athletesChanged, &HostController::persistentGroupsChanged,
                        &HostController::sessionsChanged, &HostController::meetChanged})
        connect(&host_, signal, this, &SessionGroupCard::scheduleRefresh);
    refresh();
}

// Between the deletion of a group and the removal of its card the host no longer knows the id. The
// group given at construction then stands in, so callers get a group in any case; apart from its
// id it may be out of date.
PersistentGroup SessionGroupCard::currentGroup() const
{
    for (const PersistentGroup& group : host_.sessionPlan().groups())
        if (group.id == group_.id)
            return group;
    return group_;
}

// A club that no athlete has counts as no filter, since the menu could not show it. The refresh
// brings the menu in line with the filter.
void SessionGroupCard::setClubFilter(const std::optional<QString>& club)
{
    clubFilter_ = club && clubValues_.contains(*club) ? club : std::nullopt;
    refresh();
}

void SessionGroupCard::setLevelFilter(const std::optional<QString>& level)
{
    levelFilter_ = level && levelValues_.contains(*level) ? level : std::nullopt;
    refresh();
}

// When called from code, setChecked() fires toggled and enters this method again. The second call
// finds the box already right and goes no deeper.
void SessionGroupCard::setShowOnlyUnassigned(bool on)
{
    showOnlyUnassigned_ = on;
    if (unassigned_->isChecked() != on)
        unassigned_->setChecked(on);
    refresh();
}

// Collected anew on each call, because both the sessions and the edited one can change while the
// card lives.
QSet<QUuid> SessionGroupCard::otherSessionAthletes() const
{
    return athletesInOtherOpenSessions(host_, editedSession_ ? editedSession_() : std::nullopt);
}

// The same three tests as in keptPlaces(), for a single athlete; a new filter has to be added to
// both. It asks about this one athlete instead of collecting the ids of all other sessions.
bool SessionGroupCard::matchesFilters(const Athlete& athlete) const
{
    if (levelFilter_ && *levelFilter_ != athlete.level)
        return false;
    if (clubFilter_ && *clubFilter_ != athlete.club)
        return false;
    if (showOnlyUnassigned_)
        return !isAthleteInOtherOpenSession(host_, athlete.id, editedSession_ ? editedSession_() : std::nullopt);
    return true;
}

QList<Athlete> SessionGroupCard::filteredAthletes() const
{
    const QList<Athlete>& roster = host_.roster().athletes();
    // keptPlaces() looks at the taken ids only while the toggle is on, so they are not collected
    // otherwise.
    const std::optional<QList<qsizetype>> places = keptPlaces(showOnlyUnassigned_ ? otherSessionAthletes() : QSet<QUuid>());
    if (!places)
        return roster;
    QList<Athlete> kept;
    kept.reserve(places->size());
    for (const qsizetype place : *places)
        kept.push_back(roster.at(place));
    return kept;
}

// Sets the marks by the same rule as the model, but from the host as it is now, so the result is
// right even while a refresh is still queued.
QList<AthleteAssignRow> SessionGroupCard::rows() const
{
    const PersistentGroup group = currentGroup();
    const QSet<QUuid> members(group.athleteIDs.cbegin(), group.athleteIDs.cend());
    const QSet<QUuid> taken = otherSessionAthletes();
    QList<AthleteAssignRow> rows;
    for (const Athlete& athlete : filteredAthletes()) {
        AthleteAssignRow row;
        row.id = athlete.id;
        row.athlete = athlete;
        row.isAssigned = members.contains(athlete.id);
        row.isAlreadyInOtherSession = !row.isAssigned && taken.contains(athlete.id);
        rows.push_back(row);
    }
    return rows;
}

QSet<QUuid> SessionGroupCard::memberIDs() const
{
    const PersistentGroup group = currentGroup();
    return QSet<QUuid>(group.athleteIDs.cbegin(), group.athleteIDs.cend());
}

// True for an empty list, which toggleFiltered() then treats as leaving, with nobody to move.
bool SessionGroupCard::allIn(const QList<Athlete>& athletes, const QSet<QUuid>& members)
{
    return std::all_of(athletes.cbegin(), athletes.cend(),
                       [&](const Athlete& athlete) { return members.contains(athlete.id); });
}

// Works on places in the roster and so copies no athletes. It is true when the filters keep
// nobody.
bool SessionGroupCard::allFilteredAssigned() const
{
    const QSet<QUuid> members = memberIDs();
    const QList<Athlete>& roster = host_.roster().athletes();
    const std::optional<QList<qsizetype>> kept = keptPlaces(showOnlyUnassigned_ ? otherSessionAthletes() : QSet<QUuid>());
    if (!kept)
        return allIn(roster, members);
    return std::all_of(kept->cbegin(), kept->cend(),
                       [&](qsizetype place) { return members.contains(roster.at(place).id); });
}

// No value means that no filter is set and the whole roster counts; an empty list means that the
// filters keep nobody. The places are in roster order: with levels A, B, A and the filter A they
// are 0 and 2. They are good only for the roster as it is now.
std::optional<QList<qsizetype>> SessionGroupCard::keptPlaces(const QSet<QUuid>& taken) const
{
    if (!levelFilter_ && !clubFilter_ && !showOnlyUnassigned_)
        return std::nullopt;
    QList<qsizetype> kept;
    const QList<Athlete>& roster = host_.roster().athletes();
    for (qsizetype i = 0; i < roster.size(); ++i) {
        const Athlete& athlete = roster.at(i);
        if (levelFilter_ && *levelFilter_ != athlete.level)
            continue;
        if (clubFilter_ && *clubFilter_ != athlete.club)
            continue;
        if (showOnlyUnassigned_ && taken.contains(athlete.id))
            continue;
        kept.push_back(i);
    }
    return kept;
}

// Neither of these two values can be given to a group from here.
void SessionGroupCard::setEvent(EventType event)
{
    if (event == EventType::unassigned || event == EventType::allAround)
        return;
    // A group competing in a live meet moves only once the director says so:
    // its athletes go to the other event's judges at once.
    const MeetDay day = host_.meetDay();
    // Asks only when a competing group would really move; choosing the event it already has, or
    // moving a group that is not competing, goes straight to the host.
    if (const std::optional<PersistentGroup> competing = day.competingGroup(group_.id);
        competing && competing->currentEvent != event) {
        const QString from = localizedText(displayName(competing->currentEvent));
        const QString to = localizedText(displayName(event));
        const std::optional<MeetSession> running = day.runningSession();
        const QString where = running ? localizedText(QStringLiteral("in the running session “%1”")).arg(running->name)
                                      : localizedText(QStringLiteral("in the live meet"));
        // The answer is the index of the button, so only 1, "Move", goes on. The arg() calls with
        // several values fill all places in one pass, so a group name that itself contains "%2" is
        // left as it is.
        const int choice = dialogs_.ask(
            this, Question{localizedText(QStringLiteral("Move “%1” to %2?")).arg(competing->name, to),
                           localizedText(QStringLiteral("“%1” is competing on %2 %3. Moving it gives its athletes to "
                                                        "the %4 judges at once; their %2 scores stay."))
                               .arg(competing->name, from, where, to),
                           {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Move"))}, 0, 0, 1});
        if (choice != 1)
            return;
    }
    host_.setGroupEvent(group_.id, event);
}

// Only joining is checked: a member may leave even when another open session lists the athlete
// too. The same host call serves both directions, depending on whether the athlete is in the
// group.
void SessionGroupCard::toggleAthlete(const QUuid& athleteID)
{
    const bool assigned = currentGroup().athleteIDs.contains(athleteID);
    if (!assigned && isAthleteInOtherOpenSession(host_, athleteID, editedSession_ ? editedSession_() : std::nullopt)) {
        dialogs_.inform(this, Message{localizedText(QStringLiteral("Athlete already in another session")),
                                      localizedText(QStringLiteral(
                                          "This athlete is already assigned to another active or planned session.")),
                                      localizedText(QStringLiteral("OK")), true});
        return;
    }
    host_.moveAthleteToGroup(athleteID, group_.id);
}

void SessionGroupCard::toggleFiltered()
{
    // One pass and one change of the working groups, however many athletes
    // the filter holds: the same as toggling each of them in turn.
    // All of them in the group: they all leave it. Otherwise those not in it
    // join, but for athletes of another open session.
    const QList<Athlete> filtered = filteredAthletes();
    const QSet<QUuid> members = memberIDs();
    // Say the filters show A, B and C, with A in the group and C in another open session: only B
    // is moved. If all three are in the group, all three leave. Members are left out when joining,
    // because moving them would take them out again.
    const bool leaving = allIn(filtered, members);
    const QSet<QUuid> taken = leaving ? QSet<QUuid>() : otherSessionAthletes();
    QList<QUuid> toggled;
    QSet<QUuid> seen; // an id the roster holds twice is toggled once
    for (const Athlete& athlete : filtered)
        if ((leaving || (!members.contains(athlete.id) && !taken.contains(athlete.id))) && !seen.contains(athlete.id)) {
            seen.insert(athlete.id);
            toggled.push_back(athlete.id);
        }
    host_.moveAthletesToGroup(toggled, group_.id);
}

void SessionGroupCard::confirmDeleteGroup()
{
    // A group competing in the running session says so: its athletes leave
    // the session, and its event's judges no longer list them.
    QString title = localizedText(QStringLiteral("Delete this group?"));
    // Stays empty for a group that is not competing, which gets the short question only.
    QString text;
    const MeetDay day = host_.meetDay();
    if (const std::optional<PersistentGroup> competing = day.competingGroup(group_.id)) {
        const std::optional<MeetSession> running = day.runningSession();
        const QString event = localizedText(displayName(competing->currentEvent));
        title = localizedText(QStringLiteral("Delete “%1”, competing on %2?")).arg(competing->name, event);
        const Lineup lineup = host_.lineup();
        // Counts those not yet done on the group's event: of 8 athletes with 5 done, the text says
        // 3.
        const auto toGo = std::count_if(competing->athleteIDs.cbegin(), competing->athleteIDs.cend(),
                                        [&](const QUuid& id) { return !lineup.isDoneOn(id, competing->currentEvent); });
        text = localizedText(QStringLiteral("“%1” is competing on %2 in the running session “%3”, %4 of its athletes "
                                            "still to go there. Deleting it takes its athletes out of the session: "
                                            "the %2 judges no longer list them. Their scores stay."))
                   .arg(competing->name, event, running ? running->name : QString(), QString::number(toGo));
    }
    const int choice = dialogs_.ask(
        this, Question{title, text,
                       {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Delete Group"))}, 0, 0, 1});
    // Any answer but the second button leaves the group as it is.
    if (choice == 1)
        deleteGroup();
}

// Takes a copy of the groups, drops this one and sets the list as a whole, without asking. The
// card is not destroyed here: the owner of the cards removes it once it sees the change.
void SessionGroupCard::deleteGroup()
{
    QList<PersistentGroup> groups = host_.sessionPlan().groups();
    groups.removeIf([&](const PersistentGroup& group) { return group.id == group_.id; });
    host_.setPersistentGroups(groups);
}

// Several signals in one turn of the event loop lead to one refresh. The flag is cleared first, so
// a change made during the refresh queues the next.
void SessionGroupCard::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void SessionGroupCard::refresh()
{
    const PersistentGroup group = currentGroup();
    name_->setText(group.name);
    rebuildChips();
    // Has to come before keptPlaces(): it drops a chosen club or level that the roster no longer
    // has, and the stale filter would otherwise empty the list.
    refreshFilterOptions();
    // The roster is handed over shared; the rows are made when drawn.
    const QSet<QUuid> members(group.athleteIDs.cbegin(), group.athleteIDs.cend());
    const QSet<QUuid> taken = otherSessionAthletes();
    const QList<Athlete>& roster = host_.roster().athletes();
    std::optional<QList<qsizetype>> places = keptPlaces(taken);
    // Comparing the data pointers is enough to see a changed roster. shownRoster_ shares the
    // host's data, so a change on the host's side has to detach to a new buffer, and the old one
    // cannot be reused while it is held here. rosterShown_ lets the first call through even when
    // both lists are empty.
    if (!rosterShown_ || roster.constData() != shownRoster_.constData() || roster.size() != shownRoster_.size()
        || places != shownPlaces_) {
        model_->setRoster(roster, places);
        shownRoster_ = roster;
        shownPlaces_ = std::move(places);
        rosterShown_ = true;
    }
    model_->setMarks(members, taken);
    const bool empty = model_->rowCount() == 0;
    // With no rows this stays false, so the disabled button reads "Select Filtered". The loop ends
    // at the first athlete outside the group.
    bool allIn = !empty;
    for (int i = 0; allIn && i < model_->rowCount(); ++i)
        allIn = members.contains(model_->rowID(i));
    selectFiltered_->setEnabled(!empty);
    selectFiltered_->setText(localizedText(allIn ? QStringLiteral("Deselect Filtered") : QStringLiteral("Select Filtered")));
    selectFiltered_->setIcon(symbolIcon(allIn ? QStringLiteral("minus.circle") : QStringLiteral("checkmark.circle"),
                                        empty ? QColor(0, 0, 0, 80) : accentColor(), 14));
    // An empty list has no row to measure, so kRowHeight is used. With rows of 42, three rows give
    // 3 × 42 + 2 = 128, seven or more stop at 260 and scroll, and an empty list keeps the height
    // of one row, 44.
    const int rowHeight = list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : kRowHeight;
    list_->setFixedHeight(std::min(kListMaxHeight, std::max(rowHeight, int(model_->rowCount()) * rowHeight) + 2));
}

void SessionGroupCard::rebuildChips()
{
    const QList<EventType> events = host_.scoringEvents();
    // The buttons are made anew only when the events change; otherwise just the checked state is
    // set. chips_ and chipEvents_ run in parallel, with chip i standing for event i.
    if (events != chipEvents_) {
        for (QPushButton* chip : chips_)
            delete chip;
        chips_.clear();
        chipEvents_ = events;
        for (EventType event : events) {
            auto* chip = new QPushButton(shortName(event).toUpper(), chipArea_);
            chip->setObjectName(QStringLiteral("event-chip-") + rawValue(event));
            chip->setCheckable(true);
            chip->setAutoDefault(false);
            chip->setFont(sizedFont(13, QFont::Bold));
            chip->setMinimumWidth(60);
            chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            chip->setStyleSheet(QStringLiteral(
                "QPushButton { border: none; border-radius: 10px; padding: 10px 4px; color: black;"
                " background: rgba(128, 128, 128, 31); }"
                "QPushButton:checked { background: %1; color: white; }"
                "QPushButton:pressed { background: %1; color: white; }").arg(fillUnder(QColor(0x00, 0x7a, 0xff)).name()));
            // A checkable button flips by itself: a click on the selected chip would uncheck it,
            // and a move that was declined would leave the wrong chip checked.
            connect(chip, &QPushButton::clicked, this, [this, event] {
                setEvent(event);
                rebuildChips(); // the chips show the group's event, whatever the click did to them
            });
            chips_.push_back(chip);
        }
        // The count of columns is at least 1, so 0 never matches and the new chips are placed even
        // when the number of columns stays the same.
        chipColumns_ = 0;
        layoutChips();
    }
    const EventType selected = currentGroup().currentEvent;
    // setChecked() does not send clicked, so this cannot set an event. A group whose event has no
    // chip shows none checked.
    for (int i = 0; i < chips_.size(); ++i)
        chips_.at(i)->setChecked(chipEvents_.at(i) == selected);
}

void SessionGroupCard::layoutChips()
{
    const int width = chipArea_->width() > 0 ? chipArea_->width() : kChipMinWidth;
    // Each column but the last needs 120 + 8, so one spacing is added to the width before
    // dividing. Four columns need 4 × 120 + 3 × 8 = 504: (504 + 8) / 128 gives 4, while a width of
    // 503 gives 3.
    const int columns = std::max(1, (width + kChipSpacing) / (kChipMinWidth + kChipSpacing));
    if (columns == chipColumns_)
        return;
    chipColumns_ = columns;
    for (QPushButton* chip : chips_)
        chipGrid_->removeWidget(chip);
    // The grid keeps its columns after the chips are taken out, and a stretch left on an unused
    // one would still claim part of the width.
    for (int c = 0; c < chipGrid_->columnCount(); ++c)
        chipGrid_->setColumnStretch(c, 0);
    for (int i = 0; i < chips_.size(); ++i)
        chipGrid_->addWidget(chips_.at(i), i / columns, i % columns);
    for (int c = 0; c < columns; ++c)
        chipGrid_->setColumnStretch(c, 1);
}

void SessionGroupCard::layoutFilters()
{
    // 3: one row; 2: the pickers in a row, the toggle below; 1: one per row.
    const int available = width() - 24;
    // The 24 taken off the width are the card's two side margins. With boxes of 180 and 140 and a
    // toggle of 130, the pickers need 180 + 12 + 140 = 332 and the full row 332 + 12 + 130 = 474.
    // A card 498 wide then holds all three in a row, and one narrower than 356 gets one per row.
    const int spacing = filterGrid_->horizontalSpacing();
    const int pickers = clubBox_->sizeHint().width() + spacing + levelBox_->sizeHint().width();
    const int perRow = width() == 0 || available >= pickers + spacing + unassigned_->sizeHint().width() ? 3
        : available >= pickers                                                                       ? 2
                                                                                                      : 1;
    if (perRow == filtersPerRow_)
        return;
    filtersPerRow_ = perRow;
    const QList<QWidget*> items{clubBox_, levelBox_, unassigned_};
    for (QWidget* w : items)
        filterGrid_->removeWidget(w);
    // Up to three filters stand in a row and the column after them takes the stretch, so columns 0
    // to 3 can carry one from before.
    for (int c = 0; c < 4; ++c)
        filterGrid_->setColumnStretch(c, 0);
    for (int i = 0; i < items.size(); ++i)
        filterGrid_->addWidget(items.at(i), i / perRow, i % perRow, Qt::AlignLeft);
    // The empty column after the filters takes the spare width and keeps them to the left.
    filterGrid_->setColumnStretch(perRow, 1);
}

// Both calls return at once unless the number of columns changes, so resizing step by step moves
// nothing needlessly.
void SessionGroupCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChips();
    layoutFilters();
}

void SessionGroupCard::refreshFilterOptions()
{
    const QList<Athlete>& athletes = host_.roster().athletes();
    const QStringList clubs = distinctSorted(athletes, &Athlete::club);
    const QStringList levels = distinctSorted(athletes, &Athlete::level);
    // Held over all changes to the two menus, so their signals are not taken for choices of the
    // user.
    updatingFilters_ = true;
    // The first call has to fill the menu even when the roster is empty, since the entry for all
    // would be missing otherwise. Later the menu is refilled only when its values changed.
    if (!filtersFilled_ || clubs != clubValues_) {
        clubValues_ = clubs;
        clubFilter_ = fillFilter(club_, localizedText(QStringLiteral("All Clubs")), clubs, clubFilter_);
    }
    if (!filtersFilled_ || levels != levelValues_) {
        levelValues_ = levels;
        levelFilter_ = fillFilter(level_, localizedText(QStringLiteral("All Levels")), levels, levelFilter_);
    }
    filtersFilled_ = true;
    // Needed also when nothing was refilled: setClubFilter() and setLevelFilter() change only the
    // stored filter, and this brings the menus in line with it.
    club_->setCurrentIndex(clubFilter_ ? int(clubValues_.indexOf(*clubFilter_)) + 1 : 0);
    level_->setCurrentIndex(levelFilter_ ? int(levelValues_.indexOf(*levelFilter_)) + 1 : 0);
    updatingFilters_ = false;
}

void SessionGroupCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset of half a pixel keeps the smoothed edge inside the card.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, QColor(128, 128, 128, 20));
}

} // namespace corvexa
