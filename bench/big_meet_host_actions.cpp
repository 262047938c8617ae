// The host's side of the big-meet benchmark: opening and resuming a meet,
// assigning many athletes, the result rows, review lines and exports, saving,
// publishing, and the steps of the live meet (session activation, rotation,
// a final, a scratch, a correction).

#include <QCoreApplication>
#include <QFile>

#include "BigMeetBench.h"
#include "host/HostController.h"
#include "host/ResultsPublishing.h"
#include "model/Json.h"
#include "model/MeetJournal.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"
#include "model/ResultsTable.h"
#include "model/Settings.h"
#include "results/ScoreReview.h"
#include "roster/ProAthleteFilterView.h"
#include "ui/HostSettings.h"

namespace corvexa::bench {

namespace {

// A step timed on a host with the meet's project open (untimed).
std::function<void(BigMeetRun&)> onLoadedHost(std::function<void(HostController&)> step)
{
    // The closure takes the step over by move, so it stays usable after this function has returned
    // and its argument is gone.
    return [step = std::move(step)](BigMeetRun& run) {
        auto host = run.makeLoadedHost();
        // Only the call of the step is measured: the host is built before it and destroyed after
        // it, and what the step returns is dropped.
        run.time([&] { step(*host); });
    };
}

// A step of the Filters window, timed with everyone in it selected.
std::function<void(BigMeetRun&)> inFiltersWindow(std::function<void(ProAthleteFilterView&)> step)
{
    return [step = std::move(step)](BigMeetRun& run) {
        auto host = run.makeLoadedHost();
        // Declared before the view, which is built on its context: locals go in reverse order, so
        // the view is destroyed first, while the context still stands.
        BigMeetGui gui(*host);
        ProAthleteFilterView view(gui.context());
        view.resize(900, 700);
        view.show();
        // The events that showing the view brings are handled here, and those of the selection
        // after the toggle, so that neither falls into the timed part.
        drainEvents(500);
        view.toggleFiltered();
        drainEvents(500);
        // The drain belongs to the figure: work the step leaves to the event loop, such as
        // repaints and queued updates, is counted with it.
        run.time([&] {
            step(view);
            drainEvents(60000);
        });
    };
}

// Each entry pairs a name with a function that does its own set-up. The onLoadedHost and
// inFiltersWindow calls in this list run while it is built and only make closures; a host exists
// first when an entry is run.
const BigMeetRegistrar hostActions{{
    {QStringLiteral("open a project (loadDocument)"),
     [](BigMeetRun& run) {
         auto host = run.makeHost();
         run.time([&] { host->loadDocument(run.meet.document); });
     }},
    {QStringLiteral("resume after a crash (applySnapshot)"),
     [](BigMeetRun& run) {
         auto host = run.makeHost();
         // Applied from the snapshot in memory, so no file is read or decoded here; the
         // resumeFromSnapshot entry further down starts from the file.
         run.time([&] { host->applySnapshot(run.meet.snapshot); });
     }},
    {QStringLiteral("filters window: select all, assign to beam"),
     inFiltersWindow([](ProAthleteFilterView& view) { view.assignSelected(EventType::beam); })},
    {QStringLiteral("filters window: select all, assign to all events"),
     inFiltersWindow([](ProAthleteFilterView& view) { view.assignSelectedToAllEvents(); })},
    {QStringLiteral("assign every athlete to beam (assignAthletesToEvent)"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         // The same assignment to beam as in the Filters window entry, asked of the host directly:
         // no view exists and no events are drained.
         run.time([&] { host->assignAthletesToEvent(run.meet.athleteIDs, EventType::beam); });
     }},
    {QStringLiteral("score review lines, all logs"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         HostSettings settings;
         settings.setShowAllLogs(true);
         // Both halves count: choosing the logs under these settings, then building a line for
         // each of the chosen ones.
         run.time([&] { reviewLines(*host, reviewLogs(*host, settings)); });
     }},
    {QStringLiteral("score audit CSV"),
     onLoadedHost([](HostController& host) { host.makeScoreAuditCSV(); })},
    {QStringLiteral("official result rows (whole meet)"),
     [](BigMeetRun& run) {
         // Processor time, as for the award and result groups: the work the
         // rows take, without the time a shared or virtual machine takes the
         // core away.
         auto host = run.makeLoadedHost();
         run.timeProcessor([&] { host->results().fullMeetResultRows(); });
     }},
    {QStringLiteral("results CSV (whole meet)"),
     onLoadedHost([](HostController& host) { resultsCSV(host.results().fullMeetResultRows()); })},
    {QStringLiteral("public results document (makePublicPayload)"),
     onLoadedHost([](HostController& host) { host.results().makePublicPayload(); })},
    {QStringLiteral("publish results (local copy + upload body)"),
     onLoadedHost([](HostController& host) { host.publishing().publishResults(); })},
    {QStringLiteral("save the project (build, encode, write)"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         // Building the document is inside the timing along with the write, and both run one after
         // the other on this thread, unlike the director's save, which waits for saveProjectFile
         // to end.
         run.time([&] {
             MeetDocument document = host->makeMeetDocument();
             MeetDocumentStore& store = MeetDocumentStore::shared();
             store.save(document, store.projectPath(document.name));
         });
     }},
    {QStringLiteral("project list with the project saved"),
     [](BigMeetRun& run) {
         MeetDocumentStore& store = MeetDocumentStore::shared();
         const QString path = store.projectPath(run.meet.document.name);
         // Written untimed, so that the listing has this project's file to find.
         store.save(run.meet.document, path);
         run.time([&] { store.listAll(); });
         QFile::remove(path);
     }},
    {QStringLiteral("snapshot write (autosave)"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         // Measured until autosave returns. No turn of the event loop follows, so anything it puts
         // off until later is not in the figure.
         run.time([&] { host->autosave(QStringLiteral("updateSession")); });
     }},
    {QStringLiteral("snapshot file read and decoded (MeetSnapshotManager::load)"),
     [](BigMeetRun& run) {
         MeetSnapshotManager().save(run.meet.snapshot);
         // A manager of its own, not the one that saved, so nothing held in that object can stand
         // in for the file.
         run.time([&] { MeetSnapshotManager().load(); });
     }},
    {QStringLiteral("start-up with a snapshot: host built, resume offer ready"),
     [](BigMeetRun& run) {
         MeetSnapshotManager().save(run.meet.snapshot);
         // Declared outside the timed lambda so that the host outlives it: its construction is
         // counted, its destruction is not.
         std::unique_ptr<HostController> host;
         run.time([&] {
             host = run.makeHost();
             host->checkRecoverableMeet();
         });
     }},
    {QStringLiteral("resume from the snapshot file (resumeFromSnapshot)"),
     [](BigMeetRun& run) {
         MeetSnapshotManager().save(run.meet.snapshot);
         auto host = run.makeHost();
         run.time([&] { host->resumeFromSnapshot(); });
     }},
    {QStringLiteral("resume with a journal of one score per athlete"),
     [](BigMeetRun& run) {
         // The snapshot, then each athlete's vault entry of judge A given again
         // (a new entry replacing the earlier one) in the journal.
         MeetSnapshotManager().save(run.meet.snapshot);
         QList<JournalRecord> records;
         for (const ScoreLog& log : run.meet.snapshot.scoreLogs) {
             // Leaves the normal vault entries of slot A, which gives one record for each such
             // log; other events, slots and kinds are passed over.
             if (log.apparatus != EventType::vault || log.judgeSlot != JudgeSlot::A
                 || log.kind != ScoreEntryKind::normal)
                 continue;
             JournalRecord record;
             record.meetID = run.meet.snapshot.meet.id;
             record.entry = log;
             // The copy keeps the athlete, judge, slot and event of the logged entry. The fresh id
             // makes it an entry of its own instead of a repeat of the one already in the
             // snapshot.
             record.entry.id = QUuid::createUuid();
             record.entry.value = 9.0;
             records.push_back(record);
         }
         MeetJournal().append(records);
         auto host = run.makeHost();
         // The same call as in the entry before, so the difference between the two figures is what
         // the journal adds.
         run.time([&] { host->resumeFromSnapshot(); });
     }},
    {QStringLiteral("activate the second session"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         // With a single session, index 1 is out of range and value() gives the first session
         // instead. The fallback is evaluated in either case, so the meet must have at least one
         // session.
         const QUuid second = run.meet.snapshot.sessions.value(1, run.meet.snapshot.sessions.first()).id;
         run.time([&] { host->activateSession(second); });
     }},
    {QStringLiteral("rotate a group"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         // Taken as a copy before the timing, so it does not depend on the plan that the rotation
         // changes. The plan must have a group, as first() needs a list that is not empty.
         const QUuid group = host->sessionPlan().groups().first().id;
         run.time([&] { host->rotateGroup(group); });
     }},
    {QStringLiteral("a final on the board (publishAthleteScoreToBoard)"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         run.time([&] {
             host->publishAthleteScoreToBoard(run.meet.athleteIDs.first(), EventType::vault);
             // The result follows one turn later (and with it the rotation); the debounced save is not waited for.
             QCoreApplication::processEvents();
         });
     }},
    {QStringLiteral("scratch an athlete (toggleScratch)"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         // Read before the timing; the last athlete must have a bib number, since it is
         // dereferenced unchecked.
         const int bib = *run.meet.snapshot.athletes.last().bibNumber;
         run.time([&] { host->toggleScratch(bib); });
     }},
    {QStringLiteral("host correction of one score"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         // Refers into the run's own snapshot, not into the host's logs, so the correction cannot
         // change it under the issue.
         const ScoreLog& log = run.meet.snapshot.scoreLogs.last();
         ScoreIssue issue;
         issue.id = QUuid::createUuid();
         issue.athleteID = log.athleteID;
         issue.judgeID = log.judgeID;
         issue.apparatus = log.apparatus;
         issue.reason = IssueReason::scoreEditRequest;
         // Ties the issue to the entry being corrected; athlete, judge and event above come from
         // that same log, so all four agree.
         issue.originalScoreID = log.id;
         issue.correctedValue = 9.5;
         run.time([&] { host->hostCorrectScore(issue); });
     }},
}};

} // namespace

} // namespace corvexa::bench
