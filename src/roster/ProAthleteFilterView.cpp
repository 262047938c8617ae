/*
 * Lets the user narrow the roster by text, level and club, tick athletes and assign the ticked
 * ones to events. Filter changes and host signals are stored or noted first and then gathered by
 * scheduleRefresh into one refresh, which reloads the model, reapplies matches through the proxy
 * and updates the pickers, menu and buttons. The ticked athletes are kept apart from the filters
 * in selectedAthleteIDs_, so hiding an athlete does not untick it. Changes to that set go through
 * setSelection, which keeps the list and controls in step.
 */
#include "roster/ProAthleteFilterView.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/Texts.h"
#include "roster/ProAthleteFilterProxy.h"
#include "roster/ProAthleteListModel.h"
#include "roster/RosterTexts.h"
#include "ui/AppContext.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    return line;
}

// Returns each value once, in order; sorting has to come first because std::unique drops only
// neighbouring duplicates.
QStringList sortedUnique(QStringList values)
{
    // Plain code-point order: capitals before small letters, "Level 10"
    // before "Level 2".
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

QLabel* pickerLabel(const QString& key)
{
    auto* label = new QLabel(localizedText(key));
    return label;
}

} // namespace

// The proxy's predicate captures this view and reads the filter fields at the time of each call,
// so a changed filter shows only once refresh has called refilter.
ProAthleteFilterView::ProAthleteFilterView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , host_(context.host)
    , model_(new ProAthleteListModel(selectedAthleteIDs_, this))
    , proxy_(new ProAthleteFilterProxy([this](const Athlete& athlete) { return matches(athlete); }, this))
    , search_(new QLineEdit)
    , level_(new QComboBox)
    , club_(new QComboBox)
    , toggle_(new QPushButton)
    , list_(new QListView)
    , assign_(new QToolButton)
    , assignMenu_(new QMenu(this))
    , count_(new QLabel)
{
    setObjectName(QStringLiteral("pro-athlete-filter"));
    setMinimumSize(500, 600);
    proxy_->setSourceModel(model_);

    // Header.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("filters-header"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the header itself, so the translucent background is not applied to the
    // title and the button inside it.
    header->setStyleSheet(QStringLiteral("#filters-header { background: rgba(255, 255, 255, 150); }"));
    auto* title = new QLabel(localizedText(QStringLiteral("Pro Assignment")));
    title->setObjectName(QStringLiteral("filters-title"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    auto* done = new QPushButton(localizedText(QStringLiteral("Done")));
    done->setObjectName(QStringLiteral("filters-done"));
    // Closing hides the window, and hideEvent then notes that the state is to be reset at the next
    // show.
    connect(done, &QPushButton::clicked, this, [this] { window()->close(); });
    auto* headerRow = new QHBoxLayout(header);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    headerRow->addWidget(done);

    // Filter bar.
    search_->setObjectName(QStringLiteral("filters-search"));
    search_->setPlaceholderText(localizedText(QStringLiteral("Search name…")));
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchText_ = text;
        scheduleRefresh();
    });
    level_->setObjectName(QStringLiteral("filters-level"));
    club_->setObjectName(QStringLiteral("filters-club"));
    level_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    club_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (QComboBox* picker : {level_, club_}) {
        connect(picker, &QComboBox::currentIndexChanged, this, [this, picker](int index) {
            // Changes made by refreshPicker itself are ignored, and so is index -1, which a
            // cleared picker reports.
            if (updatingPickers_ || index < 0)
                return;
            const QVariant value = picker->itemData(index);
            // The "All" entry carries no item data, so its value is invalid and becomes nullopt,
            // meaning no filter.
            const std::optional<QString> chosen = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
            if (picker == level_)
                setSelectedLevel(chosen);
            else
                setSelectedClub(chosen);
        });
    }
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(pickerLabel(QStringLiteral("Level")));
    pickers->addWidget(level_, 1);
    pickers->addSpacing(12);
    pickers->addWidget(pickerLabel(QStringLiteral("Club")));
    pickers->addWidget(club_, 1);
    auto* filterBar = new QVBoxLayout;
    filterBar->setContentsMargins(12, 12, 12, 12);
    filterBar->setSpacing(8);
    filterBar->addWidget(search_);
    filterBar->addLayout(pickers);

    // Selection bar.
    toggle_->setObjectName(QStringLiteral("filters-toggle-filtered"));
    connect(toggle_, &QPushButton::clicked, this, &ProAthleteFilterView::toggleFiltered);
    auto* selectionBar = new QHBoxLayout;
    selectionBar->setContentsMargins(12, 6, 12, 6);
    selectionBar->addWidget(toggle_);
    selectionBar->addStretch(1);

    // The list.
    list_->setObjectName(QStringLiteral("filters-list"));
    list_->setModel(proxy_);
    list_->setItemDelegate(new ProAthleteRowDelegate(list_));
    // The view's own selection is switched off; a click toggles the athlete's ID instead, so ticks
    // do not depend on rows that move or vanish with the filters.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        toggleAthlete(index.data(ProAthleteListModel::IdRole).toUuid());
    });

    // Action bar.
    assign_->setObjectName(QStringLiteral("filters-assign"));
    assign_->setText(localizedText(QStringLiteral("Assign to Event")));
    // The button has no action of its own: a press opens the menu directly.
    assign_->setPopupMode(QToolButton::InstantPopup);
    assign_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    assign_->setStyleSheet(QStringLiteral("QToolButton { padding: 3px 18px 3px 8px; }"));
    assignMenu_->setObjectName(QStringLiteral("filters-assign-menu"));
    assign_->setMenu(assignMenu_);
    count_->setObjectName(QStringLiteral("filters-count"));
    QFont caption = count_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    count_->setFont(caption);
    count_->setStyleSheet(QStringLiteral("color: black;"));
    auto* actionBar = new QHBoxLayout;
    actionBar->setContentsMargins(12, 12, 12, 12);
    actionBar->addWidget(assign_);
    actionBar->addStretch(1);
    actionBar->addWidget(count_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(divider());
    column->addLayout(filterBar);
    column->addWidget(divider());
    column->addLayout(selectionBar);
    column->addWidget(list_, 1);
    column->addWidget(divider());
    column->addLayout(actionBar);

    // Either signal may arrive several times in a row; scheduleRefresh folds such a burst into one
    // redraw.
    connect(&host_, &HostController::athletesChanged, this, &ProAthleteFilterView::scheduleRefresh);
    connect(&host_, &HostController::meetChanged, this, &ProAthleteFilterView::scheduleRefresh);
    // The first fill is done directly, so the view is complete when the constructor returns.
    refresh();
}

// ---- State ---------------------------------------------------------------------

void ProAthleteFilterView::setSearchText(const QString& text)
{
    search_->setText(text); // the field's change stores it
}

void ProAthleteFilterView::setSelectedLevel(const std::optional<QString>& level)
{
    // The picker is not touched here; it follows when the queued refresh passes this value to
    // refreshPicker.
    selectedLevel_ = level;
    scheduleRefresh();
}

void ProAthleteFilterView::setSelectedClub(const std::optional<QString>& club)
{
    selectedClub_ = club;
    scheduleRefresh();
}

void ProAthleteFilterView::setSelection(const QSet<QUuid>& ids)
{
    selectedAthleteIDs_ = ids;
    // The set is stored first, because the controls and whoever receives the signal read the new
    // selection.
    model_->selectionChanged();
    refreshSelectionControls();
    Q_EMIT selectionChanged();
}

void ProAthleteFilterView::resetState()
{
    // If the field held text, this also queues a refresh through textChanged; that one merely
    // repeats the direct refresh below.
    search_->setText(QString());
    searchText_.clear();
    selectedLevel_.reset();
    selectedClub_.reset();
    // Comes after the filters are cleared, since the toggle button's state is worked out from the
    // athletes that match them.
    setSelection({});
    refresh();
}

// ---- What it shows -----------------------------------------------------------------

bool ProAthleteFilterView::matches(const Athlete& athlete) const
{
    // The three filters are combined: an athlete has to pass each one that is set. The text may
    // match the full name, the club or part of the bib number, so "12" finds bib 112, and "ann le"
    // finds Ann Lee because first and last name are joined by a space.
    if (!searchText_.isEmpty()) {
        const QString key = searchText_.toLower();
        const bool found = QString(athlete.firstName + u' ' + athlete.lastName).toLower().contains(key)
            || athlete.club.toLower().contains(key)
            || (athlete.bibNumber && QString::number(*athlete.bibNumber).contains(key));
        if (!found)
            return false;
    }
    if (selectedLevel_ && *selectedLevel_ != athlete.level)
        return false;
    if (selectedClub_ && *selectedClub_ != athlete.club)
        return false;
    return true;
}

// Applies matches to the roster directly and not through the proxy, so the result is current even
// while a refresh is still queued.
QList<Athlete> ProAthleteFilterView::filteredAthletes() const
{
    QList<Athlete> shown;
    for (const Athlete& athlete : host_.roster().athletes())
        if (matches(athlete))
            shown.push_back(athlete);
    return shown;
}

// Taken from the whole roster and not from the filtered athletes, so choosing a club does not
// shorten the list of levels.
QStringList ProAthleteFilterView::levels() const
{
    QStringList values;
    for (const Athlete& athlete : host_.roster().athletes())
        values.push_back(athlete.level);
    return sortedUnique(values);
}

QStringList ProAthleteFilterView::clubs() const
{
    QStringList values;
    for (const Athlete& athlete : host_.roster().athletes())
        values.push_back(athlete.club);
    return sortedUnique(values);
}

bool ProAthleteFilterView::isDeselectMode() const
{
    const QList<Athlete> shown = filteredAthletes();
    // all_of is true for an empty list, so without the first test an empty result would offer to
    // deselect.
    return !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [this](const Athlete& athlete) {
        return selectedAthleteIDs_.contains(athlete.id);
    });
}

// ---- Actions -------------------------------------------------------------------------

void ProAthleteFilterView::toggleAthlete(const QUuid& athleteID)
{
    QSet<QUuid> ids = selectedAthleteIDs_;
    // remove reports whether the ID was in the set; only one that was absent is inserted.
    if (!ids.remove(athleteID))
        ids.insert(athleteID);
    setSelection(ids);
}

void ProAthleteFilterView::toggleFiltered()
{
    const QList<Athlete> shown = filteredAthletes();
    if (shown.isEmpty())
        return;
    // A partly ticked result is completed first: with 2 of 3 shown athletes ticked, one click
    // ticks the third and the next unticks all 3. Ticked athletes hidden by the filters stay as
    // they are.
    const bool deselect = isDeselectMode();
    QSet<QUuid> ids = selectedAthleteIDs_;
    for (const Athlete& athlete : shown) {
        if (deselect)
            ids.remove(athlete.id);
        else
            ids.insert(athlete.id);
    }
    setSelection(ids);
}

void ProAthleteFilterView::assignSelected(EventType event)
{
    // Covers all ticked athletes, including those the filters hide at the moment. The order of a
    // QSet is unspecified, so the IDs arrive in no particular order.
    const QList<QUuid> ids(selectedAthleteIDs_.cbegin(), selectedAthleteIDs_.cend());
    host_.assignAthletesToEvent(ids, event);
    // Cleared after the host call, so the next assignment starts with nothing ticked.
    setSelection({});
}

void ProAthleteFilterView::assignSelectedToAllEvents()
{
    const QList<QUuid> ids(selectedAthleteIDs_.cbegin(), selectedAthleteIDs_.cend());
    host_.assignAllEvents(ids);
    setSelection({});
}

// ---- Drawing ---------------------------------------------------------------------------

void ProAthleteFilterView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // The zero timer runs once control is back in the event loop, after the current burst of
    // changes. With this view as its context, it does not fire once the view is destroyed.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change that arrives during it can queue another one.
        refreshQueued_ = false;
        refresh();
    });
}

void ProAthleteFilterView::refresh()
{
    // The rows are replaced before the filter runs again, so matches sees the current athletes.
    model_->setRows(host_.roster().athletes());
    proxy_->refilter();
    refreshPicker(level_, levels(), selectedLevel_);
    refreshPicker(club_, clubs(), selectedClub_);
    // The menu is rebuilt only when the scoring events have changed, so other refreshes leave its
    // actions alone.
    if (host_.scoringEvents() != menuEvents_)
        rebuildAssignMenu();
    refreshSelectionControls();
}

void ProAthleteFilterView::refreshPicker(QComboBox* picker, const QStringList& options,
                                         const std::optional<QString>& selected)
{
    QStringList shown = options;
    // A chosen value that no athlete has any longer stays chosen (and shown).
    if (selected && !shown.contains(*selected))
        shown.push_back(*selected);
    // Reads the present entries from index 1, as index 0 is "All" and not a value.
    QStringList current;
    for (int i = 1; i < picker->count(); ++i)
        current.push_back(picker->itemData(i).toString());
    // Clearing and refilling change the current index and would call the handler, which would
    // reset the very field that selected refers to. The flag has to stay set until the index is
    // restored.
    updatingPickers_ = true;
    // The count test covers the first call with an empty roster: both lists are then empty and
    // equal, yet "All" still has to be added.
    if (current != shown || picker->count() == 0) {
        picker->clear();
        picker->addItem(localizedText(QStringLiteral("All")));
        for (const QString& value : std::as_const(shown))
            picker->addItem(value, value);
    }
    // The offset of 1 accounts for "All": the second value has position 1 in shown and index 2 in
    // the picker.
    picker->setCurrentIndex(selected ? int(shown.indexOf(*selected)) + 1 : 0);
    updatingPickers_ = false;
}

void ProAthleteFilterView::refreshSelectionControls()
{
    // The label, the icon and the action of the button all depend on isDeselectMode, so this has
    // to run after a change of filter, roster or selection.
    const bool deselect = isDeselectMode();
    toggle_->setText(localizedText(deselect ? QStringLiteral("Deselect filtered") : QStringLiteral("Select filtered")));
    const QString symbol = deselect ? QStringLiteral("xmark.circle") : QStringLiteral("checkmark.circle");
    toggle_->setIcon(symbolIcon(symbol));
    // Stores the symbol's name on the button, since the icon itself does not tell which one was
    // set.
    toggle_->setProperty("symbol", symbol);
    assign_->setEnabled(!selectedAthleteIDs_.isEmpty());
    count_->setText(countText(QStringLiteral("%lld selected"), selectedAthleteIDs_.size()));
}

void ProAthleteFilterView::rebuildAssignMenu()
{
    // Deletes the actions the menu owns, and their connections with them, so a rebuild does not
    // leave doubled handlers.
    assignMenu_->clear();
    menuEvents_ = host_.scoringEvents();
    QAction* all = assignMenu_->addAction(symbolIcon(QStringLiteral("infinity")), localizedText(QStringLiteral("All Events")));
    all->setObjectName(QStringLiteral("filters-assign-all"));
    connect(all, &QAction::triggered, this, &ProAthleteFilterView::assignSelectedToAllEvents);
    assignMenu_->addSeparator();
    for (EventType event : std::as_const(menuEvents_)) {
        QAction* item = assignMenu_->addAction(localizedEventName(event).toUpper());
        item->setObjectName(QStringLiteral("filters-assign-") + rawValue(event));
        // The event is captured by value, so each action keeps its own after the loop has ended.
        connect(item, &QAction::triggered, this, [this, event] { assignSelected(event); });
    }
}

// ---- Window lifecycle -------------------------------------------------------------------

void ProAthleteFilterView::hideEvent(QHideEvent* event)
{
    // Closing the window (not minimising it) ends this view's state.
    if (!event->spontaneous())
        closed_ = true;
    QWidget::hideEvent(event);
}

void ProAthleteFilterView::showEvent(QShowEvent* event)
{
    // The reset waits until the view is shown again and runs before the base handler, so a
    // reopened window starts with no filters and nothing ticked. A window restored after
    // minimising keeps both, as closed_ was not set.
    if (closed_) {
        closed_ = false;
        resetState();
    }
    QWidget::showEvent(event);
}

} // namespace corvexa
