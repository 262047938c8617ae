// The public results preview and the "Results service" settings, against a
// host controller on the loopback link and a real HTTP server on 127.0.0.1.

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "model/Settings.h"
#include "ui/ElidedText.h"
#include "../host/TestHttpServer.h"
#include "../support/GuiTestContext.h"
#include "../support/PublishingTestSupport.h"
#include "display/PublicResultsPreviewView.h"
#include "display/ResultsServiceKeyStore.h"
#include "display/ResultsServiceSettings.h"
#include "host/ResultsPublishing.h"
#include "model/Files.h"
#include "model/Texts.h"

namespace corvexa {
namespace {

using namespace corvexa::testing;
using namespace Qt::StringLiterals;
using Badge = PublicResultsPreviewView::Badge;

const QString kKey = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJjb3J2ZXhhIn0.cHJldmlldy10ZXN0LWtleQ"_s;

// The secret store of the tests: memory, or one that no keychain answers.
class MemorySecrets : public SecretBackend {
public:
    bool available = true;
    QHash<QString, QString> entries;
    int writes = 0;

    void read(const QString& name, QObject*, std::function<void(Status, const QString&)> done) override
    {
        if (!available)
            return done(Status::unavailable, {});
        if (!entries.contains(name))
            return done(Status::notFound, {});
        done(Status::ok, entries.value(name));
    }
    void write(const QString& name, const QString& value, QObject*, std::function<void(Status)> done) override
    {
        ++writes;
        if (!available)
            return done(Status::unavailable);
        entries.insert(name, value);
        done(Status::ok);
    }
    void remove(const QString& name, QObject*, std::function<void(Status)> done) override
    {
        if (!available)
            return done(Status::unavailable);
        entries.remove(name);
        done(Status::ok);
    }
};

class PublishingGuiTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        usePublishingService(server.baseURL(), u"https://live.example.org"_s);
        secrets.entries.insert(ResultsServiceKeyStore::kSecretName, kKey);
        host().publishing().setKeySource(&keyStore);
    }
    void TearDown() override
    {
        GuiTest::TearDown();
        forgetPublishingService();
    }

    void rename(const QString& name)
    {
        Meet meet = host().meet();
        meet.name = name;
        host().setMeet(meet);
    }

    // Ada and Bea on vault; Bea also on beam, with no score on bars. The
    // judges' entries come back with a resumed meet; the roster is laid out
    // after the resume, which would take the athletes' events from the
    // (empty) working groups.
    void scoreMeet(bool withBeam = true)
    {
        ada = testAthlete(u"Ada"_s, u"Lind"_s);
        bea = testAthlete(u"Bea"_s, u"Moss"_s);
        QList<ScoreLog> logs = twoJudges(ada.id, EventType::vault, 9.5) + twoJudges(bea.id, EventType::vault, 9.125);
        if (withBeam)
            logs += twoJudges(bea.id, EventType::beam, 8.75);
        // The roster before the resume, so that the resume makes the
        // athletes' final results from the judges' scores, and again after it.
        host().setAthletes({ada, bea});
        restoreKeepingRoster(host(), [&](MeetSnapshot& s) {
            s.scoreLogs = logs;
            s.finalResults = finalizedResultsOf(logs); // each final made before the restart
        });
    }

    std::unique_ptr<PublicResultsPreviewView> openPreview()
    {
        auto view = std::make_unique<PublicResultsPreviewView>(ctx());
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    static QToolButton* chip(QWidget* view, EventType event)
    {
        return view->findChild<QToolButton*>(u"preview-chip-"_s + rawValue(event));
    }
    static QString cell(const PublicResultsPreviewView& view, int row, int column)
    {
        const auto& model = view.tableModel();
        return model.data(model.index(row, column)).toString();
    }

    void waitForUpload()
    {
        ASSERT_TRUE(waitUntil([&] {
            return host().publishing().publicUploadStates().value(host().results().publicSlug(), PublicUploadState::sending)
                != PublicUploadState::sending;
        }));
        QCoreApplication::processEvents();
    }

    TestHttpServer server;
    MemorySecrets secrets;
    ResultsServiceKeyStore keyStore{secrets};
    Athlete ada;
    Athlete bea;
};

} // namespace

class PublicResultsPreview : public PublishingGuiTest {};

// The local copy an earlier run's publish of "Spring Open" left behind.
bool leaveCopyOfAnEarlierRun()
{
    QDir().mkpath(publishedFolder());
    QFile copy(publishedFolder() + u"/spring-open-6e1c.json"_s);
    return copy.open(QIODevice::WriteOnly) && copy.write("{}") == 2;
}

TEST_F(PublicResultsPreview, OpensOnTheAllAroundBlockAndChipsSwitchTheTable)
{
    scoreMeet();
    // A meet of vault and beam: Bea has a final on both.
    Meet meet = host().meet();
    meet.events = {EventType::vault, EventType::beam};
    host().setMeet(meet);
    auto view = openPreview();
    ASSERT_TRUE(view->payload().has_value());
    EXPECT_EQ(view->selectedEvent(), EventType::allAround);
    for (EventType e : {EventType::allAround, EventType::vault, EventType::beam})
        EXPECT_NE(chip(view.get(), e), nullptr);
    EXPECT_EQ(chip(view.get(), EventType::bars), nullptr);
    EXPECT_TRUE(chip(view.get(), EventType::allAround)->isChecked());
    EXPECT_EQ(chip(view.get(), EventType::vault)->text(), u"Vault\n2 results"_s);
    // All-around: Bea's 9.125 + 8.75; Ada, with a final on vault alone,
    // takes no all-around place.
    ASSERT_EQ(view->tableModel().rowCount(), 1);
    EXPECT_EQ(cell(*view, 0, 1), u"Bea Moss"_s);
    EXPECT_EQ(cell(*view, 0, 4), u"17.875"_s);

    QTest::mouseClick(chip(view.get(), EventType::vault), Qt::LeftButton);
    EXPECT_EQ(view->selectedEvent(), EventType::vault);
    EXPECT_TRUE(chip(view.get(), EventType::vault)->isChecked());
    EXPECT_FALSE(chip(view.get(), EventType::allAround)->isChecked());
    EXPECT_EQ(cell(*view, 0, 0), u"1"_s);
    EXPECT_EQ(cell(*view, 0, 1), u"Ada Lind"_s);
    EXPECT_EQ(cell(*view, 0, 2), u"Northside"_s);
    EXPECT_EQ(cell(*view, 0, 3), u"Level 4"_s);
    EXPECT_EQ(cell(*view, 0, 4), u"9.500"_s);
    EXPECT_EQ(cell(*view, 1, 4), u"9.125"_s);
    auto* title = view->findChild<QLabel*>(u"preview-title"_s);
    EXPECT_EQ(fullText(title), u"Spring Open"_s);
    EXPECT_FALSE(view->findChild<QLabel*>(u"preview-location"_s)->isVisibleTo(view.get()));
    EXPECT_TRUE(view->findChild<QLabel*>(u"preview-updated"_s)->isVisibleTo(view.get()));

}

TEST(PublicResultsPreviewScore, ThreeDecimalsOrADash)
{
    struct Case {
        std::optional<double> score;
        QString text;
    };
    const Case cases[] = {{9.5, u"9.500"_s}, {13.4666, u"13.467"_s}, {0.0, u"0.000"_s}, {std::nullopt, u"\u2014"_s}};
    for (const Case& c : cases)
        EXPECT_EQ(PublicResultsPreviewView::scoreText(c.score), c.text);
}

TEST_F(PublicResultsPreview, AnEmptyMeetShowsNoEventSelectedAndThePublishButtonExplains)
{
    auto view = openPreview();
    EXPECT_EQ(view->selectedEvent(), EventType::floor);
    EXPECT_TRUE(view->payload()->events.isEmpty());
    EXPECT_EQ(view->findChild<QStackedWidget*>(u"preview-section"_s)->currentIndex(), 0);
    EXPECT_EQ(view->findChild<QLabel*>(u"preview-section-title"_s)->text(), u"No Event Selected"_s);
    EXPECT_EQ(view->publishButtonText(), localizedText(u"publish"_s));

    // The default name first, then no rows: each has its alert, nothing is written.
    rename(localizedText(u"New Meet"_s));
    QTest::mouseClick(view->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    rename(u"Spring Open"_s);
    QTest::mouseClick(view->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    const auto alerts = dialogs().requestsOf(ScriptedDialogs::Kind::inform);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].title, localizedText(u"rename_meet_first_title"_s));
    EXPECT_EQ(alerts[0].text, localizedText(u"rename_meet_before_publishing"_s));
    EXPECT_EQ(alerts[1].title, u"No Results Yet"_s);
    EXPECT_EQ(alerts[1].text, localizedText(u"no_results_to_publish"_s));
    EXPECT_FALSE(QFileInfo::exists(publishedFolder() + u"/spring-open-6e1c.json"_s));
    EXPECT_TRUE(server.requests().isEmpty());
    // Merely opening the preview made the folder.
    EXPECT_TRUE(QFileInfo(publishedFolder()).isDir());
}

TEST_F(PublicResultsPreview, TheBadgeClaimsPublicationOnlyOnceTheServiceAccepted)
{
    scoreMeet();
    auto view = openPreview();
    EXPECT_EQ(view->badge(), Badge::none);
    auto* publish = view->findChild<QPushButton*>(u"preview-publish"_s);
    auto* badge = view->findChild<QLabel*>(u"preview-badge"_s);
    EXPECT_FALSE(badge->isVisibleTo(view.get()));

    // Refused: the copy exists, the button updates, the badge tells the failure.
    server.statuses = {500, 201, 201};
    QTest::mouseClick(publish, Qt::LeftButton);
    // The document is made and written on the worker: the button shows it and waits.
    EXPECT_FALSE(publish->isEnabled());
    EXPECT_EQ(publish->text(), localizedText(u"Publishing…"_s));
    EXPECT_FALSE(view->hasEverPublished());
    ASSERT_TRUE(waitUntil([&] { return view->hasEverPublished(); }));
    waitForUpload();
    // Under way until the upload is answered, then ready again.
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(publish->isEnabled());
    EXPECT_EQ(view->badge(), Badge::failed);
    EXPECT_TRUE(badge->isVisibleTo(view.get()));
    EXPECT_TRUE(badge->text().contains(localizedText(u"publish_upload_failed"_s)));
    EXPECT_EQ(publish->text(), localizedText(u"update_live"_s));

    // Accepted: published, since nothing of this meet was online before
    // (the copy of the refused upload never was).
    QTest::mouseClick(publish, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    waitForUpload();
    EXPECT_EQ(view->badge(), Badge::published);
    EXPECT_TRUE(badge->text().contains(localizedText(u"Published successfully"_s)));

    auto fresh = openPreview();
    EXPECT_EQ(fresh->badge(), Badge::published); // accepted in this run, first of this sheet
    QTest::mouseClick(fresh->findChild<QPushButton*>(u"preview-publish"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    waitForUpload();
    // The first publish of this sheet, but the meet was online: updated.
    EXPECT_EQ(fresh->badge(), Badge::updated);
    EXPECT_TRUE(fresh->findChild<QLabel*>(u"preview-badge"_s)->text().contains(
        localizedText(u"live_updated_successfully"_s)));
    EXPECT_EQ(server.requests().size(), 3);

    // A new name: the badge and button follow the new slug, the title keeps the document's.
    rename(u"Spring Open Finals"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh->badge(), Badge::none);
    EXPECT_EQ(fresh->findChild<QPushButton*>(u"preview-publish"_s)->text(), localizedText(u"publish"_s));
    EXPECT_EQ(fullText(fresh->findChild<QLabel*>(u"preview-title"_s)), u"Spring Open"_s);
}

TEST_F(PublicResultsPreview, ACopyLeftByAnEarlierRunReadsSavedLocally)
{
    scoreMeet();
    ASSERT_TRUE(leaveCopyOfAnEarlierRun());
    auto view = openPreview();
    EXPECT_EQ(view->badge(), Badge::savedLocally);
    EXPECT_TRUE(view->findChild<QLabel*>(u"preview-badge"_s)->text().contains(localizedText(u"saved_locally"_s)));
    EXPECT_EQ(view->findChild<QPushButton*>(u"preview-publish"_s)->text(), localizedText(u"update_live"_s));
}

class ResultsServiceSettingsTest : public PublishingGuiTest {};

TEST_F(ResultsServiceSettingsTest, AddressesAreCheckedAndTheKeyGoesToTheKeychainOnly)
{
    secrets.entries.clear();
    ResultsServiceSettings group(ctx());
    auto* service = group.findChild<QLineEdit*>(u"results-service-address"_s);
    auto* site = group.findChild<QLineEdit*>(u"results-site-address"_s);
    auto* key = group.findChild<QLineEdit*>(u"results-service-key"_s);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(service->text(), server.baseURL());
    EXPECT_FALSE(group.hasKey());

    // Plain http to another computer is refused and nothing is stored.
    service->setText(u"http://results.example.org"_s);
    QTest::keyClicks(key, kKey);
    EXPECT_FALSE(group.save());
    EXPECT_EQ(group.statusText(), localizedText(u"results_service_address_invalid"_s));
    EXPECT_EQ(ctx().settings.resultsServiceBaseURL(), server.baseURL());
    EXPECT_EQ(secrets.writes, 0);

    service->setText(u" https://results.example.org/ "_s);
    site->setText(u"https://live.example.org/"_s);
    QTest::mouseClick(group.findChild<QPushButton*>(u"results-service-save"_s), Qt::LeftButton);
    EXPECT_EQ(ctx().settings.resultsServiceBaseURL(), u"https://results.example.org"_s);
    EXPECT_EQ(ctx().settings.publicResultsSiteURL(), u"https://live.example.org"_s);
    EXPECT_EQ(secrets.entries.value(ResultsServiceKeyStore::kSecretName), kKey);
    EXPECT_TRUE(key->text().isEmpty()); // never shown back
    EXPECT_TRUE(group.hasKey());
    EXPECT_EQ(group.statusText(), localizedText(u"results_service_key_saved"_s));

    // The key is in no settings file.
    Settings::open()->sync();
    const QString file = Settings::open()->fileName();
    const QByteArray stored = Files::readAll(file).bytes.value_or(QByteArray());
    EXPECT_TRUE(stored.contains("results.example.org"));
    EXPECT_FALSE(stored.contains(kKey.toUtf8()));

    QTest::mouseClick(group.findChild<QPushButton*>(u"results-service-remove-key"_s), Qt::LeftButton);
    EXPECT_FALSE(secrets.entries.contains(ResultsServiceKeyStore::kSecretName));
    EXPECT_FALSE(group.hasKey());
}

TEST_F(ResultsServiceSettingsTest, WithoutAKeychainTheKeyLastsTheRunAndTheDirectorIsToldOnce)
{
    secrets.entries.clear();
    secrets.available = false;
    QSignalSpy told(&keyStore, &ResultsServiceKeyStore::keptForThisRunOnly);
    ResultsServiceSettings group(ctx());
    auto* key = group.findChild<QLineEdit*>(u"results-service-key"_s);
    key->setText(kKey);
    EXPECT_TRUE(group.save());
    EXPECT_EQ(group.statusText(), localizedText(u"results_service_key_run_only"_s));
    EXPECT_TRUE(keyStore.isKeptForThisRunOnly());
    key->setText(kKey + u"2"_s);
    EXPECT_TRUE(group.save());
    EXPECT_EQ(told.size(), 1);

    // The key of this run still reaches the service.
    scoreMeet();
    ASSERT_TRUE(host().publishing().publishResults());
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    waitForUpload();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().headers.value("apikey"), (kKey + u"2"_s).toUtf8());
}

// The service took this meet's results in an earlier run: the preview says
// they are online, and an update after a failed one reads as an update.
TEST_F(PublicResultsPreview, ResultsTakenOnlineInAnEarlierRunReadOnlineAndUpdate)
{
    scoreMeet();
    ASSERT_TRUE(leaveCopyOfAnEarlierRun());
    Settings::setValue(u"publishedOnlineSlugs"_s, QStringList{host().results().publicSlug()});
    auto view = openPreview();
    EXPECT_EQ(view->badge(), Badge::published);

    auto* publish = view->findChild<QPushButton*>(u"preview-publish"_s);
    server.statuses = {500, 201};
    for (const Badge expected : {Badge::failed, Badge::updated}) {
        QTest::mouseClick(publish, Qt::LeftButton);
        waitForUpload();
        ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(view->badge(), expected);
    }
    EXPECT_TRUE(view->findChild<QLabel*>(u"preview-badge"_s)->text().contains(
        localizedText(u"live_updated_successfully"_s)));
    // And the next run knows it too.
    EXPECT_TRUE(Settings::value(u"publishedOnlineSlugs"_s).toStringList().contains(host().results().publicSlug()));
}

} // namespace corvexa
