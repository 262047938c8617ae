// The views' side of the big-meet benchmark: a keystroke in the athlete
// search (with nothing and with everyone selected), unfolding an event in
// "Assign to Events", opening the awards center, the award groups of every
// mode as the awards center and printing work them out, and opening the
// official results (with an event unfolded) and the score review list, and
// the session flow over the running session (a card for each of its groups).
// Each view is shown offscreen and the event loop drained, so its layout and
// first painting count as well.

#include <QLineEdit>
#include <QToolButton>

#include <cstdio>

#include "BigMeetBench.h"
#include "host/HostController.h"
#include "results/AwardsCenterView.h"
#include "results/HostScoreReviewView.h"
#include "results/IndividualAwards.h"
#include "results/MeetResultsView.h"
#include "results/OfficialResults.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteSelection.h"
#include "roster/GymnastsSetupContainerView.h"
#include "sessions/SessionFlowSheetView.h"
#include "ui/EventDropZone.h"
#include "ui/FloatingPanelManager.h"
#include "ui/HostSettings.h"

namespace corvexa::bench {

namespace {

// The athlete list of the gymnasts area with the whole roster, shown; one
// digit typed into its search (a digit keeps few athletes and takes many
// separate blocks of rows away).
void searchKeystroke(BigMeetRun& run, bool everyoneSelected)
{
    auto host = run.makeLoadedHost();
    BigMeetGui gui(*host);
    AthleteSelection selection;
    AthleteListContainer list(gui.context(), selection);
    list.resize(520, 760);
    list.show();
    if (everyoneSelected)
        selection.setIDs(QSet<QUuid>(run.meet.athleteIDs.cbegin(), run.meet.athleteIDs.cend()));
    drainEvents(2000);
    auto* search = list.findChild<QLineEdit*>(QStringLiteral("athlete-search"));
    run.time([&] {
        search->setText(QStringLiteral("7"));
        drainEvents(60000);
    });
}

const BigMeetRegistrar viewActions{{
    {QStringLiteral("athlete search: one keystroke"), [](BigMeetRun& run) { searchKeystroke(run, false); }},
    {QStringLiteral("athlete search: one keystroke, everyone selected"),
     [](BigMeetRun& run) { searchKeystroke(run, true); }},
    {QStringLiteral("Assign to Events: unfold an event (whole roster)"),
     [](BigMeetRun& run) {
         // Before any session runs: the zone lists the whole roster.
         MeetDocument document = run.meet.document;
         for (MeetSession& session : document.sessions)
             session.status = SessionStatus::planned;
         auto host = run.makeHost();
         host->loadDocument(document);
         BigMeetGui gui(*host);
         gui.context().panels.setShowGymnastEvents(true);
         GymnastsSetupContainerView area(gui.context(), [](const Athlete&) {});
         area.resize(900, 760);
         area.show();
         drainEvents(2000);
         auto* unfold = area.dropZones().first()->findChild<QToolButton*>(QStringLiteral("zone-expand"));
         run.time([&] {
             unfold->click();
             drainEvents(60000);
         });
     }},
    {QStringLiteral("open the awards center"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         BigMeetGui gui(*host);
         run.time([&] {
             AwardsCenterView view(gui.context());
             view.resize(1000, 700);
             view.show();
             drainEvents(60000);
         });
     }},
    {QStringLiteral("award groups: the all-around and the four events"),
     [](BigMeetRun& run) {
         // What the awards center lists and printing prints, worked out
         // afresh for each award mode of the full meet: processor time.
         auto host = run.makeLoadedHost();
         qsizetype rows = 0;
         run.timeProcessor([&] {
             for (const AwardsMode& mode : {AwardsMode::allAround(), AwardsMode::forEvent(EventType::vault),
                                            AwardsMode::forEvent(EventType::bars), AwardsMode::forEvent(EventType::beam),
                                            AwardsMode::forEvent(EventType::floor)})
                 rows += awardRowCount(awardGroups(*host, mode, std::nullopt));
         });
         if (rows == 0)
             std::fprintf(stderr, "(no award rows)\n");
     }},
    {QStringLiteral("event result groups: the four events"),
     [](BigMeetRun& run) {
         // What the official results list for each event unfolded, worked
         // out afresh: processor time.
         auto host = run.makeLoadedHost();
         qsizetype rows = 0;
         run.timeProcessor([&] {
             for (EventType event : {EventType::vault, EventType::bars, EventType::beam, EventType::floor})
                 for (const ResultGroup& group : eventResultGroups(*host, event))
                     rows += group.rows.size();
         });
         if (rows == 0)
             std::fprintf(stderr, "(no result rows)\n");
     }},
    {QStringLiteral("open the official results, unfold an event"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         BigMeetGui gui(*host);
         run.time([&] {
             MeetResultsView view(gui.context());
             view.resize(1000, 700);
             view.show();
             view.toggleEvent(EventType::vault);
             drainEvents(60000);
         });
     }},
    {QStringLiteral("open the score review list, all logs"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         BigMeetGui gui(*host);
         gui.context().settings.setShowAllLogs(true);
         run.time([&] {
             HostScoreReviewView view(*host, gui.context().settings);
             view.resize(700, 420);
             view.show();
             drainEvents(60000);
         });
     }},
    {QStringLiteral("open the session flow on the running session"),
     [](BigMeetRun& run) {
         // The running session's groups are the working groups.
         auto host = run.makeResumedHost();
         BigMeetGui gui(*host);
         const std::optional<MeetSession> running = host->meetDay().runningSession();
         if (!running || host->sessionPlan().groups().isEmpty())
             std::fprintf(stderr, "(no running session with groups)\n");
         const QUuid editing = running ? running->id : QUuid();
         run.time([&] {
             SessionFlowSheetView sheet(*host, gui.context().dialogs, [] {}, [editing] { return editing; });
             sheet.resize(1100, 800);
             sheet.show();
             drainEvents(60000);
         });
     }},
}};

} // namespace

} // namespace corvexa::bench
