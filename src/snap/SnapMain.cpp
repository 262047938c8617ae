// corvexa_snap: saves a picture of one window, for a developer to look at.
//
//   corvexa_snap <window-id> <file.png> [--size 1200x820] [--background violet]
//                [--focus setup|meet] [--notice "text"] [--scratch] [--phase live]
//                [--demo] [--broadcast] [--help-step assignSession]
//                [--sheet settings|projects|preview|awards|results|sessions|editor|scoreboard]
//                [--tab team] [--unfold vault] [--events] [--projects 3]
//                [--alert] [--resume-offer] [--csv roster.csv] [--pending-session]
//                [--notice-kind success|info|error] [--hold ms] [--judges 4]
//                [--report <kind>] [--audience coaches|judges]
//                [--sheet session-reports|session-detail|award-pages]
//                [--day deployed|running|stopped] [--screen 1366x768] [--choices]
//                [--questions 6]
//
// --sheet grabs that sheet of the main window instead of the window (editor:
// the athlete editor of the first athlete; scoreboard: the hall's board); --tab team shows the awards'
// team tab, --unfold <event> unfolds an event of the official results;
// --events shows the gymnasts area's "Assign to Events" column.
// --alert grabs the first alert or question the application shows (the
// resume offer with --resume-offer, the import notice after --csv ...).
//
// --questions N leaves N questions of which entry counts open: a spare
// device's vault scores stand, and a device back from offline sends its own
// for the same athletes (the demo meet is loaded when there is no roster).
//
// --day sets up a day of two sessions, "Saturday Morning" and "Saturday
// Afternoon": the morning deployed, running, or stopped by END MEET after its
// first group finished its event ("session-flow" then opens as Create Groups
// does, on the running session).
//
// --choices makes two choices of which entry counts (one counted, one kept),
// so that the score review's lines offer to change them.
//
// The printing windows: --report <kind> gives "print-preview" a job of every
// athlete and "reports-center" a chosen kind and three selected athletes;
// --audience coaches|judges sets the sign-in audience; --sheet
// session-reports, session-detail or award-pages grabs that printing sheet
// over the window.
//
// It runs offscreen in a temporary home folder (nothing of the user's is read
// or written), builds the application's context, opens the window and saves
// QWidget::grab() as PNG.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "app/CorvexaApp.h"
#include "app/HostDashboardView.h"
#include "app/HostMainWindow.h"
#include "app/WindowFrame.h"
#include "display/BroadcastWindow.h"
#include "display/BroadcastWindowController.h"
#include "host/HostController.h"
#include "host/ResultsPublishing.h"
#include "printing/ReportsCenterView.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "printing/sessions/SessionReportsView.h"
#include "results/AwardsCenterView.h"
#include "results/MeetResultsView.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionsListView.h"
#include "model/MeetDocumentStore.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "model/MeetSnapshotManager.h"
#include "ui/Dialogs.h"
#include "ui/DisplayAwake.h"
#include "ui/FloatingPanelManager.h"
#include "ui/HostSettings.h"
#include "ui/LastingNoticeList.h"
#include "ui/WindowRegistry.h"

namespace {

class NoDisplayAwake : public corvexa::DisplayAwake {
public:
    void enable(const QString&) override {}
    void disable() override {}
};

void settle(int ms);

// The real boxes, shown without blocking; the first one may be grabbed.
class SnapDialogs : public corvexa::QtDialogs {
public:
    QString grabTo; // empty: grab nothing
    bool grabbed = false;

    void inform(QWidget* parent, const corvexa::Message& m) override { show(makeMessageBox(parent, m)); }
    int ask(QWidget* parent, const corvexa::Question& q) override
    {
        show(makeQuestionBox(parent, q));
        return -1;
    }
    std::optional<QString> openFile(QWidget*, const corvexa::FilePanel&) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget*, const corvexa::FilePanel&) override { return std::nullopt; }

private:
    void show(QWidget* box)
    {
        box->show();
        settle(200);
        if (!grabTo.isEmpty() && !grabbed)
            grabbed = box->grab().save(grabTo);
        box->deleteLater();
    }
};

// Two sessions of two groups each, the morning deployed, and taken as far
// as the stage named.
void setUpDay(corvexa::HostController& host, const QString& stage)
{
    using namespace corvexa;
    host.setAthletes(DemoMeet::makeAthletes(2));
    const QList<Athlete> roster = host.roster().athletes();
    const QList<EventType> events = host.scoringEvents();
    const qsizetype quarter = std::max<qsizetype>(1, roster.size() / 4);
    for (int s = 0; s < 2; ++s) {
        for (int g = 0; g < 2; ++g) {
            host.addGroup();
            const QUuid group = host.sessionPlan().groups().last().id;
            QList<QUuid> members;
            for (const Athlete& a : roster.mid((2 * s + g) * quarter, quarter))
                members.push_back(a.id);
            host.moveAthletesToGroup(members, group);
            host.setGroupEvent(group, events.at(g % events.size()));
        }
        host.createSession(s == 0 ? QStringLiteral("Saturday Morning") : QStringLiteral("Saturday Afternoon"),
                           Clock::nowDate() + s * 4 * 3600);
    }
    host.activateSession(host.sessionPlan().sessions().first().id);
    if (stage == QStringLiteral("deployed"))
        return;
    host.startMeet();
    if (stage != QStringLiteral("stopped"))
        return;
    // The first group finishes its event before END MEET.
    const PersistentGroup first = host.sessionPlan().groups().first();
    for (const QUuid& id : first.athleteIDs)
        for (int judge = 0; judge < 2; ++judge) {
            ScoreLog score;
            score.id = QUuid::createUuid();
            score.athleteID = id;
            score.judgeID = QUuid::createUuidV5(QUuid(), QStringLiteral("judge-%1").arg(judge));
            score.apparatus = first.currentEvent;
            score.value = 9.0 + 0.1 * judge;
            host.storeScore(score);
        }
    host.endMeet();
}

// `count` vault scores of a spare device stand; a device back from offline
// sends its own for the same athletes, which nobody can order: each is a
// question for the director.
void openQuestions(corvexa::HostController& host, int count)
{
    using namespace corvexa;
    if (host.roster().athletes().isEmpty())
        host.startDemoMode();
    const QList<Athlete> roster = host.roster().athletes();
    const QUuid spare = QUuid::createUuid();
    const QUuid back = QUuid::createUuid();
    for (int i = 0; i < count && i < roster.size(); ++i) {
        ScoreLog standing;
        standing.id = QUuid::createUuid();
        standing.athleteID = roster.at(i).id;
        standing.judgeID = spare;
        standing.apparatus = EventType::vault;
        standing.value = 8.0 + 0.1 * i;
        standing.judgeSlot = JudgeSlot::B;
        standing.deviceID = QStringLiteral("SPARE");
        host.storeScore(standing);
        ScoreLog offline = standing;
        offline.id = QUuid::createUuid();
        offline.judgeID = back;
        offline.value = 9.0 + 0.1 * i;
        offline.deviceID = QStringLiteral("VLT2");
        offline.madeOffline = true;
        host.storeScore(offline);
    }
}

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // One full-HD screen (the plain offscreen screen is 800 x 600, and
        // windows open inside their screen), or the screen --screen names
        // (a laptop's, "1366x768"): read before the application starts.
        int screenWidth = 1920;
        int screenHeight = 1080;
        for (int i = 1; i + 1 < argc; ++i) {
            if (QByteArray(argv[i]) != "--screen")
                continue;
            const QList<QByteArray> parts = QByteArray(argv[i + 1]).split('x');
            if (parts.size() == 2 && parts.at(0).toInt() >= 320 && parts.at(1).toInt() >= 240) {
                screenWidth = parts.at(0).toInt();
                screenHeight = parts.at(1).toInt();
            }
        }
        QFile config(home.path() + QStringLiteral("/screens.json"));
        if (config.open(QIODevice::WriteOnly)
            && config.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1,
                "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                                .arg(screenWidth)
                                .arg(screenHeight)
                                .toUtf8())
                   > 0) {
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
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
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Load the demo meet."));
    const QCommandLineOption broadcast(QStringLiteral("broadcast"), QStringLiteral("Turn the public display on."));
    const QCommandLineOption helpStep(QStringLiteral("help-step"), QStringLiteral("Show the help tour at a step."),
                                      QStringLiteral("step"));
    const QCommandLineOption sheet(
        QStringLiteral("sheet"),
        QStringLiteral("Grab a sheet: settings, projects, preview, awards, results, sessions, editor; "
                       "session-reports, session-detail, award-pages; scoreboard (the hall's board)."),
        QStringLiteral("sheet"));
    const QCommandLineOption tab(QStringLiteral("tab"), QStringLiteral("Awards tab: individual or team."),
                                 QStringLiteral("tab"));
    const QCommandLineOption unfold(QStringLiteral("unfold"), QStringLiteral("Official results: the event to unfold."),
                                    QStringLiteral("event"));
    const QCommandLineOption events(QStringLiteral("events"), QStringLiteral("Show the Assign to Events column."));
    const QCommandLineOption projects(QStringLiteral("projects"), QStringLiteral("Saved sample projects."),
                                      QStringLiteral("count"));
    const QCommandLineOption alert(QStringLiteral("alert"), QStringLiteral("Grab the first alert shown."));
    const QCommandLineOption resumeOffer(QStringLiteral("resume-offer"),
                                         QStringLiteral("Leave a live meet's snapshot behind first."));
    const QCommandLineOption pending(QStringLiteral("pending-session"),
                                     QStringLiteral("Leave the working groups' session waiting to be confirmed."));
    const QCommandLineOption noticeKind(QStringLiteral("notice-kind"), QStringLiteral("success, info or error."),
                                        QStringLiteral("kind"));
    const QCommandLineOption hold(QStringLiteral("hold"),
                                  QStringLiteral("Keep running this many milliseconds after the picture (to look at "
                                                 "the windows under a real window manager)."),
                                  QStringLiteral("ms"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Import an athlete CSV file."),
                                 QStringLiteral("file"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Reports center or print preview: the report kind."),
                                    QStringLiteral("kind"));
    const QCommandLineOption audience(QStringLiteral("audience"), QStringLiteral("Sign-in audience."),
                                      QStringLiteral("audience"));
    const QCommandLineOption judges(QStringLiteral("judges"),
                                    QStringLiteral("Judge devices the meet knows (offline), one per event in turn."),
                                    QStringLiteral("count"));
    const QCommandLineOption conditions(
        QStringLiteral("conditions"),
        QStringLiteral("Leave conditions that last open: three judge devices on vault (the third without a place), "
                       "scores that cannot be saved, an upload that failed."));
    const QCommandLineOption foldNotices(QStringLiteral("fold-notices"),
                                         QStringLiteral("Fold the list of notices that last to its header."));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("The screen's size, e.g. 1366x768 (windows open inside it)."),
                                    QStringLiteral("size"));
    const QCommandLineOption day(QStringLiteral("day"),
                                 QStringLiteral("A day of two sessions, the first deployed, running or stopped."),
                                 QStringLiteral("stage"));
    const QCommandLineOption questions(
        QStringLiteral("questions"),
        QStringLiteral("Leave this many questions of which entry counts open (a device back from offline)."),
        QStringLiteral("count"));
    const QCommandLineOption choices(QStringLiteral("choices"),
                                     QStringLiteral("Two director's choices of which entry counts, on vault."));
    parser.addOptions({size, style, focus, notice, scratch, phase, demo, broadcast, helpStep, sheet, projects, alert,
                       resumeOffer, csv, report, audience, tab, unfold, events, pending, noticeKind, hold, judges,
                       conditions, foldNotices, day, screen, choices, questions});
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        parser.showHelp(1);
    }

    for (int i = 0; i < parser.value(projects).toInt(); ++i) {
        static const QStringList names{QStringLiteral("Spring Open 2025"), QStringLiteral("Fall Classic"),
                                       QStringLiteral("Winter Cup"), QStringLiteral("Regional Qualifier")};
        corvexa::MeetDocument document;
        document.id = QUuid::createUuid();
        document.name = names.value(i % names.size()) + (i >= names.size() ? QStringLiteral(" %1").arg(i) : QString());
        corvexa::MeetDocumentStore::shared().save(document,
                                                  corvexa::MeetDocumentStore::shared().projectPath(document.name));
    }
    if (parser.isSet(resumeOffer)) {
        corvexa::MeetSnapshot snapshot;
        snapshot.meet = corvexa::CorvexaApp::makeDefaultMeet();
        snapshot.meet.name = QStringLiteral("Spring Open 2025");
        snapshot.meet.phase = corvexa::MeetPhase::live;
        corvexa::MeetSnapshotManager().save(snapshot);
    }

    NoDisplayAwake awake;
    SnapDialogs dialogs;
    if (parser.isSet(alert))
        dialogs.grabTo = args.at(1);
    corvexa::CorvexaAppOptions options;
    options.displayAwake = &awake;
    options.dialogs = &dialogs;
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

    if (parser.isSet(day))
        setUpDay(ctx.host, parser.value(day));
    // The flow window opens as Create Groups opens it.
    if (args.at(0) == corvexa::SessionFlowWindowController::kWindowID)
        corvexa::SessionFlowWindowController::shared(ctx).show(ctx.host);
    QWidget* window = args.at(0) == corvexa::SessionFlowWindowController::kWindowID
        ? ctx.windows.find(args.at(0))
        : ctx.windows.open(args.at(0));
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
    if (parser.isSet(notice)) {
        const QString kind = parser.value(noticeKind);
        ctx.host.postSystemNotice(parser.value(notice),
                                  kind == QStringLiteral("error")  ? corvexa::NoticeKind::error
                                  : kind == QStringLiteral("info") ? corvexa::NoticeKind::info
                                                                   : corvexa::NoticeKind::success,
                                  3600);
    }
    if (parser.isSet(scratch))
        ctx.panels.setShowScratch(true);
    if (parser.isSet(demo))
        ctx.host.startDemoMode();
    if (parser.isSet(broadcast))
        ctx.host.setIsBroadcastingResults(true);
    if (const int count = parser.value(judges).toInt(); count > 0) {
        corvexa::MeetSnapshot snapshot = ctx.host.makeSnapshot();
        const QList<corvexa::EventType> meetEvents = ctx.host.meet().events;
        for (int i = 0; i < count; ++i) {
            corvexa::ConnectedJudge judge;
            judge.id = QUuid::createUuid();
            judge.deviceName = QStringLiteral("Judge iPad %1").arg(i + 1);
            judge.deviceCode = QStringLiteral("%1").arg(0x7F3A + i, 4, 16, QLatin1Char('0')).toUpper();
            judge.meetID = ctx.host.meet().id;
            if (!meetEvents.isEmpty())
                judge.assignedEvents = {meetEvents.at(i % meetEvents.size())};
            snapshot.judges.push_back(corvexa::ConnectedJudgeSnapshot::of(judge, 0));
        }
        ctx.host.applySnapshot(snapshot);
    }
    if (parser.isSet(conditions)) {
        if (ctx.host.roster().athletes().isEmpty())
            ctx.host.startDemoMode();
        corvexa::Meet meet = ctx.host.meet();
        meet.name = QStringLiteral("Spring Open 2025");
        ctx.host.setMeet(meet);
        // Three devices on vault, assigned in turn: the third finds both places
        // held (beside the devices --judges adds, on no event then).
        corvexa::MeetSnapshot snapshot = ctx.host.makeSnapshot();
        if (parser.value(judges).toInt() <= 0)
            snapshot.judges.clear();
        for (corvexa::ConnectedJudgeSnapshot& judge : snapshot.judges)
            judge.assignedEvents.clear();
        for (const QString& code : {QStringLiteral("7F3A"), QStringLiteral("7F3B"), QStringLiteral("7F3C")}) {
            corvexa::ConnectedJudge judge;
            judge.id = QUuid::createUuid();
            judge.deviceName = QStringLiteral("Judge iPad ") + code;
            judge.deviceCode = code;
            judge.meetID = meet.id;
            snapshot.judges.push_back(corvexa::ConnectedJudgeSnapshot::of(judge, 0));
        }
        ctx.host.applySnapshot(snapshot);
        for (const QString& code : {QStringLiteral("7F3A"), QStringLiteral("7F3B"), QStringLiteral("7F3C")})
            for (const corvexa::ConnectedJudge& judge : ctx.host.connectedJudges())
                if (judge.deviceCode == code)
                    ctx.host.assignJudgeToEvent(judge, QStringLiteral("Judge"), corvexa::EventType::vault);
        // A folder where the restore snapshot goes: scores cannot be saved.
        const QString file = corvexa::MeetSnapshotManager().snapshotURL();
        QFile::remove(file);
        QDir().mkpath(file);
        ctx.host.autosaveNow(QStringLiteral("snap"));
        // A second judge's score makes a result to publish; with no results
        // service set, its upload fails.
        corvexa::ScoreLog second;
        second.id = QUuid::createUuid();
        second.athleteID = ctx.host.roster().athletes().first().id;
        second.judgeID = QUuid::createUuid();
        second.apparatus = corvexa::EventType::vault;
        second.value = 9.3;
        second.judgeSlot = corvexa::JudgeSlot::B;
        ctx.host.storeScore(second);
        // The two judges' scores make a final, as a resume rebuilds it.
        ctx.host.rebuildFinalResultsFromLogs();
        ctx.host.publishing().publishResults();
    }
    if (parser.isSet(choices)) {
        // The first two athletes on vault: the spare's entry stands in judge
        // place B, and VLT9's, made offline, cannot be ordered against it; the
        // director counts VLT9's for the first and keeps the spare's for the
        // second (both lines of the score review offer the change).
        if (ctx.host.roster().athletes().isEmpty())
            ctx.host.startDemoMode();
        const QList<corvexa::Athlete> roster = ctx.host.roster().athletes().mid(0, 2);
        for (qsizetype i = 0; i < roster.size(); ++i) {
            corvexa::ScoreLog standing;
            standing.id = QUuid::createUuid();
            standing.athleteID = roster.at(i).id;
            standing.judgeID = QUuid::createUuid();
            standing.apparatus = corvexa::EventType::vault;
            standing.value = 8.4 + 0.1 * double(i);
            standing.submittedAt = corvexa::Clock::nowDate();
            standing.deviceID = QStringLiteral("SPARE");
            standing.judgeSlot = corvexa::JudgeSlot::B;
            ctx.host.storeScore(standing);
            corvexa::ScoreLog offline = standing;
            offline.id = QUuid::createUuid();
            offline.judgeID = QUuid::createUuid();
            offline.value = 9.6 - 0.1 * double(i);
            offline.deviceID = QStringLiteral("VLT9");
            offline.madeOffline = true;
            ctx.host.storeScore(offline);
            ctx.host.chooseScore(offline.id, i == 0);
        }
    }
    if (const int count = parser.value(questions).toInt(); count > 0)
        openQuestions(ctx.host, count);
    if (parser.isSet(pending))
        ctx.host.setCurrentSessionStartTime(corvexa::Clock::nowDate());
    const auto kind = corvexa::fromRaw<corvexa::ReportTemplate>(parser.value(report));
    if (const auto chosen = corvexa::fromRaw<corvexa::SignInMode>(parser.value(audience)))
        ctx.printPreview.setSignInMode(*chosen);
    if (kind && args.at(0) == QStringLiteral("print-preview")) {
        ctx.printPreview.setAthletes(ctx.host.roster().athletes());
        ctx.printPreview.setReportSessionName(ctx.host.sessionPlan().sessions().isEmpty() ? ctx.host.meet().name
                                                                            : ctx.host.sessionPlan().sessions().first().name);
        ctx.printPreview.setReportDate(ctx.host.meet().startDate);
        ctx.printPreview.setMode(*kind);
    }
    auto* frame = qobject_cast<corvexa::WindowFrame*>(window);
    if (auto* reports = frame ? qobject_cast<corvexa::ReportsCenterView*>(frame->content()) : nullptr) {
        QSet<QUuid> ids;
        for (const corvexa::Athlete& a : ctx.host.roster().athletes().mid(0, 3))
            ids.insert(a.id);
        reports->setSelectedAthleteIDs(ids);
        if (kind)
            reports->setSelectedTemplate(*kind);
    }
    QWidget* printingSheet = nullptr;
    const QString sheetName = parser.value(sheet);
    if (sheetName == QStringLiteral("session-reports") || sheetName == QStringLiteral("session-detail")) {
        // The demo's rotation groups start the first session.
        QList<corvexa::MeetSession> sessions = ctx.host.sessionPlan().sessions();
        if (!sessions.isEmpty() && sessions.first().groups.isEmpty()) {
            sessions.first().groups = ctx.host.sessionPlan().groups();
            sessions.first().startTime = ctx.host.meet().startDate;
            ctx.host.setSessions(sessions);
        }
        auto* reports = new corvexa::SessionReportsView(ctx.host, ctx.dialogs, window);
        reports->resize(900, 640);
        reports->show();
        if (sheetName == QStringLiteral("session-detail") && !reports->rows().isEmpty())
            reports->showDetail(reports->rows().first().id);
        printingSheet = reports;
    } else if (sheetName == QStringLiteral("award-pages")) {
        auto* awards = new corvexa::AwardsPrintPreviewSheet(
            QStringLiteral("Vault Awards"), ctx.host.demo().results(corvexa::EventType::vault), ctx.dialogs, window);
        awards->show();
        printingSheet = awards;
    }
    auto* main = qobject_cast<corvexa::HostMainWindow*>(window);
    if (main && parser.isSet(helpStep)) {
        settle(300); // the tour's targets are measured after the first layout
        if (const auto step = corvexa::fromRaw<corvexa::HostHelpStep>(parser.value(helpStep)))
            main->dashboard()->setHelpStep(*step);
    }
    if (main && parser.value(sheet) == QStringLiteral("settings"))
        main->dashboard()->setShowSettings(true);
    if (main && parser.value(sheet) == QStringLiteral("projects"))
        ctx.panels.setShowProjectPicker(true);
    if (parser.isSet(events))
        ctx.panels.setShowGymnastEvents(true);
    static const QHash<QString, corvexa::DashboardSheetKind> itemSheets{
        {QStringLiteral("preview"), corvexa::DashboardSheetKind::publicPreview},
        {QStringLiteral("awards"), corvexa::DashboardSheetKind::awards},
        {QStringLiteral("results"), corvexa::DashboardSheetKind::results},
        {QStringLiteral("sessions"), corvexa::DashboardSheetKind::sessionFlow},
    };
    if (main && itemSheets.contains(sheetName))
        main->dashboard()->showSheet(itemSheets.value(sheetName));
    if (main && sheetName == QStringLiteral("editor") && !ctx.host.roster().athletes().isEmpty())
        main->dashboard()->setEditingAthlete(ctx.host.roster().athletes().first());
    if (main && parser.isSet(foldNotices)) {
        settle(100); // the notices are worked out a turn after the changes
        if (auto* list = main->findChild<corvexa::LastingNoticeList*>())
            list->setFolded(true);
    }
    if (main && parser.isSet(csv))
        QTimer::singleShot(100, main, [main, file = parser.value(csv)] { main->dashboard()->importAthletesCSV(file); });
    settle(600);

    if (parser.isSet(alert)) {
        if (!dialogs.grabbed) {
            std::fprintf(stderr, "no alert was shown\n");
            return 1;
        }
        return 0;
    }
    QWidget* target = printingSheet ? printingSheet : window;
    if (main && parser.value(sheet) == QStringLiteral("settings"))
        target = main->dashboard()->settingsSheetWindow();
    if (main && parser.value(sheet) == QStringLiteral("projects"))
        target = main->dashboard()->projectPickerWindow();
    if (main && (sheetName == QStringLiteral("preview") || sheetName == QStringLiteral("awards")
                 || sheetName == QStringLiteral("results")))
        target = main->dashboard()->itemSheetWindow();
    if (main && sheetName == QStringLiteral("sessions")) {
        auto* list = main->findChild<corvexa::SessionsListView*>();
        target = list ? list->window() : nullptr;
    }
    if (main && sheetName == QStringLiteral("editor"))
        target = main->dashboard()->editorSheetWindow();
    if (main && sheetName == QStringLiteral("scoreboard")) {
        // The hall's board, as Open Scoreboard opens it.
        if (!ctx.host.isBroadcastingResults()) {
            ctx.host.setIsBroadcastingResults(true);
            settle(600);
        }
        target = main->dashboard()->broadcastWindow().window();
    }
    if (target && target != window) {
        if (auto* center = target->findChild<corvexa::AwardsCenterView*>(); center && parser.value(tab) == QStringLiteral("team"))
            center->setSelectedTab(corvexa::AwardsCenterTab::team);
        if (auto* results = target->findChild<corvexa::MeetResultsView*>(); results && parser.isSet(unfold)) {
            if (const auto event = corvexa::fromRaw<corvexa::EventType>(parser.value(unfold)))
                results->toggleEvent(*event);
        }
        if (parser.isSet(size) && !printingSheet) {
            const QStringList parts = parser.value(size).split(u'x');
            if (parts.size() == 2)
                target->resize(parts.at(0).toInt(), parts.at(1).toInt());
        }
        settle(300);
    }
    if (!target) {
        std::fprintf(stderr, "no such sheet\n");
        return 1;
    }
    if (!target->grab().save(args.at(1))) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    if (parser.isSet(hold))
        settle(parser.value(hold).toInt());
    return 0;
}
