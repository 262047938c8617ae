/*
 * Turns one athlete of the public results into JSON and back. Both directions spell the same keys
 * by hand, so a key renamed in one must be renamed in the other. Reading insists on id, names,
 * club and level, and leaves the other fields empty when absent.
 */
#include "model/PublicAthlete.h"

#include "model/IsoDate.h"

namespace corvexa {

Json JsonCodec<PublicAthlete>::encode(const PublicAthlete& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("firstName", v.firstName)
        .add("lastName", v.lastName)
        .add("club", v.club)
        .add("level", v.level)
        .add("federationID", v.federationID)
        .add("birthDate", isoDate(v.birthDate))
        .add("ageCategory", v.ageCategory)
        .add("group", v.group)
        .add("heat", v.heat)
        .take();
}

PublicAthlete JsonCodec<PublicAthlete>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    PublicAthlete v;
    v.id = r.required<QUuid>("id");
    v.firstName = r.required<QString>("firstName");
    v.lastName = r.required<QString>("lastName");
    v.club = r.required<QString>("club");
    v.level = r.required<QString>("level");
    v.federationID = r.optional<QString>("federationID");
    // The date is read as IsoDate, then unwrapped to the plain Date the struct holds; encode goes
    // the other way through isoDate.
    v.birthDate = plainDate(r.optional<IsoDate>("birthDate"));
    v.ageCategory = r.optional<QString>("ageCategory");
    v.group = r.optional<QString>("group");
    v.heat = r.optional<QString>("heat");
    return v;
}

} // namespace corvexa
