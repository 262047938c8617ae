#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "AppTestSupport.h"
#include "app/AppCommands.h"
#include "model/MeetDocumentStore.h"
#include "ui/CommandNotifications.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

[[maybe_unused]] QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProjectCommandTest : public AppTest {
protected:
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
        Clock::setNowForTesting({});
        QDir(folder_).removeRecursively();
        AppTest::TearDown();
    }
    void rename(const QString& name)
    {
        Meet meet = host().meet();
        meet.name = name;
        host().setMeet(meet);
    }
    QStringList savedFiles() const { return QDir(folder_).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    void save() { action(QStringLiteral("action-save-project"))->trigger(); }
    QString notice() const { return app_->host().systemNotice() ? app_->host().systemNotice()->message : QString(); }

    QString folder_;
};

} // namespace

TEST_F(ProjectCommandTest, NewMeet)
{
    // Live: the meet stays.
    Meet live = host().meet();
    live.phase = MeetPhase::live;
    live.name = QStringLiteral("Spring Open");
    host().setMeet(live);
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_EQ(notice(), QStringLiteral("End meet first"));
    EXPECT_EQ(host().meet().name, QStringLiteral("Spring Open"));

    // With athletes: asked first; Cancel keeps everything.
    Meet setup = host().meet();
    setup.phase = MeetPhase::completed;
    host().setMeet(setup);
    host().setAthletes({testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))});
    dialogs_.answerAsk(0);
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_EQ(host().athletes().size(), 1);
    EXPECT_EQ(host().meet().name, QStringLiteral("Spring Open"));

    dialogs_.answerAsk(1);
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_TRUE(host().athletes().isEmpty());
    EXPECT_EQ(host().meet().name, QStringLiteral("New Meet"));
    EXPECT_EQ(host().meet().phase, MeetPhase::setup);
    EXPECT_EQ(host().meet().program, GymnasticsProgram::wag);

    // Nothing to lose: no question.
    const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size();
    action(QStringLiteral("action-new-meet"))->trigger();
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), asked);
    EXPECT_EQ(action(QStringLiteral("action-new-meet"))->shortcut(), QKeySequence(QKeySequence::New));
}

