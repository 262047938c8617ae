#pragma once
// One line of a public results block.

#include <optional>

#include "model/Json.h"
#include "model/PublicAthlete.h"

namespace corvexa {

struct PublicResultRow {
    qint64 position = 0; // 1-based
    PublicAthlete athlete;
    std::optional<double> score;
    bool wasEdited = false;
};

template <>
struct JsonCodec<PublicResultRow> {
    static Json encode(const PublicResultRow& v);
    static PublicResultRow decode(const Json& j, const std::string& path);
};

} // namespace corvexa
