// Closing the main window, or quitting, outside a live meet: a meet that
// holds changes no saved project has is never dropped without a question,
// and nothing is asked when there is nothing to lose.

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "AppTestSupport.h"
#include "model/MeetDocumentStore.h"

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
        dialogs_.clear();
        CorvexaAppOptions options;
        options.link = loopbackHostOptions();
        options.dialogs = &dialogs_;
        options.displayAwake = &awake_;
        app_ = std::make_unique<CorvexaApp>(options);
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
                EXPECT_EQ(host().athletes().size(), 1);
            }
            if (!named) {
                EXPECT_EQ(host().systemNotice()->message, QStringLiteral("Give the meet a name before saving it."));
            }
        }
}
