#include "app/AppWindows.h"

#include "app/HostMainWindow.h"
#include "app/PublicDisplayWindow.h"
#include "app/WindowFrame.h"
#include "display/OfficialResultsView.h"
#include "display/PublicResultsPreviewView.h"
#include "display/PublicTimerWindow.h"
#include "roster/AgeDivisionsSetupView.h"
#include "roster/CoachesPanelView.h"
#include "roster/JudgesPanelView.h"
#include "roster/ProAthleteFilterView.h"
#include "printing/PrintPreviewWindow.h"
#include "printing/ReportsCenterView.h"
#include "sessions/SessionFlowWindowController.h"
#include "ui/AppContext.h"
#include "ui/ViewSlots.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

void registerWindows(WindowRegistry& windows, AppContext& context)
{
    windows.add(QStringLiteral("main-host-window"), [&context] { return new HostMainWindow(context); });
    windows.add(QStringLiteral("zelvo-public-display"), [&context] {
        auto* display = new PublicDisplayWindow(context);
        // A fresh live results board each time the window opens.
        display->setBoardFactory([&host = context.host] { return new OfficialResultsView(host); });
        return display;
    });

    // The windows below get their views from the roster, sessions, display
    // and printing folders; each frame holds its title and size.
    windows.add(QStringLiteral("pro-filters"), [&context] {
        return new WindowFrame(QStringLiteral("Filters"), QSize(500, 600), new ProAthleteFilterView(context));
    });
    windows.add(QStringLiteral("print-preview"), [&context] {
        return new WindowFrame(QStringLiteral("Print Preview"), QSize(940, 900), new PrintPreviewWindow(context));
    });
    windows.add(QStringLiteral("coaches-panel"), [&context] {
        return new WindowFrame(QStringLiteral("Coaches"), QSize(560, 520), new CoachesPanelView(context));
    });
    windows.add(QStringLiteral("age-divisions"), [&context] {
        return new WindowFrame(QStringLiteral("Age Divisions"), QSize(900, 700), new AgeDivisionsSetupView(context));
    });
    windows.add(QStringLiteral("reports-center"), [&context] {
        return new WindowFrame(QStringLiteral("Reports Center"), QSize(900, 700), new ReportsCenterView(context));
    });
    windows.add(QStringLiteral("judges-panel"), [&context] {
        return new WindowFrame(QStringLiteral("Judges"), QSize(1040, 520), new JudgesPanelView(context));
    });
    windows.add(QStringLiteral("public-timer"), [&context] { return new PublicTimerWindow(context.host); });
    windows.addView<PlainViewRequest>(ViewSlot::publicResultsPreview, [&context](const PlainViewRequest&) {
        return new PublicResultsPreviewView(context);
    });
    // "session-flow": the session flow window, declared by its controller.
    SessionFlowWindowController::shared(context);
}

} // namespace corvexa
