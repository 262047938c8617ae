#pragma once
// One event of the gymnast setup area's "Assign to Events" column: a header
// with the event's title, how many athletes stand on it and a fold button,
// and a drop area that takes athletes dragged from the athlete list (plain
// text: athlete ids joined by ","). Unfolded, it lists the athletes with a
// remove button each: a list view over a model, each row painted with the
// name and the button, so thousands of athletes unfold at once. It changes
// nothing itself: the dropped ids go to HostController.assignAthletesToEvent
// (one queued call for the whole drop, in order), every removal to
// HostController.withdrawAthleteFromEvent.
//
// The athletes are those HostController.sessionAthletesOnEvent gives: not
// scratched, carrying the event, and in the active session when one is active.

#include <QFrame>
#include <QList>
#include <QUuid>

#include "model/Athlete.h"
#include "model/EventType.h"

class QLabel;
class QListView;
class QToolButton;

namespace corvexa {

class HostController;
template <class T>
class RecordTableModel;

class EventDropZone : public QFrame {
    Q_OBJECT
public:
    EventDropZone(const QString& title, EventType event, HostController& host, QWidget* parent = nullptr);

    EventType event() const { return event_; }
    bool isExpanded() const { return isExpanded_; }
    void setExpanded(bool expanded);
    bool isTargeted() const { return isTargeted_; }
    // The athletes listed and counted now.
    QList<Athlete> athletes() const;
    // The unfolded list: one row per athlete listed (none while folded).
    QListView* list() const { return list_; }
    RecordTableModel<Athlete>* listModel() const { return model_; }
    // The remove button of a row, in the list's viewport; a click there
    // takes the event off that row's athlete.
    QRect removeButtonRect(int row) const;
    QWidget* dropArea() const { return dropArea_; }

    // One dropped text: the canonical UUID pieces between "," (no trimming),
    // each handed to the host on its own queued call, in order.
    void acceptDroppedText(const QString& text);
    // The ids a dropped text holds, in order.
    static QList<QUuid> idsInDroppedText(const QString& text);

    static constexpr int kDropAreaHeight = 120;
    static constexpr int kTargetedHeight = 124;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTargeted(bool targeted);
    void applyDropAreaLook();
    void scheduleRefresh();
    void refresh();

    QString title_;
    EventType event_;
    HostController& host_;
    bool isExpanded_ = false;
    bool isTargeted_ = false;
    bool refreshQueued_ = false;
    QLabel* count_;
    QToolButton* expand_;
    QFrame* dropArea_;
    RecordTableModel<Athlete>* model_;
    QListView* list_;
};

} // namespace corvexa
