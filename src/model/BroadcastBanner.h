#pragma once
// A short message for the public display with an audience effect. Banners
// are the same banner when their ids are equal; the record has no equality.

#include <QString>
#include <QUuid>

#include "model/AudienceEffect.h"
#include "model/Json.h"

namespace corvexa {

struct BroadcastBanner {
    QUuid id; // fresh for every new banner
    QString message; // shown as typed
    AudienceEffect effect = AudienceEffect::confetti;
    double duration = 0; // seconds; passed on unchecked
};

template <>
struct JsonCodec<BroadcastBanner> {
    static Json encode(const BroadcastBanner& v);
    static BroadcastBanner decode(const Json& j, const std::string& path);
};

} // namespace corvexa
