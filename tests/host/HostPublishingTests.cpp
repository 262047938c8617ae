// Publishing the results: the local copy in the Documents folder, the
// refusals, and the upload to a real HTTP server on 127.0.0.1.

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include "HostTestSupport.h"
#include "TestHttpServer.h"
#include "../support/PublishingTestSupport.h"
#include "host/ResultsPublisherService.h"
#include "host/ResultsPublishing.h"
#include "model/Files.h"
#include "model/IsoDate.h"
#include "model/Texts.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoiYW5vbiJ9.c2VjcmV0LWtleS1mb3ItdGVzdHM"_s;
const QString kSite = u"https://live.example.org"_s;

// The key kept in memory, as a test gives it.
class MemoryKey : public ResultsServiceKeySource {
public:
    QString key;
    void fetchKey(QObject*, std::function<void(const QString&)> done) override { done(key); }
    void storeKey(const QString& k, QObject*, std::function<void(bool)> done) override
    {
        key = k;
        if (done)
            done(true);
    }
};

QStringList publishedFiles()
{
    return QDir(publishedFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether every object of the text lists its keys in sorted order.
bool keysSortedEverywhere(const nlohmann::ordered_json& value)
{
    if (value.is_object()) {
        std::string previous;
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first && key < previous)
                return false;
            previous = key;
            first = false;
            if (!keysSortedEverywhere(item))
                return false;
        }
    }
    if (value.is_array())
        for (const auto& item : value)
            if (!keysSortedEverywhere(item))
                return false;
    return true;
}

nlohmann::json parsed(const QByteArray& text)
{
    return nlohmann::json::parse(text.cbegin(), text.cend());
}

class HostPublishing : public ::testing::Test {
public:
    void SetUp() override
    {
        resetHostEnvironment();
        server = std::make_unique<TestHttpServer>();
        usePublishingService(server->baseURL(), kSite);
        Clock::setNowForTesting([] { return QDateTime(QDate(2025, 3, 8), QTime(12, 34, 56), QTimeZone::utc()); });
        host = makeHost();
        key.key = kKey;
        host->publishing().setKeySource(&key);
        host->publishing().bringToFront = [this] { ++broughtToFront; };
        host->publishing().openFolder = [this](const QString& folder) {
            openedFolders.push_back(folder);
            return true;
        };
    }
    void TearDown() override
    {
        host.reset();
        server.reset();
        Clock::setNowForTesting({});
        forgetPublishingService();
    }

    void scoreMeet()
    {
        ada = testAthlete(u"Ada"_s, u"Lind"_s);
        bea = testAthlete(u"Bea"_s, u"Moss"_s);
        host->setAthletes({ada, bea});
        store(twoJudges(ada.id, EventType::vault, 9.25) + twoJudges(bea.id, EventType::vault, 9.5));
    }

    // The judges' entries as the host takes them in.
    // The judges' scores, and the final each athlete's two make (as a
    // finalize writes it): the results publish finals.
    void store(const QList<ScoreLog>& logs)
    {
        for (const ScoreLog& log : logs)
            ASSERT_EQ(host->storeScore(log), ScoreOutcome::stored);
        for (const ScoreLog& log : logs)
            if (const std::optional<double> final = host->scoreBook().finalScoreOf(log.athleteID, log.apparatus))
                host->applyFinalResult(log.athleteID, log.apparatus, QUuid(), *final, 0);
    }

    void rename(const QString& name)
    {
        Meet meet = host->meet();
        meet.name = name;
        host->setMeet(meet);
    }

    // What the director is told: a notice that lasts (worked out from the
    // host as it stands) before a passing one.
    QString notice() const
    {
        const QList<LastingNotice> lasting = host->lastingNoticesNow();
        if (!lasting.isEmpty())
            return lasting.first().message;
        return host->systemNotice() ? host->systemNotice()->message : QString();
    }

    // Publishes and waits for its outcome: the local copy's path, or none
    // (refused at once, no rows, or a step failed).
    std::optional<QString> publish()
    {
        std::optional<std::optional<QString>> outcome;
        QObject context;
        QObject::connect(host.get(), &HostController::resultsPublished, &context,
                         [&](const std::optional<QString>& path) { outcome = path; });
        if (!host->publishing().publishResults())
            return std::nullopt;
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(std::nullopt);
    }

    // Publishes and waits until the server has answered that many requests.
    void publishAndWaitForAnswer(int answered)
    {
        ASSERT_TRUE(publish().has_value());
        ASSERT_TRUE(waitUntil([&] { return host->publishing().publicUploadStates().value(host->results().publicSlug()) != PublicUploadState::sending
                                           && int(server->requests().size()) >= answered; }));
    }

    std::unique_ptr<TestHttpServer> server;
    MemoryKey key;
    std::unique_ptr<HostController> host;
    Athlete ada;
    Athlete bea;
    int broughtToFront = 0;
    QStringList openedFolders;
};

} // namespace

TEST_F(HostPublishing, TheLocalCopyIsIndentedSortedAndReadsBackAsTheDocument)
{
    scoreMeet();
    LogCapture log;
    const std::optional<QString> path = publish();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).fileName(), u"spring-open-6e1c.json"_s);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(publishedFolder()).absoluteFilePath());
    EXPECT_TRUE(log.contains(u"✅ Public results saved: "_s + *path));
    EXPECT_EQ(log.count(u"🧾 JSON DEBUG:\n{"_s), 1);
    EXPECT_EQ(log.count(u"JSON DEBUG:\n{"_s), 2); // the publish and the save each show it

    const QByteArray text = Files::readAll(*path).bytes.value_or(QByteArray());
    EXPECT_TRUE(text.startsWith("{\n  \""));
    EXPECT_TRUE(text.contains("\n      \"")); // nested objects are indented further
    EXPECT_TRUE(keysSortedEverywhere(nlohmann::ordered_json::parse(text.cbegin(), text.cend())));
    EXPECT_TRUE(text.contains("\"generatedAt\": \"2025-03-08T12:34:56Z\""));
    const MeetPublicPayload back = decodeText<MeetPublicPayload>(text);
    EXPECT_EQ(encodeText(back), encodeText(host->results().makePublicPayload()));
    EXPECT_EQ(QFile(*path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // Again: the same file is replaced. Renamed: a second file, the first stays.
    store(twoJudges(ada.id, EventType::beam, 8.5));
    ASSERT_EQ(publish(), path);
    EXPECT_EQ(publishedFiles(), QStringList{u"spring-open-6e1c.json"_s});
    EXPECT_TRUE(Files::readAll(*path).bytes->contains("\"beam\""));
    rename(u"Spring Open Finals"_s);
    const std::optional<QString> renamed = publish();
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(publishedFiles(), (QStringList{u"spring-open-6e1c.json"_s, u"spring-open-finals-6e1c.json"_s}));
}

// The local copy and the upload body are the texts the document always
// gave, though it is now encoded once: the copy is its compact text read
// back into sorted objects and indented, the body that text read back under
// "data" next to "slug" and written compact.
TEST_F(HostPublishing, TheCopyAndTheBodyAreTheTextsOfTheDocument)
{
    ada = testAthlete(u"Zoë"_s, u"O\"Hara"_s);
    ada.club = u"Ñandú \\ Club"_s;
    bea = testAthlete(u"Bea"_s, u"Moss"_s);
    host->setAthletes({ada, bea});
    store(twoJudges(ada.id, EventType::vault, 9.125) + twoJudges(bea.id, EventType::vault, 9.1)
          + twoJudges(ada.id, EventType::floor, 8.0 / 3));
    const MeetPublicPayload payload = host->results().makePublicPayload();
    const QByteArray compact = dumpJson(toJson(payload));
    const QByteArray copy = QByteArray::fromStdString(
        nlohmann::json::parse(compact.cbegin(), compact.cend()).dump(2, ' ', false, nlohmann::json::error_handler_t::strict));
    Json root = Json::object();
    root["slug"] = host->results().publicSlug().toStdString();
    root["data"] = parseJson(compact);
    const QByteArray body = dumpJson(root);

    EXPECT_EQ(ResultsPublisherService::encodeLocalCopy(payload), copy);
    publishAndWaitForAnswer(1);
    EXPECT_EQ(Files::readAll(QDir(publishedFolder()).filePath(host->results().publicSlug() + u".json"_s)).bytes, copy);
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests().first().body, body);
}

TEST_F(HostPublishing, RefusalsWriteNothingAndSendNothing)
{
    struct Case {
        const char* what;
        std::function<void(HostPublishing&)> arrange;
        QString notice;
        QString logLine;
    };
    const Case cases[] = {
        {"default name", [](HostPublishing& t) { t.scoreMeet(); t.rename(localizedText(u"New Meet"_s)); },
         localizedText(u"rename_meet_before_publishing"_s), {}},
        {"blank name", [](HostPublishing& t) { t.scoreMeet(); t.rename(u"  \t"_s); },
         localizedText(u"rename_meet_before_publishing"_s), {}},
        {"no result rows", [](HostPublishing& t) { t.host->setAthletes({testAthlete(u"Ada"_s, u"Lind"_s)}); },
         localizedText(u"no_results_to_publish"_s), {}},
        {"a plain file where the folder goes",
         [](HostPublishing& t) {
             t.scoreMeet();
             QDir().mkpath(QFileInfo(publishedFolder()).absolutePath());
             QFile file(publishedFolder());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a folder");
         },
         localizedText(u"publish_failed"_s), u"❌ Failed to publish results: "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange(*this);
        LogCapture log;
        EXPECT_FALSE(publish().has_value());
        EXPECT_EQ(notice(), c.notice);
        if (!c.logLine.isEmpty()) {
            EXPECT_EQ(log.count(c.logLine), 1);
        }
        EXPECT_TRUE(publishedFiles().isEmpty());
        EXPECT_TRUE(host->publishing().publicUploadStates().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_TRUE(server->requests().isEmpty());
    }
}

TEST_F(HostPublishing, TheUploadCarriesTheDocumentAndAnAcceptedOneTellsTheViewerAddress)
{
    scoreMeet();
    LogCapture log;
    publishAndWaitForAnswer(1);
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest& request = server->requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, u"/rest/v1/meets"_s);
    EXPECT_EQ(request.query, u"on_conflict=slug"_s);
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer " + kKey.toUtf8());
    EXPECT_EQ(request.headers.value("apikey"), kKey.toUtf8());
    EXPECT_EQ(request.headers.value("prefer"), "resolution=merge-duplicates,return=minimal");

    const nlohmann::json body = parsed(request.body);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body.size(), 2u);
    EXPECT_EQ(body.at("slug"), "spring-open-6e1c");
    const QByteArray localCopy = Files::readAll(QDir(publishedFolder()).filePath(u"spring-open-6e1c.json"_s)).bytes.value();
    EXPECT_EQ(body.at("data"), parsed(localCopy));
    EXPECT_EQ(body.at("data").at("generatedAt"), "2025-03-08T12:34:56Z");

    ASSERT_TRUE(waitUntil([&] { return notice().startsWith(u"Live results are online"_s); }));
    EXPECT_EQ(notice(), u"Live results are online: https://live.example.org/meets/view.html?slug=spring-open-6e1c"_s);
    EXPECT_EQ(host->publishing().publicResultsURL(), kSite + u"/meets/view.html?slug=spring-open-6e1c"_s);
    EXPECT_EQ(host->publishing().publicUploadStates().value(u"spring-open-6e1c"_s), PublicUploadState::accepted);
    EXPECT_EQ(broughtToFront, 1);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kKey)) << qPrintable(line);
}

TEST_F(HostPublishing, EveryOtherAnswerIsToldAndNoneLogsTheKey)
{
    struct Case {
        const char* what;
        std::function<void(HostPublishing&)> arrange;
        bool reachesServer;
        PublicUploadState state;
        QString notice;
        QString logLine;
    };
    const QString notSet = localizedText(u"results_service_not_set"_s);
    const Case cases[] = {
        {"401", [](HostPublishing& t) { t.server->statuses = {401}; }, true, PublicUploadState::refused,
         localizedText(u"results_upload_refused"_s).arg(401), u"❌ Results upload refused by the service: HTTP 401"_s},
        {"500", [](HostPublishing& t) { t.server->statuses = {500}; }, true, PublicUploadState::refused,
         localizedText(u"results_upload_refused"_s).arg(500), u"❌ Results upload refused by the service: HTTP 500"_s},
        {"a redirect is not followed", [](HostPublishing& t) { t.server->statuses = {307}; }, true,
         PublicUploadState::refused, localizedText(u"results_upload_refused"_s).arg(307), {}},
        {"closed port",
         [](HostPublishing&) {
             QTcpServer closed;
             ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
             const quint16 port = closed.serverPort();
             closed.close();
             Settings::setValue(ResultsPublishing::kServiceBaseURLKey, u"http://127.0.0.1:%1"_s.arg(port));
         },
         false, PublicUploadState::failed, localizedText(u"connection_error"_s), {}},
        {"plain http to another computer",
         [](HostPublishing&) { Settings::setValue(ResultsPublishing::kServiceBaseURLKey, u"http://results.example.org"_s); },
         false, PublicUploadState::failed, notSet, u"❌ Results not uploaded: the results service address"_s},
        {"no address",
         [](HostPublishing&) { Settings::remove(ResultsPublishing::kServiceBaseURLKey); }, false,
         PublicUploadState::failed, notSet, u"❌ Results not uploaded: the results service address"_s},
        {"no key", [](HostPublishing& t) { t.key.key.clear(); }, false, PublicUploadState::failed, notSet,
         u"❌ Results not uploaded: no results service key is set"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scoreMeet();
        c.arrange(*this);
        LogCapture log;
        ASSERT_TRUE(publish().has_value()); // the local copy is written whatever follows
        ASSERT_TRUE(waitUntil([&] {
            return host->publishing().publicUploadStates().value(host->results().publicSlug(), PublicUploadState::sending)
                != PublicUploadState::sending;
        }));
        EXPECT_EQ(host->publishing().publicUploadStates().value(host->results().publicSlug()), c.state);
        EXPECT_EQ(notice(), c.notice);
        EXPECT_EQ(server->requests().size(), c.reachesServer ? 1 : 0);
        if (!c.logLine.isEmpty()) {
            EXPECT_EQ(log.count(c.logLine), 1);
        }
        EXPECT_EQ(broughtToFront, 0);
        EXPECT_EQ(publishedFiles(), QStringList{u"spring-open-6e1c.json"_s});
        for (const QString& line : log.lines()) {
            EXPECT_FALSE(line.contains(kKey)) << qPrintable(line);
            EXPECT_FALSE(line.contains(u"Bearer"_s)) << qPrintable(line);
        }
    }
}

// An upload that failed stays told, whatever passing notices come and go,
// until the next upload starts; "Live results are online" stays while the
// results are those uploaded, and goes as soon as they change (or the
// director closes it).
TEST_F(HostPublishing, UploadNoticesLastWhileTheirCauseDoes)
{
    scoreMeet();
    const auto lasting = [&](const QString& which) -> QString {
        for (const LastingNotice& n : host->lastingNotices())
            if (n.key == which)
                return n.message;
        return {};
    };
    server->statuses = {500};
    publishAndWaitForAnswer(1);
    ASSERT_TRUE(waitUntil([&] { return !lasting(u"uploadFailed"_s).isEmpty(); }));
    EXPECT_EQ(lasting(u"uploadFailed"_s), localizedText(u"results_upload_refused"_s).arg(500));
    host->postSystemNotice(u"Project Saved"_s);
    host->setSystemNotice(std::nullopt);
    rename(u"Spring Open"_s); // an edit of the meet's information
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return host->lastingNotices() == host->lastingNoticesNow(); }));
    EXPECT_FALSE(lasting(u"uploadFailed"_s).isEmpty());

    // The next upload: accepted, the failure goes and the address stays.
    server->statuses = {201};
    publishAndWaitForAnswer(2);
    ASSERT_TRUE(waitUntil([&] { return !lasting(u"resultsOnline"_s).isEmpty(); }));
    EXPECT_TRUE(lasting(u"uploadFailed"_s).isEmpty());
    EXPECT_EQ(lasting(u"resultsOnline"_s),
              u"Live results are online: https://live.example.org/meets/view.html?slug=spring-open-6e1c"_s);
    host->postSystemNotice(u"Project Saved"_s);
    host->setSystemNotice(std::nullopt);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return host->lastingNotices() == host->lastingNoticesNow(); }));
    EXPECT_FALSE(lasting(u"resultsOnline"_s).isEmpty());

    // A new score: what is online is behind.
    store(twoJudges(ada.id, EventType::beam, 8.5));
    ASSERT_TRUE(waitUntil([&] { return lasting(u"resultsOnline"_s).isEmpty(); }));

    // Uploaded again, then closed by the director.
    publishAndWaitForAnswer(3);
    ASSERT_TRUE(waitUntil([&] { return !lasting(u"resultsOnline"_s).isEmpty(); }));
    host->closeLastingNotice(u"resultsOnline"_s);
    ASSERT_TRUE(waitUntil([&] { return lasting(u"resultsOnline"_s).isEmpty(); }));
}

// A publish is under way until its upload is answered: publishes asked for
// meanwhile are told that they follow, and follow as one, with the meet as it
// stands when the upload is answered.
TEST_F(HostPublishing, OneUploadAtATimeAndAPublishAskedMeanwhileFollowsWithTheNewestMeet)
{
    scoreMeet();
    server->holdAnswers = true;
    ASSERT_TRUE(publish().has_value());
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 1; }));
    EXPECT_TRUE(host->publishing().isPublishing());

    QList<std::optional<QString>> outcomes;
    QObject::connect(host.get(), &HostController::resultsPublished, host.get(),
                     [&](const std::optional<QString>& path) { outcomes.push_back(path); });
    store(twoJudges(ada.id, EventType::beam, 8.5));
    ASSERT_TRUE(host->publishing().publishResults());
    EXPECT_EQ(notice(), localizedText(u"publish_follows"_s));
    store(twoJudges(bea.id, EventType::floor, 9.75));
    ASSERT_TRUE(host->publishing().publishResults());
    QCoreApplication::processEvents();
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_TRUE(outcomes.isEmpty()); // no document made while the upload waits

    server->releaseOne();
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 2; }));
    EXPECT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(host->publishing().isPublishing());
    const nlohmann::json second = parsed(server->requests().at(1).body);
    const auto& events = second.at("data").at("events");
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& b) { return b.at("event") == "floor"; }));
    server->releaseOne();
    ASSERT_TRUE(waitUntil([&] { return !host->publishing().isPublishing(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(server->requests().size(), 2);
    EXPECT_EQ(outcomes.size(), 1);
    EXPECT_EQ(host->publishing().publicUploadStates().value(host->results().publicSlug()), PublicUploadState::accepted);
}

TEST_F(HostPublishing, OpeningThePublishedFolderMakesItOrTellsWhyNot)
{
    host->publishing().openPublishedResultsFolder();
    EXPECT_EQ(openedFolders, QStringList{publishedFolder()});
    EXPECT_TRUE(QFileInfo(publishedFolder()).isDir());

    QDir(publishedFolder()).removeRecursively();
    QFile file(publishedFolder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LogCapture log;
    host->publishing().openPublishedResultsFolder();
    EXPECT_EQ(openedFolders.size(), 1);
    EXPECT_EQ(log.count(u"❌ Failed to open PublishedResults folder: "_s), 1);
    EXPECT_EQ(notice(), localizedText(u"could_not_open_folder"_s));
}

TEST(ResultsPublishingAddress, OnlyHttpsOrLoopbackHttpIsAccepted)
{
    struct Case {
        QString base;
        bool accepted;
    };
    const Case cases[] = {
        {u"https://results.example.org"_s, true},
        {u"https://results.example.org/base"_s, true},
        {u"http://127.0.0.1:8080"_s, true},
        {u"http://[::1]:8080"_s, true},
        {u"http://localhost:8080"_s, true},
        {u"http://results.example.org"_s, false},
        {u"http://127.0.0.2"_s, false},
        {u"ftp://results.example.org"_s, false},
        {u"https://user:pw@results.example.org"_s, false},
        {u"results.example.org"_s, false},
        {u""_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.base));
        const auto address = ResultsPublishing::uploadAddress(c.base);
        EXPECT_EQ(address.has_value(), c.accepted);
        if (address) {
            EXPECT_EQ(address->toString(), c.base + u"/rest/v1/meets?on_conflict=slug"_s);
        }
    }
}

// The document is made and written on the worker from the meet as it stood
// when the publish was asked for; publishes asked for meanwhile are one that
// follows, from the meet as it stands then.
TEST_F(HostPublishing, PublishesAskedForDuringOneUnderWayFollowItWithTheNewerMeet)
{
    scoreMeet();
    QList<std::optional<QString>> outcomes;
    QObject::connect(host.get(), &HostController::resultsPublished, host.get(),
                     [&](const std::optional<QString>& path) { outcomes.push_back(path); });
    int busyChanges = 0;
    QObject::connect(host.get(), &HostController::isPublishingChanged, host.get(), [&] { ++busyChanges; });
    LogCapture log;
    ASSERT_TRUE(host->publishing().publishResults());
    EXPECT_TRUE(host->publishing().isPublishing());
    // Changed after the first was taken: only the one that follows holds these.
    store(twoJudges(ada.id, EventType::beam, 8.5));
    ASSERT_TRUE(host->publishing().publishResults());
    ASSERT_TRUE(host->publishing().publishResults());
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2 && !host->publishing().isPublishing(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(outcomes.size(), 2);
    EXPECT_EQ(busyChanges, 2); // under way from the first ask until the one that followed ended
    const QStringList documents = log.matching(u"🧾 JSON DEBUG:\n"_s);
    ASSERT_EQ(documents.size(), 2);
    EXPECT_FALSE(documents.at(0).contains(u"\"beam\""_s));
    EXPECT_TRUE(documents.at(1).contains(u"\"beam\""_s));
    EXPECT_TRUE(Files::readAll(*outcomes.at(1)).bytes->contains("\"beam\""));
}

// The meet changes while the worker makes the document (the director starts
// a new meet or opens another project): the upload goes under the slug and
// id of the meet the document was made from, the viewer address told is
// that meet's, and the publish that waited for the old meet goes.
TEST_F(HostPublishing, AnUploadGoesToTheMeetItsDocumentWasMadeFrom)
{
    struct Case {
        const char* what;
        std::function<void(HostController&)> leaveTheMeet;
    };
    const Case cases[] = {
        {"New Meet", [](HostController& h) { h.resetForNewMeet(u"Fall Classic"_s, h.meet().program); }},
        {"another project opened",
         [](HostController& h) {
             MeetDocument other;
             other.id = QUuid::createUuid();
             other.name = u"Fall Classic"_s;
             Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s);
             other.athletes = {cy};
             other.confirmedScores = twoJudges(cy.id, EventType::vault, 8.75);
             h.loadDocument(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scoreMeet();
        const QUuid springID = host->meet().id;
        const QString springSlug = host->results().publicSlug();
        ASSERT_EQ(springSlug, u"spring-open-6e1c"_s);
        QList<std::optional<QString>> outcomes;
        QObject::connect(host.get(), &HostController::resultsPublished, host.get(),
                         [&](const std::optional<QString>& path) { outcomes.push_back(path); });
        LogCapture log;
        // The worker's document comes back one turn of the event loop after
        // it is done at the earliest: the meet is left before that.
        ASSERT_TRUE(host->publishing().publishResults());
        ASSERT_TRUE(host->publishing().publishResults()); // waits behind the first
        c.leaveTheMeet(*host);
        ASSERT_NE(host->results().publicSlug(), springSlug);

        ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 1 && !host->publishing().isPublishing(); }));
        ASSERT_TRUE(waitUntil([&] { return notice().startsWith(u"Live results are online"_s); }));
        const nlohmann::json body = parsed(server->requests().first().body);
        EXPECT_EQ(body.at("slug"), springSlug.toStdString());
        EXPECT_EQ(body.at("data").at("meet").at("id"), springID.toString(QUuid::WithoutBraces).toUpper().toStdString());
        EXPECT_EQ(body.at("data").at("meet").at("name"), "Spring Open");
        EXPECT_EQ(host->publishing().publicUploadStates().value(springSlug), PublicUploadState::accepted);
        EXPECT_FALSE(host->publishing().publicUploadStates().contains(host->results().publicSlug()));
        EXPECT_EQ(notice(), u"Live results are online: https://live.example.org/meets/view.html?slug="_s + springSlug);
        // The waiting publish was the old meet's: nothing more is made or sent.
        EXPECT_EQ(outcomes.size(), 1);
        EXPECT_EQ(log.count(u"🧾 JSON DEBUG:\n"_s), 1);
        EXPECT_TRUE(log.contains(u"⏭️ Waiting publish dropped: the meet it was asked for is no longer open"_s));
        QCoreApplication::processEvents();
        EXPECT_EQ(server->requests().size(), 1);
    }
}
