#pragma once
// The active-event follower: keeps `activeEvent` in step with the event the
// host works on. It follows two published fields of the host controller:
// the broadcast state's event, which it writes one main-loop turn later, and
// the current state's event (beam when it has none), which it writes at once.
// Each of the two drops an event equal to the last one it passed itself, and
// the latest write wins. It never writes to the host controller.

#include <QObject>

#include <optional>

#include "model/EventType.h"

namespace corvexa {

class HostController;

class MeetCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvexa::EventType activeEvent READ activeEvent NOTIFY activeEventChanged)

public:
    explicit MeetCoordinator(HostController& host, QObject* parent = nullptr);

    EventType activeEvent() const { return activeEvent_; }
    HostController& host() const { return host_; }

Q_SIGNALS:
    // Every write, also of an equal value.
    void activeEventChanged();

private:
    void setActiveEvent(EventType event);
    void followBroadcast();
    void followCurrentState();

    EventType activeEvent_ = EventType::beam;
    HostController& host_;
    std::optional<EventType> lastBroadcastEvent_;
    std::optional<EventType> lastCurrentEvent_;
};

} // namespace corvexa
