// The dashboard's meet-level flows in the running application: the resume
// offer, the meet button, the display window that follows the switch, the
// network alert, the session confirmation's actions and the athlete editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "AppTestSupport.h"
#include "link/ConnectivityMonitor.h"
#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"
#include "model/Texts.h"
#include "ui/ElidedText.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

MeetSnapshot snapshotOf(MeetPhase phase)
{
    MeetSnapshot snapshot;
    snapshot.meet = testMeet(phase);
    snapshot.currentState.phase = phase;
    Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"), {EventType::beam});
    ana.bibNumber = 7;
    snapshot.athletes = {ana};
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = ana.id;
    log.judgeID = QUuid::createUuid();
    log.judgeName = QStringLiteral("Judge 1");
    log.deviceID = QStringLiteral("J1");
    log.apparatus = EventType::beam;
    log.value = 9.1;
    log.submittedAt = 760000000;
    snapshot.scoreLogs = {log};
    snapshot.savedAt = 760000010;
    return snapshot;
}

// The top-level widget titled "Corvexa Display" that is on screen, if any.
QWidget* displayWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Corvexa Display"))
            return w;
    return nullptr;
}

// The offer while the whole file is still being checked.
const QString kCheckingOffer = QStringLiteral(
    "Corvexa detected an unfinished meet. Its file is still being checked; Resume takes effect once the check is done.");

// Lets the queued work of the last action run.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The snapshots kept aside as unreadable: names and bytes.
QStringList keptAsideNames()
{
    const QFileInfo snapshot(MeetSnapshotManager().snapshotURL());
    return snapshot.absoluteDir().entryList({snapshot.completeBaseName() + QStringLiteral("-unreadable-*.json")},
                                            QDir::Files, QDir::Name);
}

QList<QByteArray> keptAside()
{
    QList<QByteArray> files;
    const QDir folder = QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir();
    for (const QString& name : keptAsideNames()) {
        QFile f(folder.filePath(name));
        files.push_back(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of a meet whose resume was dropped, kept aside beside `path`.
QStringList notResumedNames(const QString& path)
{
    const QFileInfo file(path);
    return file.absoluteDir().entryList({file.completeBaseName() + QStringLiteral("-not-resumed-*")}, QDir::Files,
                                        QDir::Name);
}

// What earlier cases of this process kept aside.
void removeKeptAside()
{
    const QDir data = QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir();
    for (const QString& name :
         data.entryList({QStringLiteral("*-not-resumed-*"), QStringLiteral("*-unreadable-*")}, QDir::Files))
        QFile::remove(data.filePath(name));
}

} // namespace

class DashboardFlowTest : public AppTest {};

// The offer comes while the whole file is still being checked, and says so;
// once the check has ended it stands as the plain offer.
TEST_F(DashboardFlowTest, ResumeOfferRestoresTheLiveMeet)
{
    ASSERT_TRUE(MeetSnapshotManager().save(snapshotOf(MeetPhase::live)));
    HeldSnapshotReadings readings;
    QSignalSpy read(&host(), &HostController::recoverableSnapshotRead);
    bool released = false;
    dialogs_.answerAskWhen(
        [&] {
            if (!std::exchange(released, true))
                readings.release(); // the check ends while the offer is up
            return !read.isEmpty();
        },
        1); // Resume
    start();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 1; }));
    ASSERT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
    const auto offer = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).first();
    EXPECT_EQ(offer.title, QStringLiteral("Resume Last Meet?"));
    EXPECT_EQ(offer.text, kCheckingOffer);
    EXPECT_EQ(offer.laterTexts, QStringList{QStringLiteral("Corvexa detected an unfinished meet.")});
    EXPECT_EQ(offer.buttons, (QStringList{QStringLiteral("Discard"), QStringLiteral("Resume")}));
    EXPECT_EQ(host().roster().athletes().first().firstName, QStringLiteral("Ana"));
    EXPECT_EQ(host().scoreBook().logs().size(), 1);
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    EXPECT_FALSE(dashboard()->hasPendingSnapshot());
    EXPECT_FALSE(dashboard()->showResumeAlert());
    EXPECT_EQ(readings.started(), 1);
}

// A Resume pressed while the check still runs waits for it, with the window
// turning meanwhile, and resumes from what the check decoded: the file is
// decoded once, on a worker thread, never on the main thread.
TEST_F(DashboardFlowTest, AResumePressedWhileTheCheckRunsFollowsIt)
{
    ASSERT_TRUE(MeetSnapshotManager().save(snapshotOf(MeetPhase::live)));
    HeldSnapshotReadings readings;
    dialogs_.answerAsk(1); // Resume, at once
    start();
    ASSERT_TRUE(waitUntil([&] { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size() == 1; }));
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).first().text, kCheckingOffer);
    ASSERT_TRUE(waitUntil([&] { return readings.started() == 1; }));
    settle();
    EXPECT_TRUE(host().roster().athletes().isEmpty());
    EXPECT_FALSE(host().hasRecoveredFromCrashPrompt());
    EXPECT_TRUE(dashboard()->hasPendingSnapshot());
    // Shown again meanwhile, the dashboard makes no second offer.
    dashboard()->hide();
    dashboard()->show();
    settle();
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);

    readings.release();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 1; }));
    EXPECT_TRUE(host().hasRecoveredFromCrashPrompt());
    EXPECT_EQ(host().scoreBook().logs().size(), 1);
    EXPECT_FALSE(dashboard()->hasPendingSnapshot());
    ASSERT_EQ(readings.started(), 1);
    EXPECT_NE(readings.threads().first(), QThread::currentThread());
    EXPECT_FALSE(host().systemNotice().has_value());
}

// A Resume that waits for the check belongs to the meet it was offered
// for: a project opened, a new meet or a roster imported meanwhile drops
// it, and the check's end applies nothing over what the director loaded.
// The window says that a resume is under way for as long as it waits, and
// the dropped meet's files are kept aside whole, named in the notice.
TEST_F(DashboardFlowTest, AWaitingResumeIsDroppedByAnotherLoad)
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("roster.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("firstName,lastName,club,level,bibNumber\nBo,Kim,North,L4,1\n");
    }
    MeetDocument project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("Winter Cup");
    project.phase = MeetPhase::setup;
    project.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    project.athletes = {testAthlete(QStringLiteral("Cleo"), QStringLiteral("Park"))};
    struct Case {
        const char* what;
        std::function<void()> load;
        QString meetName;  // the meet the host holds afterwards
        QString firstName; // its roster's first athlete; empty: none
    };
    const QList<Case> cases{
        {"open a project", [&] { host().loadDocument(project); }, QStringLiteral("Winter Cup"), QStringLiteral("Cleo")},
        {"New Meet", [&] { action(QStringLiteral("action-new-meet"))->trigger(); }, QStringLiteral("New Meet"), QString()},
        {"import a roster", [&] { dashboard()->importAthletesCSV(csv); }, QString(), QStringLiteral("Bo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.reset();
        resetHostEnvironment();
        removeKeptAside();
        const MeetSnapshot crashed = snapshotOf(MeetPhase::live);
        ASSERT_TRUE(MeetSnapshotManager().save(crashed));
        {
            // A score the crashed run journaled after its last snapshot.
            JournalRecord record;
            record.meetID = crashed.meet.id;
            record.entry = crashed.scoreLogs.first();
            record.entry.id = QUuid::createUuid();
            record.entry.value = 9.4;
            ASSERT_EQ(MeetJournal().append(record), std::nullopt);
        }
        const QByteArray snapshotBytes = fileBytes(MeetSnapshotManager().snapshotURL());
        const QByteArray journalBytes = fileBytes(MeetJournal::journalURL());
        ASSERT_FALSE(journalBytes.isEmpty());
        CorvexaAppOptions options;
        options.link = loopbackHostOptions();
        options.dialogs = &dialogs_;
        options.displayAwake = &awake_;
        app_ = std::make_unique<CorvexaApp>(options);
        dialogs_.clear();
        HeldSnapshotReadings readings;
        dialogs_.answerAsk(1); // Resume, while the check runs
        start();
        ASSERT_TRUE(waitUntil([&] { return readings.started() == 1 && dialogs_.pendingAnswers() == 0; }));
        settle();
        ASSERT_TRUE(dashboard()->hasPendingSnapshot());
        // The window says a resume is under way, whatever meet it shows meanwhile.
        auto* waiting = dashboard()->findChild<QLabel*>(QStringLiteral("resume-waiting-badge"));
        ASSERT_NE(waiting, nullptr);
        EXPECT_TRUE(waiting->isVisible());
        EXPECT_EQ(fullText(waiting), localizedText(QStringLiteral("resume_waiting")));
        const QString meetName = c.meetName.isEmpty() ? host().meet().name : c.meetName;

        LogCapture log;
        c.load();
        settle();
        readings.release();
        ASSERT_TRUE(waitUntil([&] { return !dashboard()->hasPendingSnapshot(); }));
        settle();
        EXPECT_TRUE(log.contains(QStringLiteral("⏭️ Resume dropped: another meet was loaded since it was asked for")));
        EXPECT_FALSE(host().hasRecoveredFromCrashPrompt());
        EXPECT_EQ(host().meet().name, meetName);
        EXPECT_NE(host().meet().phase, MeetPhase::live);
        if (c.firstName.isEmpty()) {
            EXPECT_TRUE(host().roster().athletes().isEmpty());
        } else {
            ASSERT_EQ(host().roster().athletes().size(), 1);
            EXPECT_EQ(host().roster().athletes().first().firstName, c.firstName);
        }
        EXPECT_TRUE(host().scoreBook().logs().isEmpty());
        EXPECT_NE(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::WaitCursor);
        EXPECT_FALSE(waiting->isVisible());
        // Nothing of the dropped meet is lost: its snapshot and journal stand
        // aside as they were, and no new meet's file takes their place.
        const QDir data = QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir();
        const QStringList snapshotsAside = notResumedNames(MeetSnapshotManager().snapshotURL());
        const QStringList journalsAside = notResumedNames(MeetJournal::journalURL());
        ASSERT_EQ(snapshotsAside.size(), 1);
        ASSERT_EQ(journalsAside.size(), 1);
        EXPECT_EQ(fileBytes(data.filePath(snapshotsAside.first())), snapshotBytes);
        EXPECT_EQ(fileBytes(data.filePath(journalsAside.first())), journalBytes);
        EXPECT_FALSE(QFile::exists(MeetSnapshotManager().snapshotURL()));
        EXPECT_FALSE(QFile::exists(MeetJournal::journalURL()));
        EXPECT_TRUE(keptAsideNames().isEmpty()); // not taken for unreadable
        // Told, without the word that the resume failed, naming where the files are.
        ASSERT_TRUE(host().systemNotice().has_value());
        EXPECT_EQ(host().systemNotice()->message,
                  localizedText(QStringLiteral("resume_dropped_kept_aside"))
                      .arg(snapshotsAside.first(), QDir::toNativeSeparators(data.absolutePath()),
                           journalsAside.first()));
        EXPECT_TRUE(host().systemNotice()->message.contains(QStringLiteral("was not resumed")));
        // The files aside are never offered: a new start finds nothing to resume.
        EXPECT_NE(host().recoverableMeetPhase(), MeetPhase::live);
    }
    removeKeptAside();
}

// A meet ended but never saved as a project was kept for a crash: the start
// offers it, saying so, and Resume brings it back ended, with its scores,
// to be saved.
TEST_F(DashboardFlowTest, AnEndedMeetNeverSavedIsOfferedAndComesBackEnded)
{
    MeetSnapshot ended = snapshotOf(MeetPhase::completed);
    ended.broadcastState = BroadcastState{};
    ended.broadcastState->phase = MeetPhase::completed;
    ASSERT_TRUE(MeetSnapshotManager().save(ended));
    dialogs_.answerAsk(1); // Resume
    start();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 1; }));
    ASSERT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
    const auto offer = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).first();
    EXPECT_EQ(offer.title, QStringLiteral("Resume Last Meet?"));
    EXPECT_TRUE(offer.text.startsWith(QStringLiteral("Corvexa found a meet that ended but was never saved as a project.")))
        << offer.text.toStdString();
    EXPECT_EQ(host().meet().phase, MeetPhase::completed);
    EXPECT_EQ(host().scoreBook().logs().size(), 1);
    EXPECT_FALSE(host().activeMeetID().has_value());
    EXPECT_TRUE(host().savedProject().hasUnsavedChanges());
    EXPECT_FALSE(dashboard()->hasPendingSnapshot());
}

TEST_F(DashboardFlowTest, DiscardRemovesTheSnapshotAndStartsANewMeet)
{
    ASSERT_TRUE(MeetSnapshotManager().save(snapshotOf(MeetPhase::live)));
    dialogs_.answerAsk(0); // Discard
    start();
    ASSERT_TRUE(waitUntil([&] { return host().restoreBlockedForThisLaunch(); }));
    EXPECT_FALSE(QFile::exists(MeetSnapshotManager().snapshotURL()));
    EXPECT_EQ(host().meet().name, QStringLiteral("New Meet"));
    EXPECT_EQ(host().meet().program, GymnasticsProgram::wag);
    EXPECT_TRUE(host().roster().athletes().isEmpty());
}

// The dashboard looks for an unfinished meet each time it appears. While the
// host runs its own live meet there is none to offer: the snapshot on disk
// is the one this run wrote of it (a machine busy enough lets the first
// autosave come before the first look, too).
TEST_F(DashboardFlowTest, NoOfferOfTheLiveMeetThisRunIsHolding)
{
    start();
    host().setAthletes({testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))});
    host().startMeet();
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(MeetSnapshotManager().snapshotURL()); }));
    for (int appearance = 1; appearance <= 2; ++appearance) {
        dashboard()->hide();
        dashboard()->show();
        settle();
    }
    runEventLoopFor(50);
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    EXPECT_EQ(host().roster().athletes().size(), 1);
}

// A meet imported and set up but never started nor saved was kept for a
// crash: the start offers it, and Resume brings it back as it stood, in its
// setup, with its divisions.
TEST_F(DashboardFlowTest, AMeetInItsSetupNeverSavedIsOfferedAndComesBack)
{
    MeetSnapshot setup = snapshotOf(MeetPhase::setup);
    setup.scoreLogs.clear();
    AgeDivision senior;
    senior.id = QUuid::createUuid();
    senior.name = QStringLiteral("Level 4 Senior");
    senior.level = QStringLiteral("Level 4");
    senior.minAge = 11;
    setup.ageDivisions = QList<AgeDivision>{senior};
    ASSERT_TRUE(MeetSnapshotManager().save(setup));
    dialogs_.answerAsk(1); // Resume
    start();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 1; }));
    ASSERT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).first().title, QStringLiteral("Resume Last Meet?"));
    EXPECT_EQ(host().meet().id, setup.meet.id);
    EXPECT_EQ(host().meet().phase, MeetPhase::setup);
    EXPECT_EQ(host().ageDivisions(), *setup.ageDivisions);
    EXPECT_TRUE(host().savedProject().hasUnsavedChanges());
}

TEST_F(DashboardFlowTest, NoOfferForAnUnreadableSnapshot)
{
    start();
    settle();
    EXPECT_TRUE(dialogs_.requests().isEmpty());

    {
        QFile f(MeetSnapshotManager().snapshotURL());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"meet\": ");
    }
    LogCapture log;
    // The changed file is read once, however often the dashboard appears.
    for (int appearance = 1; appearance <= 2; ++appearance) {
        dashboard()->hide();
        dashboard()->show();
        ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("❌ Failed to load snapshot:")) == 1; }));
        settle();
    }
    EXPECT_EQ(log.count(QStringLiteral("❌ Failed to load snapshot:")), 1);
    // Changed again: read again.
    {
        QFile f(MeetSnapshotManager().snapshotURL());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[1, 2");
    }
    dashboard()->hide();
    dashboard()->show();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("❌ Failed to load snapshot:")) == 2; }));
    settle();
    EXPECT_EQ(log.count(QStringLiteral("❌ Failed to load snapshot:")), 2);
    EXPECT_TRUE(dialogs_.requests().isEmpty());
    // Each unreadable file was kept aside as it was, and the director told.
    EXPECT_FALSE(QFile::exists(MeetSnapshotManager().snapshotURL()));
    QList<QByteArray> aside = keptAside();
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (QList<QByteArray>{"[1, 2", "{\"meet\": "}));
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_TRUE(host().systemNotice()->message.startsWith(
        QStringLiteral("The unfinished meet could not be read. Its file is kept aside as corvexa_meet_snapshot-unreadable-")));
}

// The snapshot is read once per start: the host's first look, its check a
// moment later, the dashboard's offer, the restore test of the score intake
// and the resume all share what was read.
TEST_F(DashboardFlowTest, TheSnapshotIsReadOncePerStart)
{
    ASSERT_TRUE(Files::writeAtomically(MeetSnapshotManager().snapshotURL(), "{\"meet\": 12", Files::Privacy::OwnerOnly)
                == std::nullopt);
    LogCapture log;
    start();
    settle();
    host().checkRecoverableMeet();
    EXPECT_FALSE(host().isRestorePending());
    host().resumeFromSnapshot();
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Resume skipped: no snapshot")));
    EXPECT_EQ(log.count(QStringLiteral("❌ Failed to load snapshot:")), 1);
    EXPECT_TRUE(dialogs_.requests().isEmpty());
}

// A snapshot damaged after its meet reads by its head and is offered while
// the whole of it is checked; once the check finds it damaged it is never
// resumed: the offer is withdrawn, or a Resume pressed meanwhile comes to
// nothing. It is kept aside with its journal, and the notice names the
// folder and both files.
class DamagedSnapshotOfferTest : public DashboardFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DamagedSnapshotOfferTest, IsNeverResumedAndIsKeptAsideWithItsJournal)
{
    const bool resumePressed = GetParam();
    const QDir data = QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir();
    for (const QString& name : data.entryList({QStringLiteral("*-unreadable-*")}, QDir::Files))
        QFile::remove(data.filePath(name)); // what earlier tests of this process kept aside
    const QByteArray whole = encodeText(snapshotOf(MeetPhase::live));
    ASSERT_TRUE(Files::writeAtomically(MeetSnapshotManager().snapshotURL(), whole.left(whole.size() - 20),
                                       Files::Privacy::OwnerOnly)
                == std::nullopt);
    ASSERT_TRUE(Files::writeAtomically(MeetJournal::journalURL(), QByteArray(), Files::Privacy::OwnerOnly) == std::nullopt);
    HeldSnapshotReadings readings;
    LogCapture log;
    // Lives as long as the test: the held question's check reads it later.
    bool released = false;
    if (resumePressed) {
        dialogs_.answerAsk(1);
    } else {
        // Held open until withdrawn: the check ends while the offer is up.
        dialogs_.answerAskWhen(
            [&] {
                if (!std::exchange(released, true))
                    readings.release();
                return false;
            },
            1);
    }
    start();
    ASSERT_TRUE(waitUntil([&] { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size() == 1; }));
    if (resumePressed)
        readings.release();
    ASSERT_TRUE(waitUntil([&] { return host().systemNotice().has_value() && !dashboard()->hasPendingSnapshot(); }));
    settle();
    const auto offers = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers.first().text, kCheckingOffer);
    EXPECT_EQ(offers.first().withdrawn, !resumePressed);
    EXPECT_FALSE(dashboard()->showResumeAlert());
    ASSERT_EQ(keptAside().size(), 1);
    EXPECT_EQ(keptAside().first(), whole.left(whole.size() - 20));
    const QFileInfo journal(MeetJournal::journalURL());
    const QDir folder = journal.absoluteDir();
    const QStringList journalsAside =
        folder.entryList({journal.completeBaseName() + QStringLiteral("-unreadable-*")}, QDir::Files);
    ASSERT_EQ(journalsAside.size(), 1);
    EXPECT_FALSE(journal.exists());
    EXPECT_EQ(host().systemNotice()->message,
              QStringLiteral("The unfinished meet could not be read. Its file is kept aside as %1 in %2, with its score "
                             "journal beside it as %3.")
                  .arg(keptAsideNames().first(), QDir::toNativeSeparators(folder.absolutePath()), journalsAside.first()));
    EXPECT_EQ(host().systemNoticeKind(), NoticeKind::error);
    EXPECT_EQ(log.count(QStringLiteral("❌ Failed to load snapshot:")), 1);
    EXPECT_TRUE(host().roster().athletes().isEmpty());
    EXPECT_FALSE(host().hasRecoveredFromCrashPrompt());
    EXPECT_EQ(host().meet().phase, MeetPhase::setup);
    EXPECT_FALSE(QFile::exists(MeetSnapshotManager().snapshotURL()));
    ASSERT_EQ(readings.started(), 1);
    EXPECT_NE(readings.threads().first(), QThread::currentThread());
}

INSTANTIATE_TEST_SUITE_P(DashboardFlowTest, DamagedSnapshotOfferTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("ResumePressedDuringTheCheck")
                                                : std::string("OfferHeldOpen");
                         });

TEST_F(DashboardFlowTest, TheMeetButtonStartsAndEndsAfterConfirming)
{
    start();
    auto* meetButton = dashboard()->findChild<QPushButton*>(QStringLiteral("meet-button"));
    struct Case {
        MeetPhase before;
        int answer;
        QString title;
        QString button;
        MeetPhase after;
    };
    for (const Case& c : {Case{MeetPhase::setup, 0, QStringLiteral("Start Meet?"), QStringLiteral("Start"), MeetPhase::setup},
                          Case{MeetPhase::setup, 1, QStringLiteral("Start Meet?"), QStringLiteral("Start"), MeetPhase::live},
                          Case{MeetPhase::live, 1, QStringLiteral("End Meet?"), QStringLiteral("End"), MeetPhase::completed}}) {
        SCOPED_TRACE(c.title.toStdString());
        ASSERT_EQ(host().meet().phase, c.before);
        ASSERT_TRUE(waitUntil([&] { return meetButton->isEnabled(); }));
        const auto asked = dialogs_.requests().size();
        dialogs_.answerAsk(c.answer);
        QTest::mouseClick(meetButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialogs_.requests().size() == asked + 1; }));
        EXPECT_EQ(dialogs_.requests().constLast().title, c.title);
        EXPECT_EQ(dialogs_.requests().constLast().buttons.value(1), c.button);
        EXPECT_EQ(host().meet().phase, c.after);
        EXPECT_FALSE(dashboard()->showConfirm());
    }
    // Completed: the button is disabled and a confirmation does nothing.
    ASSERT_TRUE(waitUntil([&] { return !meetButton->isEnabled(); }));
    dialogs_.answerAsk(1);
    dashboard()->setShowConfirm(true);
    ASSERT_TRUE(waitUntil([&] { return !dashboard()->showConfirm(); }));
    EXPECT_EQ(dialogs_.requests().constLast().title, QStringLiteral("End Meet?"));
    EXPECT_EQ(host().meet().phase, MeetPhase::completed);
}

// Sessions confirmed and none deployed, the groups emptied into them: with
// two, START MEET is refused and says to deploy one first; with one, its
// question names it and START MEET deploys it, so its groups reach the
// judges. The question also names the events short of a second judge device.
TEST_F(DashboardFlowTest, StartMeetDeploysTheOneConfirmedSessionOrSaysToDeployOne)
{
    start();
    Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    Athlete bo = testAthlete(QStringLiteral("Bo"), QStringLiteral("Kim"));
    host().setAthletes({ana, bo});
    const auto confirm = [&](const QString& name, const Athlete& athlete) {
        host().addGroup();
        const QUuid group = host().sessionPlan().groups().constLast().id;
        host().moveAthleteToGroup(athlete.id, group);
        host().setGroupEvent(group, EventType::vault);
        host().createSession(name, std::nullopt);
        ASSERT_TRUE(host().sessionPlan().groups().isEmpty());
    };
    confirm(QStringLiteral("Morning"), ana);
    confirm(QStringLiteral("Evening"), bo);
    auto* meetButton = dashboard()->findChild<QPushButton*>(QStringLiteral("meet-button"));
    ASSERT_TRUE(waitUntil([&] { return meetButton->isEnabled(); }));

    QTest::mouseClick(meetButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host().systemNotice().has_value(); }));
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());
    EXPECT_EQ(host().meet().phase, MeetPhase::setup);
    EXPECT_EQ(host().systemNotice()->message,
              QStringLiteral("No session is deployed, and the groups hold no athlete: the judges would get empty "
                             "lists. Deploy one of “Morning”, “Evening” under Edit > Session Flow, then start the "
                             "meet."));

    host().deleteSession(host().sessionPlan().sessions().at(1).id);
    dialogs_.answerAsk(1);
    QTest::mouseClick(meetButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size() == 1; }));
    const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).first();
    EXPECT_EQ(asked.title, QStringLiteral("Start Meet?"));
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Deploy and Start")}));
    EXPECT_EQ(asked.text,
              QStringLiteral("Fewer than two judge devices on Vault (none), Bars (none), Beam (none) and Floor (none): "
                             "every final waits for a second judge's score, so none is made there until a second "
                             "device judges the event.\n\n“Morning” is confirmed but not deployed. START MEET deploys "
                             "it, and judges start scoring its groups “Group 1”. Deploy it and start the meet now?"));
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    EXPECT_EQ(host().sessionPlan().activeID(), host().sessionPlan().sessions().at(0).id);
    const QList<Athlete> onVault = host().releasedAthletes(EventType::vault);
    ASSERT_EQ(onVault.size(), 1);
    EXPECT_EQ(onVault.first().id, ana.id);
    // The refusal went with its cause.
    EXPECT_FALSE(host().systemNotice().has_value() && host().systemNotice()->message.startsWith(QStringLiteral("No session")));
}

// "Some athletes are missing USAG ID." refuses START MEET; it goes once its
// cause is gone (the roster or the federation mended) or the start succeeds,
// and never takes a newer notice with it.
TEST_F(DashboardFlowTest, TheMissingIDRefusalGoesWithItsCause)
{
    start();
    auto* meetButton = dashboard()->findChild<QPushButton*>(QStringLiteral("meet-button"));
    Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    Athlete bo = testAthlete(QStringLiteral("Bo"), QStringLiteral("Ek"));
    const auto pressStart = [&](int answer) {
        ASSERT_TRUE(waitUntil([&] { return meetButton->isEnabled(); }));
        dialogs_.answerAsk(answer);
        QTest::mouseClick(meetButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !dashboard()->showConfirm(); }));
    };
    const QString refusal = QStringLiteral("Some athletes are missing USAG ID.");
    const auto shown = [&] { return host().systemNotice() ? host().systemNotice()->message : QString(); };
    const struct {
        const char* what;
        std::function<void()> after; // what happens after the refusal
        QString noticeThen;
    } cases[] = {
        {"a change that mends nothing", [&] { host().setAthletes({ana, bo}); }, refusal},
        {"the roster mended", [&] {
             bo.federationID = QStringLiteral("USAG-2");
             host().setAthletes({ana, bo});
         }, QString()},
        {"the federation taken off", [&] {
             Meet meet = host().meet();
             meet.federation.reset();
             host().setMeet(meet);
         }, QString()},
        {"a newer notice, then the roster mended", [&] {
             host().postSystemNotice(QStringLiteral("Project Saved"));
             bo.federationID = QStringLiteral("USAG-2");
             host().setAthletes({ana, bo});
         }, QStringLiteral("Project Saved")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Meet meet = host().meet();
        meet.federation = FederationType::usag;
        host().setMeet(meet);
        ana.federationID = QStringLiteral("USAG-1");
        bo.federationID.reset();
        host().setAthletes({ana, bo});
        pressStart(1);
        ASSERT_EQ(shown(), refusal);
        EXPECT_EQ(host().systemNoticeKind(), NoticeKind::error);
        EXPECT_EQ(host().meet().phase, MeetPhase::setup);
        c.after();
        EXPECT_EQ(shown(), c.noticeThen);
    }
    // Refused, then started once Bo has his ID: live, and the refusal gone.
    bo.federationID.reset();
    host().setAthletes({ana, bo});
    Meet meet = host().meet();
    meet.federation = FederationType::usag;
    host().setMeet(meet);
    pressStart(1);
    ASSERT_EQ(shown(), refusal);
    bo.federationID = QStringLiteral("USAG-2");
    host().setAthletes({ana, bo});
    pressStart(1);
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    EXPECT_EQ(shown(), QString());
}

TEST_F(DashboardFlowTest, TheDisplayWindowFollowsTheSwitch)
{
    start();
    ASSERT_EQ(displayWindow(), nullptr);
    host().setIsBroadcastingResults(true);
    ASSERT_TRUE(waitUntil([] { return displayWindow() != nullptr; }));
    QPointer<QWidget> first = displayWindow();

    // Closed by hand: the switch goes off one turn later.
    first->close();
    ASSERT_TRUE(waitUntil([&] { return !host().isBroadcastingResults(); }));
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    // On again: a fresh window; off closes it.
    action(QStringLiteral("action-open-scoreboard"))->trigger();
    ASSERT_TRUE(waitUntil([] { return displayWindow() != nullptr; }));
    QPointer<QWidget> second = displayWindow();
    host().setIsBroadcastingResults(false);
    ASSERT_TRUE(waitUntil([] { return displayWindow() == nullptr; }));
    EXPECT_FALSE(host().isBroadcastingResults());
}

TEST_F(DashboardFlowTest, LosingTheNetworkRaisesAndLowersTheAlert)
{
    start();
    ConnectivityMonitor* monitor = dashboard()->connectivity();
    ASSERT_NE(monitor, nullptr);
    monitor->applyPath(NetworkPath{true, false}); // no change: nothing
    EXPECT_FALSE(dashboard()->showNoInternetAlert());
    monitor->applyPath(NetworkPath{false, false});
    EXPECT_TRUE(dashboard()->showNoInternetAlert());
    ASSERT_NE(dashboard()->noInternetAlertWindow(), nullptr);
    EXPECT_TRUE(dashboard()->noInternetAlertWindow()->isVisible());
    monitor->applyPath(NetworkPath{false, false}); // the next poll says the same: still one alert
    monitor->applyPath(NetworkPath{true, false});
    EXPECT_FALSE(dashboard()->showNoInternetAlert());
    EXPECT_EQ(dashboard()->noInternetAlertWindow(), nullptr);
}

TEST_F(DashboardFlowTest, TheSheetsOpenAndCloseWithTheirState)
{
    start();
    HostDashboardView* d = dashboard();
    d->showSheet(DashboardSheetKind::results);
    ASSERT_TRUE(waitUntil([&] { return d->itemSheetWindow() && d->itemSheetWindow()->isVisible(); }));
    EXPECT_EQ(d->itemSheetWindow()->objectName(), QStringLiteral("sheet-results"));
    EXPECT_GE(d->itemSheetWindow()->minimumWidth(), 900);
    // Dismissed by the director: the state follows.
    d->itemSheetWindow()->reject();
    EXPECT_FALSE(d->activeSheet().has_value());

    d->showSheet(DashboardSheetKind::awards);
    ASSERT_TRUE(waitUntil([&] { return d->itemSheetWindow() != nullptr; }));
    EXPECT_EQ(d->itemSheetWindow()->objectName(), QStringLiteral("sheet-awards"));
    d->setActiveSheet(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return d->itemSheetWindow() == nullptr; }));

    d->setShowSettings(true);
    ASSERT_TRUE(waitUntil([&] { return d->settingsSheetWindow() != nullptr; }));
    QTest::mouseClick(d->settingsSheetWindow()->findChild<QPushButton*>(QStringLiteral("settings-done")), Qt::LeftButton);
    EXPECT_FALSE(d->showSettings());
    ASSERT_TRUE(waitUntil([&] { return d->settingsSheetWindow() == nullptr; }));
}

TEST_F(DashboardFlowTest, ARefusedAthleteSaveIsShownAndTheEditorStays)
{
    start();
    Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    ana.bibNumber = 7;
    Athlete bo = testAthlete(QStringLiteral("Bo"), QStringLiteral("Kim"));
    bo.bibNumber = 8;
    host().setAthletes({ana, bo});
    HostDashboardView* d = dashboard();
    d->setEditingAthlete(bo);
    ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() != nullptr; }));

    Athlete clash = bo;
    clash.bibNumber = 7;
    d->saveEditedAthlete(clash);
    EXPECT_TRUE(d->editingAthlete().has_value());
    ASSERT_TRUE(d->errorMessage().has_value());
    const auto shown = dialogs_.requestsOf(ScriptedDialogs::Kind::inform);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, *d->errorMessage());
    EXPECT_NE(d->editorSheetWindow(), nullptr);

    Athlete renamed = bo;
    renamed.firstName = QStringLiteral("Bob");
    d->saveEditedAthlete(renamed);
    EXPECT_FALSE(d->editingAthlete().has_value());
    EXPECT_EQ(host().roster().athletes().at(1).firstName, QStringLiteral("Bob"));
    ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() == nullptr; }));
}
