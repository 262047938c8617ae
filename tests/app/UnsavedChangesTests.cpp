// Closing the main window, or quitting, outside a live meet, and every
// action that replaces the meet: a meet that holds changes no saved project
// has is never dropped without a question, and nothing is asked when there
// is nothing to lose.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>
#include <utility>

#include "AppTestSupport.h"
#include "app/ProjectPicker.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class UnsavedChangesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        clearDocuments();
    }
    void TearDown() override
    {
        clearDocuments();
        AppTest::TearDown();
    }
    static void clearDocuments() { QDir(MeetDocumentStore::shared().documentsFolder()).removeRecursively(); }

    // A new run of the application, without saved projects.
    void restart()
    {
        clearDocuments();
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The last case's ended meet, kept for a crash while no project
        // held it, is not this case's: the next start would offer it.
        MeetSnapshotManager().clear();
        QFile::remove(MeetJournal::journalURL());
        relaunch();
        start();
    }
    // Closes the window, by its close button or by Quit (Ctrl+Q); true when it went.
    bool close(bool byQuit)
    {
        HostMainWindow* main = mainWindow();
        QSignalSpy closed(main, &HostMainWindow::closed);
        if (byQuit)
            action(QStringLiteral("action-quit"))->trigger();
        else
            main->close();
        // A save chosen on the way is written on the worker; the window closes once it is.
        EXPECT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
        EXPECT_EQ(closed.count() == 1, !main->isVisible());
        return closed.count() == 1;
    }
    void rename(const QString& name)
    {
        Meet meet = host().meet();
        meet.name = name;
        host().setMeet(meet);
    }
    void addToSpringOpen()
    {
        rename(QStringLiteral("Spring Open"));
        host().setAthletes({ana});
    }
    qsizetype questions() const { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(); }

    const Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
};

MeetDocument savedMeet(const Athlete& athlete)
{
    MeetDocument document;
    document.id = QUuid::createUuid();
    document.name = QStringLiteral("Winter Cup");
    document.athletes = {athlete};
    return document;
}

} // namespace

TEST_F(UnsavedChangesTest, NothingIsAskedWhenNothingWouldBeLost)
{
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a fresh start", [] {}},
        {"an opened project", [&] { host().loadDocument(savedMeet(ana)); }},
        {"changes saved as a project",
         [&] {
             rename(QStringLiteral("Spring Open"));
             host().setAthletes({ana});
             action(QStringLiteral("action-save-project"))->trigger();
             ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
         }},
        {"an athlete added and removed again",
         [&] {
             host().setAthletes({ana});
             host().setAthletes({});
         }},
        {"the demo meet", [&] { host().startDemoMode(); }},
        {"a new meet after changes",
         [&] {
             host().setAthletes({ana});
             dialogs_.answerAsk(1); // New Meet's own question
             action(QStringLiteral("action-new-meet"))->trigger();
         }},
    };
    for (const auto& c : cases)
        for (bool byQuit : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byQuit ? " / Quit" : " / close button"));
            restart();
            c.make();
            const qsizetype asked = questions();
            EXPECT_TRUE(close(byQuit));
            EXPECT_EQ(questions(), asked);
        }
}

TEST_F(UnsavedChangesTest, ChangesNoSavedProjectHasAreAskedAbout)
{
    enum { cancel, dontSave, save };
    const struct {
        const char* what;
        std::function<void()> change;
        int answer;
        bool closes;
        bool written;
    } cases[] = {
        {"an athlete added, Cancel", [&] { addToSpringOpen(); }, cancel, false, false},
        {"an athlete added, the question closed without a button", [&] { addToSpringOpen(); }, -1, false, false},
        {"an athlete added, Don't Save", [&] { addToSpringOpen(); }, dontSave, true, false},
        {"an athlete added, Save", [&] { addToSpringOpen(); }, save, true, true},
        {"a group added to an opened project, Save",
         [&] {
             host().loadDocument(savedMeet(ana));
             host().addGroup();
         },
         save, true, true},
        {"a session in a meet without a name of its own, Save",
         [&] {
             host().setAthletes({ana});
             host().addGroup();
             host().createSession(QStringLiteral("Morning"), std::nullopt);
         },
         save, false, false},
    };
    for (const auto& c : cases)
        for (bool byQuit : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byQuit ? " / Quit" : " / close button"));
            restart();
            c.change();
            const bool named = host().isMeetRenamed();
            const QString meetName = host().meet().name;
            const QString project = MeetDocumentStore::shared().projectPath(meetName);
            dialogs_.answerAsk(c.answer);
            EXPECT_EQ(close(byQuit), c.closes);
            const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first().title, QStringLiteral("Save changes to “%1” before quitting?").arg(meetName));
            EXPECT_EQ(asked.first().buttons,
                      (QStringList{QStringLiteral("Cancel"), QStringLiteral("Don't Save"), QStringLiteral("Save")}));
            // Return saves, Escape cancels; dropping the changes is the destructive choice.
            EXPECT_EQ(asked.first().defaultButton, save);
            EXPECT_EQ(asked.first().cancelButton, cancel);
            EXPECT_EQ(asked.first().destructiveButton, dontSave);
            EXPECT_EQ(QFile::exists(project), c.written);
            if (c.written) {
                EXPECT_EQ(MeetDocumentStore::shared().load(project)->athletes.size(), 1);
            }
            if (!c.closes) {
                EXPECT_EQ(host().roster().athletes().size(), 1);
            }
            if (!named) {
                EXPECT_EQ(host().systemNotice()->message, QStringLiteral("Give the meet a name before saving it."));
            }
        }
}

namespace {

// A saved project opened, started, scored and ended: its scores are on no disk.
class ReplacingTheMeetTest : public UnsavedChangesTest {
protected:
    void SetUp() override
    {
        UnsavedChangesTest::SetUp();
        start();
        storeProjects();
    }
    // Spring Open (in setup, no scores) and Winter Cup, saved as projects.
    void storeProjects()
    {
        spring_.id = QUuid::createUuid();
        spring_.name = QStringLiteral("Spring Open");
        spring_.athletes = {ana, bo};
        winter_ = savedMeet(bo);
        ASSERT_FALSE(MeetDocumentStore::shared().save(spring_, springPath()).has_value());
        ASSERT_FALSE(MeetDocumentStore::shared().save(winter_, MeetDocumentStore::shared().projectPath(winter_.name)).has_value());
        dashboard()->reloadProjects();
    }
    QString springPath() const { return MeetDocumentStore::shared().projectPath(spring_.name); }
    void endMeetWithScores()
    {
        host().loadDocument(spring_);
        ASSERT_FALSE(host().savedProject().hasUnsavedChanges());
        host().startMeet();
        ASSERT_EQ(host().meet().phase, MeetPhase::live);
        for (const Athlete& athlete : {ana, bo})
            for (int judge = 0; judge < 2; ++judge) {
                ScoreLog log;
                log.id = QUuid::createUuid();
                log.athleteID = athlete.id;
                log.judgeID = QUuid::createUuid();
                log.apparatus = EventType::vault;
                log.value = 9.1;
                ASSERT_EQ(host().storeScore(log), ScoreOutcome::stored);
            }
        host().endMeet();
        ASSERT_EQ(host().meet().phase, MeetPhase::completed);
        ASSERT_EQ(host().scoreBook().logs().size(), 4);
    }
    // Opens the project of the file through File > Projects.
    void openFromProjects(const QString& path)
    {
        action(QStringLiteral("action-projects"))->trigger();
        ASSERT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() != nullptr; }));
        auto* picker = qobject_cast<ProjectPicker*>(dashboard()->projectPickerWindow());
        ASSERT_NE(picker, nullptr);
        const auto& entries = dashboard()->projects();
        int row = -1;
        for (int i = 0; i < entries.size(); ++i)
            if (QFileInfo(entries.at(i).path).fileName() == QFileInfo(path).fileName())
                row = i;
        ASSERT_GE(row, 0);
        picker->openProjectDocument(row);
    }
    // Waits until a save chosen on the way is written and a project read.
    void settle()
    {
        ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject() && !host().isReadingProject(); }));
        QCoreApplication::processEvents();
    }
    qsizetype scoresOnDisk() { return MeetDocumentStore::shared().load(springPath())->confirmedScores.size(); }

    const Athlete bo = testAthlete(QStringLiteral("Bo"), QStringLiteral("Ek"));
    MeetDocument spring_;
    MeetDocument winter_;
};

} // namespace

TEST_F(ReplacingTheMeetTest, AnEndedMeetWhoseScoresNoProjectHoldsIsAskedAbout)
{
    enum { cancel, dontSave, save };
    const struct {
        const char* what;
        std::function<void()> replace;
        QString question;
        // The meet in the host once replaced; the saved scores it then holds.
        std::function<void(bool saved)> replaced;
    } actions[] = {
        {"File > Projects, another project", [&] { openFromProjects(MeetDocumentStore::shared().projectPath(winter_.name)); },
         QStringLiteral("Save changes to “Spring Open” before opening “Winter Cup”?"),
         [&](bool) { EXPECT_EQ(host().meet().id, winter_.id); }},
        {"File > Projects, the active project", [&] { openFromProjects(springPath()); },
         QStringLiteral("Save changes to “Spring Open” before opening “Spring Open”?"),
         [&](bool saved) {
             EXPECT_EQ(host().meet().id, spring_.id);
             EXPECT_EQ(host().meet().phase, saved ? MeetPhase::completed : MeetPhase::setup);
             EXPECT_EQ(host().scoreBook().logs().size(), saved ? 4 : 0);
         }},
        {"File > New Meet", [&] { action(QStringLiteral("action-new-meet"))->trigger(); },
         QStringLiteral("Save changes to “Spring Open” before starting a new meet?"),
         [&](bool) {
             EXPECT_EQ(host().meet().name, QStringLiteral("New Meet"));
             EXPECT_TRUE(host().scoreBook().logs().isEmpty());
         }},
    };
    for (const auto& a : actions)
        for (const int answer : {int(cancel), -1, int(dontSave), int(save)}) {
            SCOPED_TRACE(std::string(a.what) + " / answer " + std::to_string(answer));
            restart();
            storeProjects();
            endMeetWithScores();
            dialogs_.answerAsk(answer);
            a.replace();
            settle();
            const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first().title, a.question);
            EXPECT_EQ(asked.first().buttons,
                      (QStringList{QStringLiteral("Cancel"), QStringLiteral("Don't Save"), QStringLiteral("Save")}));
            EXPECT_EQ(asked.first().defaultButton, save);
            EXPECT_EQ(asked.first().cancelButton, cancel);
            EXPECT_EQ(asked.first().destructiveButton, dontSave);
            EXPECT_EQ(scoresOnDisk(), answer == save ? 4 : 0);
            if (answer == cancel || answer == -1) {
                // Nothing replaced: the ended meet stays with its scores.
                EXPECT_EQ(host().meet().id, spring_.id);
                EXPECT_EQ(host().meet().phase, MeetPhase::completed);
                EXPECT_EQ(host().scoreBook().logs().size(), 4);
            } else {
                a.replaced(answer == save);
            }
        }
}

// Once saved, or with nothing changed, the same actions ask nothing.
TEST_F(ReplacingTheMeetTest, NothingIsAskedOnceTheMeetIsSaved)
{
    endMeetWithScores();
    action(QStringLiteral("action-save-project"))->trigger();
    settle();
    ASSERT_EQ(scoresOnDisk(), 4);
    openFromProjects(MeetDocumentStore::shared().projectPath(winter_.name));
    settle();
    EXPECT_EQ(host().meet().id, winter_.id);
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_EQ(host().meet().name, QStringLiteral("New Meet"));
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());
}

// An import written over the project of the meet the host holds: the meet
// counts as saved only as far as the imported file holds it, so what it has
// beyond that is asked about before it goes.
TEST_F(ReplacingTheMeetTest, AnImportOverTheMeetsProjectLeavesWhatItLacksUnsaved)
{
    host().loadDocument(spring_);
    ASSERT_FALSE(host().savedProject().hasUnsavedChanges());
    // An older copy of the same meet, without Bo.
    MeetDocument older = spring_;
    older.athletes = {ana};
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("spring-copy.cvx"));
    ASSERT_FALSE(MeetDocumentStore::shared().save(older, copy).has_value());
    action(QStringLiteral("action-projects"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() != nullptr; }));
    auto* picker = qobject_cast<ProjectPicker*>(dashboard()->projectPickerWindow());
    dialogs_.answerOpenFile(copy);
    picker->importProject();
    ASSERT_EQ(MeetDocumentStore::shared().load(springPath())->athletes.size(), 1);
    EXPECT_TRUE(host().savedProject().hasUnsavedChanges());
    dialogs_.answerAsk(0); // Cancel
    action(QStringLiteral("action-new-meet"))->trigger();
    ASSERT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
    EXPECT_EQ(host().roster().athletes().size(), 2);
}

// The window's close button pressed while the window's own closing question
// is still up: the desktop's close event, delivered to the window as the
// platform delivers it while the question waits for its answer (no modal
// question holds it back, since the window is in the middle of closing).
// The question decides alone. Cancelled, the window stays on screen, ready
// to be closed again; answered to quit, it goes once.
TEST_F(UnsavedChangesTest, ACloseWhileTheClosingQuestionIsUpLeavesTheAnswerToDecide)
{
    enum { unsaved, live };
    const struct {
        const char* what;
        int meet;
        int answer;  // to the question held open
        bool closes;
    } cases[] = {
        {"changes unsaved, Cancel", unsaved, 0, false},
        {"changes unsaved, the question closed without a button", unsaved, -1, false},
        {"changes unsaved, Don't Save", unsaved, 1, true},
        {"a live meet, Cancel", live, 0, false},
        {"a live meet, Quit", live, 1, true},
    };
    for (const auto& c : cases)
        for (bool byQuit : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (byQuit ? " / Quit" : " / close button"));
            restart();
            addToSpringOpen();
            if (c.meet == live) {
                Meet meet = host().meet();
                meet.phase = MeetPhase::live;
                host().setMeet(meet);
            }
            HostMainWindow* main = mainWindow();
            QWindow* window = main->windowHandle();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            QSignalSpy closed(main, &HostMainWindow::closed);
            // The close button is pressed once the question is up; the answer follows.
            bool pressed = false;
            dialogs_.answerAskWhen(
                [&] {
                    if (!std::exchange(pressed, true)) {
                        QCloseEvent closeButton;
                        QCoreApplication::sendEvent(window, &closeButton);
                    }
                    return true;
                },
                c.answer);
            if (byQuit)
                action(QStringLiteral("action-quit"))->trigger();
            else
                window->close();
            ASSERT_TRUE(pressed);
            // One question, answered once.
            EXPECT_EQ(questions(), 1);
            EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
            if (c.closes)
                continue;
            // Still on screen: the widget and its window on the desktop.
            EXPECT_TRUE(main->isVisible());
            ASSERT_EQ(main->windowHandle(), window);
            EXPECT_TRUE(window->isVisible());
            EXPECT_NE(window->handle(), nullptr);
            // And it closes at the next asking.
            dialogs_.answerAsk(1); // Quit / Don't Save
            action(QStringLiteral("action-quit"))->trigger();
            EXPECT_EQ(closed.count(), 1);
            EXPECT_FALSE(window->isVisible());
            dialogs_.clear();
        }
}
