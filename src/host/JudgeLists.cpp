#include "host/JudgeLists.h"

namespace corvexa {

void JudgeListBook::told(const QString& deviceCode, std::optional<EventType> event)
{
    devices_[deviceCode].told = event;
}

void JudgeListBook::got(const QString& deviceCode, EventType event, const QList<QUuid>& athleteIDs)
{
    Device& device = devices_[deviceCode];
    device.listEvent = event;
    device.list = athleteIDs;
}

void JudgeListBook::forget(const QString& deviceCode)
{
    devices_.remove(deviceCode);
}

QList<QPair<QString, EventType>> JudgeListBook::toldDevices() const
{
    QList<QPair<QString, EventType>> told;
    for (auto it = devices_.cbegin(); it != devices_.cend(); ++it)
        if (it->told)
            told.push_back({it.key(), *it->told});
    return told;
}

QList<QUuid> JudgeListBook::holds(const QString& deviceCode, EventType event) const
{
    const auto device = devices_.constFind(deviceCode);
    if (device == devices_.cend() || device->listEvent != event)
        return {};
    return device->list;
}

} // namespace corvexa
