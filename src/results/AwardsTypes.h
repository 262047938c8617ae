#pragma once
// The choices of the awards window: its tab, what the individual tab awards
// (one event or the all-around) and the scope of both tabs (the full meet or
// one session).

#include <QHash>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

#include "model/EventType.h"

namespace corvexa {

enum class AwardsCenterTab { individual, team };
inline constexpr std::array<AwardsCenterTab, 2> kAwardsCenterTabs{AwardsCenterTab::individual, AwardsCenterTab::team};

// `event` with an event, or the all-around (no event).
struct AwardsMode {
    std::optional<EventType> event;

    static AwardsMode allAround() { return {}; }
    static AwardsMode forEvent(EventType e) { return {e}; }
    bool isAllAround() const { return !event.has_value(); }

    friend bool operator==(const AwardsMode&, const AwardsMode&) = default;
};
inline size_t qHash(const AwardsMode& mode, size_t seed = 0) noexcept
{
    return mode.event ? qHashMulti(seed, 1, int(*mode.event)) : qHashMulti(seed, 0);
}

// One session by its id, or the full meet (no id).
struct AwardsScope {
    std::optional<QUuid> sessionID;

    static AwardsScope fullMeet() { return {}; }
    static AwardsScope session(const QUuid& id) { return {id}; }
    bool isFullMeet() const { return !sessionID.has_value(); }
    // "fullMeet", or "session-" followed by the session's id in its standard
    // text form.
    QString identity() const;

    friend bool operator==(const AwardsScope&, const AwardsScope&) = default;
};
inline size_t qHash(const AwardsScope& scope, size_t seed = 0) noexcept
{
    return scope.sessionID ? qHashMulti(seed, 1, *scope.sessionID) : qHashMulti(seed, 0);
}

} // namespace corvexa
