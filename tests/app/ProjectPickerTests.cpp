#include <gtest/gtest.h>

#include <QPointer>

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <random>

#include "../model/MeetTestData.h"
#include "AppTestSupport.h"
#include "app/ProjectPicker.h"
#include "model/Log.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"
#include "model/Texts.h"
#include "ui/ElidedText.h"

using namespace corvexa;
using namespace corvexa::testing;
using corvexa::testdata::FileSizeLimit;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

MeetDocument documentNamed(const QString& name, QUuid id = QUuid::createUuid())
{
    MeetDocument d;
    d.id = id;
    d.name = name;
    d.lastModified = 700000000;
    return d;
}

class ProjectPickerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        folder_ = MeetDocumentStore::shared().documentsFolder();
        QDir(folder_).removeRecursively();
        folder_ = MeetDocumentStore::shared().documentsFolder();
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        QDir(folder_).removeRecursively();
        AppTest::TearDown();
    }
    QString store(const MeetDocument& d, const QString& fileName = {})
    {
        const QString path =
            fileName.isEmpty() ? MeetDocumentStore::shared().projectPath(d.name) : QDir(folder_).filePath(fileName);
        EXPECT_FALSE(MeetDocumentStore::shared().save(d, path).has_value());
        return path;
    }
    // Starts the application and opens the picker from the menu.
    ProjectPicker* openPicker()
    {
        if (!mainWindow())
            start();
        action(QStringLiteral("action-projects"))->trigger();
        EXPECT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() != nullptr; }));
        return qobject_cast<ProjectPicker*>(dashboard()->projectPickerWindow());
    }
    // The director closes the picker (while a question of its is up, say):
    // it goes, and its widgets with it, at once.
    void closePickerNow()
    {
        ctx().panels.setShowProjectPicker(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the row's project and waits until its file has been read (on the
    // host's worker) and loaded, or refused.
    void openAndWait(ProjectPicker* picker, int row)
    {
        const QPointer<ProjectPicker> alive(picker);
        picker->openProjectDocument(row);
        EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isOpening(); }));
    }
    int rowNamed(ProjectPicker* picker, const QString& fileName) const
    {
        const auto& entries = const_cast<ProjectPickerTest*>(this)->dashboard()->projects();
        for (int i = 0; i < entries.size(); ++i)
            if (QFileInfo(entries.at(i).path).fileName() == fileName)
                return i;
        Q_UNUSED(picker);
        return -1;
    }
    QStringList files() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QString folder_;
};

} // namespace

TEST_F(ProjectPickerTest, ListsTheProjectsOpensOneAndRefusesWhileLive)
{
    store(documentNamed(QStringLiteral("Spring Open")));
    MeetDocument mine = documentNamed(QStringLiteral("Fall Classic"));
    store(mine);
    MeetDocument winter = documentNamed(QStringLiteral("Winter Cup"));
    winter.athletes = {testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))};
    store(winter);
    Meet meet = testMeet();
    meet.id = mine.id;
    host().setMeet(meet);

    ProjectPicker* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->size(), QSize(500, 400));
    ASSERT_EQ(picker->rowCount(), 3);
    int active = 0;
    for (int row = 0; row < picker->rowCount(); ++row) {
        QWidget* widget = picker->list()->itemWidget(picker->list()->item(row));
        if (widget->findChild<QLabel*>(QStringLiteral("project-active"))) {
            ++active;
            EXPECT_EQ(dashboard()->projects().at(row).id, mine.id);
        }
    }
    EXPECT_EQ(active, 1);

    // Live: refused, the picker stays.
    {
        Meet live = host().meet();
        live.phase = MeetPhase::live;
        host().setMeet(live);
    }
    const int winterRow = rowNamed(picker, QStringLiteral("Winter_Cup.cvx"));
    openAndWait(picker, winterRow);
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("End meet first"));
    EXPECT_EQ(host().meet().id, mine.id);
    EXPECT_TRUE(ctx().panels.showProjectPicker());

    Meet setup = host().meet();
    setup.phase = MeetPhase::setup;
    host().setMeet(setup);
    // A session activated in setup: the project replaces it along with the
    // roster, so nothing is left listing athletes that are gone.
    startSessionWith(testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee")));
    host().setSystemNotice(std::nullopt);
    dialogs_.answerAsk(1); // Don't Save: the meet holds changes no project has
    openAndWait(picker, winterRow);
    EXPECT_FALSE(host().systemNotice().has_value());
    EXPECT_EQ(host().meet().id, winter.id);
    EXPECT_EQ(host().roster().athletes().size(), 1);
    EXPECT_TRUE(host().sessionPlan().sessions().isEmpty());
    EXPECT_FALSE(host().sessionPlan().activeID().has_value());
    EXPECT_FALSE(ctx().panels.showProjectPicker());
    ASSERT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() == nullptr; }));
}

// A meet run to its end, saved and opened again: its session kept its
// "active" status and is the active session once more, but nothing is under
// way. Another project opens; an import is refused for the sessions it would
// orphan, saying so and what to do, until a new meet is started.
TEST_F(ProjectPickerTest, AReopenedCompletedMeetLetsTheDirectorOut)
{
    MeetDocument other = documentNamed(QStringLiteral("Winter Cup"));
    other.athletes = {testAthlete(QStringLiteral("Bo"), QStringLiteral("Kim"))};
    store(other);
    start();
    Meet meet = host().meet();
    meet.name = QStringLiteral("Spring Open");
    host().setMeet(meet);
    const QUuid session = startSessionWith(testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee")));
    host().startMeet();
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    host().endMeet();
    ASSERT_EQ(host().meet().phase, MeetPhase::completed);
    action(QStringLiteral("action-save-project"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return !host().savedProject().hasUnsavedChanges(); }));

    ProjectPicker* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    openAndWait(picker, rowNamed(picker, QStringLiteral("Spring_Open.cvx")));
    ASSERT_EQ(host().meet().name, QStringLiteral("Spring Open"));
    ASSERT_EQ(host().meet().phase, MeetPhase::completed);
    // No session runs in an ended meet: Morning, ended before Ana competed,
    // waits to be taken up again.
    ASSERT_FALSE(host().sessionPlan().activeID().has_value());
    ASSERT_EQ(host().meetDay().stageOf(host().sessionPlan().sessions().first()), SessionStage::stopped);
    ASSERT_EQ(host().sessionPlan().sessions().first().id, session);

    // Import CSV: refused, with why and what to do, never "a session is active".
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("roster.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("firstName,lastName,club,level,bibNumber\nCy,Ode,North,L4,3\n");
    }
    host().setSystemNotice(std::nullopt);
    dashboard()->importAthletesCSV(csv);
    ASSERT_TRUE(host().systemNotice().has_value());
    const QString refused = host().systemNotice()->message;
    EXPECT_FALSE(refused.contains(QStringLiteral("active"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("“Morning”"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("File > New Meet"))) << refused.toStdString();
    EXPECT_EQ(host().roster().athletes().first().firstName, QStringLiteral("Ana"));

    // Open Project: another meet opens.
    host().setSystemNotice(std::nullopt);
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    openAndWait(picker, rowNamed(picker, QStringLiteral("Winter_Cup.cvx")));
    EXPECT_FALSE(host().systemNotice().has_value());
    EXPECT_EQ(host().meet().id, other.id);
    EXPECT_EQ(host().roster().athletes().first().firstName, QStringLiteral("Bo"));

    // Back in the completed meet, File > New Meet clears it and the import goes through.
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    openAndWait(picker, rowNamed(picker, QStringLiteral("Spring_Open.cvx")));
    ASSERT_EQ(host().meet().name, QStringLiteral("Spring Open"));
    dialogs_.answerAsk(1);
    action(QStringLiteral("action-new-meet"))->trigger();
    ASSERT_TRUE(host().sessionPlan().sessions().isEmpty());
    dashboard()->importAthletesCSV(csv);
    ASSERT_EQ(host().roster().athletes().size(), 1);
    EXPECT_EQ(host().roster().athletes().first().firstName, QStringLiteral("Cy"));
}

// The list holds only what it shows: a project is read when it is opened,
// and one whose file turns out damaged then is refused with a notice, the
// live meet untouched.
TEST_F(ProjectPickerTest, AProjectIsReadWhenOpened)
{
    MeetDocument fall = documentNamed(QStringLiteral("Fall Classic"));
    fall.athletes = {testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))};
    const QString path = store(fall);
    ProjectPicker* picker = openPicker();
    ASSERT_EQ(picker->rowCount(), 1);
    const QUuid before = host().meet().id;

    // Changed on disk after the list was read: the file's content counts.
    fall.athletes.push_back(testAthlete(QStringLiteral("Bo"), QStringLiteral("Ek")));
    ASSERT_FALSE(MeetDocumentStore::shared().save(fall, path).has_value());
    const QByteArray whole = bytesOf(path);
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(whole.left(whole.size() - 20));
    damaged.close();
    LogCapture log;
    openAndWait(picker, 0);
    EXPECT_EQ(host().meet().id, before);
    EXPECT_EQ(host().systemNotice()->message, localizedText(QStringLiteral("project_open_failed")));
    EXPECT_EQ(log.count(QStringLiteral("❌ Failed to load project file Fall_Classic.cvx:")), 1);
    EXPECT_TRUE(ctx().panels.showProjectPicker());

    damaged.open(QIODevice::WriteOnly | QIODevice::Truncate);
    damaged.write(whole);
    damaged.close();
    // Read on the worker: the picker shows it, and the meet stays until the document is in.
    picker->openProjectDocument(0);
    EXPECT_TRUE(picker->isOpening());
    EXPECT_TRUE(picker->findChild<QLabel*>(QStringLiteral("picker-opening"))->isVisibleTo(picker));
    EXPECT_FALSE(picker->list()->isEnabled());
    EXPECT_EQ(host().meet().id, before);
    ASSERT_TRUE(waitUntil([&] { return host().meet().id == fall.id; }));
    EXPECT_EQ(host().roster().athletes().size(), 2);
}

TEST_F(ProjectPickerTest, ImportStoresTheDocumentUnderItsNameAndAsksBeforeReplacingAnotherMeet)
{
    QTemporaryDir elsewhere;
    MeetDocument spring = documentNamed(QStringLiteral("Spring Open"));
    const QString outside = elsewhere.filePath(QStringLiteral("from-a-stick.cvx"));
    ASSERT_FALSE(MeetDocumentStore::shared().save(spring, outside).has_value());
    Clock::setNowForTesting([] { return QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC); });

    ProjectPicker* picker = openPicker();
    dialogs_.answerOpenFile(outside);
    picker->importProject();
    ASSERT_EQ(files(), QStringList{QStringLiteral("Spring_Open.cvx")});
    auto imported = MeetDocumentStore::shared().load(QDir(folder_).filePath(QStringLiteral("Spring_Open.cvx")));
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(imported->id, spring.id);
    EXPECT_EQ(imported->lastModified, dateFromDateTime(Clock::now()));
    EXPECT_EQ(picker->rowCount(), 1);

    // The same meet again: replaced silently, still one project.
    dialogs_.answerOpenFile(outside);
    picker->importProject();
    EXPECT_EQ(files(), QStringList{QStringLiteral("Spring_Open.cvx")});
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());

    // Another meet of the same name: asked; Cancel changes nothing.
    const QByteArray before = bytesOf(QDir(folder_).filePath(QStringLiteral("Spring_Open.cvx")));
    const QString other = elsewhere.filePath(QStringLiteral("other.cvx"));
    ASSERT_FALSE(MeetDocumentStore::shared().save(documentNamed(QStringLiteral("Spring Open")), other).has_value());
    dialogs_.answerOpenFile(other);
    dialogs_.answerAsk(0);
    picker->importProject();
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
    EXPECT_EQ(bytesOf(QDir(folder_).filePath(QStringLiteral("Spring_Open.cvx"))), before);

    // A JSON file that is no meet document: logged, the folder as it was.
    const QString notAMeet = elsewhere.filePath(QStringLiteral("notes.cvx"));
    {
        QFile f(notAMeet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"name\": \"Spring Open\", \"hello\": 1}");
    }
    const QString notJson = elsewhere.filePath(QStringLiteral("photo.cvx"));
    {
        QFile f(notJson);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n");
    }
    // Each failure is logged and told with its reason; the folder stays as it was.
    for (const QString& path : {notAMeet, notJson, elsewhere.filePath(QStringLiteral("gone.cvx"))}) {
        SCOPED_TRACE(path.toStdString());
        LogCapture log;
        dialogs_.clear();
        dialogs_.answerOpenFile(path);
        picker->importProject();
        ASSERT_EQ(log.count(QStringLiteral("❌ Import failed: ")), 1);
        const QString prefix = QStringLiteral("❌ Import failed: ");
        const QString line = log.matching(prefix).first();
        const QString reason = line.mid(line.indexOf(prefix) + prefix.size());
        const auto told = dialogs_.requestsOf(ScriptedDialogs::Kind::inform);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first().title, QStringLiteral("Project Import Failed"));
        EXPECT_EQ(told.first().text,
                  QStringLiteral("“%1” could not be imported: %2").arg(QFileInfo(path).fileName(), reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(files(), QStringList{QStringLiteral("Spring_Open.cvx")});
        EXPECT_EQ(bytesOf(QDir(folder_).filePath(QStringLiteral("Spring_Open.cvx"))), before);
    }
}

TEST_F(ProjectPickerTest, ExportCopiesTheRowsOwnFileSafely)
{
    QTemporaryDir out;
    MeetDocument spring = documentNamed(QStringLiteral("Spring Open"));
    spring.athletes = {testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))};
    const QString source = store(spring);
    const QByteArray sourceBytes = bytesOf(source);
    ProjectPicker* picker = openPicker();
    ASSERT_EQ(picker->rowCount(), 1);

    // A new place, then an existing file replaced.
    const QString target = out.filePath(QStringLiteral("copy.cvx"));
    for (int round = 0; round < 2; ++round) {
        dialogs_.answerSaveFile(target);
        picker->exportProject(0);
        EXPECT_EQ(bytesOf(target), sourceBytes);
        EXPECT_EQ(dialogs_.requests().constLast().suggestedName, QStringLiteral("Spring_Open.cvx"));
    }

    // A copy that fails part-way leaves the target whole.
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("keep me");
    }
    LogCapture log;
    {
        FileSizeLimit limit(rlim_t(sourceBytes.size() / 2));
        ASSERT_TRUE(limit.ok());
        dialogs_.answerSaveFile(target);
        picker->exportProject(0);
    }
    EXPECT_EQ(log.count(QStringLiteral("❌ Export failed: ")), 1);
    EXPECT_EQ(bytesOf(target), QByteArray("keep me"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Onto itself: nothing happens, the project stays.
    dialogs_.answerSaveFile(source);
    picker->exportProject(0);
    EXPECT_EQ(bytesOf(source), sourceBytes);
}

TEST_F(ProjectPickerTest, DeleteActsOnTheRowsFileOnly)
{
    MeetDocument spring = documentNamed(QStringLiteral("Spring Open"));
    const QString main = store(spring);
    const QString backup = store(spring, QStringLiteral("backup.cvx"));
    store(documentNamed(QStringLiteral("Fall Classic")));
    ProjectPicker* picker = openPicker();
    ASSERT_EQ(picker->rowCount(), 3);

    // The question names the project.
    const int fall = rowNamed(picker, QStringLiteral("Fall_Classic.cvx"));
    dialogs_.answerAsk(0); // Cancel
    picker->confirmDeleteProject(fall);
    EXPECT_EQ(dialogs_.requests().constLast().title, QStringLiteral("Delete Project?"));
    EXPECT_EQ(dialogs_.requests().constLast().text, QStringLiteral("Are you sure you want to delete 'Fall Classic'?"));
    EXPECT_FALSE(picker->projectToDelete().has_value());
    EXPECT_EQ(picker->rowCount(), 3);

    dialogs_.answerAsk(1);
    picker->confirmDeleteProject(rowNamed(picker, QStringLiteral("backup.cvx")));
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(QFile::exists(main));
    EXPECT_EQ(picker->rowCount(), 2);

    // A file already gone: no message, the list is read again.
    const int springRow = rowNamed(picker, QStringLiteral("Spring_Open.cvx"));
    QFile::remove(main);
    const auto informed = dialogs_.requestsOf(ScriptedDialogs::Kind::inform).size();
    dialogs_.answerAsk(1);
    picker->confirmDeleteProject(springRow);
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::inform).size(), informed);
    EXPECT_EQ(picker->rowCount(), 1);
}

// A long name ends in "…" with the whole of it in the tooltip; the row's
// "Active" mark and its buttons stay in view, with no sideways scrolling.
TEST_F(ProjectPickerTest, ALongNameLeavesTheRowsButtonsInView)
{
    const QString name = QStringLiteral("State Championship of the Northern Region, Levels 3 to 10 and Xcel, "
                                        "Spring Session at the Riverside Arena");
    MeetDocument mine = documentNamed(name);
    store(mine);
    Meet meet = testMeet();
    meet.id = mine.id;
    meet.name = name;
    host().setMeet(meet);

    ProjectPicker* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->rowCount(), 1);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    QWidget* row = picker->list()->itemWidget(picker->list()->item(0));
    const QRect viewport(picker->list()->viewport()->mapTo(picker, QPoint(0, 0)), picker->list()->viewport()->size());
    for (const char* control : {"project-active", "project-export", "project-delete"}) {
        auto* widget = row->findChild<QWidget*>(QString::fromLatin1(control));
        ASSERT_NE(widget, nullptr) << control;
        EXPECT_TRUE(widget->isVisible()) << control;
        EXPECT_TRUE(viewport.contains(QRect(widget->mapTo(picker, QPoint(0, 0)), widget->size()))) << control;
    }
    EXPECT_FALSE(picker->list()->horizontalScrollBar()->isVisible());
    auto* open = row->findChild<QPushButton*>(QStringLiteral("project-open"));
    EXPECT_TRUE(open->text().endsWith(QChar(0x2026))) << open->text().toStdString();
    EXPECT_EQ(open->toolTip(), name);
}

// A project copied into the folder while the application runs is listed the
// next time the list opens.
TEST_F(ProjectPickerTest, AProjectCopiedInWhileRunningIsListedOnTheNextOpen)
{
    store(documentNamed(QStringLiteral("Spring Open")));
    ProjectPicker* picker = openPicker();
    ASSERT_EQ(picker->rowCount(), 1);
    picker->reject();
    ASSERT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() == nullptr; }));

    store(documentNamed(QStringLiteral("Fall Classic")), QStringLiteral("Fall_Classic_copy.cvx"));
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->rowCount(), 2);
    EXPECT_GE(rowNamed(picker, QStringLiteral("Fall_Classic_copy.cvx")), 0);
}

// The path of a crash once seen in the painting of an icon: the resume offer
// answered Discard, the application started again, File > Projects, a
// project opened with a double-click on its name, and the event loop left
// to run while the windows paint (their symbol icons drawn as they are
// first shown, in the menus too). The sanitizer builds run it in loops.
TEST_F(ProjectPickerTest, OpeningAProjectAfterADiscardedResumeAndARestartPaintsItsWindows)
{
    MeetDocument winter = documentNamed(QStringLiteral("Winter Cup"));
    winter.athletes = {testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))};
    store(winter);
    MeetSnapshot unfinished;
    unfinished.meet = testMeet(MeetPhase::live);
    unfinished.currentState.phase = MeetPhase::live;
    unfinished.athletes = {testAthlete(QStringLiteral("Bea"), QStringLiteral("Moss"))};
    ASSERT_TRUE(MeetSnapshotManager().save(unfinished));
    // Every window on screen painted whole, and each menu of the menu bar opened and painted.
    const auto paintAll = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                EXPECT_FALSE(w->grab().isNull()) << w->objectName().toStdString();
            }
        }
        if (!mainWindow())
            return;
        for (QMenu* menu : mainWindow()->menuBar()->findChildren<QMenu*>()) {
            menu->popup(QPoint(0, 0));
            EXPECT_FALSE(menu->grab().isNull()) << menu->objectName().toStdString();
            menu->hide();
        }
    };

    dialogs_.answerAsk(0); // Discard
    start();
    ASSERT_TRUE(waitUntil([&] { return host().restoreBlockedForThisLaunch(); }));
    EXPECT_TRUE(host().roster().athletes().isEmpty());
    paintAll();

    // The application starts again, with nothing to offer.
    relaunch();
    start();
    paintAll();

    ProjectPicker* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    const QPointer<ProjectPicker> alive(picker);
    const int row = rowNamed(picker, QFileInfo(MeetDocumentStore::shared().projectPath(winter.name)).fileName());
    ASSERT_GE(row, 0);
    QCoreApplication::processEvents();
    paintAll();
    auto* name = picker->list()->itemWidget(picker->list()->item(row))->findChild<QPushButton*>(QStringLiteral("project-open"));
    ASSERT_NE(name, nullptr);
    // A double-click: the first click opens it (a turn after the click), the
    // second finds it being read.
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::mouseDClick(name, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host().meet().id == winter.id && !alive; }));
    EXPECT_EQ(host().roster().athletes().size(), 1);
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty());
    // A while of the event loop after "Project loaded", the windows painting as it runs.
    for (int turn = 0; turn < 5; ++turn) {
        runEventLoopFor(500);
        paintAll();
    }
    EXPECT_EQ(host().meet().id, winter.id);
}

// A row's click asks "Save changes ... before opening ...?" while the meet
// holds changes. While the question is up the event loop runs: the meet
// changes (the rows are made again) and the picker may be closed. The row's
// button and the picker then go in that loop, never under their own click
// (the sanitizer builds see any use of them after they went); a picker that
// went opens nothing, one that stayed opens the row's own file.
TEST_F(ProjectPickerTest, ARowsQuestionOutlivesTheRowsAndThePickerThatAskedIt)
{
    MeetDocument winter = documentNamed(QStringLiteral("Winter Cup"));
    winter.athletes = {testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))};
    store(winter);
    struct Case {
        const char* what;
        bool closePicker;
        bool opens;
    };
    for (const Case& c : {Case{"the rows made again", false, true}, Case{"the picker closed", true, false}}) {
        SCOPED_TRACE(c.what);
        Meet meet = testMeet();
        meet.id = QUuid::createUuid();
        host().setMeet(meet);
        host().setAthletes({testAthlete(QStringLiteral("Bea"), QStringLiteral("Moss"))});
        ASSERT_TRUE(host().savedProject().hasUnsavedChanges());
        ProjectPicker* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        const QPointer<ProjectPicker> alive(picker);
        const int row = rowNamed(picker, QStringLiteral("Winter_Cup.cvx"));
        ASSERT_GE(row, 0);
        const QPointer<QPushButton> name =
            picker->list()->itemWidget(picker->list()->item(row))->findChild<QPushButton*>(QStringLiteral("project-open"));
        ASSERT_TRUE(name);

        bool held = false;
        dialogs_.answerAskWhen(
            [&] {
                if (!held) {
                    held = true;
                    // What a nested loop does while the box is up: the meet
                    // changes what the rows show (its id: the Active mark
                    // moves), a project comes into the folder, the picker
                    // perhaps closes, and what was let go is deleted.
                    Meet changed = host().meet();
                    changed.id = QUuid::createUuid();
                    host().setMeet(changed);
                    store(documentNamed(QStringLiteral("Autumn Cup")));
                    dashboard()->reloadProjects();
                    for (int turn = 0; turn < 3; ++turn) {
                        QCoreApplication::processEvents();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    }
                    if (c.closePicker)
                        closePickerNow();
                }
                return true;
            },
            1); // Don't Save
        QTest::mouseClick(name, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return held; }));
        EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
        if (c.opens) {
            ASSERT_TRUE(waitUntil([&] { return host().meet().id == winter.id && !alive; }));
            EXPECT_EQ(host().roster().athletes().size(), 1);
        } else {
            ASSERT_TRUE(waitUntil([&] { return !alive; }));
            runEventLoopFor(50);
            EXPECT_NE(host().meet().id, winter.id);
            EXPECT_FALSE(host().isReadingProject());
        }
        EXPECT_FALSE(name);
        dialogs_.clear();
        QFile::remove(MeetDocumentStore::shared().projectPath(QStringLiteral("Autumn Cup")));
    }
}

// Deleting from a row asks first; the picker closed while it asks deletes nothing.
TEST_F(ProjectPickerTest, ADeleteQuestionOfAPickerThatWentDeletesNothing)
{
    const QString path = store(documentNamed(QStringLiteral("Winter Cup")));
    ProjectPicker* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    const QPointer<ProjectPicker> alive(picker);
    auto* remove = picker->list()->itemWidget(picker->list()->item(0))->findChild<QToolButton*>(QStringLiteral("project-delete"));
    ASSERT_NE(remove, nullptr);
    bool held = false;
    dialogs_.answerAskWhen(
        [&] {
            if (!held) {
                held = true;
                closePickerNow();
            }
            return true;
        },
        1); // Delete
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return held && !alive; }));
    EXPECT_TRUE(QFile::exists(path));
}

// The rows kept through turns of changes (renames, the meet's id, projects
// coming and going) list what a picker made afresh lists; a change that
// does not touch what they show keeps the very rows.
TEST_F(ProjectPickerTest, TheRowsKeptThroughChangesAreTheRowsMadeAfresh)
{
    const auto shownRows = [](ProjectPicker* picker) {
        QStringList rows;
        for (int row = 0; row < picker->rowCount(); ++row) {
            QWidget* widget = picker->list()->itemWidget(picker->list()->item(row));
            auto* name = widget->findChild<QPushButton*>(QStringLiteral("project-open"));
            rows << fullText(name)
                        + (widget->findChild<QLabel*>(QStringLiteral("project-active")) ? QStringLiteral("|Active") : QString());
        }
        return rows;
    };
    QList<MeetDocument> documents;
    for (const QString& name : {QStringLiteral("Spring Open"), QStringLiteral("Fall Classic"), QStringLiteral("Winter Cup")}) {
        documents << documentNamed(name);
        store(documents.last());
    }
    ProjectPicker* kept = openPicker();
    ASSERT_NE(kept, nullptr);
    const QPointer<ProjectPicker> alive(kept);
    std::mt19937 random(87);
    for (int turn = 0; turn < 12; ++turn) {
        Meet meet = host().meet();
        switch (random() % 4) {
        case 0: // the meet renamed: the rows stay as they are
        {
            const QPointer<QWidget> first = kept->list()->itemWidget(kept->list()->item(0));
            meet.name = QStringLiteral("Meet %1").arg(turn);
            host().setMeet(meet);
            runEventLoopFor(0);
            EXPECT_TRUE(first) << turn;
            break;
        }
        case 1: // the host holds one of the saved meets
            meet.id = documents.at(int(random() % documents.size())).id;
            host().setMeet(meet);
            break;
        case 2: // a project comes
            documents << documentNamed(QStringLiteral("Cup %1").arg(turn));
            store(documents.last());
            dashboard()->reloadProjects();
            break;
        default: // one goes
            if (documents.size() > 1) {
                QFile::remove(MeetDocumentStore::shared().projectPath(documents.takeAt(int(random() % documents.size())).name));
                dashboard()->reloadProjects();
            }
            break;
        }
        if (random() % 2)
            runEventLoopFor(0);
    }
    runEventLoopFor(0);
    ASSERT_TRUE(alive);
    ProjectPicker fresh(ctx(), *dashboard());
    EXPECT_EQ(shownRows(kept), shownRows(&fresh));
    EXPECT_EQ(kept->rowCount(), documents.size());
}
