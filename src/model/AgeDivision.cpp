/*
 * Gives an age division its hash and its JSON form, and reads it back. All three functions list
 * the fields by hand, so a field added to the struct must be added to each of them.
 */
#include "model/AgeDivision.h"

#include "model/RecordHash.h"

namespace corvexa {

size_t qHash(const AgeDivision& v, size_t seed) noexcept
{
    return RecordHash(seed)
        .add(v.id)
        .add(v.name)
        .add(v.level)
        .add(v.minAge)
        .add(v.maxAge)
        .add(v.isActive)
        .value();
}

Json JsonCodec<AgeDivision>::encode(const AgeDivision& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("name", v.name)
        .add("level", v.level)
        .add("minAge", v.minAge)
        .add("maxAge", v.maxAge)
        .add("isActive", v.isActive)
        .take();
}

AgeDivision JsonCodec<AgeDivision>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    AgeDivision v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    v.level = r.required<QString>("level");
    v.minAge = r.required<int>("minAge");
    // The one field that may be missing: a division for ages 12 and up has no upper bound to
    // store.
    v.maxAge = r.optional<int>("maxAge");
    v.isActive = r.required<bool>("isActive");
    return v;
}

} // namespace corvexa
