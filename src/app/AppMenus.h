#pragma once
// The menu bar of the main window: File, Edit (with the workflow commands
// after the pasteboard ones), View, Window and Help. Every command is a
// QAction with an objectName ("action-save-project", ...), so tests trigger
// them by name.

class QMainWindow;

namespace corvexa {

struct AppContext;
class AppCommands;

void installMenus(QMainWindow& window, AppContext& context, AppCommands& commands);

} // namespace corvexa
