// The score journal's own thread: appends run in order off the asking
// thread, a cut after a snapshot takes exactly the appends asked for before
// it (also one still on its way to the disk), a cut that fails keeps every
// record for the next one, and the file can go or be moved aside in turn.

#include <gtest/gtest.h>

#include <QFile>

#include "HostTestSupport.h"
#include "host/JournalThread.h"
#include "host/SnapshotAutosaver.h"
#include "../model/MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

class JournalThreadTest : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }
    void TearDown() override
    {
        MeetJournal::setAppendHook({});
        MeetJournal::setCutHook({});
        QFile::remove(MeetJournal::journalURL() + u".aside"_s);
        // A cut stopped as a crash would stop it leaves its temporary file.
        SnapshotAutosaver::removeInterruptedWrites();
        resetHostEnvironment();
    }

    JournalRecord record()
    {
        JournalRecord r;
        r.meetID = meetID;
        r.entry = testdata::entry(QUuid::createUuid(), EventType::vault, 9.0);
        return r;
    }
    static QList<QUuid> onDisk(const QString& path = MeetJournal::journalURL())
    {
        QList<QUuid> ids;
        for (const JournalRecord& r : parseJournal(testdata::fileBytes(path)).records)
            ids.push_back(r.entry.id);
        return ids;
    }

    const QUuid meetID = QUuid::createUuid();
};

} // namespace

TEST_F(JournalThreadTest, ACutTakesTheAppendsAskedBeforeItAlsoOneStillOnItsWayToTheDisk)
{
    // The file as an earlier run left it: a snapshot's cut takes it too.
    const JournalRecord earlier = record();
    ASSERT_FALSE(MeetJournal().append(earlier));

    JournalThread journal;
    QList<QString> heard;
    const auto append = [&](const JournalRecord& r) {
        return journal.append({r}, [&heard, id = r.entry.id](std::optional<QString> error) {
            heard.push_back(error ? *error : uuidText(id));
        });
    };
    const JournalRecord a = record();
    const JournalRecord b = record();
    const JournalRecord c = record();
    EXPECT_EQ(append(a), 1u);
    journal.finish();

    // The next append is held before its sync, as a slow disk would hold it;
    // the asking thread goes on, and hears nothing of it yet.
    HeldJournalAppend held;
    EXPECT_EQ(heard, QList<QString>{uuidText(a.entry.id)});
    EXPECT_EQ(append(b), 2u);
    ASSERT_TRUE(held.holding.tryAcquire(1, 10000));
    // A snapshot taken now holds b: its cut names b's append. c follows it.
    const quint64 through = journal.lastAppend();
    append(c);
    std::optional<bool> cut;
    journal.cutThrough(through, [&](bool done) { cut = done; });
    EXPECT_EQ(heard.size(), 1);
    EXPECT_FALSE(cut);
    held.release();
    journal.finish();
    EXPECT_EQ(heard, (QList<QString>{uuidText(a.entry.id), uuidText(b.entry.id), uuidText(c.entry.id)}));
    EXPECT_EQ(cut, true);
    EXPECT_EQ(onDisk(), QList<QUuid>{c.entry.id});
}

TEST_F(JournalThreadTest, AFailedCutKeepsEveryRecordForTheNextCut)
{
    JournalThread journal;
    const JournalRecord a = record();
    const JournalRecord b = record();
    const JournalRecord c = record();
    journal.append({a}, {});
    journal.append({b}, {});
    const quint64 first = journal.lastAppend();
    journal.append({c}, {});
    journal.finish();
    const quint64 second = journal.lastAppend();

    std::optional<bool> cut;
    MeetJournal::setCutHook([](MeetJournal::CutStep step) { return step != MeetJournal::CutStep::written; });
    journal.cutThrough(first, [&](bool done) { cut = done; });
    journal.finish();
    EXPECT_EQ(cut, false);
    EXPECT_EQ(onDisk(), (QList<QUuid>{a.entry.id, b.entry.id, c.entry.id}));

    // The next snapshot's cut takes the records the failed one left, and its own.
    MeetJournal::setCutHook({});
    const JournalRecord d = record();
    journal.append({d}, {});
    journal.cutThrough(second, [&](bool done) { cut = done; });
    journal.finish();
    EXPECT_EQ(cut, true);
    EXPECT_EQ(onDisk(), QList<QUuid>{d.entry.id});
}

TEST_F(JournalThreadTest, TheFileGoesOrIsMovedAsideInTurnAndACutAfterItKeepsWhatFollows)
{
    JournalThread journal;
    const JournalRecord a = record();
    const JournalRecord b = record();
    const JournalRecord c = record();
    journal.append({a}, {});
    const QString aside = MeetJournal::journalURL() + u".aside"_s;
    journal.remove(aside);
    journal.append({b}, {});
    journal.finish();
    EXPECT_EQ(onDisk(aside), QList<QUuid>{a.entry.id});
    EXPECT_EQ(onDisk(), QList<QUuid>{b.entry.id});

    // Emptied behind the thread's back: what is appended after stays when a
    // cut names only appends from before.
    const quint64 before = journal.lastAppend();
    ASSERT_TRUE(QFile::remove(MeetJournal::journalURL()));
    journal.append({c}, {});
    journal.cutThrough(before, {});
    journal.finish();
    EXPECT_EQ(onDisk(), QList<QUuid>{c.entry.id});

    journal.remove();
    journal.finish();
    EXPECT_FALSE(QFile::exists(MeetJournal::journalURL()));
}

TEST_F(JournalThreadTest, AppendsThatWaitWhileASyncRunsShareTheNextWriteAndSyncAndAreHeardInOrderAfterIt)
{
    // Every sync is held as a slow disk would hold it; each notes how many
    // records the file holds then.
    QList<int> recordsAtSync; // the journal thread writes it while the test waits on `holding`
    QSemaphore holding;
    QSemaphore go;
    MeetJournal::setAppendHook([&] {
        recordsAtSync.push_back(int(parseJournal(testdata::fileBytes(MeetJournal::journalURL())).records.size()));
        holding.release();
        go.tryAcquire(1, 10000);
    });

    JournalThread journal;
    QList<QString> heard;
    const auto append = [&](const QList<JournalRecord>& records) {
        return journal.append(records, [&heard, id = records.first().entry.id](std::optional<QString> error) {
            heard.push_back(error ? *error : uuidText(id));
        });
    };
    const JournalRecord first = record();
    append({first});
    ASSERT_TRUE(holding.tryAcquire(1, 10000));

    // While it syncs, one device sends a burst and another one score with
    // its deduction.
    QList<QString> expected{uuidText(first.entry.id)};
    for (int i = 0; i < 20; ++i) {
        const JournalRecord r = record();
        append({r});
        expected.push_back(uuidText(r.entry.id));
    }
    const quint64 throughBurst = journal.lastAppend();
    const JournalRecord other = record();
    const JournalRecord otherDeduction = record();
    append({other, otherDeduction});
    expected.push_back(uuidText(other.entry.id));
    // A snapshot taken now holds the burst but not the other device's score.
    std::optional<bool> cut;
    journal.cutThrough(throughBurst, [&](bool done) { cut = done; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.isEmpty());

    // The first is heard once synced; everything that waited is in the next
    // write, and nothing of it is heard while that write's sync runs.
    go.release();
    ASSERT_TRUE(holding.tryAcquire(1, 10000));
    EXPECT_EQ(recordsAtSync, (QList<int>{1, 1 + 20 + 2}));
    EXPECT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QList<QString>{uuidText(first.entry.id)});

    go.release();
    journal.finish();
    EXPECT_EQ(recordsAtSync.size(), 2);
    EXPECT_EQ(heard, expected);
    // The cut named an append in the middle of the shared write: the records
    // after it stay.
    EXPECT_EQ(cut, true);
    EXPECT_EQ(onDisk(), (QList<QUuid>{other.entry.id, otherDeduction.entry.id}));
}
