/*
 * Assembles the application in its constructor and opens it in start(). The host controller is
 * made first, then the services that the options leave out, then the window registry and the
 * context that ties them together, and last the windows are declared on that registry. start()
 * opens the main window through the registry; its closing ends the event loop. Work the first
 * frame can do without, such as the judge link's TLS side, waits until that frame is painted.
 */
#include "app/CorvexaApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <functional>
#include <utility>

#include "app/AppWindows.h"
#include "app/HostMainWindow.h"
#include "display/ResultsServiceKeyStore.h"
#include "host/HostController.h"
#include "link/HostLinkServer.h"
#include "link/HostMCManager.h"
#include "host/ResultsPublishing.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "ui/TextContrast.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"
#include "ui/ExternalUrls.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowStacking.h"

namespace corvexa {

CorvexaApp::CorvexaApp(CorvexaAppOptions options)
{
    useReadablePalette();
    // What writes cut short by a kill left, before anything reads or writes those files.
    if (options.removeLeftFilesUntouchedForMs)
        HostController::removeInterruptedWrites(*options.removeLeftFilesUntouchedForMs);
    const Meet meet = makeDefaultMeet();
    host_ = options.link ? std::make_unique<HostController>(meet, EventType::beam, *options.link)
                         : std::make_unique<HostController>(meet, EventType::beam);
    // A service given in the options stays the caller's and must outlive this object; a default is
    // made and owned here only when none is given. The option pointer is overwritten with it, so
    // the context below reads one pointer in both cases.
    if (!options.dialogs) {
        ownDialogs_ = std::make_unique<QtDialogs>();
        options.dialogs = ownDialogs_.get();
    }
    if (!options.displayAwake) {
        ownDisplayAwake_ = std::make_unique<DbusDisplayAwake>();
        options.displayAwake = ownDisplayAwake_.get();
    }
    // The registry comes before the context, which is built from it.
    windows_ = std::make_unique<WindowRegistry>();
    context_ = std::make_unique<AppContext>(AppContext{*host_, hostSettings_, panelManager_, previewState_,
                                                       *options.dialogs, *options.displayAwake, *windows_});

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // With the host as the receiver the connection ends when the host goes, so the captured
        // pointer is not used after that.
        connect(app, &QGuiApplication::applicationStateChanged, host_.get(), [host = host_.get()](Qt::ApplicationState s) {
            if (s == Qt::ApplicationInactive)
                host->appWillResignActive();
        });
    }
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this,
                [] { logLine(QStringLiteral("👋 Corvexa Host is quitting")); });
    }
    connectPublishing(options.secrets);
    // Alerts and sheets above the display windows.
    installWindowStacking();
    // Last, because the window factories capture the context by reference and some objects are
    // made from it at once.
    registerWindows(*windows_, *context_);
}

void CorvexaApp::connectPublishing(SecretBackend* secrets)
{
    if (!secrets) {
        ownSecrets_ = std::make_unique<KeychainSecretBackend>();
        secrets = ownSecrets_.get();
    }
    serviceKey_ = std::make_unique<ResultsServiceKeyStore>(*secrets);
    ResultsPublishing& publishing = host_->publishing();
    publishing.setKeySource(serviceKey_.get());
    // fromLocalFile keeps characters such as # or % in the folder's name part of the path.
    publishing.openFolder = [](const QString& folder) { return openExternalUrl(QUrl::fromLocalFile(folder)); };
    publishing.bringToFront = [this] { bringToFront(); };
    connect(serviceKey_.get(), &ResultsServiceKeyStore::keptForThisRunOnly, host_.get(), [host = host_.get()] {
        host->postSystemNotice(localizedText(QStringLiteral("results_service_key_run_only")), NoticeKind::info);
    });
}

void CorvexaApp::bringToFront()
{
    // The registry is already null while the destructor tears the windows down, so a late call
    // ends here.
    QWidget* main = windows_ ? windows_->find(QStringLiteral("main-host-window")) : nullptr;
    if (!main)
        return;
    // Only the minimized bit is cleared: minimized and maximized (1 | 2) becomes maximized and
    // active (2 | 8), so the window returns at its former size.
    main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    main->show();
    main->raise();
    main->activateWindow();
    // Where the desktop keeps focus where it is, the window asks for attention.
    QApplication::alert(main);
}

// The reset runs before any member is destroyed, so the order does not hang on how the members are
// declared, and the context the windows refer to still exists.
CorvexaApp::~CorvexaApp()
{
    // Windows first: they observe the host controller.
    windows_.reset();
}

// Runs before the host exists, so it must not use host_ or anything built after it.
Meet CorvexaApp::makeDefaultMeet()
{
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = localizedText(QStringLiteral("New Meet"));
    meet.lifecycle = MeetLifecycle::draft;
    meet.phase = MeetPhase::setup;
    meet.startDate = Clock::nowDate();
    meet.program = GymnasticsProgram::wag;
    meet.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    return meet;
}

namespace {

// Runs `then` once, after the turn in which the window painted itself for
// the first time: what the director does not need to see the window goes
// after its first frame.
class AfterFirstFrame : public QObject {
public:
    // The window is the parent: if it is destroyed before it paints, `then` does not run.
    AfterFirstFrame(QWidget* window, std::function<void()> then)
        : QObject(window)
        , then_(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so a second one cannot schedule `then` again.
            watched->removeEventFilter(this);
            // The filter sees the event before the window does; the zero timer puts `then` behind
            // the painting itself.
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        // Returning true would swallow the paint and leave the window undrawn.
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void CorvexaApp::start()
{
    auto* main = qobject_cast<HostMainWindow*>(windows_->open(QStringLiteral("main-host-window")));
    if (!main)
        return;
    // Exits even when other windows, such as the public display, are still open.
    connect(main, &HostMainWindow::closed, this, [] { QCoreApplication::exit(0); });
    // Told once the director sees it; then the judge link's TLS side (the
    // certificate read, the TLS library started), which no frame needs.
    new AfterFirstFrame(main, [host = host_.get()] {
        logLine(QStringLiteral("🪟 Main host window open"));
        if (host->mcManager().linkServer()->prepareTls())
            logLine(QStringLiteral("🔐 Judge link ready on port ") + QString::number(host->mcManager().port()));
    });
}

} // namespace corvexa
