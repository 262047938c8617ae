#pragma once
// The objects every window and view is built with: the one host controller,
// the shared state objects, the dialog seam, the display-awake switch and the
// window registry. A struct of references, handed to every constructor; the
// application's entry (or a test) owns the objects.

namespace corvexa {

class HostController;
class HostSettings;
class FloatingPanelManager;
class PrintPreviewState;
class Dialogs;
class DisplayAwake;
class WindowRegistry;

struct AppContext {
    HostController& host;
    HostSettings& settings;
    FloatingPanelManager& panels;
    PrintPreviewState& printPreview;
    Dialogs& dialogs;
    DisplayAwake& displayAwake;
    WindowRegistry& windows;
};

} // namespace corvexa
