/*
 * Draws the roster as a list of two-line rows and keeps the rows' selection in step with a
 * selection object shared with other parts of the program. A choice made with mouse or keyboard
 * passes through selectionChanged() into the shared selection, and a change of the shared
 * selection comes back through applySelection(). The flag applyingSelection_ is up during both
 * directions and while rows change, so neither one echoes into the other. Presses on the handle
 * bypass the view's own mouse handling and can end in a drag. Athletes are passed around by id,
 * since row numbers shift with search and edits.
 */
#include "roster/AthleteListView.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include "model/Texts.h"
#include "roster/AthleteFilterProxy.h"
#include "roster/AthleteListModel.h"
#include "roster/AthleteSelection.h"
#include "ui/Tints.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"

namespace corvexa {

namespace {

const QColor kOrange(255, 149, 0);
const QColor kRed(255, 59, 48);
constexpr int kVerticalPadding = 6;
constexpr int kHandleWidth = 22;
constexpr int kSpacing = 8;
constexpr int kMarkSize = 14;

// Orange and red, deep enough to read as drawn on the panels of every style.
QColor readableOrange()
{
    return readableOnPanels(kOrange);
}

// A row's marks are thin-lined glyphs that never show their colour whole:
// as deep as small text.
QColor markColor(const QString& symbol)
{
    // One symbol is orange and every other one is red, so a new mark is drawn red until it gets a
    // case here.
    return readableOnPanels(symbol == QStringLiteral("exclamationmark.triangle.fill") ? kOrange : kRed);
}

class AthleteRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont bibFont()
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(9);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    static QFont nameFont(const QFont& base)
    {
        QFont font = base;
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    static QFont captionFont(const QFont& base)
    {
        QFont font = base;
        font.setPixelSize(11);
        return font;
    }

    // Uses the font alone and ignores the index, which lets minimumSizeHint() ask with an empty
    // one. With a name font 16 high and a caption font 14 high a row is 6 + 16 + 4 + 14 + 6 = 46
    // pixels. paint() lays out with the same constants and fonts, so change both together.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const int top = std::max(QFontMetrics(nameFont(option.font)).height(), kMarkSize);
        const int bottom = QFontMetrics(captionFont(option.font)).height();
        return {200, kVerticalPadding + top + 4 + bottom + kVerticalPadding};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // Text and icon are emptied so that the style draws the row's background alone; the
        // content follows by hand below.
        background.text.clear();
        background.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

        // The painter serves the other rows too, so font, pen and render hint go back to their old
        // values at restore().
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // On the selection everything is drawn in the selection's text colour.
        const bool selected = option.state & QStyle::State_Selected;
        const QColor onSelection = option.palette.color(QPalette::HighlightedText);
        const auto ink = [&](const QColor& color) { return selected ? onSelection : color; };
        const QRect row = option.rect;
        // The same rectangle decides in mousePressEvent() what counts as a press on the handle, so
        // the drawn handle and the sensitive area match.
        const QRect handle = AthleteListView::handleRect(row);
        symbolIcon(QStringLiteral("button.horizontal.fill"), ink(Qt::black), 16)
            .paint(painter, handle.adjusted(3, 0, -3, 0), Qt::AlignCenter);

        const bool attention = index.data(AthleteListModel::NeedsAttentionRole).toBool();
        const QFont name = nameFont(option.font);
        const QFont bib = bibFont();
        const QFont caption = captionFont(option.font);
        const int topHeight = std::max(QFontMetrics(name).height(), kMarkSize);
        int x = handle.right() + kSpacing;
        const int topY = row.top() + kVerticalPadding;
        const int right = row.right() - 4;

        // Top line: bib, name, marks.
        const QString bibText = index.data(AthleteListModel::BibTextRole).toString();
        painter->setFont(bib);
        // A missing bib turns "#?" orange by itself; the name below turns orange for a missing
        // membership ID as well.
        painter->setPen(ink(index.data(AthleteListModel::HasBibRole).toBool() ? QColor(Qt::black) : readableOrange()));
        const int bibWidth = QFontMetrics(bib).horizontalAdvance(bibText);
        painter->drawText(QRect(x, topY, bibWidth, topHeight), Qt::AlignVCenter | Qt::AlignLeft, bibText);
        x += bibWidth + 6;

        const QStringList marks = index.data(AthleteListModel::MarksRole).toStringList();
        // Room kept free for the marks before the name is cut. Two marks take 2 * 20 = 40 pixels,
        // which is just what they use: a gap of 6 and a symbol of 14, twice.
        const int marksWidth = int(marks.size()) * (kMarkSize + 6);
        painter->setFont(name);
        painter->setPen(ink(attention ? readableOrange() : option.palette.color(QPalette::Text)));
        const QFontMetrics nameMetrics(name);
        // The name gets what is left of the line: from x = 60 to right = 300 with two marks that
        // is 200 pixels. In a very narrow row the width stops at 0 instead of going negative.
        const QString shownName = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                         std::max(0, right - x - marksWidth));
        const int nameWidth = nameMetrics.horizontalAdvance(shownName);
        painter->drawText(QRect(x, topY, nameWidth, topHeight), Qt::AlignVCenter | Qt::AlignLeft, shownName);
        x += nameWidth + 6;
        for (const QString& mark : marks) {
            const QRect box(x, topY + (topHeight - kMarkSize) / 2, kMarkSize, kMarkSize);
            symbolIcon(mark, ink(markColor(mark)), kMarkSize).paint(painter, box);
            x += kMarkSize + 6;
        }

        // Second line: level • club.
        painter->setFont(caption);
        painter->setPen(ink(Qt::black));
        const int secondY = topY + topHeight + 4;
        // The caption starts where the bib started, not at x, which has moved past the marks by
        // now.
        const int textLeft = handle.right() + kSpacing;
        const QFontMetrics captionMetrics(caption);
        painter->drawText(QRect(textLeft, secondY, right - textLeft, captionMetrics.height()),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          captionMetrics.elidedText(index.data(AthleteListModel::SecondLineRole).toString(),
                                                    Qt::ElideRight, right - textLeft));
        painter->restore();
    }
};

} // namespace

// Asks the delegate for the height of one row, so the minimum follows the font and not a fixed
// number of pixels. It needs no rows in the model.
QSize AthleteListView::minimumSizeHint() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int row = itemDelegate()->sizeHint(option, QModelIndex()).height();
    return {QListView::minimumSizeHint().width(), kLeastRows * row + 2 * frameWidth()};
}

AthleteListView::AthleteListView(AthleteListModel& model, AthleteFilterProxy& proxy, AthleteSelection& selection,
                                 QWidget* parent)
    : QListView(parent)
    , model_(model)
    , proxy_(proxy)
    , selection_(selection)
{
    setObjectName(QStringLiteral("athlete-list"));
    // Rows coming and going are no choice of the director's: the selection
    // model's own changes meanwhile are not passed on. The flag goes up before
    // the view and its selection model hear of a change (connected first) and
    // down after they have dealt with it (connected last).
    for (auto signal : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsAboutToBeInserted})
        connect(&proxy_, signal, this, [this] { applyingSelection_ = true; });
    // Resets and layout changes are bracketed like the row signals; they stand apart because their
    // signatures differ and one initializer list cannot hold them all.
    connect(&proxy_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { applyingSelection_ = true; });
    connect(&proxy_, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { applyingSelection_ = true; });
    setModel(&proxy_);
    for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(&proxy_, signal, this, [this] { applyingSelection_ = false; });
    connect(&proxy_, &QAbstractItemModel::modelReset, this, [this] { applyingSelection_ = false; });
    connect(&proxy_, &QAbstractItemModel::layoutChanged, this, [this] { applyingSelection_ = false; });
    // The view does not take ownership in setItemDelegate(), so the delegate gets the view as its
    // parent.
    setItemDelegate(new AthleteRowDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Holds because sizeHint() gives the same height for every row; a height that depends on the
    // athlete would break it.
    setUniformItemSizes(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView { background: rgba(255, 255, 255, 120); border-radius: 14px; }")
                  + focusRingCss(QStringLiteral("QListView"), 14));

    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position is in viewport coordinates, as indexAt() expects and as popup() needs it
        // mapped below.
        const QUuid id = idAt(indexAt(at));
        // Below the last row there is no index, hence a null id and no menu.
        if (id.isNull())
            return;
        QMenu* menu = makeContextMenu(id);
        // popup() returns at once, so the menu must outlive this call; without the attribute each
        // one would stay with the view as its parent until the view goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(viewport()->mapToGlobal(at));
    });
    connect(&selection_, &AthleteSelection::changed, this, &AthleteListView::applySelection);
    // Rows coming and going are not the director's choice: put the shared
    // selection back on the rows afterwards, once for all the blocks of rows
    // one change brings.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&proxy_, signal, this, &AthleteListView::scheduleSelectionPass);
    connect(&proxy_, &QAbstractItemModel::modelReset, this, &AthleteListView::scheduleSelectionPass);
    connect(&proxy_, &QAbstractItemModel::layoutChanged, this, &AthleteListView::scheduleSelectionPass);
}

// Merges requests: three blocks of inserted rows call this three times, but the first call alone
// starts a timer.
void AthleteListView::scheduleSelectionPass()
{
    if (selectionPassQueued_)
        return;
    selectionPassQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is already down when applySelection() was called directly in the meantime, for
        // example by a change of the shared selection; then the timer has nothing to do.
        if (selectionPassQueued_)
            applySelection();
    });
}

QRect AthleteListView::handleRect(const QRect& rowRect)
{
    // In a row starting at x = 0 the handle covers x = 4 to 25, over the full height of the row.
    return {rowRect.left() + 4, rowRect.top(), kHandleWidth, rowRect.height()};
}

QUuid AthleteListView::idAt(const QModelIndex& index) const
{
    return index.isValid() ? index.data(AthleteListModel::IdRole).toUuid() : QUuid();
}

QList<QUuid> AthleteListView::shownIDs() const
{
    QList<QUuid> ids;
    for (int row = 0; row < proxy_.rowCount(); ++row)
        ids.push_back(idAt(proxy_.index(row, 0)));
    return ids;
}

QModelIndex AthleteListView::indexOf(const QUuid& athleteID) const
{
    const int source = model_.indexOf(athleteID);
    // The model finds the athlete by id, then the proxy turns that row into the place on screen,
    // which differs once a search or an order is applied.
    return source < 0 ? QModelIndex() : proxy_.mapFromSource(model_.index(source, 0));
}

void AthleteListView::edit(const QUuid& athleteID)
{
    // Looks in the whole roster and not in the proxy, so an athlete hidden by the search can be
    // edited too. An id no longer in the roster does nothing.
    const int source = model_.indexOf(athleteID);
    if (source >= 0 && onEdit_)
        onEdit_(model_.row(source));
}

// Deletes only what the director can see. With A and B shown and selected and C selected but
// hidden, the callback gets A and B; C stays in the roster but loses its selection. The set is
// complete before the callback runs, so rows leaving the list cannot change it.
void AthleteListView::deleteSelected(const QUuid& athleteID)
{
    QSet<QUuid> ids;
    for (const QUuid& shown : shownIDs())
        if (selection_.contains(shown))
            ids.insert(shown);
    // Reached when nothing selected is shown; as soon as one selected row is shown, athleteID
    // itself plays no part.
    if (ids.isEmpty())
        ids.insert(athleteID);
    if (onDeleteIDs_)
        onDeleteIDs_(ids);
    selection_.clear();
}

QList<QUuid> AthleteListView::draggedIDs(const QUuid& athleteID) const
{
    // Selected athletes hidden by the search travel along. The ids come out of a QSet, so their
    // order is not the order of the rows.
    if (selection_.contains(athleteID))
        return selection_.ids().values();
    return {athleteID};
}

QMimeData* AthleteListView::makeDragItem(const QUuid& athleteID) const
{
    // Has no parent: the caller owns it until QDrag::setMimeData() takes it over.
    auto* payload = new QMimeData;
    payload->setText(AthleteListModel::dragText(draggedIDs(athleteID)));
    return payload;
}

QMenu* AthleteListView::makeContextMenu(const QUuid& athleteID)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("athlete-context-menu"));
    QAction* editAction = menu->addAction(localizedText(QStringLiteral("Edit")));
    editAction->setObjectName(QStringLiteral("athlete-edit"));
    // The action keeps the id and not an index, so it still means the same athlete if rows move
    // while the menu is open.
    connect(editAction, &QAction::triggered, this, [this, athleteID] { edit(athleteID); });
    menu->addSeparator();
    QAction* deleteAction = menu->addAction(localizedText(QStringLiteral("Delete Selected")));
    deleteAction->setObjectName(QStringLiteral("athlete-delete-selected"));
    deleteAction->setIcon(symbolIcon(QStringLiteral("trash"), kRed));
    connect(deleteAction, &QAction::triggered, this, [this, athleteID] { deleteSelected(athleteID); });
    return menu;
}

void AthleteListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()
        && handleRect(visualRect(index)).contains(event->position().toPoint())) {
        // The handle: ready to drag, the selection stays as it is.
        handlePressRow_ = idAt(index);
        handlePressAt_ = event->position().toPoint();
        event->accept();
        return;
    }
    handlePressRow_ = QUuid();
    // Set just around the base call, because selectionChanged() runs inside it and has no event to
    // ask for the modifiers.
    replacingSelection_ = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
    QListView::mousePressEvent(event);
    replacingSelection_ = false;
}

void AthleteListView::keyPressEvent(QKeyEvent* event)
{
    // Plain arrow keys replace the selection like a plain click, while Ctrl+A or Shift with an
    // arrow adjusts it and keeps hidden athletes.
    replacingSelection_ = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
    QListView::keyPressEvent(event);
    replacingSelection_ = false;
}

void AthleteListView::mouseMoveEvent(QMouseEvent* event)
{
    if (handlePressRow_.isNull()) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // Small jitters are no drag. With a start distance of 10, a move of 6 across and 5 down counts
    // 11 and starts one.
    if ((event->position().toPoint() - handlePressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    const QUuid row = handlePressRow_;
    // Cleared before exec(), which runs its own event loop until the drop; the release that ends a
    // drag may never reach this view.
    handlePressRow_ = QUuid();
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragItem(row));
    drag->setPixmap(symbolIcon(QStringLiteral("button.horizontal.fill"), Qt::black, 20).pixmap(20, 20));
    drag->exec(Qt::CopyAction);
}

void AthleteListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The handle was pressed and let go without a drag. The base class never saw the press, so it
    // does not get the release either.
    if (!handlePressRow_.isNull()) {
        handlePressRow_ = QUuid();
        event->accept();
        return;
    }
    // In extended selection a plain press on a selected row changes nothing until the release, so
    // the release needs the flag as well.
    replacingSelection_ = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
    QListView::mouseReleaseEvent(event);
    replacingSelection_ = false;
}

// Turns a change of the view into a new set of ids. Say A and B are selected and shown, and H is
// selected but hidden. A plain click on B leaves only B, while Ctrl and a click on B leaves A and
// H.
void AthleteListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (applyingSelection_)
        return;
    // The director changed the rows' selection: the shown rows follow the
    // view, hidden athletes stay as they were.
    QSet<QUuid> ids = replacingSelection_ ? QSet<QUuid>() : selection_.ids();
    // The selected argument holds newly selected rows only. In the plain click on B above it is
    // empty, so B has to come from the selection model.
    if (replacingSelection_)
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            ids.insert(idAt(index));
    for (const QModelIndex& index : deselected.indexes())
        ids.remove(idAt(index));
    for (const QModelIndex& index : selected.indexes())
        ids.insert(idAt(index));
    if (ids != selection_.ids()) {
        // setIDs() makes the shared selection report a change, which would call applySelection()
        // while the view is still handling its own.
        applyingSelection_ = true;
        selection_.setIDs(ids);
        applyingSelection_ = false;
    }
}

// Works in three steps: collect the wanted rows as runs, compare them with what the view shows,
// and select only if they differ. With rows 1, 2 and 4 of six wanted, the runs are 1 to 2 and 4 to
// 4.
void AthleteListView::applySelection()
{
    selectionPassQueued_ = false;
    if (!selectionModel() || applyingSelection_)
        return;
    // The rows to select, as runs of neighbouring rows: one range per run,
    // so a whole selected list is one range, not one per row.
    const int rows = proxy_.rowCount();
    QList<bool> wanted(rows, false);
    QItemSelection runs;
    for (int row = 0; row < rows;) {
        if (!selection_.contains(idAt(proxy_.index(row, 0)))) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < rows && selection_.contains(idAt(proxy_.index(row, 0))))
            wanted[row++] = true;
        // The inner loop stops one past the run, so its last row is row - 1.
        runs.append(QItemSelectionRange(proxy_.index(first, 0), proxy_.index(row - 1, 0)));
    }

    // Most passes find the rows already as they should be (a search keeps
    // the selection of the rows it keeps): then nothing is selected anew.
    QList<bool> shown(rows, false);
    // Turns false for a range that does not belong to the top level of the proxy; such a selection
    // is always built anew.
    bool same = true;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid() || range.model() != &proxy_ || range.parent().isValid()) {
            same = false;
            break;
        }
        // Compared row by row and not range by range, since ranges 1 to 1 and 2 to 2 mean the same
        // as 1 to 2.
        for (int row = range.top(); row <= range.bottom() && row < rows; ++row)
            shown[row] = true;
    }
    if (same && shown == wanted)
        return;
    applyingSelection_ = true;
    // One call clears and selects, so empty runs simply clear the view. The flag keeps this from
    // being taken for the director's choice.
    selectionModel()->select(runs, QItemSelectionModel::ClearAndSelect);
    applyingSelection_ = false;
}

} // namespace corvexa
