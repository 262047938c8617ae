#include "host/JudgeLists.h"

#include <algorithm>
#include <tuple>

namespace corvexa {

namespace {

// What a device may show of an athlete on its list: every field the list
// carries but the events she competes on and the session she is in, which
// the lists themselves tell (a new event of hers changes no other event's list).
auto shownFields(const Athlete& a)
{
    return std::tie(a.id, a.firstName, a.lastName, a.club, a.level, a.birthDate, a.age, a.bibNumber,
                    a.federationType, a.federationID, a.group, a.heat, a.ageCategory, a.notes, a.familyInfo,
                    a.isScratched);
}

} // namespace

bool listsShowAlike(const QList<Athlete>& held, const QList<Athlete>& now)
{
    return std::equal(held.cbegin(), held.cend(), now.cbegin(), now.cend(),
                      [](const Athlete& a, const Athlete& b) { return shownFields(a) == shownFields(b); });
}

void JudgeListBook::told(const QString& deviceCode, std::optional<EventType> event)
{
    devices_[deviceCode].told = event;
}

void JudgeListBook::got(const QString& deviceCode, EventType event, const QList<Athlete>& athletes)
{
    Device& device = devices_[deviceCode];
    device.listEvent = event;
    device.list = athletes;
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

QList<Athlete> JudgeListBook::holds(const QString& deviceCode, EventType event) const
{
    const auto device = devices_.constFind(deviceCode);
    if (device == devices_.cend() || device->listEvent != event)
        return {};
    return device->list;
}

} // namespace corvexa
