#include "app/AppCommands.h"

#include <QFile>

#include <utility>

#include "app/HostDashboardView.h"
#include "host/HostController.h"
#include "host/ResultsPublishing.h"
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

namespace {
// The action New Meet's refusal names: its notice goes once a new meet starts.
const QString kNewMeetAction = QStringLiteral("newMeet");
} // namespace

AppCommands::AppCommands(AppContext& context, QWidget* dialogParent)
    : QObject(dialogParent)
    , ctx_(context)
    , dialogParent_(dialogParent)
{
    connect(&ctx_.host, &HostController::projectFileSaved, this, &AppCommands::projectFileSaved);
}

void AppCommands::newMeet()
{
    if (ctx_.host.meet().phase == MeetPhase::live) {
        ctx_.host.refuseWhileLive(kNewMeetAction);
        return;
    }
    // A new meet empties the roster, sessions and scores: never what no saved project holds without a word.
    if (!mayReplaceMeet(dialogParent_,
                        localizedText(QStringLiteral("Save changes to “%1” before starting a new meet?"))
                            .arg(ctx_.host.meet().name),
                        [this] { newMeet(); }))
        return;
    ctx_.host.resetForNewMeet(localizedText(QStringLiteral("New Meet")), GymnasticsProgram::wag);
    ctx_.host.withdrawRefusal(kNewMeetAction);
}

bool AppCommands::mayReplaceMeet(QWidget* parent, const QString& title, std::function<void()> afterSave)
{
    if (!ctx_.host.savedProject().hasUnsavedChanges())
        return true;
    enum { cancel, dontSave, save };
    const int choice = ctx_.dialogs.ask(
        parent, Question{title,
                         localizedText(QStringLiteral("The athletes, groups, sessions and scores that no saved project "
                                                      "holds are lost if you don't save them.")),
                         {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Don't Save")),
                          localizedText(QStringLiteral("Save"))},
                         cancel, save, dontSave});
    if (choice == dontSave) {
        // A meet ended or in its setup, kept for a crash, goes with the director's word.
        ctx_.host.savedProject().letUnsavedMeetGo();
        return true;
    }
    // Save Project, with its own questions and notices; the action waits until it is written.
    if (choice == save && saveProject())
        afterSave_ = std::move(afterSave);
    return false;
}

bool AppCommands::saveProject()
{
    HostController& host = ctx_.host;
    if (!host.isMeetRenamed()) {
        host.postSystemNotice(localizedText(QStringLiteral("rename_meet_before_saving")), NoticeKind::error);
        return false;
    }
    if (host.isSavingProject()) {
        // The save under way holds the meet as it stood; the next one takes what changed since.
        host.postSystemNotice(localizedText(QStringLiteral("A save is under way")), NoticeKind::info);
        return false;
    }
    MeetDocument document = host.makeMeetDocument();
    document.lastModified = Clock::nowDate();
    MeetDocumentStore& store = MeetDocumentStore::shared();
    // One naming rule for every project file: spaces and "/" become "_", and
    // the file lands directly in the documents folder.
    const QString path = store.projectPath(document.name);
    if (QFile::exists(path)) {
        // Its id is enough, read from the file's head.
        QString unreadable;
        const auto existing = MeetDocumentStore::readSummary(path, unreadable);
        if (!existing || existing->id != document.id) {
            const int choice = ctx_.dialogs.ask(
                dialogParent_,
                Question{localizedText(QStringLiteral("Replace the saved meet “%1”?")).arg(document.name),
                         localizedText(QStringLiteral("A saved project of another meet has this name. Replacing it "
                                                      "deletes that meet's saved file.")),
                         {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Replace"))}, 0, 0, 1});
            if (choice != 1)
                return false;
        } else if (const qsizetype saved = host.savedProject().savedScoreCount();
                   saved > 0 && SavedProject::scoreCount(document.confirmedScores) == 0) {
            // The meet's own project with scores, about to be written without any.
            const int choice = ctx_.dialogs.ask(
                dialogParent_,
                Question{localizedText(QStringLiteral("Replace the saved results of “%1”?")).arg(document.name),
                         localizedText(QStringLiteral("The saved project holds %1 scores; the meet as it stands holds "
                                                      "none. Saving replaces them, and they are lost."))
                             .arg(saved),
                         {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Replace"))}, 0, 0, 1});
            if (choice != 1)
                return false;
        }
    }
    // Encoded and written on the worker; the outcome comes back as projectFileSaved.
    if (!host.saveProjectFile(document, path))
        return false;
    awaitingSave_ = true;
    // A large meet takes a moment to write: the window says so until the
    // outcome replaces it.
    host.postSystemNotice(localizedText(QStringLiteral("Saving Project…")), NoticeKind::info, HostController::kNoticeStays);
    return true;
}

void AppCommands::projectFileSaved(const MeetDocument& document, const std::optional<QString>& error)
{
    if (!awaitingSave_)
        return;
    awaitingSave_ = false;
    HostController& host = ctx_.host;
    const std::function<void()> afterSave = std::exchange(afterSave_, {});
    if (error) {
        logLine(QStringLiteral("❌ Save failed: ") + *error);
        host.postSystemNotice(localizedText(QStringLiteral("Save Failed: ")) + *error, NoticeKind::error);
        Q_EMIT saveFinished(false);
        return;
    }
    postCommandNotification(CommandNotification::projectSaved);
    if (document.id == host.meet().id)
        host.setActiveDocumentID(document.id);
    host.postSystemNotice(localizedText(QStringLiteral("Project Saved")));
    Q_EMIT saveFinished(true);
    if (afterSave)
        afterSave();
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
    // The host checks the name and the rows itself, with the same notices,
    // and builds the document once.
    ctx_.host.publishing().publishResults();
}

void AppCommands::openPublishedFolder()
{
    ctx_.host.publishing().openPublishedResultsFolder();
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
