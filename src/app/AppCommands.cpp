#include "app/AppCommands.h"

#include "app/HostDashboardView.h"
#include "host/HostController.h"
#include "model/Settings.h"
#include "ui/ExternalUrls.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

AppCommands::AppCommands(AppContext& context, QWidget* dialogParent)
    : QObject(dialogParent)
    , ctx_(context)
    , dialogParent_(dialogParent)
{
}

void AppCommands::createGroups()
{
    if (!activeHostController())
        return;
    ctx_.windows.open(QStringLiteral("session-flow"));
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
