#pragma once
// Texts the roster views build from localization keys.

#include <QString>
#include <QStringList>

#include "model/EventType.h"
#include "model/MeetEnums.h"

namespace corvexa {

// "membership_id_format" ("%@ Membership ID") with the federation's code in
// place of every "%@".
QString membershipIDLabel(FederationType federation);
// The key's text with every "%lld" replaced by the number in decimal
// ("%lld athletes", "%lld selected").
QString countText(const QString& key, qint64 count);
// The key's text with its "%@" placeholders filled left to right by the
// arguments (inserted text is never scanned again).
QString fillPlaceholders(const QString& key, const QStringList& arguments);
// The event's display name looked up as a localization key.
QString localizedEventName(EventType event);

} // namespace corvexa
