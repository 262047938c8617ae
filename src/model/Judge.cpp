/*
 * Hashes a judge and converts one to JSON and back, with encode and decode sharing the same eight
 * key names.
 */
#include "model/Judge.h"

#include "model/RecordHash.h"

namespace corvexa {

size_t qHash(const Judge& v, size_t seed) noexcept
{
    // These are the eight fields the defaulted operator== compares, so equal judges given the same
    // seed hash alike. Adding a value that operator== ignores would break that.
    return RecordHash(seed)
        .add(v.id)
        .add(v.name)
        .add(v.federationID)
        .add(v.certification)
        .add(v.apparatus)
        .add(v.slot)
        .add(v.isHeadJudge)
        .add(v.isActive)
        .value();
}

Json JsonCodec<Judge>::encode(const Judge& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("name", v.name)
        .add("federationID", v.federationID)
        .add("certification", v.certification)
        .add("apparatus", v.apparatus)
        .add("slot", v.slot)
        .add("isHeadJudge", v.isHeadJudge)
        .add("isActive", v.isActive)
        .take();
}

Judge JsonCodec<Judge>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    Judge v;
    v.id = r.required<QUuid>("id");
    v.name = r.required<QString>("name");
    // This field and certification are std::optional in Judge, hence the optional reads; the other
    // six have plain types.
    v.federationID = r.optional<QString>("federationID");
    v.certification = r.optional<QString>("certification");
    v.apparatus = r.required<EventType>("apparatus");
    v.slot = r.required<JudgeSlot>("slot");
    v.isHeadJudge = r.required<bool>("isHeadJudge");
    v.isActive = r.required<bool>("isActive");
    return v;
}

} // namespace corvexa
