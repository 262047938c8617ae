#pragma once
// An athlete as the public results document shows it: no age, bib, notes,
// family or contact data.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/Json.h"

namespace corvexa {

struct PublicAthlete {
    QUuid id;
    QString firstName;
    QString lastName;
    QString club;
    QString level;
    std::optional<QString> federationID;
    std::optional<Date> birthDate; // ISO 8601 text in JSON
    std::optional<QString> ageCategory;
    std::optional<QString> group;
    std::optional<QString> heat;
};

template <>
struct JsonCodec<PublicAthlete> {
    static Json encode(const PublicAthlete& v);
    static PublicAthlete decode(const Json& j, const std::string& path);
};

} // namespace corvexa
