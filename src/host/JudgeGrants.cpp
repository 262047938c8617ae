/*
 * Records a judge id under the first device to claim it and keeps the set of devices in step,
 * since both change only after the same check.
 */
#include "host/JudgeGrants.h"

namespace corvexa {

void JudgeGrants::give(const QString& deviceCode, const QUuid& judgeID)
{
    if (deviceCode.isEmpty() || judgeID.isNull() || byJudge_.contains(judgeID))
        return;
    byJudge_.insert(judgeID, deviceCode);
    devices_.insert(deviceCode);
}

std::optional<QString> JudgeGrants::deviceOf(const QUuid& judgeID) const
{
    const auto grant = byJudge_.constFind(judgeID);
    if (grant == byJudge_.cend())
        return std::nullopt;
    return *grant;
}

} // namespace corvexa
