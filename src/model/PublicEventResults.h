#pragma once
// One results block of the public results document.

#include <QList>
#include <QString>

#include <optional>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/Json.h"
#include "model/PublicResultRow.h"

namespace corvexa {

struct PublicEventResults {
    EventType event = EventType::unassigned;
    QString session;
    std::optional<Date> sessionDate; // ISO 8601 text in JSON
    QList<PublicResultRow> results;
};

template <>
struct JsonCodec<PublicEventResults> {
    static Json encode(const PublicEventResults& v);
    static PublicEventResults decode(const Json& j, const std::string& path);
};

} // namespace corvexa
