#pragma once
// The vocabulary of the host dashboard's state: its item sheets, its layout
// focus, the meet panel's focus, the help tour's steps and the tour's target
// rectangles.

#include <QString>

#include <optional>

#include "model/Athlete.h"
#include "model/RawEnum.h"

namespace corvexa {

enum class DashboardSheetKind {
    editAthlete,
    awardsPreview,
    liveMeetAlert,
    projectPicker,
    results,
    sessionFlow,
    sessions,
    publicPreview,
    awards,
    sessionConfirmation,
    settings,
};

template <>
struct RawEnumTable<DashboardSheetKind> {
    static constexpr std::array<std::pair<DashboardSheetKind, std::string_view>, 11> entries{{
        {DashboardSheetKind::editAthlete, "editAthlete"},
        {DashboardSheetKind::awardsPreview, "awardsPreview"},
        {DashboardSheetKind::liveMeetAlert, "liveMeetAlert"},
        {DashboardSheetKind::projectPicker, "projectPicker"},
        {DashboardSheetKind::results, "results"},
        {DashboardSheetKind::sessionFlow, "sessionFlow"},
        {DashboardSheetKind::sessions, "sessions"},
        {DashboardSheetKind::publicPreview, "publicPreview"},
        {DashboardSheetKind::awards, "awards"},
        {DashboardSheetKind::sessionConfirmation, "sessionConfirmation"},
        {DashboardSheetKind::settings, "settings"},
    }};
};

// The one item sheet of the dashboard; editAthlete carries its athlete.
struct DashboardSheet {
    DashboardSheetKind kind = DashboardSheetKind::results;
    std::optional<Athlete> athlete;

    // The athlete's id in upper-case UUID text for editAthlete, else the
    // case name: two edited athletes are two different sheets.
    QString identity() const;
    bool operator==(const DashboardSheet& other) const { return identity() == other.identity(); }
};

enum class DashboardLayout { normal, focusMeet, focusSetup };
enum class ExpandedPanel { normal, focusMeet, focusJudges, focusGroups };

// The first-run help tour, in order.
enum class HostHelpStep {
    importAthletes,
    gymnastSetup,
    createSession,
    assignSession,
    activateSession,
    assignJudges,
    startMeet,
};

template <>
struct RawEnumTable<HostHelpStep> {
    static constexpr std::array<std::pair<HostHelpStep, std::string_view>, 7> entries{{
        {HostHelpStep::importAthletes, "importAthletes"},
        {HostHelpStep::gymnastSetup, "gymnastSetup"},
        {HostHelpStep::createSession, "createSession"},
        {HostHelpStep::assignSession, "assignSession"},
        {HostHelpStep::activateSession, "activateSession"},
        {HostHelpStep::assignJudges, "assignJudges"},
        {HostHelpStep::startMeet, "startMeet"},
    }};
};

// The step after `step`; none after the last.
std::optional<HostHelpStep> nextHelpStep(HostHelpStep step);

// The help tour's targets, in the window's coordinates.
enum class HelpFrame {
    judgesPanel,
    meetControlPanel,
    setupPanel,
    gymnastSetup,
    sessionsButton,
    assignToEventsButton,
    smartFilterButton,
    entryPanel,
    importCSVButton,
    createSessionButton,
    assignJudgesButton,
    createGroupsButton,
    assignSessionButton,
    activateSessionButton,
    startMeetButton,
};

} // namespace corvexa
