#pragma once
// One rotation group: its athletes in order, the event it is on and a status.

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

// The statuses are only stored; no operation moves a group between them.
enum class GroupStatus { unassigned, waiting, warmup, performing, reviewing, scoring, completed };
template <>
struct RawEnumTable<GroupStatus> {
    static constexpr std::array<std::pair<GroupStatus, std::string_view>, 7> entries{{
        {GroupStatus::unassigned, "unassigned"},
        {GroupStatus::waiting, "waiting"},
        {GroupStatus::warmup, "warmup"},
        {GroupStatus::performing, "performing"},
        {GroupStatus::reviewing, "reviewing"},
        {GroupStatus::scoring, "scoring"},
        {GroupStatus::completed, "completed"},
    }};
};
QList<GroupStatus> allGroupStatuses();

struct PersistentGroup {
    QUuid id;
    QString name;
    QList<QUuid> athleteIDs; // in order; order takes part in equality
    EventType currentEvent = EventType::unassigned;
    GroupStatus status = GroupStatus::unassigned;

    // The group the director adds to `workingGroupCount` working groups: a
    // new id, the localized "Group", a space and the count plus one, no
    // athletes, unassigned event and status. Names repeat after a deletion.
    static PersistentGroup added(qsizetype workingGroupCount);

    friend bool operator==(const PersistentGroup& a, const PersistentGroup& b)
    {
        return a.id == b.id && a.name == b.name && a.athleteIDs == b.athleteIDs && a.currentEvent == b.currentEvent
            && a.status == b.status;
    }
};

// From id, name, the number of athletes and each athlete in order, then the
// raw texts of the event and the status.
size_t qHash(const PersistentGroup& group, size_t seed = 0) noexcept;

template <>
struct JsonCodec<PersistentGroup> {
    static Json encode(const PersistentGroup& v);
    static PersistentGroup decode(const Json& j, const std::string& path);
};

} // namespace corvexa
