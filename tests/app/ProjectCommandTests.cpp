/*
 * Triggers the New Meet, Save Project and CSV export actions in the running application and checks
 * the resulting files, notices and questions. The fixture works in the document store's own
 * folder, which it clears before the application starts and again after the test. Dialogs are
 * scripted, so an answer has to be queued before the action that asks is triggered. Saving
 * finishes on a worker, so tests go through a helper that triggers the action and waits, except
 * where the state during the save is itself under test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <QTemporaryDir>

#include "../model/MeetTestData.h"
#include "AppTestSupport.h"
#include "app/AppCommands.h"
#include "model/MeetDocumentStore.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "ui/CommandNotifications.h"

using namespace corvexa;
using namespace corvexa::testing;
using corvexa::testdata::FileSizeLimit;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike; a test that compares before and after needs a file known to have content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProjectCommandTest : public AppTest {
protected:
    // The folder is cleared before start(), so the application comes up without projects left by
    // an earlier run and the file lists in the tests hold only what the test saved.
    void SetUp() override
    {
        AppTest::SetUp();
        folder_ = MeetDocumentStore::shared().documentsFolder();
        QDir(folder_).removeRecursively();
        folder_ = MeetDocumentStore::shared().documentsFolder();
        start();
    }
    void TearDown() override
    {
        // Reset here rather than in the test that fixes the clock, because a failed ASSERT leaves
        // the test body early and the fixed time would leak into later tests.
        Clock::setNowForTesting({});
        QDir(folder_).removeRecursively();
        AppTest::TearDown();
    }
    // Changes a copy and hands it back through setMeet, so the host sees the new name as an
    // ordinary edit of the meet.
    void rename(const QString& name)
    {
        Meet meet = host().meet();
        meet.name = name;
        host().setMeet(meet);
    }
    // Hidden entries and directories are listed too, so a leftover temporary file or a stray
    // subfolder makes the exact comparisons in the tests fail.
    QStringList savedFiles() const
    {
        return QDir(folder_).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Saves and waits until the project is written (on the worker) or refused.
    void save()
    {
        action(QStringLiteral("action-save-project"))->trigger();
        // A refused save never sets the flag, so the wait ends at once. The ASSERT leaves only
        // this helper on a timeout; the calling test goes on with its own checks.
        ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
    }
    // An empty string stands for no notice, which lets tests compare the text without checking the
    // optional first.
    QString notice() const { return app_->host().systemNotice() ? app_->host().systemNotice()->message : QString(); }

    QString folder_;
};

} // namespace

TEST_F(ProjectCommandTest, NewMeet)
{
    // Live: the meet stays.
    Meet live = host().meet();
    // The phase alone blocks the command here: no answer is queued, and the refusal shows up as a
    // notice instead of a question.
    live.phase = MeetPhase::live;
    live.name = QStringLiteral("Spring Open");
    host().setMeet(live);
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_EQ(notice(), QStringLiteral("End meet first"));
    EXPECT_EQ(host().meet().name, QStringLiteral("Spring Open"));

    // With athletes: asked first; Cancel keeps everything.
    Meet setup = host().meet();
    // Moves the meet out of the live phase, so the refusal above no longer applies and the roster
    // becomes the reason to ask.
    setup.phase = MeetPhase::completed;
    host().setMeet(setup);
    host().setAthletes({testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))});
    // The answer is the index of the button: 0 cancels, 1 goes ahead.
    dialogs_.answerAsk(0);
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_EQ(host().roster().athletes().size(), 1);
    EXPECT_EQ(host().meet().name, QStringLiteral("Spring Open"));

    dialogs_.answerAsk(1);
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_TRUE(host().roster().athletes().isEmpty());
    EXPECT_EQ(host().meet().name, QStringLiteral("New Meet"));
    EXPECT_EQ(host().meet().phase, MeetPhase::setup);
    // A new meet starts from the defaults, including the program, and not from the settings of the
    // meet it replaces.
    EXPECT_EQ(host().meet().program, GymnasticsProgram::wag);

    // Nothing to lose: no question.
    const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size();
    // The meet is now empty. The recorder still holds the earlier questions, so the count is
    // compared with the one taken just before instead of with zero.
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), asked);
    EXPECT_EQ(action(QStringLiteral("action-new-meet"))->shortcut(), QKeySequence(QKeySequence::New));
}


// A reopened completed meet whose running session went with its scores:
// saving would replace the project's official results with none, so it asks
// first, Cancel the default; a save that keeps scores asks nothing.
TEST_F(ProjectCommandTest, ASaveThatWouldDropTheSavedScoresAsksFirst)
{
    const Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    rename(QStringLiteral("Spring Open"));
    const QUuid session = startSessionWith(ana);
    // Two logs with their own log and judge IDs for the same athlete and apparatus, so they count
    // as two scores; the question further down quotes that 2.
    for (int judge = 0; judge < 2; ++judge) {
        ScoreLog log;
        log.id = QUuid::createUuid();
        log.athleteID = ana.id;
        log.judgeID = QUuid::createUuid();
        log.apparatus = EventType::vault;
        log.value = 9.3;
        ASSERT_EQ(host().storeScore(log), ScoreOutcome::stored);
    }
    // The phase changes only after the scores are stored, while the session is still running.
    Meet completed = host().meet();
    completed.phase = MeetPhase::completed;
    host().setMeet(completed);
    save();
    const QString path = MeetDocumentStore::shared().projectPath(QStringLiteral("Spring Open"));
    ASSERT_EQ(MeetDocumentStore::shared().load(path)->confirmedScores.size(), 2);
    // Reopened, as from File > Projects.
    host().loadDocument(*MeetDocumentStore::shared().load(path));
    // Neither the first save nor the reload may ask. This also makes sure that the questions read
    // below come from the saves after the deletion.
    ASSERT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());

    host().deleteSession(session);
    // Confirms the precondition of the test: the meet in memory has no scores left while the file
    // still holds two.
    ASSERT_TRUE(host().scoreBook().logs().isEmpty());
    const QByteArray before = readFile(path);
    // 0 is the Cancel button; -1 matches no button and must be treated the same way, leaving the
    // file untouched.
    for (int answer : {0, -1}) {
        dialogs_.answerAsk(answer);
        save();
        const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last().title, QStringLiteral("Replace the saved results of “Spring Open”?"));
        EXPECT_EQ(asked.last().text, QStringLiteral("The saved project holds 2 scores; the meet as it stands holds none. "
                                                    "Saving replaces them, and they are lost."));
        EXPECT_EQ(asked.last().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Replace")}));
        EXPECT_EQ(asked.last().defaultButton, 0);
        // Compares the bytes, so even a rewrite with equivalent content but different encoding
        // would be noticed.
        EXPECT_EQ(readFile(path), before);
    }
    dialogs_.answerAsk(1);
    save();
    // With Replace chosen the empty score list does reach the file, so the saved project and the
    // meet agree again.
    EXPECT_TRUE(MeetDocumentStore::shared().load(path)->confirmedScores.isEmpty());
    // Nothing left to lose: the next save asks nothing.
    const auto askedSoFar = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size();
    save();
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), askedSoFar);
}

TEST_F(ProjectCommandTest, SaveProjectWritesTheDocumentThenTellsEveryone)
{
    rename(QStringLiteral("Spring Open 2025"));
    host().setAthletes({testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))});
    EXPECT_EQ(action(QStringLiteral("action-save-project"))->shortcut(), QKeySequence(QKeySequence::Save));

    // The notice that the save is under way; once written "projectSaved",
    // then the active document, then the notice of the outcome.
    QStringList order;
    // The observers are attached after the rename and the roster change, so the list records only
    // what the save itself sends out.
    NotificationCenter::instance().observe(CommandNotification::projectSaved, &host(),
                                           [&](const Notification&) { order << QStringLiteral("projectSaved"); });
    QObject::connect(&host(), &HostController::activeDocumentIDChanged, &host(), [&] { order << QStringLiteral("document"); });
    QObject::connect(&host(), &HostController::systemNoticeChanged, &host(), [&] { order << QStringLiteral("notice"); });
    save();
    EXPECT_EQ(order, (QStringList{QStringLiteral("notice"), QStringLiteral("projectSaved"), QStringLiteral("document"),
                                  QStringLiteral("notice")}));
    // The space in the meet name becomes an underscore in the file name, and no other file is left
    // beside it.
    EXPECT_EQ(savedFiles(), QStringList{QStringLiteral("Spring_Open_2025.cvx")});
    const auto saved = MeetDocumentStore::shared().load(QDir(folder_).filePath(QStringLiteral("Spring_Open_2025.cvx")));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->id, host().meet().id);
    EXPECT_EQ(saved->name, QStringLiteral("Spring Open 2025"));
    EXPECT_EQ(saved->athletes.size(), 1);
    // The active document takes the meet's own ID, the same one that is written to the file and
    // listed on the dashboard.
    EXPECT_EQ(host().activeDocumentID(), host().meet().id);
    EXPECT_EQ(notice(), QStringLiteral("Project Saved"));
    // The dashboard lists it at once.
    ASSERT_EQ(dashboard()->projects().size(), 1);
    EXPECT_EQ(dashboard()->projects().first().id, host().meet().id);

    // Saved again: the same meet's file is replaced without a question.
    save();
    EXPECT_EQ(savedFiles(), QStringList{QStringLiteral("Spring_Open_2025.cvx")});
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());
}

// The project is encoded and written on the worker from the meet as it
// stood when Save was chosen: what the director changes meanwhile is not in
// that file and stays unsaved until the next save.
TEST_F(ProjectCommandTest, ChangesMadeWhileASaveIsWrittenStayUnsaved)
{
    rename(QStringLiteral("Spring Open"));
    const Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    const Athlete bo = testAthlete(QStringLiteral("Bo"), QStringLiteral("Ek"));
    host().setAthletes({ana});
    QAction* command = action(QStringLiteral("action-save-project"));
    // Triggered directly because save() would wait for the end, and the state in between is what
    // this test looks at. The flag, the disabled action and its text must all be in place when
    // trigger() returns.
    command->trigger();
    EXPECT_TRUE(host().isSavingProject());
    EXPECT_FALSE(command->isEnabled());
    EXPECT_EQ(command->text(), QStringLiteral("Saving Project…"));
    // The second athlete arrives while the save is still pending, so the file must end up with one
    // athlete and the host with two.
    host().setAthletes({ana, bo});
    ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(command->text(), QStringLiteral("Save Project"));
    EXPECT_EQ(notice(), QStringLiteral("Project Saved"));
    const QString path = QDir(folder_).filePath(QStringLiteral("Spring_Open.cvx"));
    EXPECT_EQ(MeetDocumentStore::shared().load(path)->athletes.size(), 1);
    // Finishing the save must not mark the meet as clean: the comparison is with what was written,
    // not with the roster at the time the write ended.
    EXPECT_TRUE(host().savedProject().hasUnsavedChanges());

    save();
    EXPECT_EQ(MeetDocumentStore::shared().load(path)->athletes.size(), 2);
    EXPECT_FALSE(host().savedProject().hasUnsavedChanges());
}

TEST_F(ProjectCommandTest, SaveProjectNeedsANameAndStaysInTheFolder)
{
    // The default name counts as no name, also with spaces around it, and so does a name of spaces
    // only.
    for (const QString& name : {QStringLiteral("New Meet"), QStringLiteral("  New Meet  "), QStringLiteral("   ")}) {
        rename(name);
        // Clears the notice of the previous round, so that each name has to produce the message
        // itself.
        host().setSystemNotice(std::nullopt);
        save();
        EXPECT_TRUE(savedFiles().isEmpty()) << name.toStdString();
        EXPECT_EQ(notice(), localizedText(QStringLiteral("rename_meet_before_saving")));
    }
    // Each slash and the space turn into an underscore while the dots stay, so the name cannot
    // climb out of the folder: "../../U10/U12 Open" gives ".._.._U10_U12_Open.cvx".
    rename(QStringLiteral("../../U10/U12 Open"));
    save();
    EXPECT_EQ(savedFiles(), QStringList{QStringLiteral(".._.._U10_U12_Open.cvx")});
}

TEST_F(ProjectCommandTest, ASavedMeetOfTheSameNameIsNotReplacedWithoutAsking)
{
    MeetDocument other;
    // A different ID under the same name leads to the same path, which is the conflict the save
    // has to detect.
    other.id = QUuid::createUuid();
    other.name = QStringLiteral("Spring Open");
    const QString path = MeetDocumentStore::shared().projectPath(other.name);
    // The store returns an error if there is one, so an empty result means that the file was
    // written.
    ASSERT_FALSE(MeetDocumentStore::shared().save(other, path).has_value());
    const QByteArray before = readFile(path);

    rename(QStringLiteral("Spring Open"));
    dialogs_.answerAsk(0); // Cancel
    save();
    ASSERT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
    EXPECT_TRUE(dialogs_.requests().constLast().title.contains(QStringLiteral("Spring Open")));
    EXPECT_EQ(readFile(path), before);
    EXPECT_NE(notice(), QStringLiteral("Project Saved"));
    // A cancelled save leaves the meet without an active document, as if Save had not been chosen.
    EXPECT_FALSE(host().activeDocumentID().has_value());

    // A file that is not a meet document at all asks too; Replace writes.
    {
        // Overwrites the file with text that cannot be parsed, so there is no ID to compare and
        // the save cannot take it for its own.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not json");
    }
    dialogs_.answerAsk(1);
    save();
    // The count includes the cancelled question above: one for the foreign meet and one for the
    // unreadable file.
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 2);
    const auto saved = MeetDocumentStore::shared().load(path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->id, host().meet().id);
}

TEST_F(ProjectCommandTest, AFailedSaveKeepsThePreviousFileAndSaysSo)
{
    rename(QStringLiteral("Spring Open"));
    // This save succeeds and provides the file that the failing one must leave intact.
    save();
    const QString path = QDir(folder_).filePath(QStringLiteral("Spring_Open.cvx"));
    const QByteArray before = readFile(path);
    ASSERT_FALSE(before.isEmpty());

    QList<Athlete> roster;
    // Forty athletes make the new document far more than 100 bytes longer than the first, so the
    // write is sure to hit the limit below.
    for (int i = 0; i < 40; ++i)
        roster << testAthlete(QStringLiteral("Ana%1").arg(i), QStringLiteral("Lee"));
    host().setAthletes(roster);
    // The spy, the recorder and the log capture start after the successful save, so they see only
    // the failing one.
    QSignalSpy saved(&host(), &HostController::activeDocumentIDChanged);
    NotificationRecorder recorder({CommandNotification::projectSaved});
    LogCapture log;
    {
        // If the first file has 1000 bytes, writing stops at 1100. The save has to be waited for
        // inside this block, since the worker writes under the limit only while the object lives;
        // leaving the block lifts it for the checks that follow.
        FileSizeLimit limit(rlim_t(before.size() + 100)); // the disk fills up part-way
        ASSERT_TRUE(limit.ok());
        save();
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(log.count(QStringLiteral("❌ Save failed: ")), 1);
    EXPECT_TRUE(notice().startsWith(QStringLiteral("Save Failed: ")));
    // Neither the notification nor a change of the active document may follow a failure, so
    // listeners never hear of a save that did not happen.
    EXPECT_TRUE(recorder.posted.isEmpty());
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(ProjectCommandTest, ExportsSuggestTheDateAndWriteTheHostsText)
{
    // Fixes the date that goes into the suggested file names: 5 March 2025 becomes 2025-03-05,
    // with zeros filled in.
    Clock::setNowForTesting([] { return QDateTime(QDate(2025, 3, 5), QTime(12, 0)); });
    host().setAthletes({testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))});
    QTemporaryDir out;
    struct Case {
        QString action;
        QString suggested;
        QString text;
    };
    // The expected texts are taken from the host when the list is built, before either export
    // runs.
    for (const Case& c : {Case{QStringLiteral("action-export-athletes"), QStringLiteral("corvexa-athletes-2025-03-05.csv"),
                               host().makeAthletesCSV()},
                          Case{QStringLiteral("action-export-score-audit"),
                               QStringLiteral("corvexa-score-audit-2025-03-05.csv"), host().makeScoreAuditCSV()}}) {
        SCOPED_TRACE(c.action.toStdString());
        const QString path = out.filePath(c.suggested);
        // The scripted dialog returns this path, while the name the command proposed is checked
        // separately from the recorded request.
        dialogs_.answerSaveFile(path);
        action(c.action)->trigger();
        EXPECT_EQ(dialogs_.requests().constLast().suggestedName, c.suggested);
        // The file must hold exactly the UTF-8 bytes of the host's text, with nothing added or
        // converted.
        EXPECT_EQ(readFile(path), c.text.toUtf8());
    }

    // An unwritable place: the console line and the notice.
    const QString plain = out.filePath(QStringLiteral("plain"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    LogCapture log;
    dialogs_.answerSaveFile(plain + QStringLiteral("/x.csv"));
    action(QStringLiteral("action-export-athletes"))->trigger();
    EXPECT_EQ(log.count(QStringLiteral("❌ CSV export failed: ")), 1);
    EXPECT_TRUE(notice().startsWith(QStringLiteral("Export failed: ")));
}
