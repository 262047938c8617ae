// Judge scores made safe by the score journal over the real loopback link:
// the first score of a run writes the whole snapshot, later ones a journal
// record before their acknowledgement, a full disk withholds it, and a new
// host over the same folders brings back every journaled change once, past a
// torn tail and records the snapshot already holds.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>

#include "HostTestSupport.h"
#include "../model/MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

bool holds(const std::optional<MeetSnapshot>& snapshot, const QUuid& id)
{
    return snapshot && std::any_of(snapshot->scoreLogs.cbegin(), snapshot->scoreLogs.cend(),
                                   [&](const ScoreLog& s) { return s.id == id; });
}

bool journalHolds(const QUuid& id)
{
    const auto records = MeetJournal().read().records;
    return std::any_of(records.cbegin(), records.cend(), [&](const JournalRecord& r) { return r.entry.id == id; });
}

int countOf(const QList<ScoreLog>& logs, const QUuid& id)
{
    return int(std::count_if(logs.cbegin(), logs.cend(), [&](const ScoreLog& s) { return s.id == id; }));
}

class HostJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        ada.bibNumber = 11;
        bea.bibNumber = 12;
        start();
    }
    void TearDown() override
    {
        judge.reset();
        host.reset();
        resetHostEnvironment();
    }

    void start()
    {
        // No debounced save falls due by itself: a test decides what is on disk.
        HostDurations durations;
        durations.autosaveDebounceMs = 600000;
        durations.journalCeilingMs = 600000;
        host = makeHost(testMeet(MeetPhase::live), EventType::beam, durations);
        judge = std::make_unique<JudgeEnd>(u"K1"_s, portOf(*host));
        ASSERT_TRUE(judge->waitJoined());
    }
    // kill -9 (the host leaves only what it wrote), a new start over the
    // same folders, and the director resumes.
    void crashAndResume()
    {
        judge.reset();
        host.reset();
        start();
        host->resumeFromSnapshot();
    }
    void live()
    {
        host->setAthletes({ada, bea});
        Meet meet = host->meet();
        meet.phase = MeetPhase::live;
        host->setMeet(meet);
        // The device judged vault and bars before its current event, floor.
        ASSERT_TRUE(assignJudge(*host, *judge, EventType::vault));
        judgeID = judge->judgeID;
        give(EventType::bars);
        give(EventType::floor);
    }
    // The director assigns the device to the event.
    void give(EventType event)
    {
        host->assignJudgeToEvent(*judgeRecord(*host, u"K1"_s), QString(), event);
        ASSERT_TRUE(judge->roundTrip(*host));
        judge->received.clear();
    }
    ScoreLog entry(const Athlete& athlete, EventType event, double value,
                   ScoreEntryKind kind = ScoreEntryKind::normal) const
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = judgeID;
        s.apparatus = event;
        s.value = value;
        s.kind = kind;
        s.deviceID = u"K1"_s;
        return s;
    }
    // A device enters scores only for the event it is on now: the director
    // puts it on the entry's event first when it is elsewhere.
    void send(const ScoreLog& s)
    {
        if (const ConnectedJudge* record = judgeRecord(*host, u"K1"_s); record && !record->assignedEvents.contains(s.apparatus))
            host->assignJudgeToEvent(*record, QString(), s.apparatus);
        judge->manager->send(NetworkMessage{m::Score{host->meet().id, s}});
    }
    int acks(const QUuid& id) const
    {
        int n = 0;
        for (const auto& ack : judge->payloads<m::ScoreAck>())
            n += ack.scoreID == id ? 1 : 0;
        return n;
    }
    bool scoreAcked(const ScoreLog& s)
    {
        send(s);
        return waitUntil([&] { return acks(s.id) >= 1; });
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault, EventType::bars, EventType::floor});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault, EventType::bars});
    std::unique_ptr<HostController> host;
    std::unique_ptr<JudgeEnd> judge;
    // The judge id the host gave the device.
    QUuid judgeID;
};

} // namespace

TEST_F(HostJournal, LaterScoresAreJournaledBeforeTheirAckAndTheSnapshotFollows)
{
    live();
    // The debounced write waits until the test lets it: where the second
    // score stands when its acknowledgement arrives must not depend on how
    // quickly a busy machine carries the acknowledgement.
    HostDurations held = shortDurations();
    held.autosaveDebounceMs = 10 * 60 * 1000;
    held.journalCeilingMs = 10 * 60 * 1000;
    host->setDurations(held);
    LogCapture log;
    const ScoreLog first = entry(ada, EventType::vault, 9.0);
    ASSERT_TRUE(scoreAcked(first));
    // Nothing of this meet was on disk: the whole snapshot, written at once.
    EXPECT_TRUE(log.contains(u"💾 Autosaved snapshot: scoreAcceptedBeforeAck"_s));
    EXPECT_TRUE(holds(MeetSnapshotManager().load(), first.id));

    // Where the second score is at the instant its acknowledgement arrives.
    const ScoreLog second = entry(bea, EventType::vault, 9.2);
    std::optional<bool> inSnapshot, inJournal;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        const auto r = n.object.value<ReceivedNetworkMessage>();
        if (const auto* ack = r.message.get<m::ScoreAck>(); ack && ack->scoreID == second.id && !inJournal) {
            inSnapshot = holds(MeetSnapshotManager().load(), second.id);
            inJournal = journalHolds(second.id);
        }
    });
    ASSERT_TRUE(scoreAcked(second));
    EXPECT_EQ(inJournal, true);
    EXPECT_EQ(inSnapshot, false);
    EXPECT_EQ(log.count(u"💾 Autosaved snapshot: scoreAcceptedBeforeAck"_s), 1);
    // The snapshot written next holds it, and the journal is cut once that
    // snapshot is on disk.
    EXPECT_FALSE(holds(MeetSnapshotManager().load(), second.id));
    host->setDurations(shortDurations());
    ASSERT_EQ(host->autosaveNow(u"scoreAccepted"_s), HostController::SnapshotWrite::written);
    EXPECT_TRUE(holds(MeetSnapshotManager().load(), second.id));
    EXPECT_TRUE(waitUntil([&] { return MeetJournal().read().records.isEmpty(); }));
}

TEST_F(HostJournal, AFullDiskWithholdsTheAckUntilTheResentEntryIsJournaled)
{
    live();
    ASSERT_TRUE(scoreAcked(entry(ada, EventType::vault, 9.0)));
    const ScoreLog s = entry(bea, EventType::vault, 9.3);
    LogCapture log;
    {
        testdata::FileSizeLimit limit(40); // less than one record
        ASSERT_TRUE(limit.ok());
        send(s);
        ASSERT_TRUE(waitUntil([&] { return log.contains(u"❌ scoreAck withheld — snapshot not written: "_s + uuidText(s.id)); }));
        ASSERT_TRUE(judge->roundTrip(*host));
    }
    EXPECT_EQ(acks(s.id), 0);
    EXPECT_TRUE(host->autosaver().lastWriteFailed());
    EXPECT_TRUE(host->autosaver().isUnsaved(s.id));
    EXPECT_TRUE(log.contains(u"❌ Failed to journal score change:"_s));
    EXPECT_FALSE(holds(durableSnapshot(), s.id));
    EXPECT_EQ(countOf(host->scoreBook().logs(), s.id), 1); // held in memory all the same

    // Resent with room on the disk: journaled, then acknowledged once.
    send(s);
    ASSERT_TRUE(waitUntil([&] { return acks(s.id) == 1; }));
    EXPECT_TRUE(journalHolds(s.id));
    EXPECT_FALSE(host->autosaver().lastWriteFailed());
    EXPECT_FALSE(host->autosaver().isUnsaved(s.id));
}

// The snapshot and the journal fail apart and are reported apart: a good
// journal append does not hide a snapshot that still cannot be written, and
// each failure goes once its own file is written again.
TEST_F(HostJournal, AFailingSnapshotOrJournalIsReportedUntilItIsWrittenAgain)
{
    live();
    ASSERT_TRUE(scoreAcked(entry(ada, EventType::vault, 9.0))); // the snapshot is on disk; the journal is used
    int announced = 0;
    QObject::connect(host.get(), &HostController::scoreSaveFailureChanged, host.get(), [&] { ++announced; });
    const QString folder = QDir::toNativeSeparators(QFileInfo(MeetSnapshotManager().snapshotURL()).absolutePath());

    // A folder where the snapshot file goes: no snapshot can be written.
    ASSERT_TRUE(QFile::remove(MeetSnapshotManager().snapshotURL()));
    ASSERT_TRUE(QDir().mkpath(MeetSnapshotManager().snapshotURL()));
    EXPECT_EQ(host->autosaveNow(u"test"_s), HostController::SnapshotWrite::failed);
    ASSERT_TRUE(host->scoreSaveFailure());
    EXPECT_EQ(*host->scoreSaveFailure(),
              u"the restore snapshot in "_s + folder + u" cannot be written (rename: Is a directory)"_s);
    EXPECT_EQ(announced, 1);

    // Scores are journaled all the same and acknowledged; the snapshot still fails.
    const ScoreLog journaled = entry(bea, EventType::vault, 9.3);
    ASSERT_TRUE(scoreAcked(journaled));
    EXPECT_TRUE(journalHolds(journaled.id));
    EXPECT_TRUE(host->autosaver().lastWriteFailed());
    ASSERT_TRUE(host->scoreSaveFailure());
    EXPECT_TRUE(host->scoreSaveFailure()->startsWith(u"the restore snapshot in "_s));

    // The journal fails as well: both are told, the journal first.
    ASSERT_TRUE(QFile::remove(MeetJournal::journalURL()));
    ASSERT_TRUE(QDir().mkpath(MeetJournal::journalURL()));
    LogCapture log;
    const ScoreLog held = entry(ada, EventType::bars, 8.8);
    send(held);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"❌ Failed to journal score change:"_s); }));
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_EQ(acks(held.id), 0);
    EXPECT_EQ(host->scoreSaveFailure(),
              u"the score journal in "_s + folder + u" cannot be written (open: Is a directory); the restore snapshot in "_s
                  + folder + u" cannot be written (rename: Is a directory)"_s);
    const int announcedWhileFailing = announced;
    EXPECT_GE(announcedWhileFailing, 2);

    // Both folders go: the snapshot is written and the journal cut, and nothing is reported any more.
    ASSERT_TRUE(QDir(MeetSnapshotManager().snapshotURL()).removeRecursively());
    ASSERT_TRUE(QDir(MeetJournal::journalURL()).removeRecursively());
    EXPECT_EQ(host->autosaveNow(u"test"_s), HostController::SnapshotWrite::written);
    ASSERT_TRUE(host->finishSnapshotWrites());
    EXPECT_FALSE(host->scoreSaveFailure());
    EXPECT_FALSE(host->autosaver().lastWriteFailed());
    EXPECT_GT(announced, announcedWhileFailing);
    EXPECT_TRUE(holds(MeetSnapshotManager().load(), held.id));
}

TEST_F(HostJournal, EveryJournaledChangeComesBackOnceAfterACrash)
{
    enum class Disk { journalNewerThanSnapshot, snapshotAlsoHoldsTheJournal };
    for (Disk disk : {Disk::journalNewerThanSnapshot, Disk::snapshotAlsoHoldsTheJournal}) {
        SCOPED_TRACE(int(disk));
        TearDown();
        SetUp();
        live();
        // A score (the snapshot), a second score, a deduction, the judge's
        // correction of the second score and the director's scratch (the journal).
        const ScoreLog first = entry(ada, EventType::vault, 9.0);
        const ScoreLog second = entry(ada, EventType::bars, 8.5);
        const ScoreLog ded = entry(ada, EventType::bars, 0.3, ScoreEntryKind::neutralDeduction);
        ASSERT_TRUE(scoreAcked(first));
        ASSERT_TRUE(scoreAcked(second));
        ASSERT_TRUE(scoreAcked(ded));
        ScoreLog correction = second;
        correction.isCorrected = true;
        correction.correctedValue = 8.9;
        correction.correctionReason = u"Keyed wrong"_s;
        judge->manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, correction}});
        ASSERT_TRUE(judge->roundTrip(*host));
        host->toggleScratch(12);
        ASSERT_TRUE(bea.id == host->roster().athletes().at(1).id && host->roster().athletes().at(1).isScratched);
        const QList<ScoreLog> before = host->scoreBook().logs();
        ASSERT_EQ(before.size(), 4);
        // The journal's own thread writes the director's scratch soon after.
        // (Besides the records of the judge places the assignments changed.)
        EXPECT_TRUE(waitUntil([] {
            const QList<JournalRecord> records = MeetJournal().read().records;
            return std::count_if(records.cbegin(), records.cend(), [](const JournalRecord& r) {
                       return r.kind != JournalRecord::Kind::places;
                   }) == 4;
        }));
        if (disk == Disk::snapshotAlsoHoldsTheJournal) {
            // The crash came after the snapshot was written, before the journal was emptied.
            const QByteArray journal = testdata::fileBytes(MeetJournal::journalURL());
            ASSERT_EQ(host->autosaveNow(u"updateSession"_s), HostController::SnapshotWrite::written);
            ASSERT_TRUE(testdata::writeFile(MeetJournal::journalURL(), journal));
        }
        // The crash tore the last write, and left an interrupted snapshot write behind.
        QFile tail(MeetJournal::journalURL());
        ASSERT_TRUE(tail.open(QIODevice::Append));
        tail.write(QByteArray::fromHex("0000012C0102030405060708") + "{\"kind\":\"sc");
        tail.close();
        const QString leftover = MeetSnapshotManager().snapshotURL() + u".q1W2e3"_s;
        ASSERT_TRUE(testdata::writeFile(leftover, "{\"meet\":"));
        judge.reset();
        host.reset(); // no terminate hook, no pending save

        LogCapture log;
        // The application's start, holding the data folder's lock, removes
        // what the crash left before the host reads anything.
        EXPECT_EQ(HostController::removeInterruptedWrites(0), 1);
        start();
        EXPECT_FALSE(QFile::exists(leftover));
        host->resumeFromSnapshot();
        EXPECT_EQ(log.count(u"⚠️ Score journal: torn or corrupt tail ignored"_s), 1);
        EXPECT_TRUE(log.contains(disk == Disk::journalNewerThanSnapshot
                                     ? u"🧾 Score journal replayed | applied: 4 | already in snapshot: 0"_s
                                     : u"🧾 Score journal replayed | applied: 0 | already in snapshot: 4"_s));
        const QList<ScoreLog> after = host->scoreBook().logs();
        ASSERT_EQ(after.size(), before.size());
        for (const ScoreLog& s : before) {
            EXPECT_EQ(countOf(after, s.id), 1);
            const ScoreLog* restored = host->scoreBook().find(s.id);
            ASSERT_TRUE(restored);
            EXPECT_EQ(encodeText(*restored), encodeText(s));
        }
        EXPECT_EQ(host->scoreBook().find(second.id)->correctedValue, 8.9);
        EXPECT_TRUE(host->roster().athletes().at(1).isScratched);

        // Scoring goes on over the restored snapshot and its journal; the
        // resent entries are only acknowledged.
        ASSERT_TRUE(judge->waitJoined());
        const ScoreLog next = entry(ada, EventType::floor, 9.4);
        ASSERT_TRUE(scoreAcked(next));
        ASSERT_TRUE(scoreAcked(first));
        const std::optional<MeetSnapshot> disk2 = durableSnapshot();
        ASSERT_TRUE(disk2);
        EXPECT_EQ(disk2->scoreLogs.size(), 5);
        EXPECT_EQ(countOf(disk2->scoreLogs, next.id), 1);
        EXPECT_EQ(countOf(disk2->scoreLogs, first.id), 1);
    }
}

// A resume writes the resumed meet whole and empties the journal, so the
// journal never carries one run's records into the next: after a series of
// crashes and resumes it holds only what came since the last resume, and a
// crash right after a resume still brings everything back.
TEST_F(HostJournal, AResumeWritesTheSnapshotAndEmptiesTheJournal)
{
    live();
    give(EventType::bars); // the event the device is on when the host restarts
    QList<ScoreLog> sent;
    for (EventType event : {EventType::vault, EventType::bars}) {
        SCOPED_TRACE(rawValue(event).toStdString());
        // Two scores of this run, the second one journaled.
        for (const Athlete& athlete : {ada, bea}) {
            const ScoreLog s = entry(athlete, event, 9.25);
            ASSERT_TRUE(scoreAcked(s));
            sent.push_back(s);
        }
        ASSERT_GT(QFileInfo(MeetJournal::journalURL()).size(), 0);
        // A crash, a new start, the director resumes.
        crashAndResume();
        ASSERT_EQ(host->scoreBook().logs().size(), sent.size());
        ASSERT_TRUE(host->finishSnapshotWrites()); // the resumed meet's write
        EXPECT_EQ(QFileInfo(MeetJournal::journalURL()).size(), 0);
        const std::optional<MeetSnapshot> disk = MeetSnapshotManager().load();
        ASSERT_TRUE(disk);
        EXPECT_EQ(disk->meet.id, host->meet().id);
        for (const ScoreLog& s : sent)
            EXPECT_EQ(countOf(disk->scoreLogs, s.id), 1);
    }
    // A crash right after the resume: nothing is lost.
    crashAndResume();
    ASSERT_EQ(host->scoreBook().logs().size(), sent.size());
    for (const ScoreLog& s : sent)
        EXPECT_EQ(countOf(host->scoreBook().logs(), s.id), 1);
}

// The director moves the device from floor to vault after the last
// snapshot, and its vault score is journaled; then the host crashes. The
// resumed meet has the device on vault, where its place and its score are:
// its next vault score is taken without the director assigning it again.
TEST_F(HostJournal, AnAssignmentMadeSinceTheSnapshotComesBackAfterACrash)
{
    live();
    ASSERT_EQ(host->autosaveNow(u"test"_s), HostController::SnapshotWrite::written);
    ASSERT_TRUE(host->finishSnapshotWrites());
    ASSERT_EQ(judgeRecord(*host, u"K1"_s)->assignedEvents, QSet<EventType>{EventType::floor});
    ASSERT_TRUE(scoreAcked(entry(ada, EventType::vault, 9.25))); // the director put it on vault first
    ASSERT_EQ(judgeRecord(*host, u"K1"_s)->assignedEvents, QSet<EventType>{EventType::vault});
    crashAndResume();
    ASSERT_EQ(host->scoreBook().logs().size(), 1);
    const ConnectedJudge* device = judgeRecord(*host, u"K1"_s);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->assignedEvents, QSet<EventType>{EventType::vault});
    EXPECT_EQ(host->judgePlaceOf(u"K1"_s, EventType::vault), JudgeSlot::A);
    judge->hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"K1"_s) && judgeRecord(*host, u"K1"_s)->isOnline; }));
    const ScoreLog next = entry(bea, EventType::vault, 9.5);
    judge->manager->send(NetworkMessage{m::Score{host->meet().id, next}});
    EXPECT_TRUE(waitUntil([&] { return acks(next.id) >= 1; }));
}

// A third device the director puts on an event whose two places are held
// (a spare standing by) after the last snapshot; then the host crashes
// before a debounced save would fall due. The resumed meet has the spare on
// that event, holding no place: once the director removes a holder, its
// next score there is taken without the director assigning it again.
TEST_F(HostJournal, ASpareAssignedSinceTheSnapshotComesBackAfterACrash)
{
    live();
    auto second = std::make_unique<JudgeEnd>(u"K2"_s, portOf(*host));
    ASSERT_TRUE(second->waitJoined());
    ASSERT_TRUE(assignJudge(*host, *second, EventType::floor));
    ASSERT_EQ(host->autosaveNow(u"test"_s), HostController::SnapshotWrite::written);
    ASSERT_TRUE(host->finishSnapshotWrites());
    auto spare = std::make_unique<JudgeEnd>(u"K3"_s, portOf(*host));
    ASSERT_TRUE(spare->waitJoined());
    ASSERT_TRUE(assignJudge(*host, *spare, EventType::floor));
    ASSERT_FALSE(host->judgePlaceOf(u"K3"_s, EventType::floor));
    EXPECT_TRUE(waitUntil([] {
        const std::optional<MeetSnapshot> disk = durableSnapshot();
        return disk && std::any_of(disk->judges.cbegin(), disk->judges.cend(), [](const ConnectedJudgeSnapshot& j) {
                   return j.deviceCode == u"K3"_s && j.assignedEvents == QList<EventType>{EventType::floor};
               });
    }));
    spare.reset();
    second.reset();
    crashAndResume();
    const ConnectedJudge* device = judgeRecord(*host, u"K3"_s);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->assignedEvents, QSet<EventType>{EventType::floor});
    const QUuid spareJudge = device->id;
    EXPECT_FALSE(host->judgePlaceOf(u"K3"_s, EventType::floor));
    EXPECT_EQ(host->judgePlaceOf(u"K1"_s, EventType::floor), JudgeSlot::A);
    host->removeJudge(*judgeRecord(*host, u"K1"_s));
    spare = std::make_unique<JudgeEnd>(u"K3"_s, portOf(*host));
    ASSERT_TRUE(spare->waitJoined());
    spare->hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"K3"_s) && judgeRecord(*host, u"K3"_s)->isOnline; }));
    ScoreLog next = entry(ada, EventType::floor, 9.5);
    next.judgeID = spareJudge;
    next.deviceID = u"K3"_s;
    spare->manager->send(NetworkMessage{m::Score{host->meet().id, next}});
    EXPECT_TRUE(waitUntil([&] { return spare->acked(next.id); }));
    EXPECT_EQ(host->judgePlaceOf(u"K3"_s, EventType::floor), JudgeSlot::A);
}

// The director removes the device, and the host crashes before a debounced
// save would fall due: the removal is on disk all the same, and the resumed
// meet does not give the device its event back.
TEST_F(HostJournal, ARemovalMadeSinceTheSnapshotIsOnDiskBeforeACrash)
{
    live();
    ASSERT_EQ(host->autosaveNow(u"test"_s), HostController::SnapshotWrite::written);
    ASSERT_TRUE(host->finishSnapshotWrites());
    host->removeJudge(*judgeRecord(*host, u"K1"_s));
    EXPECT_TRUE(waitUntil([] {
        const std::optional<MeetSnapshot> disk = durableSnapshot();
        return disk && std::none_of(disk->judges.cbegin(), disk->judges.cend(),
                                    [](const ConnectedJudgeSnapshot& j) { return j.deviceCode == u"K1"_s; });
    }));
    crashAndResume();
    // Its tablet, still there, is a device waiting to be assigned.
    const ConnectedJudge* device = judgeRecord(*host, u"K1"_s);
    EXPECT_TRUE(!device || device->assignedEvents.isEmpty());
}
