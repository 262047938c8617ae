#pragma once
// The content of the "Judges" window: the meet's roster of judges (people,
// not devices). A form (in rows, to fit the 420-point window) adds a judge with name, optional federation
// ID and certification, event, slot and head-judge mark; the list below
// shows the judges and deletes them (Delete key or the row's menu). An event
// has at most one head judge: a second one is refused with an alert and the
// form keeps its input.

#include <QWidget>

#include "model/EventType.h"
#include "model/Judge.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;

namespace corvexa {

struct AppContext;
class HostController;
class JudgeListModel;

class JudgesPanelView : public QWidget {
    Q_OBJECT
public:
    explicit JudgesPanelView(AppContext& context, QWidget* parent = nullptr);

    EventType selectedEvent() const { return selectedEvent_; }
    void setSelectedEvent(EventType event);
    JudgeSlot selectedSlot() const { return selectedSlot_; }
    bool showCJAlert() const { return showCJAlert_; }

    // "Add": refuses a second head judge for the event, else appends the judge
    // to the meet and clears the name, IDs and mark.
    void addJudge();
    // Removes the judges at these rows of the list.
    void deleteJudges(const QList<int>& rows);
    // When the chosen event is not among the meet's scoring events, the first
    // scoring event.
    void syncSelectedEvent();

    QListView* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshEvents();
    void refreshAddButton();

    AppContext& ctx_;
    HostController& host_;
    JudgeSlot selectedSlot_ = JudgeSlot::A;
    EventType selectedEvent_ = EventType::vault;
    bool showCJAlert_ = false;
    QList<EventType> shownEvents_;

    QLineEdit* name_;
    QLineEdit* federationID_;
    QLineEdit* certification_;
    QComboBox* event_;
    QComboBox* slot_;
    QCheckBox* headJudge_;
    QPushButton* add_;
    JudgeListModel* model_;
    QListView* list_;
};

} // namespace corvexa
