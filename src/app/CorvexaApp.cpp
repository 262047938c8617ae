#include "app/CorvexaApp.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "app/AppWindows.h"
#include "app/HostMainWindow.h"
#include "host/HostController.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

CorvexaApp::CorvexaApp(CorvexaAppOptions options)
{
    const Meet meet = makeDefaultMeet();
    host_ = options.link ? std::make_unique<HostController>(meet, EventType::beam, *options.link)
                         : std::make_unique<HostController>(meet, EventType::beam);
    if (!options.dialogs) {
        ownDialogs_ = std::make_unique<QtDialogs>();
        options.dialogs = ownDialogs_.get();
    }
    if (!options.displayAwake) {
        ownDisplayAwake_ = std::make_unique<DbusDisplayAwake>();
        options.displayAwake = ownDisplayAwake_.get();
    }
    windows_ = std::make_unique<WindowRegistry>();
    context_ = std::make_unique<AppContext>(AppContext{*host_, hostSettings_, panelManager_, previewState_,
                                                       *options.dialogs, *options.displayAwake, *windows_});

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, host_.get(), [host = host_.get()](Qt::ApplicationState s) {
            if (s == Qt::ApplicationInactive)
                host->appWillResignActive();
        });
    }
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this,
                [] { logLine(QStringLiteral("👋 Corvexa Host is quitting")); });
    }
    registerWindows(*windows_, *context_);
}

CorvexaApp::~CorvexaApp()
{
    // Windows first: they observe the host controller.
    windows_.reset();
}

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

void CorvexaApp::start()
{
    auto* main = qobject_cast<HostMainWindow*>(windows_->open(QStringLiteral("main-host-window")));
    if (!main)
        return;
    connect(main, &HostMainWindow::closed, this, [] { QCoreApplication::exit(0); });
    logLine(QStringLiteral("🪟 Main host window open"));
}

} // namespace corvexa
