#pragma once
// The events of gymnastics and the step to the next event of a rotation.

#include <QHashFunctions>
#include <QList>
#include <QString>

#include "model/RawEnum.h"

namespace corvexa {

// Declared in sort order: events compare by this position.
enum class EventType {
    allAround,
    unassigned,
    vault,
    bars,
    beam,
    floor,
    pommelHorse,
    rings,
    parallelBars,
    highBar,
};

template <>
struct RawEnumTable<EventType> {
    static constexpr std::array<std::pair<EventType, std::string_view>, 10> entries{{
        {EventType::allAround, "allAround"},
        {EventType::unassigned, "unassigned"},
        {EventType::vault, "vault"},
        {EventType::bars, "bars"},
        {EventType::beam, "beam"},
        {EventType::floor, "floor"},
        {EventType::pommelHorse, "pommelHorse"},
        {EventType::rings, "rings"},
        {EventType::parallelBars, "parallelBars"},
        {EventType::highBar, "highBar"},
    }};
};

inline size_t qHash(EventType e, size_t seed = 0) noexcept { return ::qHash(int(e), seed); }

QList<EventType> allEventTypes();
QString displayName(EventType event);
QString shortName(EventType event);
// vault to highBar: the events a judge scores and an athlete competes on.
bool isApparatus(EventType event);

// The event after `current` in the rotation list, counting only apparatus;
// the first apparatus when `current` is not in the list; `current` itself
// when the list holds no apparatus.
EventType nextEvent(EventType current, const QList<EventType>& rotation);

} // namespace corvexa
