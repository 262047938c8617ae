#pragma once
// The application entry: the shared objects every window gets (host
// settings first, so the host controller reads the judge assignments they
// cleaned; the print-preview state; the floating-panel flags; the host
// controller with the default meet and beam as its event), the dialog seam,
// the display-awake switch and the window registry, declared last so the
// windows go before the host controller. start() opens the main window.

#include <QObject>

#include <memory>
#include <optional>

#include "link/HostLinkServer.h"
#include "model/Meet.h"
#include "ui/AppContext.h"
#include "ui/FloatingPanelManager.h"
#include "ui/HostSettings.h"
#include "ui/PrintPreviewState.h"

namespace corvexa {

class Dialogs;
class DisplayAwake;
class HostController;
class ResultsServiceKeyStore;
class SecretBackend;
class WindowRegistry;

struct CorvexaAppOptions {
    // The judge link's listening options; the defaults when none.
    std::optional<HostLinkOptions> link;
    // Seams for tests; the real dialogs and the D-Bus switch when null.
    Dialogs* dialogs = nullptr;
    DisplayAwake* displayAwake = nullptr;
    // Where the results service's key is kept; the desktop keychain when null.
    SecretBackend* secrets = nullptr;
    // The temporary files a stopped host left in the data folder that are
    // removed before the host starts: those untouched for this long (see
    // SingleInstance::leftFilesUntouchedForMs). None: nothing is removed.
    std::optional<qint64> removeLeftFilesUntouchedForMs;
};

class CorvexaApp : public QObject {
    Q_OBJECT
public:
    explicit CorvexaApp(CorvexaAppOptions options = {});
    ~CorvexaApp() override;

    // The meet the host starts with: a new id, the localized "New Meet",
    // draft, setup, starting now, the women's program with vault, bars, beam
    // and floor, no federation, no judges or coaches.
    static Meet makeDefaultMeet();

    // Opens the main window; closing it ends the event loop.
    void start();
    // Brings the main window to the front (un-minimized, raised, active),
    // as far as the desktop allows.
    void bringToFront();

    AppContext& context() { return *context_; }
    HostController& host() { return *host_; }
    ResultsServiceKeyStore& serviceKey() { return *serviceKey_; }

private:
    // The key store, the folder opener and the way to the front for publishing.
    void connectPublishing(SecretBackend* secrets);

    HostSettings hostSettings_;
    PrintPreviewState previewState_;
    FloatingPanelManager panelManager_;
    // The results service's key, read from its store on first need.
    std::unique_ptr<SecretBackend> ownSecrets_;
    std::unique_ptr<ResultsServiceKeyStore> serviceKey_;
    std::unique_ptr<HostController> host_;
    std::unique_ptr<Dialogs> ownDialogs_;
    std::unique_ptr<DisplayAwake> ownDisplayAwake_;
    std::unique_ptr<WindowRegistry> windows_;
    std::unique_ptr<AppContext> context_;
};

} // namespace corvexa
