#include "host/JudgePlaces.h"

namespace corvexa {

namespace {
int indexOf(JudgeSlot slot)
{
    return slot == JudgeSlot::A ? 0 : 1;
}
JudgeSlot slotAt(int index)
{
    return index == 0 ? JudgeSlot::A : JudgeSlot::B;
}
} // namespace

std::optional<JudgeSlot> JudgePlaces::slotOf(const QString& deviceCode, EventType event) const
{
    if (deviceCode.isEmpty())
        return std::nullopt;
    const auto places = holders_.constFind(event);
    if (places == holders_.cend())
        return std::nullopt;
    for (int i = 0; i < 2; ++i)
        if (places->at(i) == deviceCode)
            return slotAt(i);
    return std::nullopt;
}

std::optional<JudgeSlot> JudgePlaces::take(const QString& deviceCode, EventType event, const StillJudges& stillJudges,
                                           JudgeSlot wanted)
{
    if (deviceCode.isEmpty())
        return std::nullopt;
    if (const std::optional<JudgeSlot> held = slotOf(deviceCode, event))
        return held;
    std::array<QString, 2>& places = holders_[event];
    for (int i : {indexOf(wanted), 1 - indexOf(wanted)}) {
        if (!places.at(i).isEmpty() && stillJudges(places.at(i), event))
            continue;
        places[i] = deviceCode;
        return slotAt(i);
    }
    return std::nullopt;
}

void JudgePlaces::release(const QString& deviceCode)
{
    for (auto it = holders_.begin(); it != holders_.end(); ++it)
        for (QString& holder : *it)
            if (holder == deviceCode)
                holder.clear();
}

QStringList JudgePlaces::holders(EventType event) const
{
    QStringList codes;
    for (const QString& holder : holders_.value(event))
        if (!holder.isEmpty())
            codes.push_back(holder);
    return codes;
}

} // namespace corvexa
