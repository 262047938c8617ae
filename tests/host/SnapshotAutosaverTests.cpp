// The snapshot autosaver on its own: the debounce and its ceiling while the
// journal holds records, when the journal may be used, what counts as saved,
// the acknowledgement rule, and the removal of interrupted writes' files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "HostTestSupport.h"
#include "host/SnapshotAutosaver.h"
#include "../model/MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

MeetSnapshot smallSnapshot(const Meet& meet = testMeet(MeetPhase::live))
{
    MeetSnapshot s;
    s.meet = meet;
    s.athletes = {testAthlete(u"Ada"_s, u"Lind"_s)};
    return s;
}

JournalRecord scoreRecord(const MeetSnapshot& s)
{
    JournalRecord r;
    r.meetID = s.meet.id;
    r.entry.id = QUuid::createUuid();
    r.entry.athleteID = s.athletes.at(0).id;
    r.entry.judgeID = QUuid::createUuid();
    r.entry.apparatus = EventType::vault;
    r.entry.value = 9.1;
    return r;
}

// Writes the snapshot through the autosaver's worker and waits for it.
bool writeNow(SnapshotAutosaver& saver, const MeetSnapshot& snapshot)
{
    saver.setSource([snapshot] { return std::optional<MeetSnapshot>(snapshot); });
    std::optional<SnapshotAutosaver::WriteResult> result;
    saver.writeSoon([&](SnapshotAutosaver::WriteResult r) { result = r; });
    saver.finishWrites();
    return result == SnapshotAutosaver::WriteResult::written;
}

class SnapshotAutosaverTest : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }
    void TearDown() override
    {
        QDir(MeetSnapshotManager().snapshotURL()).removeRecursively();
        QDir(MeetJournal::journalURL()).removeRecursively();
        resetHostEnvironment();
    }
};

} // namespace

TEST_F(SnapshotAutosaverTest, ANewerRequestReplacesThePendingOneAndTheJournalBoundsTheDelay)
{
    QStringList due;
    SnapshotAutosaver saver(40, 60000, [&](const QString& reason) { due.push_back(reason); });
    saver.schedule(u"first"_s);
    saver.schedule(u"second"_s);
    EXPECT_TRUE(saver.isPending());
    ASSERT_TRUE(waitUntil([&] { return !due.isEmpty(); }));
    EXPECT_EQ(due, QStringList{u"second"_s});
    saver.schedule(u"cancelled"_s);
    saver.cancel();
    EXPECT_FALSE(saver.isPending());

    // A debounce far away, but the journal holds a record: the save comes
    // by the ceiling, however often it is asked for again.
    due.clear();
    saver.setDelays(600000, 50);
    const MeetSnapshot s = smallSnapshot();
    ASSERT_TRUE(writeNow(saver, s));
    saver.schedule(u"idle"_s);
    EXPECT_TRUE(saver.isPending());
    saver.cancel();
    ASSERT_TRUE(journalNow(saver, scoreRecord(s)));
    saver.schedule(u"busy"_s);
    ASSERT_TRUE(waitUntil([&] {
        if (due.isEmpty())
            saver.schedule(u"busy"_s);
        return !due.isEmpty();
    }));
    EXPECT_EQ(due, QStringList{u"busy"_s});
}

// A big meet's snapshot (tens of MiB) is not written whole every few
// seconds while judges score: the ceiling grows with the size of the
// snapshot last written, and the journal keeps the changes safe meanwhile.
TEST_F(SnapshotAutosaverTest, TheCeilingGrowsWithTheSizeOfTheSnapshotLastWritten)
{
    QStringList due;
    SnapshotAutosaver saver(600000, 50, [&](const QString& reason) { due.push_back(reason); });
    constexpr int perMiB = 1'000'000'000;
    saver.setDelays(600000, 50, perMiB);
    EXPECT_EQ(saver.journalCeilingMs(), 50); // nothing written yet

    const MeetSnapshot s = smallSnapshot();
    ASSERT_TRUE(writeNow(saver, s));
    const qint64 bytes = QFileInfo(MeetSnapshotManager().snapshotURL()).size();
    ASSERT_GT(bytes, 0);
    const qint64 ceiling = qint64(double(bytes) / (1024.0 * 1024.0) * perMiB);
    ASSERT_GT(ceiling, 60000);
    EXPECT_EQ(saver.journalCeilingMs(), ceiling);
    // A record in the journal: the save is not due by the small ceiling.
    ASSERT_TRUE(journalNow(saver, scoreRecord(s)));
    saver.schedule(u"busy"_s);
    EXPECT_TRUE(saver.isPending());
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(due.isEmpty());
    EXPECT_TRUE(saver.isPending());

    // Without the share per MiB the small ceiling holds again.
    saver.setDelays(600000, 50, 0);
    EXPECT_EQ(saver.journalCeilingMs(), 50);
    saver.schedule(u"busy"_s);
    ASSERT_TRUE(waitUntil([&] { return !due.isEmpty(); }));
    EXPECT_EQ(due, QStringList{u"busy"_s});
}

TEST_F(SnapshotAutosaverTest, TheJournalIsUsedOnlyOverAWrittenSnapshotOfTheMeetAndEmptiedByTheNext)
{
    SnapshotAutosaver saver(800, 5000, {});
    const MeetSnapshot s = smallSnapshot();
    EXPECT_FALSE(saver.canJournal(s.meet.id)); // nothing written by this run yet
    ASSERT_TRUE(writeNow(saver, s));
    EXPECT_TRUE(saver.canJournal(s.meet.id));
    EXPECT_FALSE(saver.canJournal(QUuid::createUuid()));

    const JournalRecord r = scoreRecord(s);
    saver.noteStored(r.entry.id);
    EXPECT_TRUE(saver.isUnsaved(r.entry.id));
    ASSERT_TRUE(journalNow(saver, r));
    EXPECT_FALSE(saver.isUnsaved(r.entry.id));
    EXPECT_EQ(MeetJournal().read().records.size(), 1);

    ASSERT_TRUE(writeNow(saver, s));
    EXPECT_TRUE(MeetJournal().read().records.isEmpty());
    EXPECT_EQ(QFileInfo(MeetJournal::journalURL()).size(), 0);

    // The snapshot cleared behind the autosaver: the next change writes it whole.
    MeetSnapshotManager().clear();
    EXPECT_FALSE(saver.canJournal(s.meet.id));
}

TEST_F(SnapshotAutosaverTest, FailedWritesAreRememberedAndEntriesStayUnsaved)
{
    SnapshotAutosaver saver(800, 5000, {});
    const MeetSnapshot s = smallSnapshot();
    const JournalRecord r = scoreRecord(s);
    saver.noteStored(r.entry.id);
    // A folder where the snapshot belongs.
    ASSERT_TRUE(QDir().mkpath(MeetSnapshotManager().snapshotURL()));
    EXPECT_FALSE(writeNow(saver, s));
    EXPECT_TRUE(saver.lastWriteFailed());
    EXPECT_TRUE(saver.isUnsaved(r.entry.id));
    EXPECT_FALSE(saver.canJournal(s.meet.id));
    ASSERT_TRUE(QDir(MeetSnapshotManager().snapshotURL()).removeRecursively());
    ASSERT_TRUE(writeNow(saver, s));
    EXPECT_FALSE(saver.lastWriteFailed());
    EXPECT_FALSE(saver.isUnsaved(r.entry.id));

    // The journal's file cannot be opened: the record fails, and says so.
    ASSERT_TRUE(QDir().mkpath(MeetJournal::journalURL()));
    const JournalRecord next = scoreRecord(s);
    saver.noteStored(next.entry.id);
    LogCapture log;
    EXPECT_FALSE(journalNow(saver, next));
    EXPECT_TRUE(saver.lastWriteFailed());
    EXPECT_TRUE(saver.isUnsaved(next.entry.id));
    EXPECT_TRUE(log.contains(u"❌ Failed to journal score change:"_s));
    ASSERT_TRUE(QDir(MeetJournal::journalURL()).removeRecursively());
}

// A failed write of either file is tried again by itself, as a write of the
// whole snapshot (whose journal cut writes the journal), for as long as it
// fails; the first that succeeds ends the failure and the tries.
TEST_F(SnapshotAutosaverTest, AFailedWriteIsTriedAgainUntilOneSucceeds)
{
    QStringList due;
    SnapshotAutosaver* self = nullptr;
    SnapshotAutosaver saver(
        600000, 600000,
        [&](const QString& reason) {
            due.push_back(reason);
            self->writeSoon();
        },
        20);
    self = &saver;
    const MeetSnapshot s = smallSnapshot();
    saver.setSource([s] { return std::optional<MeetSnapshot>(s); });
    ASSERT_TRUE(writeNow(saver, s));
    EXPECT_FALSE(saver.isRetrying());

    // A folder where a file goes: the snapshot alone, or both files (as a
    // full disk would have it), the journal's append failing first.
    struct Case {
        const char* what;
        QStringList blocked;
    };
    const QString snapshotFile = MeetSnapshotManager().snapshotURL();
    const QString journalFile = MeetJournal::journalURL();
    for (const Case& c : {Case{"snapshot", {snapshotFile}}, Case{"journal and snapshot", {journalFile, snapshotFile}}}) {
        SCOPED_TRACE(c.what);
        // A write the last tries asked for lands before the files are blocked.
        saver.finishWrites();
        due.clear();
        for (const QString& path : c.blocked) {
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path));
        }
        const JournalRecord r = scoreRecord(s);
        saver.noteStored(r.entry.id);
        if (c.blocked.contains(journalFile))
            EXPECT_FALSE(journalNow(saver, r));
        else
            EXPECT_FALSE(writeNow(saver, s));
        EXPECT_TRUE(saver.lastWriteFailed());
        EXPECT_TRUE(saver.isRetrying());

        // Tried again, each time as a write of the whole snapshot, and failing still.
        ASSERT_TRUE(waitUntil([&] { return due.size() >= 2; }));
        EXPECT_EQ(due.first(), SnapshotAutosaver::kRetryReason);
        EXPECT_TRUE(saver.lastWriteFailed());
        EXPECT_TRUE(saver.isRetrying());

        // The files can be written again: the next try ends the failure, and the tries.
        for (const QString& path : c.blocked)
            ASSERT_TRUE(QDir(path).removeRecursively());
        ASSERT_TRUE(waitUntil([&] { return !saver.lastWriteFailed(); }));
        EXPECT_FALSE(saver.isRetrying());
        EXPECT_FALSE(saver.isUnsaved(r.entry.id));
        EXPECT_TRUE(MeetSnapshotManager().load().has_value());
        EXPECT_TRUE(saver.canJournal(s.meet.id));
        EXPECT_TRUE(std::all_of(due.cbegin(), due.cend(), [](const QString& reason) {
            return reason == SnapshotAutosaver::kRetryReason;
        }));
    }
}

TEST_F(SnapshotAutosaverTest, AnAckWaitsForAWriteWhenTheEntryIsNewOrNotOnDiskYet)
{
    SnapshotAutosaver saver(800, 5000, {});
    const QUuid saved = QUuid::createUuid();
    const QUuid unsaved = QUuid::createUuid();
    saver.noteStored(unsaved);
    struct Case {
        ScoreOutcome outcome;
        QUuid id;
        bool needsWrite;
    };
    for (const Case& c : {Case{ScoreOutcome::stored, saved, true}, Case{ScoreOutcome::duplicate, unsaved, true},
                          Case{ScoreOutcome::duplicate, saved, false}, Case{ScoreOutcome::deferred, unsaved, false},
                          Case{ScoreOutcome::ignored, unsaved, false}})
        EXPECT_EQ(saver.needsWriteBeforeAck(c.outcome, c.id), c.needsWrite) << int(c.outcome);
}

TEST_F(SnapshotAutosaverTest, InterruptedWritesLeaveNoFilesBehind)
{
    const QDir folder = QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir();
    const QStringList leftovers{u"corvexa_meet_snapshot.json.Ab12Cd"_s, u"corvexa_meet_snapshot.json.ZZZZZZ"_s};
    const QStringList kept{u"corvexa_meet_snapshot.json"_s, QString::fromLatin1(MeetJournal::fileName),
                           u"corvexa_meet_snapshot.json.backup1"_s, u"other.json.Ab12Cd"_s};
    for (const QString& name : leftovers + kept)
        ASSERT_TRUE(testdata::writeFile(folder.filePath(name), "{}"));
    EXPECT_EQ(SnapshotAutosaver::removeInterruptedWrites(), 2);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    for (const QString& name : kept) {
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
        if (name != u"corvexa_meet_snapshot.json"_s && name != QString::fromLatin1(MeetJournal::fileName))
            QFile::remove(folder.filePath(name));
    }
}

TEST_F(SnapshotAutosaverTest, ChangesQueuedTogetherAreMadeSafeTogetherThenAnswered)
{
    SnapshotAutosaver saver(800, 5000, {});
    QList<QList<JournalRecord>> batches;
    bool safe = true;
    saver.setSecure([&](const QList<JournalRecord>& records) {
        batches.push_back(records);
        return safe;
    });
    const MeetSnapshot s = smallSnapshot();
    for (bool outcome : {true, false}) {
        SCOPED_TRACE(outcome);
        safe = outcome;
        batches.clear();
        QList<std::pair<QUuid, bool>> answers;
        QList<QUuid> ids;
        for (int i = 0; i < 3; ++i) {
            const JournalRecord r = scoreRecord(s);
            ids.push_back(r.entry.id);
            saver.secureSoon(r, [&answers, id = r.entry.id](bool ok) { answers.push_back({id, ok}); });
        }
        // Nothing is written or answered while the messages of this turn are handled.
        EXPECT_TRUE(answers.isEmpty());
        EXPECT_TRUE(saver.hasChangesWaiting());
        ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
        ASSERT_EQ(batches.size(), 1);
        EXPECT_EQ(batches[0].size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(answers[i], std::make_pair(ids[i], outcome));
        EXPECT_FALSE(saver.hasChangesWaiting());
    }
}

// The meet's score logs handed over with the places of replaced entries
// still open: the file the writer's thread writes is the snapshot of the
// logs with those places closed, and the write counts the standing entries.
TEST_F(SnapshotAutosaverTest, TheWriterClosesTheOpenPlacesOfTheScoreLogsBeforeItWrites)
{
    const MeetSnapshot base = smallSnapshot();
    ScoreBook book;
    for (int round = 0; round < 3; ++round)
        for (const char* device : {"V1", "V2"}) {
            ScoreChange arrival;
            arrival.entry = scoreRecord(base).entry;
            arrival.entry.deviceID = QString::fromLatin1(device);
            arrival.entry.judgeSlot = arrival.entry.deviceID == u"V1"_s ? JudgeSlot::A : JudgeSlot::B;
            arrival.entry.value = 8.0 + round;
            arrival.entry.submittedAt = 786000000 + round;
            arrival.device = arrival.entry.deviceID;
            book.apply(arrival);
        }
    MeetSnapshot open = base;
    book.exportTo(open, ScoreBook::Places::leftOpen);
    ASSERT_EQ(open.openPlaces.count, 4); // each device's first two entries went
    ASSERT_EQ(open.scoreLogs.size(), 6);

    SnapshotAutosaver saver(10, 60000, [](const QString&) {});
    saver.setSource([open] { return std::optional<MeetSnapshot>(open); });
    std::optional<SnapshotAutosaver::WriteResult> result;
    qsizetype entries = -1;
    saver.writeSoon([&](SnapshotAutosaver::WriteResult r) {
        result = r;
        entries = saver.writtenEntries();
    });
    saver.finishWrites();
    ASSERT_EQ(result, SnapshotAutosaver::WriteResult::written);
    EXPECT_EQ(entries, 2);

    MeetSnapshot closed = base;
    book.exportTo(closed); // the logs read whole
    ASSERT_EQ(closed.scoreLogs.size(), 2);
    QFile file(MeetSnapshotManager().snapshotURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), encodeText(closed));
}
