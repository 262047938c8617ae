#pragma once
// Which judge devices keep their place among the link's paired devices, so
// that devices nobody assigned never keep them out (HostLinkServer).

#include <QList>
#include <QString>

#include "model/ConnectedJudge.h"

namespace corvexa {

// The director has assigned the device with this code to an event.
bool keepsPairedPlace(const QList<ConnectedJudge>& judges, const QString& deviceCode);

} // namespace corvexa
