/*
 * Creates new rotation groups, hashes them and converts them to and from JSON. The hash and the
 * codec cover the same five fields as equality, so a new field must be added in each place.
 */
#include "model/PersistentGroup.h"

#include "model/Texts.h"

namespace corvexa {

QList<GroupStatus> allGroupStatuses()
{
    return allRawCases<GroupStatus>();
}

PersistentGroup PersistentGroup::added(qsizetype workingGroupCount)
{
    PersistentGroup group;
    group.id = QUuid::createUuid();
    // With 3 working groups the new one is number 4. With groups 1, 2 and 3 and the first deleted,
    // the count is 2 and the name gets number 3 again, so tell groups apart by id.
    group.name = localizedText(QStringLiteral("Group")) + u' ' + QString::number(workingGroupCount + 1);
    group.currentEvent = EventType::unassigned;
    group.status = GroupStatus::unassigned;
    return group;
}

size_t qHash(const PersistentGroup& group, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, group.id);
    seed = combine(seed, group.name);
    // The length goes in before the ids, and each step builds on the seed so far, so the same
    // athletes in another order generally hash differently, in line with equality.
    seed = combine(seed, group.athleteIDs.size());
    for (const QUuid& athlete : group.athleteIDs)
        seed = combine(seed, athlete);
    seed = combine(seed, rawValue(group.currentEvent));
    seed = combine(seed, rawValue(group.status));
    return seed;
}

Json JsonCodec<PersistentGroup>::encode(const PersistentGroup& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("name", v.name)
        .add("athleteIDs", v.athleteIDs)
        .add("currentEvent", v.currentEvent)
        .add("status", v.status)
        .take();
}

PersistentGroup JsonCodec<PersistentGroup>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    PersistentGroup v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    // Must be present even for a group without athletes, which is stored as an empty list.
    v.athleteIDs = r.required<QList<QUuid>>("athleteIDs");
    v.currentEvent = r.required<EventType>("currentEvent");
    v.status = r.required<GroupStatus>("status");
    return v;
}

} // namespace corvexa
