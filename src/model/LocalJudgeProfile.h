#pragma once
// A judge profile as a judge device sends it.

#include <QString>
#include <QUuid>

#include "model/Json.h"
#include "model/ScoreLog.h"

namespace corvexa {

struct LocalJudgeProfile {
    QUuid id;
    QString name;
    JudgeSlot slot = JudgeSlot::A;
};

template <>
struct JsonCodec<LocalJudgeProfile> {
    static Json encode(const LocalJudgeProfile& v);
    static LocalJudgeProfile decode(const Json& j, const std::string& path);
};

} // namespace corvexa
