// The restore snapshot written off the main thread: a crash at each step of a
// write and of the journal's cut loses no acknowledged entry, records
// journaled while a write is under way stay, a failed write keeps the
// journal, judges are acknowledged while the worker writes, a snapshot over
// 64 MiB is written and resumed, and a snapshot that cannot be read is kept
// aside and the director told.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>

#include "HostTestSupport.h"
#include "host/SnapshotAutosaver.h"
#include "../model/MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

using Step = MeetSnapshotManager::WriteStep;
using CutStep = MeetJournal::CutStep;

int countOf(const QList<ScoreLog>& logs, const QUuid& id)
{
    return int(std::count_if(logs.cbegin(), logs.cend(), [&](const ScoreLog& s) { return s.id == id; }));
}

QStringList filesBeside(const QString& pattern)
{
    return QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir().entryList({pattern}, QDir::Files);
}

void removeBeside(const QString& pattern)
{
    const QDir folder = QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir();
    for (const QString& name : folder.entryList({pattern}, QDir::Files))
        QFile::remove(folder.filePath(name));
}

class SnapshotWriter : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }
    void TearDown() override
    {
        SnapshotAutosaver::setWriteHook({});
        MeetJournal::setCutHook({});
        MeetJournal::setAppendHook({});
        removeBeside(u"*-unreadable-*"_s);
        removeBeside(u"*.json.*"_s);
        removeBeside(u"*.bin.*"_s);
        resetHostEnvironment();
    }
};

// The meet as the host holds it, and the changes it makes: each change is
// applied to the state, then journaled, as a judge's score is before its
// acknowledgement.
struct LiveMeet {
    MeetSnapshot state;
    QList<QUuid> acknowledged;

    LiveMeet()
    {
        state.meet = testMeet(MeetPhase::live);
        state.athletes = {testAthlete(u"Ada"_s, u"Lind"_s), testAthlete(u"Bea"_s, u"Moss"_s)};
    }
    ScoreLog score(int i) const
    {
        ScoreLog s = testdata::entry(state.athletes.at(i % 2).id, EventType::vault, 9.0 + i * 0.01,
                                     i % 4 < 2 ? JudgeSlot::A : JudgeSlot::B);
        s.judgeID = QUuid::createUuid(); // a judge of its own: no entry replaces another
        return s;
    }
    // The saver takes the meet from here; its first snapshot is written.
    bool writtenBy(SnapshotAutosaver& saver)
    {
        saver.setSource([this] { return std::optional<MeetSnapshot>(state); });
        saver.writeSoon();
        return saver.finishWrites();
    }
    bool scoreAndJournal(SnapshotAutosaver& saver, int i)
    {
        const ScoreLog s = score(i);
        state.scoreLogs.push_back(s);
        JournalRecord r;
        r.meetID = state.meet.id;
        r.entry = s;
        if (!journalNow(saver, r))
            return false;
        acknowledged.push_back(s.id);
        return true;
    }
};

} // namespace

TEST_F(SnapshotWriter, ACrashAtAnyStepOfAWriteOrOfTheJournalsCutLosesNoAcknowledgedEntry)
{
    struct Case {
        const char* what;
        std::optional<Step> stopAt;
        std::optional<CutStep> cutStopAt;
    };
    const Case cases[] = {
        {"encoded", Step::encoded, {}},
        {"written, not synced", Step::written, {}},
        {"synced, not renamed", Step::synced, {}},
        {"renamed, folder not synced", Step::renamed, {}},
        {"durable, journal not cut", Step::folderSynced, {}},
        {"kept records written beside the journal", {}, CutStep::written},
        {"kept records renamed over the journal", {}, CutStep::renamed},
        {"no crash", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHostEnvironment();
        LiveMeet meet;
        {
            SnapshotAutosaver saver(600000, 600000, {});
            ASSERT_TRUE(meet.writtenBy(saver));
            ASSERT_TRUE(saver.canJournal(meet.state.meet.id));
            ASSERT_TRUE(meet.scoreAndJournal(saver, 0));
            ASSERT_TRUE(meet.scoreAndJournal(saver, 1));

            // The worker waits at its first step while judges go on scoring:
            // those records are not in the snapshot and must outlive the cut.
            QSemaphore scored;
            SnapshotAutosaver::setWriteHook([&](Step step) {
                if (step == Step::encoded && !scored.tryAcquire(1, 10000))
                    return false;
                return step != c.stopAt;
            });
            MeetJournal::setCutHook([&](CutStep step) { return step != c.cutStopAt; });
            saver.writeSoon();
            EXPECT_TRUE(saver.isWriting());
            ASSERT_TRUE(meet.scoreAndJournal(saver, 2));
            ASSERT_TRUE(meet.scoreAndJournal(saver, 3));
            scored.release();
            EXPECT_EQ(saver.finishWrites(), !c.stopAt);
            SnapshotAutosaver::setWriteHook({});
            MeetJournal::setCutHook({});
            if (!c.stopAt && !c.cutStopAt) {
                // Only the records journaled after the snapshot was taken remain.
                const auto records = MeetJournal().read().records;
                ASSERT_EQ(records.size(), 2);
                EXPECT_EQ(records.at(0).entry.id, meet.acknowledged.at(2));
            }
        } // the crash: nothing more is written

        // The next start: leftovers go, and the meet comes back whole.
        SnapshotAutosaver::removeInterruptedWrites();
        EXPECT_TRUE(filesBeside(u"*.json.*"_s).isEmpty());
        EXPECT_TRUE(filesBeside(u"*.bin.*"_s).isEmpty());
        SnapshotAutosaver next(600000, 600000, {});
        const std::optional<MeetSnapshot> restored = next.loadForRestore();
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->scoreLogs.size(), meet.acknowledged.size());
        for (const QUuid& id : meet.acknowledged)
            EXPECT_EQ(countOf(restored->scoreLogs, id), 1) << uuidText(id).toStdString();
    }
}

TEST_F(SnapshotWriter, AFailedWriteKeepsTheJournalAndTheEntriesUnsaved)
{
    LiveMeet meet;
    SnapshotAutosaver saver(600000, 600000, {});
    ASSERT_TRUE(meet.writtenBy(saver));
    ASSERT_TRUE(meet.scoreAndJournal(saver, 0));
    const ScoreLog unjournaled = meet.score(1);
    meet.state.scoreLogs.push_back(unjournaled);
    saver.noteStored(unjournaled.id);
    const QByteArray journal = testdata::fileBytes(MeetJournal::journalURL());
    LogCapture log;
    std::optional<SnapshotAutosaver::WriteResult> result;
    {
        testdata::FileSizeLimit limit(64); // far less than the snapshot
        ASSERT_TRUE(limit.ok());
        saver.writeSoon([&](SnapshotAutosaver::WriteResult r) { result = r; });
        EXPECT_FALSE(saver.finishWrites());
    }
    EXPECT_EQ(result, SnapshotAutosaver::WriteResult::failed);
    EXPECT_TRUE(log.contains(u"❌ Failed to save snapshot:"_s));
    EXPECT_TRUE(saver.lastWriteFailed());
    EXPECT_TRUE(saver.isUnsaved(unjournaled.id));
    EXPECT_EQ(testdata::fileBytes(MeetJournal::journalURL()), journal);
    EXPECT_TRUE(filesBeside(u"*.json.*"_s).isEmpty());

    saver.writeSoon([&](SnapshotAutosaver::WriteResult r) { result = r; });
    EXPECT_TRUE(saver.finishWrites());
    EXPECT_EQ(result, SnapshotAutosaver::WriteResult::written);
    EXPECT_FALSE(saver.isUnsaved(unjournaled.id));
    EXPECT_TRUE(MeetJournal().read().records.isEmpty());
}

TEST_F(SnapshotWriter, WritesAskedForMeanwhileAreFoldedIntoOneThatTakesTheLatestState)
{
    LiveMeet meet;
    SnapshotAutosaver saver(600000, 600000, {});
    int taken = 0;
    saver.setSource([&] {
        ++taken;
        return std::optional<MeetSnapshot>(meet.state);
    });
    QSemaphore go;
    SnapshotAutosaver::setWriteHook([&](Step step) { return step != Step::encoded || go.tryAcquire(1, 10000); });
    QList<int> answered;
    saver.writeSoon([&](SnapshotAutosaver::WriteResult) { answered.push_back(1); });
    for (int i = 2; i <= 4; ++i) {
        meet.state.scoreLogs.push_back(meet.score(i));
        saver.writeSoon([&answered, i](SnapshotAutosaver::WriteResult) { answered.push_back(i); });
    }
    EXPECT_EQ(taken, 1);
    go.release(2);
    ASSERT_TRUE(saver.finishWrites());
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(answered, (QList<int>{1, 2, 3, 4}));
    const std::optional<MeetSnapshot> disk = MeetSnapshotManager().load();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->scoreLogs.size(), 3);
}

// A journal append that fails while a snapshot write is under way is not
// ended by that write: its snapshot was taken before the entry came, so it
// holds nothing of what the append held, and the empty cut after it writes
// nothing to the journal. The failure and its tries last until a write that
// does hold the entry, or an append, succeeds.
TEST_F(SnapshotWriter, AWriteTakenBeforeAFailedAppendLeavesTheFailure)
{
    LiveMeet meet;
    SnapshotAutosaver saver(600000, 600000, {}, 600000);
    ASSERT_TRUE(meet.writtenBy(saver));
    QSemaphore go;
    SnapshotAutosaver::setWriteHook([&](Step step) { return step != Step::encoded || go.tryAcquire(1, 10000); });
    saver.writeSoon(); // its snapshot taken, the write held

    // The journal's file cannot be written; a score comes and its append fails.
    const QString journal = MeetJournal::journalURL();
    QFile::remove(journal);
    ASSERT_TRUE(QDir().mkpath(journal));
    const ScoreLog s = meet.score(1);
    meet.state.scoreLogs.push_back(s);
    saver.noteStored(s.id);
    JournalRecord r;
    r.meetID = meet.state.meet.id;
    r.entry = s;
    EXPECT_FALSE(journalNow(saver, r));
    EXPECT_TRUE(saver.isRetrying());
    go.release();
    EXPECT_FALSE(saver.finishWrites());
    EXPECT_TRUE(saver.journalFailure().has_value());
    EXPECT_TRUE(saver.isRetrying());
    EXPECT_TRUE(saver.isUnsaved(s.id));

    // A write taken now holds the entry: once it is written, the failure ends.
    ASSERT_TRUE(QDir(journal).removeRecursively());
    saver.writeSoon();
    go.release();
    EXPECT_TRUE(saver.finishWrites());
    EXPECT_FALSE(saver.isRetrying());
    EXPECT_FALSE(saver.isUnsaved(s.id));
}

// A saver that goes while a write runs and another is asked for ends the one
// under way and starts no other: what it would take the state from may be
// gone already.
TEST_F(SnapshotWriter, ASaverThatGoesEndsItsWriteAndStartsNoOther)
{
    LiveMeet meet;
    int taken = 0;
    QSemaphore go;
    SnapshotAutosaver::setWriteHook([&](Step step) { return step != Step::encoded || go.tryAcquire(1, 10000); });
    {
        SnapshotAutosaver saver(600000, 600000, {});
        saver.setSource([&] {
            ++taken;
            return std::optional<MeetSnapshot>(meet.state);
        });
        saver.writeSoon({});
        saver.writeSoon({});
        EXPECT_EQ(taken, 1);
        go.release();
    }
    EXPECT_EQ(taken, 1);
    ASSERT_TRUE(MeetSnapshotManager().load().has_value());
}

// The writer's thread stays between writes, so that the memory it copies
// the meet into stays warm (a thread made afresh for each write faults
// every page of a big meet's copy in again).
TEST_F(SnapshotWriter, EveryWriteRunsOnTheWritersOneThread)
{
    LiveMeet meet;
    static thread_local int writesOnThisThread = 0;
    QList<int> seen; // written on the worker, read once its writes are done
    SnapshotAutosaver::setWriteHook([&](Step step) {
        if (step == Step::encoded)
            seen.push_back(++writesOnThisThread);
        return true;
    });
    SnapshotAutosaver saver(600000, 600000, {});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(meet.writtenBy(saver));
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
}

TEST_F(SnapshotWriter, JudgesAreAcknowledgedWhileTheSnapshotIsBeingWritten)
{
    HostDurations durations;
    durations.autosaveDebounceMs = 600000;
    durations.journalCeilingMs = 600000;
    auto host = makeHost(testMeet(MeetPhase::live), EventType::beam, durations);
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault, EventType::bars});
    host->setAthletes({ada});
    JudgeEnd judge(u"K1"_s, portOf(*host));
    ASSERT_TRUE(judge.waitJoined());
    // The device judged bars before it moved to vault.
    ASSERT_TRUE(assignJudge(*host, judge, EventType::bars));
    ASSERT_TRUE(assignJudge(*host, judge, EventType::vault));
    const auto send = [&](EventType event, double value) {
        ScoreLog s = testdata::entry(ada.id, event, value);
        s.deviceID = u"K1"_s;
        s.judgeID = judge.judgeID;
        // A device enters scores only for the event it is on now.
        if (const ConnectedJudge* record = judgeRecord(*host, u"K1"_s); record && !record->assignedEvents.contains(event))
            host->assignJudgeToEvent(*record, QString(), event);
        judge.manager->send(NetworkMessage{m::Score{host->meet().id, s}});
        return s.id;
    };
    const auto acked = [&](const QUuid& id) {
        return waitUntil([&] {
            const auto acks = judge.payloads<m::ScoreAck>();
            return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
        });
    };
    // The first score of the run: its acknowledgement waits for the whole snapshot.
    ASSERT_TRUE(acked(send(EventType::vault, 9.0)));
    ASSERT_TRUE(host->autosaver().canJournal(host->meet().id));

    // A rotation's snapshot held up on the worker: the main thread goes on,
    // and the next score is journaled and acknowledged meanwhile.
    QSemaphore go;
    SnapshotAutosaver::setWriteHook([&](Step step) { return step != Step::encoded || go.tryAcquire(1, 10000); });
    host->saveRotationSnapshot();
    EXPECT_TRUE(host->autosaver().isWriting());
    const QUuid second = send(EventType::bars, 9.3);
    EXPECT_TRUE(acked(second));
    EXPECT_TRUE(host->autosaver().isWriting());
    go.release();
    ASSERT_TRUE(host->finishSnapshotWrites());
    const std::optional<MeetSnapshot> disk = durableSnapshot();
    ASSERT_TRUE(disk);
    EXPECT_EQ(countOf(disk->scoreLogs, second), 1);
}

// The journal's sync runs on a thread of its own: while the disk holds it,
// the host goes on answering, and the judge's acknowledgement waits for it.
TEST_F(SnapshotWriter, AnAckWaitsForItsJournalSyncWhileTheMainThreadGoesOn)
{
    HostDurations durations;
    durations.autosaveDebounceMs = 600000;
    durations.journalCeilingMs = 600000;
    auto host = makeHost(testMeet(MeetPhase::live), EventType::beam, durations);
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    host->setAthletes({ada});
    JudgeEnd judge(u"K1"_s, portOf(*host));
    ASSERT_TRUE(judge.waitJoined());
    ASSERT_TRUE(assignJudge(*host, judge, EventType::vault));
    const auto send = [&](double value) {
        ScoreLog s = testdata::entry(ada.id, EventType::vault, value);
        s.deviceID = u"K1"_s;
        s.judgeID = judge.judgeID;
        judge.manager->send(NetworkMessage{m::Score{host->meet().id, s}});
        return s.id;
    };
    const auto isAcked = [&](const QUuid& id) {
        const auto acks = judge.payloads<m::ScoreAck>();
        return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
    };
    const QUuid first = send(9.0);
    ASSERT_TRUE(waitUntil([&] { return isAcked(first); }));
    ASSERT_TRUE(host->autosaver().canJournal(host->meet().id));

    HeldJournalAppend held;
    const QUuid second = send(9.2);
    ASSERT_TRUE(waitUntil([&] { return held.holding.available() > 0; }));
    EXPECT_TRUE(judge.roundTrip(*host));
    EXPECT_FALSE(isAcked(second));
    held.release();
    EXPECT_TRUE(waitUntil([&] { return isAcked(second); }));
    const std::optional<MeetSnapshot> disk = durableSnapshot();
    ASSERT_TRUE(disk);
    EXPECT_EQ(countOf(disk->scoreLogs, second), 1);
}

// Ending a meet's files while a write is under way and another is asked for:
// neither brings the snapshot back, and the journal goes too.
TEST_F(SnapshotWriter, ClearingWhileAWriteIsUnderWayLeavesNoFileBehind)
{
    LiveMeet meet;
    SnapshotAutosaver saver(600000, 600000, {});
    ASSERT_TRUE(meet.writtenBy(saver));
    ASSERT_TRUE(meet.scoreAndJournal(saver, 0));
    QSemaphore started;
    QSemaphore go;
    SnapshotAutosaver::setWriteHook([&](Step step) {
        if (step != Step::encoded)
            return true;
        started.release();
        return go.tryAcquire(1, 10000);
    });
    saver.writeSoon();
    ASSERT_TRUE(started.tryAcquire(1, 10000));
    std::optional<SnapshotAutosaver::WriteResult> asked;
    saver.writeSoon([&](SnapshotAutosaver::WriteResult r) { asked = r; });
    go.release(2);
    saver.clearSnapshot();
    saver.finishWrites();
    EXPECT_EQ(asked, SnapshotAutosaver::WriteResult::skipped);
    EXPECT_FALSE(QFileInfo::exists(MeetSnapshotManager().snapshotURL()));
    EXPECT_FALSE(QFileInfo::exists(MeetJournal::journalURL()));
    EXPECT_FALSE(saver.canJournal(meet.state.meet.id));
}

TEST_F(SnapshotWriter, ASnapshotOver64MiBIsWrittenAndResumed)
{
    // Athletes with long notes make a large file cheaply.
    auto host = makeHost(testMeet(MeetPhase::live), EventType::beam, shortDurations());
    QList<Athlete> athletes;
    const QString notes(36 * 1024, u'n');
    for (int i = 0; i < 2000; ++i) {
        Athlete a = testAthlete(u"Athlete"_s, QString::number(i));
        a.notes = notes;
        athletes.push_back(a);
    }
    host->setAthletes(athletes);
    ASSERT_EQ(host->autosaveNow(u"large"_s), HostController::SnapshotWrite::written);
    EXPECT_GT(QFileInfo(MeetSnapshotManager().snapshotURL()).size(), 64LL * 1024 * 1024);
    host.reset();

    auto next = makeHost(testMeet(), EventType::beam, shortDurations());
    EXPECT_TRUE(next->isRestorePending());
    next->resumeFromSnapshot();
    ASSERT_EQ(next->roster().athletes().size(), 2000);
    EXPECT_EQ(next->roster().athletes().last().notes, notes);
    EXPECT_TRUE(next->hasRecoveredFromCrashPrompt());
    next->finishSnapshotWrites();
}

// The director's Resume takes the snapshot the offer's reading decoded on a
// worker: at once once that reading has ended, else when it ends; a file
// changed since is read again, on a worker too. The main thread never reads
// the file, whenever the Resume comes.
TEST_F(SnapshotWriter, TheDirectorsResumeNeverReadsTheSnapshotOnTheMainThread)
{
    const struct {
        const char* what;
        bool readingEnded;
        bool changedSince;
    } cases[] = {
        {"the offer's reading under way", false, false},
        {"the offer's reading ended", true, false},
        {"the file changed after the offer's reading", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetHostEnvironment();
        MeetSnapshot saved;
        saved.meet = testMeet(MeetPhase::live);
        saved.athletes = {testAthlete(u"Ada"_s, u"Lind"_s)};
        ASSERT_TRUE(MeetSnapshotManager().save(saved));
        HeldSnapshotReadings readings;
        auto host = makeHost(testMeet(), EventType::beam, shortDurations());
        bool read = false;
        QObject::connect(host.get(), &HostController::recoverableSnapshotRead, host.get(), [&read] { read = true; });
        host->readRecoverableSnapshotAhead(); // as the offer is shown
        if (c.readingEnded) {
            readings.release();
            ASSERT_TRUE(waitUntil([&] { return read; }));
        }
        if (c.changedSince) {
            saved.athletes.push_back(testAthlete(u"Bea"_s, u"Moss"_s));
            ASSERT_TRUE(MeetSnapshotManager().save(saved));
        }
        bool resumed = false;
        host->resumeFromSnapshotWhenRead([&](bool) { resumed = true; });
        if (!c.readingEnded || c.changedSince) {
            EXPECT_FALSE(resumed);
            ASSERT_TRUE(waitUntil([&] { return readings.started() == (c.changedSince ? 2 : 1); }));
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            EXPECT_FALSE(resumed);
            EXPECT_TRUE(host->roster().athletes().isEmpty());
            readings.release();
            ASSERT_TRUE(waitUntil([&] { return resumed; }));
        }
        EXPECT_TRUE(resumed);
        EXPECT_TRUE(host->hasRecoveredFromCrashPrompt());
        EXPECT_EQ(host->roster().athletes().size(), saved.athletes.size());
        EXPECT_EQ(readings.started(), c.changedSince ? 2 : 1);
        for (QThread* thread : readings.threads())
            EXPECT_NE(thread, QThread::currentThread());
        host->finishSnapshotWrites();
    }
}

TEST_F(SnapshotWriter, AnUnreadableSnapshotIsKeptAsideAndTheDirectorTold)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{\"meet\": nonsense"},
        {"its meet reads, the rest is cut short", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetHostEnvironment();
        removeBeside(u"*-unreadable-*"_s);
        QByteArray bytes = c.bytes;
        if (bytes.isEmpty()) {
            MeetSnapshot s;
            s.meet = testMeet(MeetPhase::live);
            s.athletes = {testAthlete(u"Ada"_s, u"Lind"_s)};
            bytes = encodeText(s);
            bytes.chop(bytes.size() / 3);
        }
        ASSERT_TRUE(testdata::writeFile(MeetSnapshotManager().snapshotURL(), bytes));
        ASSERT_TRUE(testdata::writeFile(MeetJournal::journalURL(), "records"));
        LogCapture log;
        auto host = makeHost(testMeet(), EventType::beam, shortDurations());
        host->isRestorePending();
        host->readRecoverableSnapshotAhead(); // as the resume offer is shown
        ASSERT_TRUE(waitUntil([&] { return filesBeside(u"corvexa_meet_snapshot-unreadable-*.json"_s).size() == 1; }));
        const QString aside = filesBeside(u"corvexa_meet_snapshot-unreadable-*.json"_s).first();
        EXPECT_TRUE(log.contains(u"🗃️ Unreadable snapshot kept aside as: "_s + aside));
        ASSERT_TRUE(host->systemNotice());
        EXPECT_TRUE(host->systemNotice()->message.contains(aside));
        EXPECT_EQ(host->systemNoticeKind(), NoticeKind::error);
        EXPECT_EQ(filesBeside(u"corvexa_meet_journal-unreadable-*.bin"_s).size(), 1);
        EXPECT_FALSE(host->recoverableMeetPhase());

        // A new meet's snapshot goes beside it; the kept file is untouched.
        host->setAthletes({testAthlete(u"Cy"_s, u"Nord"_s)});
        ASSERT_EQ(host->autosaveNow(u"new meet"_s), HostController::SnapshotWrite::written);
        const QDir folder = QFileInfo(MeetSnapshotManager().snapshotURL()).absoluteDir();
        EXPECT_EQ(testdata::fileBytes(folder.filePath(aside)), bytes);
    }
}
