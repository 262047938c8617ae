#pragma once
// One session of the public results document with its blocks.

#include <QList>
#include <QString>
#include <QUuid>

#include "model/Json.h"
#include "model/PublicEventResults.h"

namespace corvexa {

struct PublicSessionPayload {
    QUuid id;
    QString name;
    QList<PublicEventResults> events;
};

template <>
struct JsonCodec<PublicSessionPayload> {
    static Json encode(const PublicSessionPayload& v);
    static PublicSessionPayload decode(const Json& j, const std::string& path);
};

} // namespace corvexa
