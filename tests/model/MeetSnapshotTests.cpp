/*
 * Checks the JSON form of a MeetSnapshot and the manager that saves, loads and clears the one
 * snapshot file. The JSON tests stay in memory: they take a sample snapshot, alter its Json tree
 * and decode it, expecting either a value or a DecodeError for the whole snapshot. The file tests
 * build a new MeetSnapshotManager for every call and judge it by three things: the returned value,
 * the bytes on disk and the log lines. A LogCapture is therefore created just before the calls
 * whose lines are counted, and any setup that might log comes earlier.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"

#include "MeetTestData.h"
#include "../support/TestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testdata;

namespace {

// Compared with captured log lines, so wording and emoji must match the manager's exactly. The
// first is a whole line; the other two are only beginnings, followed by a space and the reason.
const QString kSaved = QStringLiteral("💾 Meet snapshot saved");
const QString kSaveFailed = QStringLiteral("❌ Failed to save snapshot:");
const QString kLoadFailed = QStringLiteral("❌ Failed to load snapshot:");

// Every test starts without a snapshot file and leaves none behind.
class SnapshotFileTest : public ::testing::Test {
protected:
    // Cleaning up beforehand as well covers a run that was killed before its TearDown.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // Return values are ignored on purpose: a missing file or folder is already the state
        // wanted here.
        const QString folder = Files::applicationSupportFolder();
        QFile::remove(MeetSnapshotManager().snapshotURL());
        QDir(folder).removeRecursively();
    }
    // Asked of the manager rather than spelled out, so the tests follow its choice of place; only
    // SavedOwnerOnlyAndLoadedBack pins the file and folder names.
    static QString path() { return MeetSnapshotManager().snapshotURL(); }
};

} // namespace

// Two kinds of emptiness are told apart: an unset optional leaves its key out, while an empty
// queue map or session list is still written as {} or [].
TEST(MeetSnapshotJson, OptionalKeysAreLeftOutAndAlwaysWrittenListsStay)
{
    const MeetSnapshot snap = sampleSnapshot(2);
    MeetSnapshot bare = snap;
    // The sample has one session, so it must be cleared to reach the empty-list case. The queues
    // and the two optionals are unset in the sample already.
    bare.sessions.clear();
    const Json j = toJson(bare);
    EXPECT_FALSE(j.contains("broadcastState"));
    EXPECT_FALSE(j.contains("activeSessionID"));
    EXPECT_TRUE(j.at("releasedAthleteQueues").is_object() && j.at("releasedAthleteQueues").empty());
    EXPECT_TRUE(j.at("sessions").is_array() && j.at("sessions").empty());
    const MeetSnapshot back = fromJson<MeetSnapshot>(j);
    EXPECT_FALSE(back.broadcastState.has_value());
    EXPECT_FALSE(back.activeSessionID.has_value());

    std::vector<std::string> keys;
    Json full = toJson(snap);
    // Both keys are appended at the end of this tree, yet the expected list has them third and
    // twelfth: decoding and writing again puts each key back in its declared place.
    full["broadcastState"] = Json::object({{"meetName", "Spring"}, {"phase", "live"}});
    full["activeSessionID"] = "11111111-2222-3333-4444-555555555555";
    const MeetSnapshot withAll = fromJson<MeetSnapshot>(full);
    const Json written = toJson(withAll);
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    // Compared as a sequence, so moving a key in the encoder fails here just like adding or
    // dropping one. It also shows that divisions, payments and link fields, which the sample
    // leaves unset, add no key.
    EXPECT_EQ(keys, (std::vector<std::string>{"meet", "currentState", "broadcastState", "athletes", "scoreLogs",
                                              "finalResults", "persistentGroups", "currentEventIndex", "judges",
                                              "releasedAthleteQueues", "sessions", "activeSessionID", "savedAt"}));
}

// A file without the queue and session keys reads as having none of either, and queue names are
// plain strings that need not be known events.
TEST(MeetSnapshotJson, OlderFilesAndUnknownQueueKeysRead)
{
    Json j = toJson(sampleSnapshot(1));
    j.erase("releasedAthleteQueues");
    j.erase("sessions");
    MeetSnapshot snap = fromJson<MeetSnapshot>(j);
    EXPECT_TRUE(snap.releasedAthleteQueues.isEmpty());
    EXPECT_TRUE(snap.sessions.isEmpty());

    // "trampoline" is no event name the events list accepts, but as a queue key it is kept with
    // its one id. The empty "beam" queue counts as well, which makes the size 2.
    j["releasedAthleteQueues"] = Json::object({{"trampoline", Json::array({"11111111-2222-3333-4444-555555555555"})},
                                               {"beam", Json::array()}});
    j["currentEventIndex"] = 42; // kept as stored
    snap = fromJson<MeetSnapshot>(j);
    EXPECT_EQ(snap.releasedAthleteQueues.size(), 2);
    EXPECT_EQ(snap.releasedAthleteQueues.value(u"trampoline"_s).size(), 1);
    EXPECT_EQ(snap.currentEventIndex, 42);
}

// One bad or missing required value rejects the whole snapshot; no half-filled record comes back.
// Lists and maps that may be absent must still have the right kind when present.
TEST(MeetSnapshotJson, BadSnapshotsFailWhole)
{
    // Each change breaks one thing only, so that a missing throw points at a single rule. Index 3
    // into scoreLogs is valid because one athlete already brings eight logs: four events times two
    // judges.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"no savedAt", [](Json& j) { j.erase("savedAt"); }},
        {"judge without isAssigned", [](Json& j) { j["judges"][0].erase("isAssigned"); }},
        {"no meet", [](Json& j) { j.erase("meet"); }},
        {"null currentState", [](Json& j) { j["currentState"] = nullptr; }},
        {"no finalResults", [](Json& j) { j.erase("finalResults"); }},
        {"index as text", [](Json& j) { j["currentEventIndex"] = "2"; }},
        {"queue of bad ids", [](Json& j) { j["releasedAthleteQueues"] = Json::object({{"beam", Json::array({1})}}); }},
        {"queues as an array", [](Json& j) { j["releasedAthleteQueues"] = Json::array(); }},
        {"bad active session id", [](Json& j) { j["activeSessionID"] = "x"; }},
        {"a score log missing its kind", [](Json& j) { j["scoreLogs"][3].erase("kind"); }},
    };
    for (const auto& c : cases) {
        // A new tree for each case keeps one case's damage out of the next.
        Json j = toJson(sampleSnapshot(1));
        c.change(j);
        EXPECT_THROW(fromJson<MeetSnapshot>(j), DecodeError) << c.what;
    }
}

TEST_F(SnapshotFileTest, SavedOwnerOnlyAndLoadedBack)
{
    // Three athletes are the fewest that work here, as the beam queue below uses athletes 0 and 2.
    MeetSnapshot snap = sampleSnapshot(3);
    snap.activeSessionID = snap.sessions[0].id;
    BroadcastState broadcast;
    broadcast.meetName = snap.meet.name;
    broadcast.phase = MeetPhase::live;
    broadcast.currentEvent = EventType::beam;
    snap.broadcastState = broadcast;
    snap.releasedAthleteQueues.insert(u"beam"_s, {snap.athletes[0].id, snap.athletes[2].id});
    // A queue that exists but is empty must survive too; the comparison of encoded texts below
    // would show its loss.
    snap.releasedAthleteQueues.insert(u"vault"_s, {});

    LogCapture log;
    ASSERT_TRUE(MeetSnapshotManager().save(snap));
    // Equality with a one-element list also rules out extra lines.
    EXPECT_EQ(log.lines(), QStringList{kSaved});
    EXPECT_EQ(QFileInfo(path()).fileName(), u"corvexa_meet_snapshot.json"_s);
    EXPECT_EQ(QFileInfo(QFileInfo(path()).absolutePath()).fileName(), u"Corvexa"_s);
    EXPECT_EQ(posixMode(path()), 0600u);
    // The file is exactly the encoded text, with no header or trailing newline added.
    EXPECT_EQ(fileBytes(path()), encodeText(snap));

    const auto loaded = MeetSnapshotManager().load();
    ASSERT_TRUE(loaded.has_value());
    // Comparing the encoded texts covers every field that is written, without needing an equality
    // operator on the snapshot.
    EXPECT_EQ(encodeText(*loaded), encodeText(snap));
    EXPECT_EQ(loaded->releasedAthleteQueues.value(u"beam"_s).size(), 2);
    EXPECT_EQ(loaded->activeSessionID, snap.activeSessionID);
    EXPECT_EQ(loaded->savedAt, snap.savedAt);

    // Saving again replaces the file, which an earlier, looser file does not loosen.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The permissions were just widened from 0600 to 0604. The next save has to bring back 0600
    // rather than take over the mode of the file it replaces.
    snap.currentEventIndex = 3;
    ASSERT_TRUE(MeetSnapshotManager().save(snap));
    EXPECT_EQ(posixMode(path()), 0600u);
    EXPECT_EQ(MeetSnapshotManager().load()->currentEventIndex, 3);
    // Hidden files are listed too, so a temporary file left behind by either save would raise the
    // count above 1.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A missing snapshot is the normal first start, so loading it is not an error and logs nothing;
// clearing logs its line whether or not there was a file.
TEST_F(SnapshotFileTest, NoFileLoadsNothingSilentlyAndClearAlwaysLogs)
{
    const QString folder = QFileInfo(path()).absolutePath();
    // Removed again after the path was asked for, so that the load itself starts without a folder.
    QDir(folder).removeRecursively();
    LogCapture log;
    EXPECT_FALSE(MeetSnapshotManager().load().has_value());
    EXPECT_TRUE(QFileInfo(folder).isDir()); // the folder is made on the way
    EXPECT_TRUE(log.lines().isEmpty());

    MeetSnapshotManager().clear();
    // The capture has been running since before the load, so this single line also confirms that
    // the load added none.
    EXPECT_EQ(log.lines(), QStringList{u"🗑 Snapshot cleared"_s});

    ASSERT_TRUE(MeetSnapshotManager().save(sampleSnapshot(1)));
    MeetSnapshotManager().clear();
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_FALSE(MeetSnapshotManager().load().has_value());
}

// Whatever is wrong with the contents, load() gives nothing, logs one line with a reason and
// leaves the file for someone to look at or rescue.
TEST_F(SnapshotFileTest, BadFilesLoadAsNothingWithOneLineAndStayUntouched)
{
    // Cutting the last 40 bytes of this text removes at least its closing brace, so what remains
    // cannot be parsed as JSON.
    const QByteArray valid = encodeText(sampleSnapshot(2));
    Json noSavedAt = toJson(sampleSnapshot(1));
    noSavedAt.erase("savedAt");
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", valid.left(valid.size() - 40)},
        {"not JSON", "\x89PNG\r\n\x1a\n not a snapshot"},
        {"empty", ""},
        {"wrong shape", "[1, 2, 3]"},
        {"no savedAt", dumpJson(noSavedAt)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(path(), c.bytes)) << c.what;
        // Created inside the loop, so each case counts its lines from zero.
        LogCapture log;
        EXPECT_FALSE(MeetSnapshotManager().load().has_value()) << c.what;
        ASSERT_EQ(log.lines().size(), 1) << c.what;
        EXPECT_TRUE(log.lines().first().startsWith(kLoadFailed + u' ')) << c.what;
        // The load must neither delete nor rewrite a file it could not use.
        EXPECT_EQ(fileBytes(path()), c.bytes) << c.what;
    }

    // Something at the path that cannot be read as a file.
    QFile::remove(path());
    // A directory at the file's path exists but has no bytes to read. That is reported as a
    // failure, unlike a missing file, which is silent.
    ASSERT_TRUE(QDir().mkpath(path()));
    LogCapture log;
    EXPECT_FALSE(MeetSnapshotManager().load().has_value());
    EXPECT_EQ(log.count(kLoadFailed), 1);
    QDir(path()).removeRecursively();
}

// The roster, logs and results are decoded item by item as the file is
// read: the snapshot is the one the whole tree gives, a bad item fails the
// file with its place named, and a check alone keeps none of them.
TEST_F(SnapshotFileTest, ItemsAreDecodedAsTheFileIsReadAndACheckKeepsNoneOfThem)
{
    // Four athletes bring 32 logs and 16 results, so all three lists have items that the
    // check-only read must drop.
    const MeetSnapshot snap = sampleSnapshot(4);
    ASSERT_FALSE(snap.scoreLogs.isEmpty());
    ASSERT_FALSE(snap.finalResults.isEmpty());
    const QByteArray bytes = encodeText(snap);
    // A key seen twice takes its later value, as the whole tree does.
    QByteArray twice = bytes;
    // Works because the encoded text ends in its closing brace: that byte is cut off, and a second
    // "athletes" key and a new brace follow. Both ways of reading must then give an empty roster.
    twice.chop(1);
    twice += ",\"athletes\":[]}";
    Json badItem = toJson(snap);
    badItem["scoreLogs"][3].erase("kind");
    Json badList = toJson(snap);
    badList["finalResults"] = "none";

    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"as written", bytes},
        {"athletes twice", twice},
        {"a bad score log", dumpJson(badItem)},
        {"results not a list", dumpJson(badList)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path(), c.bytes));
        // Decoding the whole text at once is the reference. It yields either a snapshot or an
        // error message, and the file reader has to agree with whichever it was.
        std::optional<MeetSnapshot> whole;
        std::string wholeError;
        try {
            whole = decodeText<MeetSnapshot>(c.bytes);
        } catch (const DecodeError& e) {
            wholeError = e.what();
        }
        // With keep false the items are still decoded: the bad score log must fail that pass with
        // the same message, although a good file's items are thrown away.
        for (const bool keep : {true, false}) {
            QString error;
            const std::optional<MeetSnapshot> read = MeetSnapshotManager::decodeFile(path(), error, keep);
            ASSERT_EQ(read.has_value(), whole.has_value()) << error.toStdString();
            if (!whole) {
                // The full message is compared, so the place it names has to match the whole-tree
                // decoder's word for word.
                EXPECT_EQ(error.toStdString(), wholeError);
                continue;
            }
            if (keep) {
                EXPECT_EQ(encodeText(*read), encodeText(*whole));
            } else {
                // Empty here although the file holds four athletes; the meet and the sessions are
                // still filled in, which the last two checks confirm.
                EXPECT_TRUE(read->athletes.isEmpty());
                EXPECT_TRUE(read->scoreLogs.isEmpty());
                EXPECT_TRUE(read->finalResults.isEmpty());
                EXPECT_EQ(read->meet.id, whole->meet.id);
                EXPECT_EQ(read->sessions.size(), whole->sessions.size());
            }
        }
    }
}

// The files the host writes itself are read back whatever size the host can
// write: the snapshot and a project file of 65 MiB are read (and fail only
// for what they hold, zeros), and left as they are.
TEST_F(SnapshotFileTest, FilesTheHostWritesAreReadPastTheLimitOfPickedFiles)
{
    // 68,157,440 bytes. The stored-file limit has to be more than a hundred times that, over 6.8
    // billion bytes, which needs 64-bit arithmetic; hence the LL.
    const qint64 size = 65LL * 1024 * 1024;
    EXPECT_GT(Files::kMaxStoredFileSize, 100LL * size);
    const QString project = QDir(MeetDocumentStore::shared().documentsFolder()).filePath(u"Huge.cvx"_s);
    for (const QString& file : {path(), project}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size)); // sparse: no disk space taken
    }
    LogCapture log;
    EXPECT_FALSE(MeetSnapshotManager().load().has_value());
    EXPECT_FALSE(MeetDocumentStore::shared().load(project).has_value());
    // One line for each load, in the order of the calls, which is why the lines are checked by
    // index below.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().at(0).startsWith(kLoadFailed + u' '));
    EXPECT_TRUE(log.lines().at(1).startsWith(u"❌ Failed to load project file Huge.cvx:"_s));
    // Shows that the failures came from the contents and not from the size check.
    EXPECT_FALSE(log.contains(u"larger than"_s));
    EXPECT_EQ(QFileInfo(path()).size(), size);
    EXPECT_EQ(QFileInfo(project).size(), size);
    // The fixture knows nothing of this project file, so the test removes it itself.
    QFile::remove(project);

    // The limit itself: a file of exactly that size is read, one byte more is not.
    const QString small = QDir(corvexaTestRoot()).filePath(u"limit.bin"_s);
    ASSERT_TRUE(writeFile(small, QByteArray(100, 'x')));
    EXPECT_EQ(Files::readAll(small, 100).bytes, QByteArray(100, 'x'));
    // 100 bytes against a limit of 99: no bytes are returned, not even the first 99, and the
    // message names the limit before the actual size.
    const auto over = Files::readAll(small, 99);
    EXPECT_FALSE(over.bytes.has_value());
    EXPECT_EQ(over.error, u"the file is larger than 99 bytes (100 bytes)"_s);
}

// A save is all or nothing: after a failure while writing or while encoding, the earlier file is
// still there byte for byte.
TEST_F(SnapshotFileTest, AFailedSaveKeepsThePreviousSnapshotAndIsNeverLoggedAsSaved)
{
    const MeetSnapshot first = sampleSnapshot(2);
    ASSERT_TRUE(MeetSnapshotManager().save(first));
    const QByteArray before = fileBytes(path());

    // The disk fills up part-way through the larger snapshot.
    {
        LogCapture log;
        // The limit lies 512 bytes above the size of the two-athlete file. Sixty athletes need far
        // more, so writing starts normally and breaks off in the middle. The enclosing block ends
        // the limit before the checks that follow.
        FileSizeLimit limit(rlim_t(before.size() + 512));
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(MeetSnapshotManager().save(sampleSnapshot(60)));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(kSaveFailed + u' '));
        EXPECT_FALSE(log.contains(kSaved));
    }
    EXPECT_EQ(fileBytes(path()), before);
    // The partly written data must not stay behind as a second file, hidden or not.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(encodeText(*MeetSnapshotManager().load()), encodeText(first));

    // A snapshot that cannot be encoded (a score that is not a number).
    {
        MeetSnapshot broken = first;
        // JSON has no way to write infinity, so the encoder has to refuse it. This reaches the
        // failure before there is a complete text to store.
        broken.finalResults[0].finalScore = std::numeric_limits<double>::infinity();
        LogCapture log;
        EXPECT_FALSE(MeetSnapshotManager().save(broken));
        EXPECT_EQ(log.count(kSaveFailed), 1);
        EXPECT_FALSE(log.contains(kSaved));
    }
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(SnapshotFileTest, AFolderThatCannotBeMadeFailsTheSave)
{
    // The "Corvexa" folder's place is taken by a regular file.
    const QString folder = QFileInfo(path()).absolutePath();
    // The directory has to go first, since a regular file cannot be created under a name that a
    // directory holds.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(writeFile(folder, "in the way"));
    LogCapture log;
    EXPECT_FALSE(MeetSnapshotManager().save(sampleSnapshot(1)));
    EXPECT_EQ(log.count(kSaveFailed), 1);
    EXPECT_FALSE(log.contains(kSaved));
    EXPECT_FALSE(MeetSnapshotManager().load().has_value());
    // Clearing must not remove what blocks the folder: the next line finds the foreign file
    // unchanged.
    MeetSnapshotManager().clear();
    EXPECT_EQ(fileBytes(folder), "in the way");
    // Needed here because removeRecursively() in reset() works on directories and would leave a
    // regular file in place for the next test.
    QFile::remove(folder);
}
