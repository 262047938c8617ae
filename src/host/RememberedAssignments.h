#pragma once
// The remembered judge assignments of the host settings: under the key
// "rememberedJudgeAssignments", a map from judge device code to the raw text
// of one event. The host settings write it; the host controller reads the
// same form, so a device the director assigned once finds its event again.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "model/EventType.h"

namespace corvexa::RememberedAssignments {

inline const QString kKey = QStringLiteral("rememberedJudgeAssignments");

// Device code to its event. Empty when the key is absent; a stored value that
// is not a map of device codes to event raw texts counts as absent as a whole
// (logged once per read), never as a partial map.
QHash<QString, EventType> read();

// Replaces the stored map.
void write(const QHash<QString, EventType>& assignments);

} // namespace corvexa::RememberedAssignments
