/*
 * Pairs each effect with its text in a compile-time table, and lets effects be listed and hashed.
 */
#pragma once
// The effect that plays around a banner on the public display.

#include <QHashFunctions>
#include <QList>

#include "model/RawEnum.h"

namespace corvexa {

enum class AudienceEffect { confetti, stars, fireworks, sparkle };
template <>
struct RawEnumTable<AudienceEffect> {
    // The count must grow with the enum: 5 with only four entries would add a second confetti with
    // empty text.
    static constexpr std::array<std::pair<AudienceEffect, std::string_view>, 4> entries{{
        {AudienceEffect::confetti, "confetti"},
        {AudienceEffect::stars, "stars"},
        {AudienceEffect::fireworks, "fireworks"},
        {AudienceEffect::sparkle, "sparkle"},
    }};
};

inline QList<AudienceEffect> allAudienceEffects() { return allRawCases<AudienceEffect>(); }
inline size_t qHash(AudienceEffect e, size_t seed = 0) noexcept { return ::qHash(int(e), seed); }

} // namespace corvexa
