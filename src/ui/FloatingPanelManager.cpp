/*
 * Keeps the shown-or-hidden flags of the floating panels and announces when one is set. Each
 * generated setter stores first and emits second, so a slot that calls the getter reads the new
 * value. The host pointer stands apart: it is recorded and handed back without a signal.
 */
#include "ui/FloatingPanelManager.h"

#include "host/HostController.h"

namespace corvexa {

FloatingPanelManager::FloatingPanelManager(QObject* parent)
    : QObject(parent)
{
}

// Equal values are not filtered out: setting a flag to true twice emits its signal twice.
#define CORVEXA_FLAG_SETTER(Name, field, signal)                                                                     \
    void FloatingPanelManager::Name(bool value)                                                                      \
    {                                                                                                                \
        field = value;                                                                                               \
        Q_EMIT signal();                                                                                             \
    }

CORVEXA_FLAG_SETTER(setShowScratch, showScratch_, showScratchChanged)
CORVEXA_FLAG_SETTER(setShowAgeDivisions, showAgeDivisions_, showAgeDivisionsChanged)
CORVEXA_FLAG_SETTER(setShowGymnastEvents, showGymnastEvents_, showGymnastEventsChanged)
CORVEXA_FLAG_SETTER(setShowAthleteFilter, showAthleteFilter_, showAthleteFilterChanged)
CORVEXA_FLAG_SETTER(setShowImport, showImport_, showImportChanged)
CORVEXA_FLAG_SETTER(setShowSettings, showSettings_, showSettingsChanged)
CORVEXA_FLAG_SETTER(setShowProjectPicker, showProjectPicker_, showProjectPickerChanged)

#undef CORVEXA_FLAG_SETTER

HostController* FloatingPanelManager::hostController() const
{
    // Null until a host is set, and null again once that host is destroyed, because QPointer
    // clears itself.
    return hostController_.data();
}

void FloatingPanelManager::setHostController(HostController* host)
{
    hostController_ = host;
}

} // namespace corvexa
