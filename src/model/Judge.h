#pragma once
// A judging official on the meet's roster: the apparatus the judge scores and
// the seat on that apparatus' panel. Not to be confused with a judge device
// connected to the host.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"
#include "model/Json.h"
#include "model/ScoreLog.h"

namespace corvexa {

struct Judge {
    QUuid id;
    QString name;
    std::optional<QString> federationID;
    std::optional<QString> certification;
    EventType apparatus = EventType::unassigned;
    JudgeSlot slot = JudgeSlot::A;
    bool isHeadJudge = false;
    bool isActive = true;

    bool operator==(const Judge&) const = default;
};

size_t qHash(const Judge& judge, size_t seed = 0) noexcept;

template <>
struct JsonCodec<Judge> {
    static Json encode(const Judge& v);
    static Judge decode(const Json& j, const std::string& path);
};

} // namespace corvexa
