#pragma once
// The named notifications that carry commands between windows: a menu
// command or a toolbar button posts a name (no object, no user info) and the
// window that owns the matching sheet, panel or flag turns it into an effect.

#include <QString>

namespace corvexa {

namespace CommandNotification {
inline const QString openProject = QStringLiteral("openProject");
inline const QString importCSV = QStringLiteral("importCSV");
inline const QString openSettings = QStringLiteral("openSettings");
inline const QString openHelpOverlay = QStringLiteral("openHelpOverlay");
inline const QString projectSaved = QStringLiteral("projectSaved");
inline const QString openSessionConfirmation = QStringLiteral("openSessionConfirmation");
inline const QString openSessionsList = QStringLiteral("openSessionsList");
inline const QString openOfficialResults = QStringLiteral("openOfficialResults");
inline const QString openAwards = QStringLiteral("openAwards");
inline const QString openPublicPreview = QStringLiteral("openPublicPreview");
} // namespace CommandNotification

// Posts the name on the notification center, synchronously on the main
// thread, with no object and no user info.
void postCommandNotification(const QString& name);

} // namespace corvexa
