/*
 * Lists the coach roles, hashes a coach and converts one to JSON and back.
 */
#include "model/Coach.h"

#include "model/RecordHash.h"

namespace corvexa {

QList<CoachRole> allCoachRoles()
{
    return allRawCases<CoachRole>();
}

// Feeds in the same six fields that the defaulted equality compares, so equal coaches get equal
// hashes. A field that equality ignored must not be added here, or equal coaches could land in
// different hash buckets.
size_t qHash(const Coach& v, size_t seed) noexcept
{
    return RecordHash(seed)
        .add(v.id)
        .add(v.firstName)
        .add(v.lastName)
        .add(v.club)
        .add(v.federationID)
        .add(v.role)
        .value();
}

Json JsonCodec<Coach>::encode(const Coach& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("firstName", v.firstName)
        .add("lastName", v.lastName)
        .add("club", v.club)
        .add("federationID", v.federationID)
        .add("role", v.role)
        .take();
}

Coach JsonCodec<Coach>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    Coach v;
    v.id = r.required<QUuid>("id");
    v.firstName = r.required<QString>("firstName");
    v.lastName = r.required<QString>("lastName");
    v.club = r.optional<QString>("club");
    v.federationID = r.optional<QString>("federationID");
    v.role = r.required<CoachRole>("role");
    return v;
}

} // namespace corvexa
