/*
 * Checks how a meet document is turned into JSON text and back, and how the shared store keeps
 * such documents as .cvx files. The JSON tests change one sample tree at a time and expect either
 * a whole document, with defaults for the keys that may be absent, or a DecodeError. The store
 * tests work on real files: save hands back an error text or nothing, load hands back a document
 * or nothing, and the listing calls skip bad files and log them. These tests share the store's one
 * folder on disk, so they must not run against it at the same time.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "model/Log.h"
#include "model/MeetDocumentStore.h"

#include "MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testdata;

namespace {

// Builds a new tree on each call, so a test may erase or spoil keys without touching what another
// case sees.
Json sampleJson()
{
    return toJson(sampleDocument(3));
}

// Every test starts from an empty documents folder and leaves none behind.
class DocumentStoreTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // Deletes the very folder that the shared store reports, with all its contents, so the
        // tests need an environment where that folder is disposable. Running it before a test as
        // well clears what an aborted run left.
        QDir(MeetDocumentStore::shared().documentsFolder()).removeRecursively();
    }
    static QString folder() { return MeetDocumentStore::shared().documentsFolder(); }
};

} // namespace

TEST(MeetDocumentJson, WrittenInDeclaredOrderAndReadBackWhole)
{
    const MeetDocument doc = sampleDocument(3);
    const QByteArray text = encodeText(doc);
    // The key comparison relies on Json iterating in the order of the text. An object sorted by
    // key would begin with "ageDivisions" instead of "id".
    const Json j = Json::parse(text.constData());
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "createdAt", "lastModified", "phase", "program", "events",
                                              "ageDivisions", "athletes", "judges", "rememberedJudgeDevices",
                                              "coaches", "groups", "sessions", "confirmedScores", "payments",
                                              "madeFinals", "finalChanges", "documentVersion"}));
    EXPECT_EQ(j["documentVersion"], 3);
    const MeetDocument back = decodeText<MeetDocument>(text);
    // Comparing the text written a second time covers each written field at once, so a field lost
    // or altered in reading shows up without being named here.
    EXPECT_EQ(encodeText(back), text);
    EXPECT_EQ(back.athletes.size(), 3);
    EXPECT_EQ(back.confirmedScores.size(), 24);

    // Empty lists are written too; an empty event list reads back as the program's defaults.
    MeetDocument empty;
    empty.id = QUuid::createUuid();
    empty.program = GymnasticsProgram::mag;
    // Cleared explicitly, so the test does not depend on which events a new document starts with.
    empty.events.clear();
    const Json e = toJson(empty);
    // The call to at() throws on an absent key, so a list that was left out fails the test just as
    // a filled one does.
    for (const char* key : {"events", "athletes", "coaches", "payments", "rememberedJudgeDevices", "confirmedScores",
                            "madeFinals", "finalChanges"})
        EXPECT_TRUE(e.at(key).is_array() && e.at(key).empty()) << key;
    // The program is mag because wag is what a document without a program falls back to; a reader
    // that ignored the stored program would give the wrong events here.
    EXPECT_EQ(fromJson<MeetDocument>(e).events, defaultEvents(GymnasticsProgram::mag));
}

TEST(MeetDocumentJson, PlaceDatesAndFederationAreWrittenOnlyWhenTheMeetHasThem)
{
    MeetDocument doc = sampleDocument(1);
    doc.location = QStringLiteral("Civic Arena, Hall B");
    doc.hostGym = QStringLiteral("Summit Gymnastics");
    // A quarter has an exact binary form, so the date can be compared for strict equality after
    // the round trip and still proves that fractions of a second survive.
    doc.endDate = 760090000.25;
    doc.federation = FederationType::nga;
    const Json j = toJson(doc);
    std::vector<std::string> tail;
    for (auto it = j.begin(); it != j.end(); ++it)
        tail.push_back(it.key());
    // Keeps the last five keys. With the 19 basic keys and these 4 there are 23, so the first 18
    // go and documentVersion, the last basic key, is left at the front; this shows that the
    // optional keys come after it.
    tail.erase(tail.begin(), tail.end() - 5);
    EXPECT_EQ(tail, (std::vector<std::string>{"documentVersion", "location", "hostGym", "endDate", "federation"}));
    EXPECT_EQ(j["federation"], "NGA");
    const MeetDocument back = fromJson<MeetDocument>(j);
    EXPECT_EQ(back.location, doc.location);
    EXPECT_EQ(back.hostGym, doc.hostGym);
    EXPECT_EQ(back.endDate, doc.endDate);
    EXPECT_EQ(back.federation, FederationType::nga);

    // A meet without them writes none of the four keys; null reads as none.
    Json none = toJson(sampleDocument(1));
    for (const char* key : {"location", "hostGym", "endDate", "federation"})
        EXPECT_FALSE(none.contains(key)) << key;
    // Assigning adds the key, which was just shown to be absent, so from here on the tree holds an
    // explicit null.
    none["federation"] = nullptr;
    none["location"] = nullptr;
    const MeetDocument noneBack = fromJson<MeetDocument>(none);
    EXPECT_FALSE(noneBack.federation.has_value());
    EXPECT_FALSE(noneBack.location.has_value());

    // A federation outside its list, or a date that is text, fails the document.
    Json bad = j;
    bad["federation"] = "usag";
    EXPECT_THROW(fromJson<MeetDocument>(bad), DecodeError);
    // Starts again from the good tree. Otherwise the bad federation would still be there and would
    // throw whatever the date held.
    bad = j;
    bad["endDate"] = "2025-03-01";
    EXPECT_THROW(fromJson<MeetDocument>(bad), DecodeError);
}

// The order the entries reached the host in, with a question open and a
// choice made, is written only when it holds anything, after the changes of
// the finals, and read back whole; absent or null, it is empty.
TEST(MeetDocumentJson, TheScoreOrderIsWrittenOnlyWhenItHoldsAnything)
{
    MeetDocument doc = sampleDocument(2);
    ScoreOrder order;
    order.next = 7;
    order.lastHeard.insert(u"V1"_s, 6);
    order.wentOffline.insert(u"V1"_s, 3);
    ScoreLog asked = doc.confirmedScores.at(0);
    // A fresh id makes the copy a separate entry, so the question holds two different ids: the
    // entry asked about and the one already confirmed.
    asked.id = QUuid::createUuid();
    asked.arrival = 5;
    order.questions.push_back({asked, doc.confirmedScores.at(0).id});
    order.choices.push_back({asked, doc.confirmedScores.at(1), true, 760000100});
    order.answered.push_back(doc.confirmedScores.at(1).id);
    doc.scoreOrder = order;
    const Json j = toJson(doc);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    const auto changes = std::find(keys.cbegin(), keys.cend(), "finalChanges");
    ASSERT_NE(changes, keys.cend());
    // Without a score order, finalChanges is followed directly by documentVersion; the new key has
    // to come between the two.
    EXPECT_EQ(*(changes + 1), "scoreOrder");
    const MeetDocument back = fromJson<MeetDocument>(j);
    EXPECT_EQ(encodeText(back.scoreOrder), encodeText(order));
    EXPECT_EQ(toJson(back), j);

    EXPECT_FALSE(toJson(sampleDocument(2)).contains("scoreOrder"));
    Json none = j;
    none["scoreOrder"] = nullptr;
    EXPECT_TRUE(fromJson<MeetDocument>(none).scoreOrder.isEmpty());
    none.erase("scoreOrder");
    EXPECT_TRUE(fromJson<MeetDocument>(none).scoreOrder.isEmpty());
}

TEST(MeetDocumentJson, OlderDocumentsReadWithDefaults)
{
    Json j = sampleJson();
    // These keys have a default when absent. Other keys, such as groups, judges or
    // confirmedScores, are required, and the next test shows that a document without them is
    // refused.
    for (const char* key : {"program", "events", "rememberedJudgeDevices", "coaches", "payments", "madeFinals",
                            "finalChanges", "documentVersion"})
        j.erase(key);
    const MeetDocument doc = fromJson<MeetDocument>(j);
    EXPECT_TRUE(doc.madeFinals.isEmpty());
    EXPECT_TRUE(doc.finalChanges.isEmpty());
    EXPECT_EQ(doc.program, GymnasticsProgram::wag);
    EXPECT_EQ(doc.events, (QList<EventType>{EventType::vault, EventType::bars, EventType::beam, EventType::floor}));
    EXPECT_TRUE(doc.rememberedJudgeDevices.isEmpty());
    EXPECT_TRUE(doc.coaches.isEmpty());
    EXPECT_TRUE(doc.payments.isEmpty());
    // A document that names no version counts as version 1, not as the version 3 that is written
    // now.
    EXPECT_EQ(doc.documentVersion, 1);

    // The tree still lacks the other erased keys. An empty event list is filled from the stored
    // program, here the six mag events, and a null coaches list is accepted like an absent one.
    j["program"] = "mag";
    j["events"] = Json::array();
    j["coaches"] = nullptr;
    EXPECT_EQ(fromJson<MeetDocument>(j).events,
              (QList<EventType>{EventType::floor, EventType::pommelHorse, EventType::rings, EventType::vault,
                                EventType::parallelBars, EventType::highBar}));
    j["events"] = Json::array({"allAround", "beam"}); // kept as stored, not filtered
    EXPECT_EQ(fromJson<MeetDocument>(j).events, (QList<EventType>{EventType::allAround, EventType::beam}));
}

TEST(MeetDocumentJson, BadDocumentsFailWhole)
{
    // Each case makes a single change to a tree that otherwise reads, so the exception can only
    // come from that change. A new required key or a stricter check deserves a row here.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"no confirmedScores", [](Json& j) { j.erase("confirmedScores"); }},
        {"no groups", [](Json& j) { j.erase("groups"); }},
        {"no sessions", [](Json& j) { j.erase("sessions"); }},
        {"no ageDivisions", [](Json& j) { j.erase("ageDivisions"); }},
        {"no judges", [](Json& j) { j.erase("judges"); }},
        {"no athletes", [](Json& j) { j.erase("athletes"); }},
        {"no lastModified", [](Json& j) { j.erase("lastModified"); }},
        {"null phase", [](Json& j) { j["phase"] = nullptr; }},
        {"program not wag or mag", [](Json& j) { j["program"] = "WAG"; }},
        {"unknown event", [](Json& j) { j["events"] = Json::array({"trampoline"}); }},
        {"fractional version", [](Json& j) { j["documentVersion"] = 2.5; }},
        {"athlete without lastName", [](Json& j) { j["athletes"][1].erase("lastName"); }},
        {"score with a bad UUID", [](Json& j) { j["confirmedScores"][0]["athleteID"] = "nope"; }},
        {"not an object", [](Json& j) { j = Json::array(); }},
    };
    for (const auto& c : cases) {
        Json j = sampleJson();
        c.change(j);
        // Only a DecodeError passes; an exception of another type, such as one from the JSON
        // library itself, would fail the case.
        EXPECT_THROW(fromJson<MeetDocument>(j), DecodeError) << c.what;
    }
}

TEST(MeetDocumentStore, FileNamesStayInsideTheFolder)
{
    EXPECT_EQ(MeetDocumentStore::fileName(u"Spring Invitational"_s), u"Spring_Invitational.cvx"_s);
    EXPECT_EQ(MeetDocumentStore::fileName(u"Open"_s), u"Open.cvx"_s);
    EXPECT_EQ(MeetDocumentStore::fileName(u"A  B"_s), u"A__B.cvx"_s);
    // Slashes and spaces each become one underscore while dots stay, so "../etc/x" turns into the
    // plain name ".._etc_x" and no longer climbs out of the folder.
    EXPECT_EQ(MeetDocumentStore::fileName(u"../etc/x"_s), u".._etc_x.cvx"_s);
    const QString path = MeetDocumentStore::shared().projectPath(u"Fall/Winter Open"_s);
    // If the slash survived, the path would end in "Fall/Winter..." and its parent would be a
    // subfolder "Fall" instead of the documents folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(MeetDocumentStore::shared().documentsFolder()).absoluteFilePath());
}

TEST_F(DocumentStoreTest, MissingFolderIsCreatedAndListsNothing)
{
    QDir(folder()).removeRecursively();
    LogCapture log;
    // Loading is what creates the folder. An empty one is a normal state, so no log line is
    // expected.
    EXPECT_TRUE(MeetDocumentStore::shared().loadAll().isEmpty());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(DocumentStoreTest, ListsEveryReadableCvxFileAndSkipsTheRestWithOneLineEach)
{
    const auto& store = MeetDocumentStore::shared();
    MeetDocument good = sampleDocument(2);
    MeetDocument hidden = sampleDocument(1);
    hidden.name = QStringLiteral("Hidden");
    // save returns an optional error text, so a false result means that the file was written.
    ASSERT_FALSE(store.save(good, store.projectPath(good.name)));
    ASSERT_FALSE(store.save(hidden, QDir(folder()).filePath(u".hidden.cvx"_s)));
    ASSERT_FALSE(store.save(good, QDir(folder()).filePath(u"Upper.CVX"_s)));        // not listed
    ASSERT_FALSE(store.save(good, QDir(folder()).filePath(u"Other.json"_s)));       // not listed
    const QByteArray valid = encodeText(good);
    ASSERT_TRUE(writeFile(QDir(folder()).filePath(u"Truncated.cvx"_s), valid.left(valid.size() / 2)));
    ASSERT_TRUE(writeFile(QDir(folder()).filePath(u"Text.cvx"_s), "hello, not JSON"));
    ASSERT_TRUE(writeFile(QDir(folder()).filePath(u"Shape.cvx"_s), R"({"id":"not a meet"})"));
    // A folder with the right suffix must be passed over silently: it is neither loaded nor part
    // of the three skipped files counted below.
    ASSERT_TRUE(QDir(folder()).mkdir(u"Folder.cvx"_s));

    LogCapture log;
    const auto docs = store.loadAll();
    QStringList names;
    for (const auto& d : docs)
        names.push_back(d.name);
    // Sorted before comparing, so the test sets no rule for the order in which loadAll returns
    // documents.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Hidden"_s, u"Spring Invitational"_s}));
    // The three are Truncated, Text and Shape. Upper.CVX and Other.json hold valid documents but
    // do not match the suffix, so they cause no line.
    EXPECT_EQ(log.count(u"Skipped project file"_s), 3);
    EXPECT_EQ(log.count(u"Truncated.cvx"_s), 1);
    // A failed read never touches the file.
    EXPECT_EQ(fileBytes(QDir(folder()).filePath(u"Truncated.cvx"_s)), valid.left(valid.size() / 2));

    // Emptied so that the lines from loadAll cannot count towards the check of load, which words
    // its own failure differently.
    log.clear();
    EXPECT_FALSE(store.load(QDir(folder()).filePath(u"Text.cvx"_s)));
    EXPECT_EQ(log.count(u"❌ Failed to load project file Text.cvx:"_s), 1);
    EXPECT_TRUE(store.load(store.projectPath(good.name)).has_value());
}

// The project list reads each file only as far as its id and name: a
// document written here carries them first, so a large one is listed from
// its first bytes, even when the rest of it is damaged (it fails when it is
// opened); a file written otherwise is read further; what is no document
// with a text id and name is left out with one line.
TEST_F(DocumentStoreTest, TheListReadsOnlyEachProjectsIdAndName)
{
    const auto& store = MeetDocumentStore::shared();
    MeetDocument big = sampleDocument(3);
    big.name = u"Big Meet"_s;
    for (int i = 0; i < 400; ++i)
        big.athletes += sampleDocument(1).athletes; // well past the first 64 KiB
    const QByteArray whole = encodeText(big);
    // Guards the setup: if the sample athletes ever became much smaller, the file might fit into
    // the first read and the test would prove nothing.
    ASSERT_GT(whole.size(), 200 * 1024);
    // Cutting off the last 1000 bytes leaves the JSON unclosed, so a full parse must fail while
    // the id and name at the start stay intact.
    ASSERT_TRUE(writeFile(QDir(folder()).filePath(u"Big.cvx"_s), whole.left(whole.size() - 1000)));
    // The keys in another order, id and name last.
    Json reordered = Json::object();
    reordered["athletes"] = toJson(big.athletes);
    reordered["name"] = "Keys Last";
    reordered["id"] = "0c3e9b1a-5d1f-4a8e-9f2b-7d6c5b4a3f21"; // lower case reads too
    ASSERT_TRUE(writeFile(QDir(folder()).filePath(u"Reordered.cvx"_s), dumpJson(reordered)));
    // Each row breaks one condition: the root is no object, the name is absent, a number or null,
    // the id is no UUID, the text stops inside a string, or there is no text at all.
    const struct {
        const char* file;
        QByteArray text;
    } skipped[] = {
        {"Array.cvx", "[{\"id\": \"0C3E9B1A-5D1F-4A8E-9F2B-7D6C5B4A3F21\", \"name\": \"x\"}]"},
        {"NoName.cvx", "{\"id\": \"0C3E9B1A-5D1F-4A8E-9F2B-7D6C5B4A3F21\", \"events\": []}"},
        {"NameNotText.cvx", "{\"id\": \"0C3E9B1A-5D1F-4A8E-9F2B-7D6C5B4A3F21\", \"name\": 12}"},
        {"NullName.cvx", "{\"name\": null, \"id\": \"0C3E9B1A-5D1F-4A8E-9F2B-7D6C5B4A3F21\"}"},
        {"BadID.cvx", "{\"id\": \"not a uuid\", \"name\": \"x\"}"},
        {"Broken.cvx", "{\"id\": \"0C3E9B1A-5D1F"},
        {"Empty.cvx", ""},
    };
    for (const auto& file : skipped)
        ASSERT_TRUE(writeFile(QDir(folder()).filePath(QString::fromLatin1(file.file)), file.text));
    // A nested "name" or "id" is not the document's.
    ASSERT_TRUE(writeFile(QDir(folder()).filePath(u"Nested.cvx"_s),
                          "{\"meet\": {\"id\": \"0C3E9B1A-5D1F-4A8E-9F2B-7D6C5B4A3F21\", \"name\": \"x\"}}"));

    LogCapture log;
    QStringList listed;
    // File name, meet name and id are joined into one string, so one sorted comparison also proves
    // that they belong together.
    for (const auto& entry : store.listAll())
        listed.push_back(QFileInfo(entry.path).fileName() + u'|' + entry.name + u'|' + uuidText(entry.id));
    listed.sort();
    // The id stored in lower case is expected in upper case, since uuidText writes it from the
    // parsed value and not from the file's text.
    EXPECT_EQ(listed, (QStringList{u"Big.cvx|Big Meet|"_s + uuidText(big.id),
                                   u"Reordered.cvx|Keys Last|0C3E9B1A-5D1F-4A8E-9F2B-7D6C5B4A3F21"_s}));
    // Seven rows of the table plus Nested.cvx make eight lines. Big.cvx adds none, because its
    // damage lies beyond what the listing reads.
    EXPECT_EQ(log.count(u"⚠️ Skipped project file"_s), int(std::size(skipped)) + 1);
    // The damaged big file is listed, and fails when opened.
    EXPECT_FALSE(store.load(QDir(folder()).filePath(u"Big.cvx"_s)).has_value());
}

TEST_F(DocumentStoreTest, DocumentsAreOwnerOnlyAndReplacedWhole)
{
    const auto& store = MeetDocumentStore::shared();
    const QString path = store.projectPath(u"Spring Invitational"_s);
    ASSERT_TRUE(writeFile(path, "old"));
    // The old file is readable by group and others (0644), so the check for 0600 proves that
    // saving does not carry over the permissions of the file it replaces.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    const MeetDocument doc = sampleDocument(2);
    ASSERT_EQ(store.save(doc, path), std::nullopt);
    EXPECT_EQ(posixMode(path), 0600u);
    EXPECT_EQ(fileBytes(path), encodeText(doc));
    // Hidden entries are included so that a leftover temporary file with a leading dot would be
    // counted too.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
}

TEST_F(DocumentStoreTest, AFailedWriteReportsTheErrorAndKeepsThePreviousFile)
{
    const auto& store = MeetDocumentStore::shared();
    const QString path = store.projectPath(u"Spring Invitational"_s);
    const MeetDocument small = sampleDocument(1);
    ASSERT_EQ(store.save(small, path), std::nullopt);
    const QByteArray before = fileBytes(path);

    // The disk "fills up" part-way through the new, larger document.
    const MeetDocument large = sampleDocument(40);
    {
        // The cap is the old file's size plus 100 bytes, enough to begin the larger document but
        // not to finish it. The inner block keeps the cap from reaching the later saves.
        FileSizeLimit limit(rlim_t(before.size() + 100));
        ASSERT_TRUE(limit.ok());
        const auto error = store.save(large, path);
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->isEmpty());
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A document small enough to wait in the write buffer until the commit.
    const MeetDocument medium = sampleDocument(3);
    // Both bounds matter: below 16 KiB the text fits the buffer, so the error appears only when it
    // is flushed, and above the cap that flush is bound to fail.
    ASSERT_LT(encodeText(medium).size(), 16 * 1024);
    ASSERT_GT(encodeText(medium).size(), before.size() + 100);
    {
        FileSizeLimit limit(rlim_t(before.size() + 100));
        ASSERT_TRUE(limit.ok());
        EXPECT_TRUE(store.save(medium, path).has_value());
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A document whose scores cannot be written as JSON fails before any write.
    MeetDocument broken = small;
    // JSON has no form for NaN, so the save has to report an error and leave the previous file as
    // it was.
    broken.confirmedScores[0].value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(store.save(broken, path).has_value());
    EXPECT_EQ(fileBytes(path), before);

    // A folder that cannot exist: its parent is a regular file.
    ASSERT_TRUE(writeFile(QDir(folder()).filePath(u"plain"_s), "x"));
    // Kept last because the file "plain" stays in the folder and would upset the checks above that
    // expect exactly one file.
    EXPECT_TRUE(store.save(small, QDir(folder()).filePath(u"plain/Inside.cvx"_s)).has_value());
}
