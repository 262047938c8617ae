/*
 * Gives the events their display names, tells apparatus from the two other values, and steps
 * through a rotation.
 */
#include "model/EventType.h"

namespace corvexa {

QList<EventType> allEventTypes()
{
    return allRawCases<EventType>();
}

QString displayName(EventType event)
{
    switch (event) {
    case EventType::allAround: return QStringLiteral("AA");
    case EventType::unassigned: return QStringLiteral("Unassigned");
    case EventType::vault: return QStringLiteral("Vault");
    case EventType::bars: return QStringLiteral("Bars");
    case EventType::beam: return QStringLiteral("Beam");
    case EventType::floor: return QStringLiteral("Floor");
    case EventType::pommelHorse: return QStringLiteral("Pommel Horse");
    case EventType::rings: return QStringLiteral("Rings");
    case EventType::parallelBars: return QStringLiteral("Parallel Bars");
    case EventType::highBar: return QStringLiteral("High Bar");
    }
    return {};
}

QString shortName(EventType event)
{
    switch (event) {
    case EventType::pommelHorse: return QStringLiteral("Pommel");
    case EventType::parallelBars: return QStringLiteral("P-Bars");
    // Only the two long names are shortened; the rest fall through to the full name, so "AA" stays
    // "AA".
    default: return displayName(event);
    }
}

bool isApparatus(EventType event)
{
    return event != EventType::allAround && event != EventType::unassigned;
}

EventType nextEvent(EventType current, const QList<EventType>& rotation)
{
    // Non-apparatus entries are removed first, so the positions below count apparatus only and the
    // step cannot land on all-around or unassigned.
    QList<EventType> kept;
    for (EventType e : rotation)
        if (isApparatus(e))
            kept.push_back(e);
    if (kept.isEmpty())
        return current;
    // Finds the first match, so an event listed twice continues from its earlier place.
    const qsizetype at = kept.indexOf(current);
    if (at < 0)
        return kept.first();
    // The remainder wraps the end to the start: in vault, bars, beam, the step from beam is (2 +
    // 1) % 3 = 0, which is vault.
    return kept.at((at + 1) % kept.size());
}

} // namespace corvexa
