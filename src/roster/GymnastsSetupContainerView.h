#pragma once
// The dashboard's gymnasts area: the athlete list (search, list, count) on the
// left and, while FloatingPanelManager.showGymnastEvents is on, the "Assign to
// Events" column on the right with one drop zone per scoring event of the
// meet. Athletes dragged from the list onto a zone get that event. The area
// owns the selection the list and the zones share; it never changes the
// column's flag itself.

#include <QWidget>

#include <functional>

#include "model/Athlete.h"
#include "model/EventType.h"

class QFrame;
class QScrollArea;
class QVBoxLayout;

namespace corvexa {

struct AppContext;
class AthleteListContainer;
class AthleteSelection;
class EventDropZone;
class HostController;

class GymnastsSetupContainerView : public QWidget {
    Q_OBJECT
public:
    using EditAction = std::function<void(const Athlete&)>;

    GymnastsSetupContainerView(AppContext& context, EditAction onEdit, QWidget* parent = nullptr);

    AthleteListContainer* listContainer() const { return list_; }
    AthleteSelection& selection() const { return *selection_; }
    // The events column (shown only while the flag is on).
    QWidget* eventsColumn() const { return column_; }
    // The drop zones, in the order of the meet's scoring events.
    QList<EventDropZone*> dropZones() const { return zones_; }

    static constexpr int kListMinimumWidth = 420;
    static constexpr int kColumnMinimumWidth = 177;

private:
    void followFlag();
    void scheduleZones();
    void rebuildZones();

    AppContext& ctx_;
    HostController& host_;
    AthleteSelection* selection_;
    AthleteListContainer* list_;
    QFrame* divider_;
    QWidget* column_;
    QVBoxLayout* zonesLayout_;
    QList<EventDropZone*> zones_;
    QList<EventType> zoneEvents_;
    bool zonesQueued_ = false;
};

} // namespace corvexa
