#pragma once
// Guardian, emergency and medical details kept with an athlete. An empty text
// means the detail was not given; a block whose texts are all empty is still
// a block.

#include <QString>

#include "model/Json.h"

namespace corvexa {

struct FamilyInfo {
    QString parentName;
    QString parentPhone;
    QString parentEmail;
    QString secondaryGuardian;
    QString emergencyContact;
    QString emergencyPhone;
    QString address;
    QString medicalNotes;
    QString allergyNotes;
    QString physicianName;
    QString insuranceNotes;
    QString pickupAuthorization;

    bool operator==(const FamilyInfo&) const = default;
};

size_t qHash(const FamilyInfo& info, size_t seed = 0) noexcept;

template <>
struct JsonCodec<FamilyInfo> {
    static Json encode(const FamilyInfo& v);
    static FamilyInfo decode(const Json& j, const std::string& path);
};

} // namespace corvexa
