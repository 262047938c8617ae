#pragma once
// The one routine that saves a comma-separated text the host has built: it
// asks where with the save panel (CSV files only, the suggested name in the
// name field) and writes the text there unchanged as UTF-8, atomically and readable by the owner only
// (rosters hold children's details).
// Cancel writes nothing. A failed write logs "❌ CSV export failed:" with
// the error and posts the host notice "Export failed: " with it, so the
// director never believes an unsaved file is saved.

#include <QString>

class QWidget;

namespace corvexa {

class Dialogs;
class HostController;

void saveCSVWithPanel(Dialogs& dialogs, HostController& host, QWidget* parent, const QString& suggestedName,
                      const QString& content);

} // namespace corvexa
