/*
 * Hashes an athlete's family details and converts them to JSON and back. The hash, the encoder and
 * the decoder each spell out the same twelve texts, while equality is defaulted in the struct. A
 * new field therefore joins equality by itself but has to be added by hand to both codec
 * directions, or its value is lost in a round trip.
 */
#include "model/FamilyInfo.h"

#include "model/RecordHash.h"

namespace corvexa {

// Covers every field that equality compares. Leaving one out would still be correct, but blocks
// differing only in that field would then share a hash.
size_t qHash(const FamilyInfo& v, size_t seed) noexcept
{
    return RecordHash(seed)
        .add(v.parentName)
        .add(v.parentPhone)
        .add(v.parentEmail)
        .add(v.secondaryGuardian)
        .add(v.emergencyContact)
        .add(v.emergencyPhone)
        .add(v.address)
        .add(v.medicalNotes)
        .add(v.allergyNotes)
        .add(v.physicianName)
        .add(v.insuranceNotes)
        .add(v.pickupAuthorization)
        .value();
}

Json JsonCodec<FamilyInfo>::encode(const FamilyInfo& v)
{
    return ObjectWriter()
        .add("parentName", v.parentName)
        .add("parentPhone", v.parentPhone)
        .add("parentEmail", v.parentEmail)
        .add("secondaryGuardian", v.secondaryGuardian)
        .add("emergencyContact", v.emergencyContact)
        .add("emergencyPhone", v.emergencyPhone)
        .add("address", v.address)
        .add("medicalNotes", v.medicalNotes)
        .add("allergyNotes", v.allergyNotes)
        .add("physicianName", v.physicianName)
        .add("insuranceNotes", v.insuranceNotes)
        .add("pickupAuthorization", v.pickupAuthorization)
        .take();
}

FamilyInfo JsonCodec<FamilyInfo>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    FamilyInfo v;
    // All twelve texts are read as required, because the struct has no unset form for them: a
    // detail not given is an empty text, not an absent one.
    v.parentName = r.required<QString>("parentName");
    v.parentPhone = r.required<QString>("parentPhone");
    v.parentEmail = r.required<QString>("parentEmail");
    v.secondaryGuardian = r.required<QString>("secondaryGuardian");
    v.emergencyContact = r.required<QString>("emergencyContact");
    v.emergencyPhone = r.required<QString>("emergencyPhone");
    v.address = r.required<QString>("address");
    v.medicalNotes = r.required<QString>("medicalNotes");
    v.allergyNotes = r.required<QString>("allergyNotes");
    v.physicianName = r.required<QString>("physicianName");
    v.insuranceNotes = r.required<QString>("insuranceNotes");
    v.pickupAuthorization = r.required<QString>("pickupAuthorization");
    return v;
}

} // namespace corvexa
