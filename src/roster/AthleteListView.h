#pragma once
// The athlete list: one compact row per athlete with multiple selection, a
// drag handle, the bib, the name and three marks (scratched, needs
// attention, medical notes), and a context menu with "Edit" and
// "Delete Selected".
//
// The list owns no data. Its model is the container's search over the
// roster; its selection is an AthleteSelection shared with the setup area,
// which keeps athletes the search hides. Only the handle starts a drag: it
// carries the whole selection when the dragged row is selected, else that
// row alone, as plain text of ids joined by ",". Pressing the handle leaves
// the selection as it is.

#include <QListView>
#include <QPoint>
#include <QUuid>

#include <functional>

#include "model/Athlete.h"

class QMenu;
class QMimeData;

namespace corvexa {

class AthleteFilterProxy;
class AthleteListModel;
class AthleteSelection;

class AthleteListView : public QListView {
    Q_OBJECT
public:
    using EditAction = std::function<void(const Athlete&)>;
    using DeleteAction = std::function<void(const QSet<QUuid>&)>;

    AthleteListView(AthleteListModel& model, AthleteFilterProxy& proxy, AthleteSelection& selection,
                    QWidget* parent = nullptr);

    void setOnEdit(EditAction action) { onEdit_ = std::move(action); }
    void setOnDeleteIDs(DeleteAction action) { onDeleteIDs_ = std::move(action); }

    // The rows shown, in order.
    QList<QUuid> shownIDs() const;
    // The row's place in the view; invalid when the athlete is not shown.
    QModelIndex indexOf(const QUuid& athleteID) const;

    // "Edit" of a row.
    void edit(const QUuid& athleteID);
    // "Delete Selected" of a row: the selected athletes the list shows, or
    // this row's athlete when none of them is shown; then no selection.
    void deleteSelected(const QUuid& athleteID);
    // The drag payload of a row's handle.
    QMimeData* makeDragItem(const QUuid& athleteID) const;
    // The ids a drag of the row carries.
    QList<QUuid> draggedIDs(const QUuid& athleteID) const;
    // The context menu of a row (the caller owns it).
    QMenu* makeContextMenu(const QUuid& athleteID);

    // The handle's rectangle in a row's rectangle.
    static QRect handleRect(const QRect& rowRect);

    // Three rows at the least, so the list stays a list at the window's
    // smallest size, and on a laptop's screen the meet's panels below it
    // (two rows of judges' cards) and the notices above still have room.
    QSize minimumSizeHint() const override;
    static constexpr int kLeastRows = 3;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Rows never start the view's own drag: only the handle drags.
    void startDrag(Qt::DropActions) override {}

private:
    // Puts the shared selection on the rows shown.
    void applySelection();
    // One such pass on the next turn of the event loop, however many blocks
    // of rows come and go before it.
    void scheduleSelectionPass();
    QUuid idAt(const QModelIndex& index) const;

    AthleteListModel& model_;
    AthleteFilterProxy& proxy_;
    AthleteSelection& selection_;
    EditAction onEdit_;
    DeleteAction onDeleteIDs_;
    bool applyingSelection_ = false;
    bool selectionPassQueued_ = false;
    // A click or key without modifiers: the rows chosen become the whole
    // selection, hidden athletes included.
    bool replacingSelection_ = false;
    QUuid handlePressRow_;
    QPoint handlePressAt_;
};

} // namespace corvexa
