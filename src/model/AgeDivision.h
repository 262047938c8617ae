#pragma once
// A named range of ages within one competitive level. Athletes of the level
// whose age falls in the range are ranked and awarded together, and the
// division's name becomes their age category.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/Json.h"

namespace corvexa {

// Both bounds inclusive; no upper bound means open-ended upwards.
constexpr bool ageInRange(int age, int minAge, const std::optional<int>& maxAge)
{
    return minAge <= age && (!maxAge || age <= *maxAge);
}

struct AgeDivision {
    QUuid id;
    QString name;
    // The competitive level, the same kind of text as an athlete's level.
    QString level;
    int minAge = 0;
    std::optional<int> maxAge;
    // Switched-off divisions stay in the list so that they can be switched on again.
    bool isActive = true;

    bool holdsAge(int age) const { return ageInRange(age, minAge, maxAge); }

    bool operator==(const AgeDivision&) const = default;
};

size_t qHash(const AgeDivision& division, size_t seed = 0) noexcept;

template <>
struct JsonCodec<AgeDivision> {
    static Json encode(const AgeDivision& v);
    static AgeDivision decode(const Json& j, const std::string& path);
};

} // namespace corvexa
