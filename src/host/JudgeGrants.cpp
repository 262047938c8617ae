#include "host/JudgeGrants.h"

namespace corvexa {

void JudgeGrants::give(const QString& deviceCode, const QUuid& judgeID, EventType event)
{
    if (deviceCode.isEmpty() || judgeID.isNull())
        return;
    auto grant = byJudge_.find(judgeID);
    if (grant == byJudge_.end())
        grant = byJudge_.insert(judgeID, Grant{deviceCode, {}});
    else if (grant->deviceCode != deviceCode)
        return;
    grant->events.insert(event);
    latest_.insert(deviceCode, event);
}

bool JudgeGrants::allows(const QString& deviceCode, const QUuid& judgeID, EventType event) const
{
    const auto grant = byJudge_.constFind(judgeID);
    return grant != byJudge_.cend() && grant->deviceCode == deviceCode && grant->events.contains(event);
}

std::optional<QString> JudgeGrants::deviceOf(const QUuid& judgeID) const
{
    const auto grant = byJudge_.constFind(judgeID);
    if (grant == byJudge_.cend())
        return std::nullopt;
    return grant->deviceCode;
}

std::optional<EventType> JudgeGrants::latestEvent(const QString& deviceCode) const
{
    const auto latest = latest_.constFind(deviceCode);
    if (latest == latest_.cend())
        return std::nullopt;
    return *latest;
}

} // namespace corvexa
