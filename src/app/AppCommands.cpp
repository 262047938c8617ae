#include "app/AppCommands.h"

#include "app/HostDashboardView.h"
#include "host/HostController.h"
#include "model/Settings.h"
#include "model/Texts.h"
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
        ctx_.host.postSystemNotice(localizedText(QStringLiteral("End meet first")));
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

void AppCommands::createGroups()
{
    if (HostController* host = activeHostController())
        SessionFlowWindowController::shared(ctx_).show(*host);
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
