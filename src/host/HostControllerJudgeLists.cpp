// What each judge device lists: every event's list by the lineup's rule, the
// list each device is owed after a change of the meet (sent once per turn of
// the event loop, only when it differs from the list the device holds), a
// device's list sent in its place during its own sync, and the director
// taking an athlete off an event.

#include "host/HostController.h"

#include <QTimer>

#include <utility>

#include "host/HostMessages.h"
#include "link/HostMCManager.h"
#include "model/Log.h"

namespace corvexa {

namespace {
QStringList sortedCodes(const QSet<QString>& codes)
{
    QStringList list(codes.cbegin(), codes.cend());
    list.sort();
    return list;
}
} // namespace

QList<Athlete> HostController::releasedAthletes(EventType event) const
{
    QList<Athlete> list;
    for (qsizetype position : lineup().listPositions({event}).value(event))
        list.push_back(roster_.athletes().at(position));
    return list;
}

qsizetype HostController::pushReleasedQueue(const QString& deviceCode, const Peer& peer, EventType event)
{
    const QList<Athlete> list = releasedAthletes(event);
    // An empty list too: a device keeps the last list it got (the morning's,
    // through END MEET and the lobby) until it is given another.
    sendTo(eventAthletesListMessage(meet_.id, event, list), peer);
    judgeLists_.got(deviceCode, event, list);
    return list.size();
}

void HostController::noteJudgeListsMayHaveChanged()
{
    if (judgeListSyncQueued_)
        return;
    judgeListSyncQueued_ = true;
    // Once per turn, when the turn's changes are done (a hundred scratches
    // or a whole import send each changed list once).
    // The groups done on their events rotate first, so that the lists sent
    // are those of the events they go to.
    QTimer::singleShot(0, this, [this] {
        judgeListSyncQueued_ = false;
        rotateDueGroups();
        pushReleasedQueues();
    });
}

void HostController::pushReleasedQueues()
{
    // A restore ends with the full sync of every device.
    if (isRestoringMeet_)
        return;
    // Devices shown an empty roster while the host waited get it again.
    const QSet<QString> owed = std::exchange(allAthletesOwed_, {});
    if (!owed.isEmpty()) {
        const NetworkMessage roster = allAthletesListMessage(meet_.id, roster_.unscratched());
        for (const QString& code : sortedCodes(owed))
            if (!removedDevices_.contains(code))
                if (const std::optional<Peer> peer = resolveJudgePeer(code))
                    sendTo(roster, *peer);
    }
    struct Device {
        QString code;
        Peer peer;
        EventType event;
    };
    QList<Device> devices;
    QSet<EventType> events;
    for (const auto& [code, event] : judgeLists_.toldDevices()) {
        if (removedDevices_.contains(code))
            continue;
        if (const std::optional<Peer> peer = resolveJudgePeer(code)) {
            devices.push_back({code, *peer, event});
            events.insert(event);
        }
    }
    if (devices.isEmpty())
        return;
    // Every event's list in one pass over the roster.
    const QHash<EventType, QList<qsizetype>> positions = lineup().listPositions(events);
    QHash<EventType, QList<Athlete>> lists;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        QList<Athlete>& list = lists[it.key()];
        list.reserve(it->size());
        for (qsizetype position : *it)
            list.push_back(roster_.athletes().at(position));
    }
    QHash<EventType, NetworkMessage> messages;
    QMap<EventType, int> sentTo;
    for (const Device& device : std::as_const(devices)) {
        // What the device shows of each athlete counts, not only who: a bib
        // swapped during the rotation reaches the judges scoring by it.
        const QList<Athlete>& list = lists[device.event];
        if (listsShowAlike(judgeLists_.holds(device.code, device.event), list))
            continue;
        auto message = messages.find(device.event);
        if (message == messages.end())
            message = messages.insert(device.event, eventAthletesListMessage(meet_.id, device.event, list));
        sendTo(*message, device.peer);
        judgeLists_.got(device.code, device.event, list);
        ++sentTo[device.event];
    }
    for (auto it = sentTo.cbegin(); it != sentTo.cend(); ++it)
        logItems(QStringLiteral("📡 Released queue sent for ") + rawValue(it.key()) + QStringLiteral(": ")
                     + QString::number(lists.value(it.key()).size()) + QStringLiteral(" athletes"),
                 QStringLiteral("| connected judges:"), QString::number(it.value()));
}

void HostController::notifyJudgesOfRotation(EventType event)
{
    noteJudgeListsMayHaveChanged();
    logItems(QStringLiteral("📡 Rotation notify judges for"), rawValue(event), QStringLiteral("| queue:"),
             QString::number(releasedQueues_.queue(event).size()));
}

void HostController::withdrawAthleteFromEvent(const QUuid& athleteID, EventType event)
{
    const auto athlete = std::find_if(roster_.athletes().begin(), roster_.athletes().end(),
                                      [&](const Athlete& a) { return a.id == athleteID; });
    if (athlete == roster_.athletes().end())
        return;
    athlete->events.remove(event);
    releasedQueues_.withdraw(athleteID, event);
    Q_EMIT athletesChanged();
}

} // namespace corvexa
