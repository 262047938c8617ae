// What a director's actions cost the main thread on a big meet while judges
// score: saving the project and publishing (whose encoding and file work go
// to a worker), opening a project from the list (read and decoded on the
// worker, applied on the main thread), Resume after the offer, and a
// rotation or a final on the board. Each figure is the main thread's busy
// time from the action until its work has ended, as BigMeetRun::timeMainThread
// measures it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "BigMeetBench.h"
#include "host/HostController.h"
#include "host/ResultsPublishing.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"
#include "model/ScoreBook.h"

namespace corvexa::bench {

namespace {

constexpr Date kStartForBench = 800000000;

// Runs the event loop for a while (a worker's reading started meanwhile ends).
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// Saves the project and times opening it from the list on a fresh host.
void timeOpening(BigMeetRun& run, const MeetDocument& document)
{
    MeetDocumentStore& store = MeetDocumentStore::shared();
    const QString path = store.projectPath(document.name);
    store.save(document, path);
    auto host = run.makeHost();
    bool loaded = false;
    // As the project list does: loaded once the worker has read it.
    QObject::connect(host.get(), &HostController::projectFileRead, host.get(),
                     [&](const QString&, const std::optional<MeetDocument>& read) {
                         if (read)
                             host->loadDocument(*read);
                         loaded = true;
                     });
    run.timeMainThread([&] { host->readProjectFile(path); }, [&] { return loaded; });
    QFile::remove(path);
}

const BigMeetRegistrar directorActions{{
    {QStringLiteral("director, main thread: save the project"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         const QString path = MeetDocumentStore::shared().projectPath(run.meet.document.name);
         run.timeMainThread([&] { host->saveProjectFile(host->makeMeetDocument(), path); },
                            [&] { return !host->isSavingProject(); });
         QFile::remove(path);
     }},
    {QStringLiteral("director, main thread: publish results"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         run.timeMainThread([&] { host->publishing().publishResults(); }, [&] { return !host->publishing().isPublishing(); });
     }},
    {QStringLiteral("director, main thread: open a project from the list"),
     [](BigMeetRun& run) {
         timeOpening(run, run.meet.document);
     }},
    {QStringLiteral("director, main thread: open a project with a long score order"),
     [](BigMeetRun& run) {
         // The same project as it is after a day of scoring through the
         // link: every entry numbered in the order of arrival, each device
         // heard, the ids of replaced entries kept (as many as are kept),
         // choices made and a few questions open.
         MeetDocument document = run.meet.document;
         ScoreOrder& order = document.scoreOrder;
         for (ScoreLog& entry : document.confirmedScores) {
             entry.arrival = order.next++;
             entry.receivedAt = entry.submittedAt;
         }
         for (const ScoreLog& entry : std::as_const(document.confirmedScores))
             if (!entry.deviceID.isEmpty()) {
                 order.lastHeard.insert(entry.deviceID, order.next - 1);
                 order.wentOffline.insert(entry.deviceID, order.next / 2);
             }
         while (order.answered.size() < ScoreBook::kAnsweredKept)
             order.answered.push_back(QUuid::createUuid());
         for (qsizetype i = 0; i < document.confirmedScores.size(); i += 24) {
             ScoreLog replaced = document.confirmedScores.at(i);
             replaced.id = QUuid::createUuid();
             replaced.value -= 0.1;
             replaced.arrival = order.next++;
             if (order.questions.size() < 20)
                 order.questions.push_back(ScoreQuestion{replaced, document.confirmedScores.at(i).id});
             else
                 order.choices.push_back(ScoreChoice{replaced, document.confirmedScores.at(i), false, kStartForBench});
         }
         timeOpening(run, document);
     }},
    {QStringLiteral("director, main thread: Resume after the offer"),
     [](BigMeetRun& run) {
         MeetSnapshotManager().save(run.meet.snapshot);
         auto host = run.makeHost();
         host->checkRecoverableMeet();
         host->readRecoverableSnapshotAhead(); // as the offer is shown
         settle(3000); // the offer is up; the snapshot is decoded meanwhile
         bool resumed = false;
         run.timeMainThread([&] { host->resumeFromSnapshotWhenRead([&](bool) { resumed = true; }); },
                            [&] { return resumed; });
     }},
    {QStringLiteral("director, main thread: rotate a group"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         const QUuid group = host->sessionPlan().groups().first().id;
         run.timeMainThread([&] { host->rotateGroup(group); }, [] { return true; });
     }},
    {QStringLiteral("director, main thread: a final on the board"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         run.timeMainThread([&] { host->publishAthleteScoreToBoard(run.meet.athleteIDs.first(), EventType::vault); },
                            [] { return true; });
     }},
}};

} // namespace

} // namespace corvexa::bench
