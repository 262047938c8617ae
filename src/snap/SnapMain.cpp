// corvexa_snap: saves a picture of one window, for a developer to look at.
//
//   corvexa_snap <window-id> <file.png> [--size 1200x820] [--background violet]
//                [--focus setup|meet] [--notice "text"] [--scratch] [--phase live]
//                [--demo] [--sheet awards|results] [--tab team] [--unfold vault]
//
// --sheet pictures the dashboard's sheet instead of the main window.
//
// It runs offscreen in a temporary home folder (nothing of the user's is read
// or written), builds the application's context, opens the window and saves
// QWidget::grab() as PNG.

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

#include "app/CorvexaApp.h"
#include "app/HostDashboardView.h"
#include "app/HostMainWindow.h"
#include "host/HostController.h"
#include "results/AwardsCenterView.h"
#include "results/MeetResultsView.h"
#include "ui/DisplayAwake.h"
#include "ui/FloatingPanelManager.h"
#include "ui/HostSettings.h"
#include "ui/WindowRegistry.h"

namespace {

class NoDisplayAwake : public corvexa::DisplayAwake {
public:
    void enable(const QString&) override {}
    void disable() override {}
};

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray base = home.path().toUtf8();
    for (const auto& [name, sub] : {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/.config"},
                                    std::pair{"XDG_DATA_HOME", "/.local/share"}, std::pair{"XDG_CACHE_HOME", "/.cache"}}) {
        const QByteArray path = base + sub;
        QDir().mkpath(QString::fromUtf8(path));
        qputenv(name, path);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvexa-snap-bus"); // no screen-saver calls

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvexa"));
    QApplication::setApplicationName(QStringLiteral("Corvexa Host"));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("window"), QStringLiteral("The window's identifier."));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The PNG to write."));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, e.g. 1200x820."),
                                  QStringLiteral("size"));
    const QCommandLineOption style(QStringLiteral("background"), QStringLiteral("Panel background style."),
                                   QStringLiteral("style"));
    const QCommandLineOption focus(QStringLiteral("focus"), QStringLiteral("Dashboard focus: setup or meet."),
                                   QStringLiteral("focus"));
    const QCommandLineOption notice(QStringLiteral("notice"), QStringLiteral("A host notice to show."),
                                    QStringLiteral("text"));
    const QCommandLineOption scratch(QStringLiteral("scratch"), QStringLiteral("Show the scratch panel."));
    const QCommandLineOption phase(QStringLiteral("phase"), QStringLiteral("Meet phase: setup, live, completed, locked."),
                                   QStringLiteral("phase"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Start demo mode first."));
    const QCommandLineOption sheet(QStringLiteral("sheet"), QStringLiteral("Dashboard sheet: awards or results."),
                                   QStringLiteral("sheet"));
    const QCommandLineOption tab(QStringLiteral("tab"), QStringLiteral("Awards tab: individual or team."),
                                 QStringLiteral("tab"));
    const QCommandLineOption unfold(QStringLiteral("unfold"), QStringLiteral("Official results: the event to unfold."),
                                    QStringLiteral("event"));
    parser.addOptions({size, style, focus, notice, scratch, phase, demo, sheet, tab, unfold});
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        parser.showHelp(1);
    }

    NoDisplayAwake awake;
    corvexa::CorvexaAppOptions options;
    options.displayAwake = &awake;
    corvexa::CorvexaApp corvexa(options);
    corvexa::AppContext& ctx = corvexa.context();
    if (parser.isSet(style)) {
        if (const auto chosen = corvexa::fromRaw<corvexa::BackgroundStyle>(parser.value(style)))
            ctx.settings.setBackgroundStyle(*chosen);
    }
    if (parser.isSet(phase)) {
        if (const auto chosen = corvexa::fromRaw<corvexa::MeetPhase>(parser.value(phase))) {
            corvexa::Meet meet = ctx.host.meet();
            meet.phase = *chosen;
            ctx.host.setMeet(meet);
        }
    }

    QWidget* window = ctx.windows.open(args.at(0));
    if (!window) {
        std::fprintf(stderr, "unknown window: %s\n", qPrintable(args.at(0)));
        return 1;
    }
    if (parser.isSet(size)) {
        const QStringList parts = parser.value(size).split(u'x');
        if (parts.size() == 2)
            window->resize(parts.at(0).toInt(), parts.at(1).toInt());
    }
    if (auto* main = qobject_cast<corvexa::HostMainWindow*>(window)) {
        if (parser.value(focus) == QStringLiteral("setup"))
            main->dashboard()->toggleSetupFocus();
        else if (parser.value(focus) == QStringLiteral("meet"))
            main->dashboard()->toggleMeetFocus();
    }
    if (parser.isSet(demo))
        ctx.host.startDemoMode();
    if (parser.isSet(notice))
        ctx.host.postSystemNotice(parser.value(notice));
    if (parser.isSet(scratch))
        ctx.panels.setShowScratch(true);
    settle(400);

    if (auto* main = qobject_cast<corvexa::HostMainWindow*>(window); main && parser.isSet(sheet)) {
        const bool awards = parser.value(sheet) == QStringLiteral("awards");
        main->dashboard()->showSheet(awards ? corvexa::DashboardSheetKind::awards : corvexa::DashboardSheetKind::results);
        settle(100);
        QWidget* shown = main->findChild<QDialog*>(awards ? QStringLiteral("awards-sheet") : QStringLiteral("results-sheet"));
        if (!shown) {
            std::fprintf(stderr, "no sheet\n");
            return 1;
        }
        if (auto* center = shown->findChild<corvexa::AwardsCenterView*>(); center && parser.value(tab) == QStringLiteral("team"))
            center->setSelectedTab(corvexa::AwardsCenterTab::team);
        if (auto* results = shown->findChild<corvexa::MeetResultsView*>(); results && parser.isSet(unfold)) {
            if (const auto event = corvexa::fromRaw<corvexa::EventType>(parser.value(unfold)))
                results->toggleEvent(*event);
        }
        if (parser.isSet(size)) {
            const QStringList parts = parser.value(size).split(u'x');
            if (parts.size() == 2)
                shown->resize(parts.at(0).toInt(), parts.at(1).toInt());
        }
        settle(300);
        window = shown;
    }

    if (!window->grab().save(args.at(1))) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
