/*
 * Assigns an event's two slots to device codes, kept as a pair per event: index 0 is slot A, index
 * 1 slot B, and an empty code marks a free place. `take` asks `slotOf` first, so a device already
 * placed keeps its slot whatever it wants now. `release` empties codes but leaves the pairs in the
 * map, and the readers allow for that.
 */
#include "host/JudgePlaces.h"

#include <algorithm>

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
    // A free place holds an empty code, so without this check an empty device code would match it
    // and seem to hold a slot.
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
    // Tries the wanted slot, then the other: for B the order is 1, then 1 - 1 = 0. A holder that
    // no longer judges the event is simply overwritten.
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

QStringList JudgePlaces::places(EventType event) const
{
    const std::array<QString, 2> held = holders_.value(event);
    return {held[0], held[1]};
}

QMap<QString, QStringList> JudgePlaces::forSnapshot() const
{
    QMap<QString, QStringList> places;
    // Leaves out events whose pair `release` has emptied.
    for (auto it = holders_.cbegin(); it != holders_.cend(); ++it)
        if (!it->at(0).isEmpty() || !it->at(1).isEmpty())
            places.insert(rawValue(it.key()), {it->at(0), it->at(1)});
    return places;
}

void JudgePlaces::restore(const QMap<QString, QStringList>& places)
{
    holders_.clear();
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        const std::optional<EventType> event = fromRaw<EventType>(it.key());
        if (!event)
            continue;
        std::array<QString, 2> held;
        // A code repeated in the second place is dropped: {K1, K1} comes back as K1 in slot A with
        // slot B free.
        for (int i = 0; i < std::min<qsizetype>(2, it->size()); ++i)
            if (!it->at(i).isEmpty() && (i == 0 || it->at(i) != held[0]))
                held[i] = it->at(i);
        if (!held[0].isEmpty() || !held[1].isEmpty())
            holders_.insert(*event, held);
    }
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
