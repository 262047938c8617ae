#include "host/MeetCoordinator.h"

#include "host/HostController.h"

namespace corvexa {

MeetCoordinator::MeetCoordinator(HostController& host, QObject* parent)
    : QObject(parent)
    , host_(host)
{
    // Seed from the board's event, else the host's own.
    if (const auto& board = host_.broadcastState(); board && board->currentEvent)
        setActiveEvent(*board->currentEvent);
    else if (host_.currentState().currentEvent)
        setActiveEvent(*host_.currentState().currentEvent);

    // Each pipeline takes the field's present value first, then every assignment.
    followBroadcast();
    connect(&host_, &HostController::broadcastStateChanged, this, &MeetCoordinator::followBroadcast);
    followCurrentState();
    connect(&host_, &HostController::currentStateChanged, this, &MeetCoordinator::followCurrentState);
}

void MeetCoordinator::setActiveEvent(EventType event)
{
    activeEvent_ = event;
    Q_EMIT activeEventChanged();
}

void MeetCoordinator::followBroadcast()
{
    const auto& board = host_.broadcastState();
    if (!board || !board->currentEvent)
        return;
    const EventType event = *board->currentEvent;
    if (lastBroadcastEvent_ == event)
        return;
    lastBroadcastEvent_ = event;
    // Written on a later turn of the main loop; dropped with the follower.
    QMetaObject::invokeMethod(this, [this, event] { setActiveEvent(event); }, Qt::QueuedConnection);
}

void MeetCoordinator::followCurrentState()
{
    const EventType event = host_.currentState().currentEvent.value_or(EventType::beam);
    if (lastCurrentEvent_ == event)
        return;
    lastCurrentEvent_ = event;
    setActiveEvent(event);
}

} // namespace corvexa
