// corvexa_snap: saves a picture of one window, for a developer to look at.
//
//   corvexa_snap <window-id> <file.png> [--size 1200x820] [--background violet]
//                [--focus setup|meet] [--notice "text"] [--scratch] [--phase live]
//                [--demo] [--report labels|athleteCards|signInSheet|...] [--audience coaches]
//                [--sheet session-reports|session-detail|awards]
//
// It runs offscreen in a temporary home folder (nothing of the user's is read
// or written), builds the application's context, opens the window and saves
// QWidget::grab() as PNG.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

#include "app/CorvexaApp.h"
#include "app/HostDashboardView.h"
#include "app/HostMainWindow.h"
#include "app/WindowFrame.h"
#include "model/AwardRankings.h"
#include "printing/LabelsPreviewSheet.h"
#include "printing/PrintPreviewWindow.h"
#include "printing/ReportsCenterView.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "printing/sessions/SessionDetailReportView.h"
#include "printing/sessions/SessionReportsView.h"
#include "host/HostController.h"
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
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill the meet with the demo athletes and sessions."));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Reports center or print preview: the report kind to show."),
                                    QStringLiteral("kind"));
    const QCommandLineOption audience(QStringLiteral("audience"), QStringLiteral("Sign-in audience."),
                                      QStringLiteral("audience"));
    const QCommandLineOption sheet(QStringLiteral("sheet"),
                                   QStringLiteral("Picture a sheet instead: session-reports, session-detail or awards."),
                                   QStringLiteral("sheet"));
    parser.addOptions({size, style, focus, notice, scratch, phase, demo, report, audience, sheet});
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

    if (parser.isSet(demo))
        ctx.host.startDemoMode();
    const auto kind = corvexa::fromRaw<corvexa::ReportTemplate>(parser.value(report));
    if (const auto chosen = corvexa::fromRaw<corvexa::SignInMode>(parser.value(audience)))
        ctx.printPreview.setSignInMode(*chosen);
    if (kind && args.at(0) == QStringLiteral("print-preview")) {
        ctx.printPreview.setAthletes(ctx.host.athletes());
        ctx.printPreview.setReportSessionName(ctx.host.sessions().isEmpty() ? ctx.host.meet().name
                                                                            : ctx.host.sessions().first().name);
        ctx.printPreview.setReportDate(ctx.host.meet().startDate);
        ctx.printPreview.setMode(*kind);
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
    if (parser.isSet(notice))
        ctx.host.postSystemNotice(parser.value(notice));
    if (parser.isSet(scratch))
        ctx.panels.setShowScratch(true);
    if (auto* frame = qobject_cast<corvexa::WindowFrame*>(window)) {
        if (auto* reports = qobject_cast<corvexa::ReportsCenterView*>(frame->content())) {
            QSet<QUuid> ids;
            for (const corvexa::Athlete& a : ctx.host.athletes().mid(0, 3))
                ids.insert(a.id);
            reports->setSelectedAthleteIDs(ids);
            if (kind)
                reports->setSelectedTemplate(*kind);
        }
    }
    settle(400);

    QWidget* picture = window;
    const QString sheetName = parser.value(sheet);
    if (sheetName == QStringLiteral("session-reports") || sheetName == QStringLiteral("session-detail")) {
        // The demo's rotation groups start the first session, at 9:00.
        QList<corvexa::MeetSession> sessions = ctx.host.sessions();
        if (!sessions.isEmpty() && sessions.first().groups.isEmpty()) {
            sessions.first().groups = ctx.host.persistentGroups();
            sessions.first().startTime = ctx.host.meet().startDate;
            ctx.host.setSessions(sessions);
        }
        auto* reports = new corvexa::SessionReportsView(ctx.host, ctx.dialogs, window);
        reports->resize(900, 640);
        reports->show();
        if (sheetName == QStringLiteral("session-detail") && !reports->rows().isEmpty())
            reports->showDetail(reports->rows().first().id);
        picture = reports;
    } else if (sheetName == QStringLiteral("awards")) {
        corvexa::AwardDivisions divisions;
        const auto results = ctx.host.demoResults(corvexa::EventType::vault);
        for (auto it = results.cbegin(); it != results.cend(); ++it)
            divisions.insert(it.key(), it.value());
        auto* awards = new corvexa::AwardsPrintPreviewSheet(QStringLiteral("Vault Awards"), divisions, ctx.dialogs, window);
        awards->show();
        picture = awards;
    }
    if (picture != window)
        settle(400);

    if (!picture->grab().save(args.at(1))) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
