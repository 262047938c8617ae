/*
 * Defines the closed sets of values a meet uses, each as an enum class with a RawEnumTable that
 * pairs its cases with their texts.
 */
#pragma once
// The closed vocabularies of a meet besides its events.

#include <QList>

#include "model/EventType.h"
#include "model/RawEnum.h"

namespace corvexa {

enum class GymnasticsProgram { wag, mag };
// The array size is written out, so a new case needs its own pair and a higher count. A count
// raised without a pair still compiles and leaves an entry that joins the first case to an empty
// text.
template <>
struct RawEnumTable<GymnasticsProgram> {
    static constexpr std::array<std::pair<GymnasticsProgram, std::string_view>, 2> entries{{
        {GymnasticsProgram::wag, "wag"},
        {GymnasticsProgram::mag, "mag"},
    }};
};
QList<GymnasticsProgram> allGymnasticsPrograms();
// The program's events in their order of competition.
QList<EventType> defaultEvents(GymnasticsProgram program);

enum class FederationType { usag, nga, aau, fig };
// These texts are upper case, unlike those of the other tables here, and identifier() hands them
// on unchanged.
template <>
struct RawEnumTable<FederationType> {
    static constexpr std::array<std::pair<FederationType, std::string_view>, 4> entries{{
        {FederationType::usag, "USAG"},
        {FederationType::nga, "NGA"},
        {FederationType::aau, "AAU"},
        {FederationType::fig, "FIG"},
    }};
};
QList<FederationType> allFederationTypes();
// The identifier of a federation in lists and pickers: its raw value.
inline QString identifier(FederationType federation) { return rawValue(federation); }

enum class MeetPhase { setup, live, completed, locked };
template <>
struct RawEnumTable<MeetPhase> {
    static constexpr std::array<std::pair<MeetPhase, std::string_view>, 4> entries{{
        {MeetPhase::setup, "setup"},
        {MeetPhase::live, "live"},
        {MeetPhase::completed, "completed"},
        {MeetPhase::locked, "locked"},
    }};
};

enum class MeetLifecycle { draft, published, archived };
template <>
struct RawEnumTable<MeetLifecycle> {
    static constexpr std::array<std::pair<MeetLifecycle, std::string_view>, 3> entries{{
        {MeetLifecycle::draft, "draft"},
        {MeetLifecycle::published, "published"},
        {MeetLifecycle::archived, "archived"},
    }};
};

enum class BatteryState { charging, unplugged, full, unknown };
template <>
struct RawEnumTable<BatteryState> {
    static constexpr std::array<std::pair<BatteryState, std::string_view>, 4> entries{{
        {BatteryState::charging, "charging"},
        {BatteryState::unplugged, "unplugged"},
        {BatteryState::full, "full"},
        {BatteryState::unknown, "unknown"},
    }};
};

// The leading :: is needed: inside this namespace the plain name finds these overloads and hides
// Qt's global ones, and an int argument brings in no namespace of its own.
inline size_t qHash(GymnasticsProgram e, size_t seed = 0) noexcept { return ::qHash(int(e), seed); }
inline size_t qHash(FederationType e, size_t seed = 0) noexcept { return ::qHash(int(e), seed); }

} // namespace corvexa
