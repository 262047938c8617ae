#include "app/AppCommands.h"

#include <QFile>

#include "app/HostDashboardView.h"
#include "host/HostController.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetDocumentStore.h"
#include "model/Settings.h"
#include "model/Texts.h"
#include "ui/CommandNotifications.h"
#include "ui/CsvSave.h"
#include "sessions/SessionFlowWindowController.h"
#include "ui/Dialogs.h"
#include "ui/ExternalUrls.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

AppCommands::AppCommands(AppContext& context, QWidget* dialogParent)
    : QObject(dialogParent)
    , ctx_(context)
    , dialogParent_(dialogParent)
{
}

void AppCommands::newMeet()
{
    if (ctx_.host.meet().phase == MeetPhase::live) {
        ctx_.host.postSystemNotice(localizedText(QStringLiteral("End meet first")), NoticeKind::error);
        return;
    }
    if (!ctx_.host.athletes().isEmpty()) {
        // A new meet empties the roster, sessions and scores: never without a word.
        const int choice = ctx_.dialogs.ask(
            dialogParent_,
            Question{localizedText(QStringLiteral("Start a new meet?")),
                     localizedText(QStringLiteral("The athletes, sessions and scores of “%1” will be cleared. Save the "
                                                  "project first to keep them."))
                         .arg(ctx_.host.meet().name),
                     {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("New Meet"))}, 0, 0, 1});
        if (choice != 1)
            return;
    }
    ctx_.host.resetForNewMeet(localizedText(QStringLiteral("New Meet")), GymnasticsProgram::wag);
}

void AppCommands::saveProject()
{
    HostController& host = ctx_.host;
    if (!host.isMeetRenamed()) {
        host.postSystemNotice(localizedText(QStringLiteral("rename_meet_before_saving")), NoticeKind::error);
        return;
    }
    MeetDocument document = host.makeMeetDocument();
    document.lastModified = Clock::nowDate();
    MeetDocumentStore& store = MeetDocumentStore::shared();
    // One naming rule for every project file: spaces and "/" become "_", and
    // the file lands directly in the documents folder.
    const QString path = store.projectPath(document.name);
    if (QFile::exists(path)) {
        const auto existing = store.load(path);
        if (!existing || existing->id != document.id) {
            const int choice = ctx_.dialogs.ask(
                dialogParent_,
                Question{localizedText(QStringLiteral("Replace the saved meet “%1”?")).arg(document.name),
                         localizedText(QStringLiteral("A saved project of another meet has this name. Replacing it "
                                                      "deletes that meet's saved file.")),
                         {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Replace"))}, 0, 0, 1});
            if (choice != 1)
                return;
        }
    }
    if (const auto error = store.save(document, path)) {
        logLine(QStringLiteral("❌ Save failed: ") + *error);
        host.postSystemNotice(localizedText(QStringLiteral("Save Failed: ")) + *error, NoticeKind::error);
        return;
    }
    postCommandNotification(CommandNotification::projectSaved);
    host.setActiveDocumentID(document.id);
    host.postSystemNotice(localizedText(QStringLiteral("Project Saved")));
}

void AppCommands::exportAthletes()
{
    saveCSVWithPanel(ctx_.dialogs, ctx_.host, dialogParent_,
                     QStringLiteral("corvexa-athletes-") + Clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral(".csv"),
                     ctx_.host.makeAthletesCSV());
}

void AppCommands::exportScoreAudit()
{
    saveCSVWithPanel(ctx_.dialogs, ctx_.host, dialogParent_,
                     QStringLiteral("corvexa-score-audit-") +
                         Clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv"),
                     ctx_.host.makeScoreAuditCSV());
}

void AppCommands::createGroups()
{
    if (HostController* host = activeHostController())
        SessionFlowWindowController::shared(ctx_).show(*host);
}

void AppCommands::publishResults()
{
    if (!ctx_.host.isMeetRenamed()) {
        ctx_.host.postSystemNotice(localizedText(QStringLiteral("rename_meet_before_publishing")), NoticeKind::error);
        return;
    }
    const MeetPublicPayload payload = ctx_.host.makePublicPayload();
    const bool hasRows = std::any_of(payload.events.cbegin(), payload.events.cend(),
                                     [](const PublicEventResults& block) { return !block.results.isEmpty(); });
    if (!hasRows) {
        ctx_.host.postSystemNotice(localizedText(QStringLiteral("no_results_to_publish")), NoticeKind::error);
        return;
    }
    ctx_.host.publishResults();
}

void AppCommands::openPublishedFolder()
{
    ctx_.host.openPublishedResultsFolder();
}

void AppCommands::openScoreboard()
{
    if (!ctx_.host.isBroadcastingResults())
        ctx_.host.setIsBroadcastingResults(true);
}

QUrl AppCommands::onlineGuideUrl()
{
    return QUrl(Settings::value(QStringLiteral("onlineGuideURL"), QStringLiteral("https://corvexa.app/guide")).toString());
}

void AppCommands::openOnlineGuide()
{
    const QUrl url = onlineGuideUrl();
    if (url.isValid() && !url.scheme().isEmpty())
        openExternalUrl(url);
}

} // namespace corvexa
