#pragma once
// A club coach on the meet's roster, with the coach's role.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Json.h"
#include "model/RawEnum.h"

namespace corvexa {

// The raw values are also the texts shown for the role.
enum class CoachRole { coach, headCoach };
template <>
struct RawEnumTable<CoachRole> {
    static constexpr std::array<std::pair<CoachRole, std::string_view>, 2> entries{{
        {CoachRole::coach, "Coach"},
        {CoachRole::headCoach, "Head Coach"},
    }};
};
// coach then headCoach.
QList<CoachRole> allCoachRoles();
// The identifier of a role in pickers: its raw value.
inline QString identifier(CoachRole role) { return rawValue(role); }
inline size_t qHash(CoachRole e, size_t seed = 0) noexcept { return ::qHash(int(e), seed); }

struct Coach {
    QUuid id;
    QString firstName;
    QString lastName;
    std::optional<QString> club;
    std::optional<QString> federationID;
    CoachRole role = CoachRole::coach;

    bool operator==(const Coach&) const = default;
};

size_t qHash(const Coach& coach, size_t seed = 0) noexcept;

template <>
struct JsonCodec<Coach> {
    static Json encode(const Coach& v);
    static Coach decode(const Json& j, const std::string& path);
};

} // namespace corvexa
