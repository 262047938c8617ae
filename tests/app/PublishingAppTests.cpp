// Publishing as the running application reaches it: the File menu's
// "Publish Results" and "Open Published Folder".

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QStandardPaths>
#include <QTcpServer>

#include "../host/TestHttpServer.h"
#include "../support/PublishingTestSupport.h"
#include "AppTestSupport.h"
#include "app/HostSettingsView.h"
#include "display/PublicResultsPreviewView.h"
#include "display/ResultsServiceSettings.h"
#include "host/ResultsPublishing.h"
#include "model/Log.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"
#include "model/Texts.h"
#include "ui/ExternalUrls.h"
#include "ui/LastingNoticeList.h"
#include "ui/NoticeCard.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"eyJhbGciOiJIUzI1NiJ9.eyJhcHAiOiJ0ZXN0In0.YXBwLXRlc3Qta2V5"_s;

class MemoryKey : public ResultsServiceKeySource {
public:
    void fetchKey(QObject*, std::function<void(const QString&)> done) override { done(kKey); }
    void storeKey(const QString&, QObject*, std::function<void(bool)> done) override { done(true); }
};

// Two judges' entries of `score`, stored as the judges' scores arrive.
// Two judges' scores and the final they make, as a finalize writes it (the
// results publish finals).
void scoreByTwoJudges(HostController& host, const QUuid& athlete, EventType event, double score)
{
    for (const ScoreLog& log : twoJudges(athlete, event, score))
        ASSERT_EQ(host.storeScore(log), ScoreOutcome::stored);
    if (const std::optional<double> final = host.scoreBook().finalScoreOf(athlete, event))
        host.applyFinalResult(athlete, event, QUuid(), *final, 0);
}

class PublishingAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        usePublishingService(server.baseURL(), u"https://live.example.org"_s);
        host().publishing().setKeySource(&key);
    }
    void TearDown() override
    {
        AppTest::TearDown();
        forgetPublishingService();
    }
    QString notice() { return host().systemNotice() ? host().systemNotice()->message : QString(); }
    // The notices that last, as the host last worked them out.
    QString lasting()
    {
        QStringList messages;
        for (const LastingNotice& n : host().lastingNotices())
            messages.push_back(n.message);
        return messages.join(u'\n');
    }
    // The list of them a window shows (the dashboard's, or a sheet's).
    static LastingNoticeList* lastingList(QWidget* window, const QString& name = u"lasting-notices"_s)
    {
        return window ? window->findChild<LastingNoticeList*>(name) : nullptr;
    }
    // Starts the application on a named meet with one athlete's vault scored.
    void startWithAScore(const QString& meetName)
    {
        start();
        Meet meet = host().meet();
        meet.name = meetName;
        host().setMeet(meet);
        const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
        host().setAthletes({ada});
        scoreByTwoJudges(host(), ada.id, EventType::vault, 9.4);
    }
    // Opens the Public Preview sheet from its command; null when it does not come.
    PublicResultsPreviewView* openPreview()
    {
        action(u"action-public-preview"_s)->trigger();
        if (!waitUntil([&] { return dashboard()->itemSheetWindow() != nullptr; }))
            return nullptr;
        auto* preview = dashboard()->itemSheetWindow()->findChild<PublicResultsPreviewView*>();
        if (!preview || !waitUntil([&] { return preview->payload().has_value(); }))
            return nullptr;
        return preview;
    }
    // Closes it with its close button.
    bool closePreview()
    {
        QTest::mouseClick(dashboard()->itemSheetWindow()->findChild<QToolButton*>(u"preview-close"_s), Qt::LeftButton);
        return waitUntil([&] { return dashboard()->itemSheetWindow() == nullptr; });
    }

    TestHttpServer server;
    MemoryKey key;
};

} // namespace

TEST_F(PublishingAppTest, TheFileMenuPublishesInItsPlace)
{
    start();
    auto* file = mainWindow()->menuBar()->findChild<QMenu*>(u"menu-file"_s);
    ASSERT_NE(file, nullptr);
    QStringList titles;
    for (QAction* a : file->actions())
        titles.push_back(a->isSeparator() ? u"-"_s : a->text());
    const qsizetype publish = titles.indexOf(u"Publish Results"_s);
    ASSERT_GE(publish, 1);
    EXPECT_EQ(titles.at(publish - 1), u"-"_s);
    EXPECT_EQ(titles.at(publish + 1), u"Open Published Folder"_s);
    EXPECT_EQ(titles.at(publish + 2), u"-"_s);
    EXPECT_EQ(titles.at(publish + 3), u"Settings"_s);

    QAction* publishResults = action(u"action-publish-results"_s);
    publishResults->trigger(); // the default name
    EXPECT_EQ(notice(), localizedText(u"rename_meet_before_publishing"_s));
    Meet meet = host().meet();
    meet.name = u"Spring Classic"_s;
    host().setMeet(meet);
    publishResults->trigger(); // no results yet
    // Found on the worker: the command shows the work under way until then.
    EXPECT_FALSE(publishResults->isEnabled());
    EXPECT_EQ(publishResults->text(), u"Publishing Results…"_s);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    EXPECT_TRUE(publishResults->isEnabled());
    EXPECT_EQ(publishResults->text(), u"Publish Results"_s);
    EXPECT_EQ(notice(), localizedText(u"no_results_to_publish"_s));
    EXPECT_FALSE(QFileInfo::exists(publishedFolder()));

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    host().setAthletes({ada});
    scoreByTwoJudges(host(), ada.id, EventType::vault, 9.4);
    publishResults->trigger();
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    const QString slug = host().results().publicSlug();
    EXPECT_TRUE(QFileInfo(publishedFolder() + u'/' + slug + u".json"_s).isFile());
    ASSERT_TRUE(waitUntil([&] { return lasting().contains(u"/meets/view.html?slug="_s + slug); }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().headers.value("apikey"), kKey.toUtf8());
}

// The folder is handed to the desktop; when the desktop cannot show it, the
// director hears so, and the log says which folder.
TEST_F(PublishingAppTest, OpenPublishedFolderShowsTheFolderOrSaysItCouldNot)
{
    start();
    for (const bool desktopOpens : {true, false}) {
        SCOPED_TRACE(desktopOpens ? "the desktop opens it" : "the desktop cannot");
        host().setSystemNotice(std::nullopt);
        QList<QUrl> opened;
        setExternalUrlHandlerForTesting([&](const QUrl& url) {
            opened.push_back(url);
            return desktopOpens;
        });
        LogCapture log;
        action(u"action-open-published-folder"_s)->trigger();
        setExternalUrlHandlerForTesting({});
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(publishedFolder())});
        EXPECT_TRUE(QFileInfo(publishedFolder()).isDir());
        if (desktopOpens) {
            EXPECT_FALSE(host().systemNotice().has_value());
            EXPECT_EQ(log.count(u"❌ Failed to open PublishedResults folder"_s), 0);
        } else {
            ASSERT_TRUE(host().systemNotice().has_value());
            EXPECT_EQ(host().systemNoticeKind(), NoticeKind::error);
            EXPECT_EQ(notice(), u"The published results folder could not be shown: the desktop has no program to open %1."_s
                                    .arg(QDir::toNativeSeparators(publishedFolder())));
            EXPECT_EQ(log.count(u"❌ Failed to open PublishedResults folder: the desktop could not show "_s
                                + publishedFolder()),
                      1);
        }
    }
}

// Quit while live waits for a Save that waits on the worker behind a
// publish: the window closes only once the project is written; a save that
// fails keeps it open and the notice says the project was not written.
TEST_F(PublishingAppTest, QuitWhileLiveFinishesTheSaveQueuedBehindAPublish)
{
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "the save is written" : "the save fails");
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs_.clear();
        // Quitting the first case's live meet keeps its restore snapshot, as
        // a crash would; each case starts without one, so no resume offer
        // comes in the middle of it.
        MeetSnapshotManager().clear();
        CorvexaAppOptions options;
        options.link = loopbackHostOptions();
        options.dialogs = &dialogs_;
        options.displayAwake = &awake_;
        app_ = std::make_unique<CorvexaApp>(options);
        host().publishing().setKeySource(&key);
        startWithAScore(u"Spring Classic"_s);
        host().startMeet();
        ASSERT_EQ(host().meet().phase, MeetPhase::live);
        const QString project = MeetDocumentStore::shared().projectPath(u"Spring Classic"_s);
        QFile::remove(project);
        QDir(project).removeRecursively();
        if (!writable) {
            // A folder where the file would go: replaced when asked, and the write fails.
            ASSERT_TRUE(QDir().mkpath(project));
            dialogs_.answerAsk(1);
        }

        // What is on disk when the window closes.
        QStringList order;
        QObject::connect(&host(), &HostController::projectFileSaved, mainWindow(),
                         [&](const MeetDocument&, const std::optional<QString>& error) {
                             if (error)
                                 order.push_back(u"save failed"_s);
                         });
        QObject::connect(mainWindow(), &HostMainWindow::closed, mainWindow(), [&] {
            order.push_back(QFile::exists(project) && !host().isSavingProject() ? u"closed once saved"_s
                                                                                : u"closed before the save"_s);
        });
        bool saveFailedTold = false;
        QObject::connect(&host(), &HostController::systemNoticeChanged, mainWindow(), [&] {
            saveFailedTold = saveFailedTold || notice().startsWith(u"Save Failed: "_s);
        });
        action(u"action-publish-results"_s)->trigger();
        action(u"action-save-project"_s)->trigger();
        ASSERT_TRUE(host().isSavingProject());
        const qsizetype asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size();
        dialogs_.answerAsk(1); // Quit
        action(u"action-quit"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject() && !host().publishing().isPublishing(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), asked + 1);
        if (writable) {
            EXPECT_EQ(order, QStringList{u"closed once saved"_s});
            EXPECT_EQ(MeetDocumentStore::shared().load(project)->confirmedScores.size(), 2);
        } else {
            EXPECT_EQ(order, QStringList{u"save failed"_s});
            EXPECT_TRUE(mainWindow()->isVisible());
            // Told, though the publish's own outcome may come after it.
            EXPECT_TRUE(saveFailedTold) << notice().toStdString();
            // Quitting again asks again.
            dialogs_.answerAsk(0);
            action(u"action-quit"_s)->trigger();
            EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), asked + 2);
            QDir(project).removeRecursively();
        }
    }
}

TEST_F(PublishingAppTest, PublicPreviewSheetShowsThePreviewAndPublishesFromIt)
{
    startWithAScore(u"Spring Classic"_s);
    PublicResultsPreviewView* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    QWidget* sheet = dashboard()->itemSheetWindow();
    EXPECT_EQ(sheet->objectName(), u"sheet-publicPreview"_s);
    // A final on vault alone: no all-around block, the vault's shows.
    EXPECT_EQ(preview->selectedEvent(), EventType::vault);
    EXPECT_GE(sheet->minimumWidth(), 900);

    QTest::mouseClick(preview->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return preview->badge() == PublicResultsPreviewView::Badge::published; }));
    EXPECT_EQ(server.requests().size(), 1);

    // Its close button ends the sheet.
    EXPECT_TRUE(closePreview());
}

TEST_F(PublishingAppTest, PublishingFromThePreviewShowsTheOutcomeInTheSheetAndTheLinkStays)
{
    startWithAScore(u"Spring Classic"_s);
    const QString link = u"https://live.example.org/meets/view.html?slug="_s + host().results().publicSlug();

    // The first publish of this meet: the link shows in the sheet, where the
    // director is, and does not leave by itself.
    PublicResultsPreviewView* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // Where the table and the button (its right edge: its label changes)
    // lie in the sheet: the outcome moves neither.
    auto places = [&] {
        QWidget* sheet = dashboard()->itemSheetWindow();
        auto* table = sheet->findChild<QWidget*>(u"preview-table"_s);
        auto* button = sheet->findChild<QWidget*>(u"preview-publish"_s);
        const QRect buttonAt(button->mapTo(sheet, QPoint(0, 0)), button->size());
        return QList<QRect>{QRect(table->mapTo(sheet, QPoint(0, 0)), table->size()),
                            QRect(buttonAt.topRight(), QSize(1, buttonAt.height()))};
    };
    const QList<QRect> before = places();
    QTest::mouseClick(preview->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lasting().contains(link); }));
    QApplication::processEvents();
    EXPECT_EQ(places(), before);
    LastingNoticeList* inSheet = lastingList(dashboard()->itemSheetWindow(), u"sheet-lasting-notices"_s);
    ASSERT_NE(inSheet, nullptr);
    EXPECT_TRUE(waitUntil([&] { return inSheet->isVisible() && inSheet->messages().join(u' ').contains(link); }));
    EXPECT_EQ(preview->badgeText(), u"Published successfully"_s);
    // Closed later, the sheet leaves the link behind in the dashboard.
    ASSERT_TRUE(closePreview());
    LastingNoticeList* onDashboard = lastingList(dashboard());
    EXPECT_TRUE(onDashboard->isVisible());
    EXPECT_TRUE(onDashboard->messages().join(u' ').contains(link));

    // A reopened preview: its first "Update Live" updates what is online.
    preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->publishButtonText(), localizedText(u"update_live"_s));
    host().setSystemNotice(std::nullopt);
    QTest::mouseClick(preview->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && lasting().contains(link); }));
    EXPECT_EQ(preview->badge(), PublicResultsPreviewView::Badge::updated);
    EXPECT_EQ(preview->badgeText(), localizedText(u"live_updated_successfully"_s));

    // An upload the service refuses: the sheet says so. What was accepted
    // before is still online, so the next accepted one updates it.
    server.statuses = {500};
    ASSERT_TRUE(waitUntil([&] { return preview->findChild<QPushButton*>(u"preview-publish"_s)->isEnabled(); }));
    QTest::mouseClick(preview->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    const QString refused = localizedText(u"results_upload_refused"_s).arg(500);
    ASSERT_TRUE(waitUntil([&] { return lasting().contains(refused); }));
    // The badge turns once the publish whose upload was refused has ended.
    EXPECT_TRUE(waitUntil([&] { return preview->badge() == PublicResultsPreviewView::Badge::failed; }));
    inSheet = lastingList(dashboard()->itemSheetWindow(), u"sheet-lasting-notices"_s);
    ASSERT_NE(inSheet, nullptr);
    EXPECT_TRUE(waitUntil([&] { return inSheet->isVisible() && inSheet->messages().contains(refused); }));
    // The publish ends once its upload is answered: the button is ready again.
    ASSERT_TRUE(waitUntil([&] { return preview->findChild<QPushButton*>(u"preview-publish"_s)->isEnabled(); }));
    QTest::mouseClick(preview->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && !lasting().contains(refused) && lasting().contains(link); }));
    EXPECT_EQ(preview->badgeText(), localizedText(u"live_updated_successfully"_s));
    ASSERT_TRUE(closePreview());
}

// An upload that failed is told in a notice that lasts until the next
// upload starts: while that one waits for its answer the old failure is no
// longer shown.
TEST_F(PublishingAppTest, AFailedUploadIsToldUntilTheNextUploadStarts)
{
    startWithAScore(u"Spring Classic"_s);
    const QString site = u"https://live.example.org"_s;
    QTcpServer gone; // a port nobody answers on
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    const QString unreachable = u"http://127.0.0.1:%1"_s.arg(gone.serverPort());
    gone.close();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString told;
    };
    const QList<Case> cases{
        {"refused", [&] { server.statuses = {500}; }, localizedText(u"results_upload_refused"_s).arg(500)},
        {"not reached", [&] { usePublishingService(unreachable, site); }, localizedText(u"connection_error"_s)},
    };
    QAction* publish = action(u"action-publish-results"_s);
    LastingNoticeList* list = lastingList(dashboard());
    ASSERT_NE(list, nullptr);
    const auto shown = [&](const QString& text) { return list->isVisible() && list->messages().contains(text); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        publish->trigger();
        ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && shown(c.told); }));
        ASSERT_FALSE(host().lastingNotices().isEmpty());
        EXPECT_EQ(host().lastingNotices().first().kind, NoticeKind::error);

        // The service answers again; the next upload is held there, unanswered.
        usePublishingService(server.baseURL(), site);
        server.holdAnswers = true;
        publish->trigger();
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        EXPECT_TRUE(host().publishing().isPublishing());
        EXPECT_TRUE(waitUntil([&] { return !shown(c.told); }));
        server.holdAnswers = false;
        server.releaseOne();
        ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && lasting().contains(u"slug="_s); }));
    }
}

// The notices of a publish go with their cause: "no results" as soon as a
// final exists, and the preview's failure badge as the next publish starts,
// before its document is even written.
TEST_F(PublishingAppTest, PublishingNoticesGoWithTheirCause)
{
    start();
    Meet meet = host().meet();
    meet.name = u"Spring Classic"_s;
    host().setMeet(meet);
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    host().setAthletes({ada});
    const QString noResults = localizedText(u"no_results_to_publish"_s);
    ASSERT_EQ(noResults, u"There are no results to publish yet."_s);

    // Nothing scored: said so; one judge's score makes no final score yet.
    action(u"action-publish-results"_s)->trigger();
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && notice() == noResults; }));
    const QList<ScoreLog> judges = twoJudges(ada.id, EventType::vault, 9.4);
    ASSERT_EQ(host().storeScore(judges.at(0)), ScoreOutcome::stored);
    QCoreApplication::processEvents();
    EXPECT_EQ(notice(), noResults);
    // The second judge's score and the finalize make Ada's final on vault,
    // which a publish would carry: the notice goes.
    ASSERT_EQ(host().storeScore(judges.at(1)), ScoreOutcome::stored);
    host().applyFinalResult(ada.id, EventType::vault, QUuid(), 9.4, 0);
    EXPECT_TRUE(waitUntil([&] { return !host().systemNotice().has_value(); })) << notice().toStdString();

    // An upload the service refuses leaves the failure badge in the preview...
    PublicResultsPreviewView* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    auto* button = preview->findChild<QPushButton*>(u"preview-publish"_s);
    auto* badge = preview->findChild<QLabel*>(u"preview-badge"_s);
    server.statuses = {500};
    button->click();
    const QString refused = localizedText(u"results_upload_refused"_s).arg(500);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && lasting() == refused; }));
    const QString failed = localizedText(u"publish_upload_failed"_s);
    ASSERT_TRUE(waitUntil([&] { return badge->isVisible() && badge->text().contains(failed); }));
    ASSERT_EQ(preview->badge(), PublicResultsPreviewView::Badge::failed);
    // ...until the next publish starts: gone at the press, while the
    // document is still being written and nothing is uploaded yet.
    server.holdAnswers = true;
    button->click();
    ASSERT_TRUE(host().publishing().isPublishing());
    EXPECT_NE(preview->badge(), PublicResultsPreviewView::Badge::failed);
    EXPECT_FALSE(badge->text().contains(failed)) << badge->text().toStdString();
    EXPECT_EQ(server.heldCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    EXPECT_NE(preview->badge(), PublicResultsPreviewView::Badge::failed);
    server.holdAnswers = false;
    server.releaseOne();
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && lasting().contains(u"slug="_s); }));
    EXPECT_EQ(preview->badge(), PublicResultsPreviewView::Badge::published);
    ASSERT_TRUE(closePreview());
}

TEST_F(PublishingAppTest, AMeetFirstPublishedFromAReopenedPreviewReadsPublished)
{
    startWithAScore(u"Autumn Cup"_s);
    // Opened and closed without publishing: the next sheet's first publish
    // is still the meet's first.
    for (int round = 0; round < 2; ++round) {
        PublicResultsPreviewView* preview = openPreview();
        ASSERT_NE(preview, nullptr);
        if (round == 1) {
            QTest::mouseClick(preview->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return preview->badge() != PublicResultsPreviewView::Badge::none
                                               && !host().publishing().isPublishing() && lasting().contains(u"slug="_s); }));
            EXPECT_EQ(preview->badgeText(), u"Published successfully"_s);
        }
        ASSERT_TRUE(closePreview());
    }
}

TEST_F(PublishingAppTest, TheSettingsSheetHasTheResultsServiceGroup)
{
    start();
    action(u"action-settings"_s)->trigger();
    ASSERT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() != nullptr; }));
    auto* group = dashboard()->settingsSheetWindow()->findChild<ResultsServiceSettings*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->findChild<QLineEdit*>(u"results-service-address"_s)->text(), server.baseURL());
    EXPECT_EQ(group->findChild<QLineEdit*>(u"results-site-address"_s)->text(), u"https://live.example.org"_s);
}

// The command and the preview's button say a publish is under way for as
// long as its upload lasts, and saving says so in the window until it ends.
TEST_F(PublishingAppTest, WorkUnderWayIsShownUntilTheUploadAndTheSaveEnd)
{
    startWithAScore(u"Spring Classic"_s);
    PublicResultsPreviewView* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    auto* button = preview->findChild<QPushButton*>(u"preview-publish"_s);
    QAction* command = action(u"action-publish-results"_s);
    server.holdAnswers = true;
    command->trigger();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(command->isEnabled());
    EXPECT_EQ(command->text(), u"Publishing Results…"_s);
    EXPECT_TRUE(waitUntil([&] { return button->text() == localizedText(u"Publishing…"_s); }));
    EXPECT_FALSE(button->isEnabled());
    server.releaseOne();
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(command->text(), u"Publish Results"_s);
    EXPECT_TRUE(waitUntil([&] { return button->isEnabled() && button->text() != localizedText(u"Publishing…"_s); }));
    ASSERT_TRUE(closePreview());

    action(u"action-save-project"_s)->trigger();
    ASSERT_TRUE(host().isSavingProject());
    EXPECT_EQ(notice(), u"Saving Project…"_s);
    ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
    ASSERT_TRUE(waitUntil([&] { return notice() == u"Project Saved"_s; }));
}
