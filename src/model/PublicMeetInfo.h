#pragma once
// The meet as the public results document shows it.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/Json.h"

namespace corvexa {

struct PublicMeetInfo {
    QUuid id;
    QString name;
    std::optional<QString> location;
    Date startDate = 0; // ISO 8601 text in JSON
    std::optional<QString> hostGym;
};

template <>
struct JsonCodec<PublicMeetInfo> {
    static Json encode(const PublicMeetInfo& v);
    static PublicMeetInfo decode(const Json& j, const std::string& path);
};

} // namespace corvexa
