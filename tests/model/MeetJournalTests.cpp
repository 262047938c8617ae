// The score journal beside the restore snapshot: its records on disk, a torn
// or corrupt tail, a full disk, and the replay of its records over a snapshot
// that holds none, some or all of them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"
#include "model/ScoreRule.h"

#include "MeetTestData.h"
#include "../support/TestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testdata;

namespace {

class JournalFileTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(MeetJournal::journalURL()); }
    void TearDown() override { QFile::remove(MeetJournal::journalURL()); }

    static JournalRecord record(JournalRecord::Kind kind, const ScoreLog& entry, const QUuid& meetID = kMeet)
    {
        JournalRecord r;
        r.kind = kind;
        r.meetID = meetID;
        r.entry = entry;
        r.scratched = kind == JournalRecord::Kind::scratch;
        return r;
    }
    static QList<QUuid> idsOf(const QList<JournalRecord>& records)
    {
        QList<QUuid> ids;
        for (const JournalRecord& r : records)
            ids.push_back(r.entry.id);
        return ids;
    }
    static qint64 fileSize() { return QFile(MeetJournal::journalURL()).size(); }

    static inline const QUuid kMeet = QUuid::createUuid();
    const QUuid athleteID = QUuid::createUuid();
};

} // namespace

TEST_F(JournalFileTest, RecordsRoundTripInOrderOwnerOnly)
{
    MeetJournal journal;
    const ScoreLog s = entry(athleteID, EventType::vault, 9.25);
    const ScoreLog d = deduction(athleteID, EventType::vault, 0.3);
    ScoreLog marker = entry(athleteID, EventType::unassigned, 0, JudgeSlot::A, ScoreEntryKind::scratch);
    ScoreLog corrected = s;
    corrected.isCorrected = true;
    corrected.correctedValue = 9.5;
    corrected.correctionReason = u"Typo ✓"_s;
    const QList<JournalRecord> written{record(JournalRecord::Kind::score, s), record(JournalRecord::Kind::deduction, d),
                                       record(JournalRecord::Kind::correction, corrected),
                                       record(JournalRecord::Kind::scratch, marker)};
    for (const JournalRecord& r : written)
        ASSERT_FALSE(journal.append(r));
    EXPECT_EQ(posixMode(MeetJournal::journalURL()), 0600u);
    EXPECT_EQ(journal.knownSize(), fileSize());

    const JournalContents read = MeetJournal().read();
    EXPECT_EQ(read.ignoredBytes, 0);
    EXPECT_EQ(read.validBytes, fileSize());
    ASSERT_EQ(read.records.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        EXPECT_EQ(read.records[i].kind, written[i].kind) << i;
        EXPECT_EQ(read.records[i].meetID, kMeet);
        EXPECT_EQ(encodeText(read.records[i].entry), encodeText(written[i].entry)) << i;
    }
    EXPECT_TRUE(read.records[3].scratched);

    ASSERT_TRUE(journal.clear());
    EXPECT_EQ(fileSize(), 0);
    EXPECT_TRUE(MeetJournal().read().records.isEmpty());
}

TEST_F(JournalFileTest, ATornOrCorruptTailIsIgnoredAndWrittenOver)
{
    const QList<ScoreLog> entries{entry(athleteID, EventType::vault, 9.0), entry(athleteID, EventType::bars, 9.1),
                                  entry(athleteID, EventType::beam, 9.2)};
    const auto writeAll = [&] {
        QFile::remove(MeetJournal::journalURL());
        MeetJournal journal;
        for (const ScoreLog& s : entries)
            EXPECT_FALSE(journal.append(record(JournalRecord::Kind::score, s)));
        return fileSize();
    };
    const qint64 lastStart = [&] {
        writeAll();
        return fileSize() - encodeJournalRecord(record(JournalRecord::Kind::score, entries[2])).size();
    }();
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> spoil;
    };
    const QList<Case> cases{
        {"cut in the middle of the last payload", [&](QByteArray& b) { b.chop((b.size() - lastStart) / 2); }},
        {"cut inside the last header", [&](QByteArray& b) { b.truncate(lastStart + 5); }},
        {"a flipped byte in the last payload", [&](QByteArray& b) { b[b.size() - 10] = char(b[b.size() - 10] ^ 0x20); }},
        {"a length far beyond the file", [&](QByteArray& b) { b[lastStart] = char(0x7f); }},
        {"zeros where the last record was", [&](QByteArray& b) { b.replace(lastStart, b.size() - lastStart, QByteArray(b.size() - lastStart, '\0')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll();
        QByteArray bytes = fileBytes(MeetJournal::journalURL());
        c.spoil(bytes);
        ASSERT_TRUE(writeFile(MeetJournal::journalURL(), bytes));
        const JournalContents read = MeetJournal().read();
        EXPECT_EQ(idsOf(read.records), (QList<QUuid>{entries[0].id, entries[1].id}));
        EXPECT_EQ(read.validBytes, lastStart);
        EXPECT_GT(read.ignoredBytes, 0);
        // Another run appends: the spoiled tail is cut away first, so the
        // new record is not lost behind it.
        const ScoreLog later = entry(athleteID, EventType::floor, 9.3);
        ASSERT_FALSE(MeetJournal().append(record(JournalRecord::Kind::score, later)));
        const JournalContents after = MeetJournal().read();
        EXPECT_EQ(idsOf(after.records), (QList<QUuid>{entries[0].id, entries[1].id, later.id}));
        EXPECT_EQ(after.ignoredBytes, 0);
    }
}

TEST_F(JournalFileTest, AFullDiskFailsTheAppendAndLeavesOnlyWholeRecords)
{
    MeetJournal journal;
    const ScoreLog first = entry(athleteID, EventType::vault, 9.0);
    ASSERT_FALSE(journal.append(record(JournalRecord::Kind::score, first)));
    const qint64 whole = fileSize();
    const ScoreLog second = entry(athleteID, EventType::bars, 9.1);
    {
        // Room for a part of the next record only.
        FileSizeLimit limit(rlim_t(whole + 40));
        ASSERT_TRUE(limit.ok());
        const std::optional<QString> error = journal.append(record(JournalRecord::Kind::score, second));
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->isEmpty());
        EXPECT_EQ(fileSize(), whole);
    }
    EXPECT_EQ(idsOf(MeetJournal().read().records), (QList<QUuid>{first.id}));
    // With room again the same record goes in after the first.
    ASSERT_FALSE(journal.append(record(JournalRecord::Kind::score, second)));
    EXPECT_EQ(idsOf(MeetJournal().read().records), (QList<QUuid>{first.id, second.id}));
}

// A cut is synced before it counts, so that a power cut cannot bring old
// records back over the newer snapshot: emptied, the journal file itself;
// keeping records, the file that replaces the journal, then the folder.
TEST_F(JournalFileTest, EveryCutIsSyncedBeforeItCounts)
{
    struct Synced {
        QString path;
        qint64 size = -1; // of a file, as it was when synced
        bool operator==(const Synced&) const = default;
    };
    struct Case {
        const char* what;
        int cutRecords; // of three
    };
    const Case cases[] = {{"every record cut: the journal is emptied", 3}, {"the last record kept", 2}};
    const QString folder = QFileInfo(MeetJournal::journalURL()).absolutePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(MeetJournal::journalURL());
        MeetJournal journal;
        QList<qint64> ends;
        QList<QUuid> ids;
        for (EventType event : {EventType::vault, EventType::bars, EventType::beam}) {
            const ScoreLog s = entry(athleteID, event, 9.0);
            ASSERT_FALSE(journal.append(record(JournalRecord::Kind::score, s)));
            ends.push_back(journal.position());
            ids.push_back(s.id);
        }
        QList<Synced> synced;
        MeetJournal::setCutSyncHook([&](const QString& path) {
            const QFileInfo info(path);
            synced.push_back({path, info.isDir() ? -1 : info.size()});
        });
        const bool cut = journal.cutTo(ends.at(c.cutRecords - 1));
        MeetJournal::setCutSyncHook({});
        ASSERT_TRUE(cut);

        EXPECT_EQ(idsOf(MeetJournal().read().records), ids.mid(c.cutRecords));
        if (c.cutRecords == 3) {
            EXPECT_EQ(synced, (QList<Synced>{{MeetJournal::journalURL(), 0}}));
        } else {
            ASSERT_EQ(synced.size(), 2);
            EXPECT_TRUE(synced.at(0).path.startsWith(MeetJournal::journalURL() + u'.')) << qPrintable(synced.at(0).path);
            EXPECT_EQ(synced.at(0).size, fileSize());
            EXPECT_EQ(synced.at(1), (Synced{folder, -1}));
        }
    }
}

TEST_F(JournalFileTest, AFileRemovedBehindTheJournalStartsAfresh)
{
    MeetJournal journal;
    ASSERT_FALSE(journal.append(record(JournalRecord::Kind::score, entry(athleteID, EventType::vault, 9.0))));
    MeetSnapshotManager().clear(); // removes the journal with the snapshot
    EXPECT_FALSE(QFile::exists(MeetJournal::journalURL()));
    const ScoreLog next = entry(athleteID, EventType::bars, 9.1);
    ASSERT_FALSE(journal.append(record(JournalRecord::Kind::score, next)));
    const JournalContents read = MeetJournal().read();
    EXPECT_EQ(idsOf(read.records), (QList<QUuid>{next.id}));
    EXPECT_EQ(read.ignoredBytes, 0);
}

// ---- The replay --------------------------------------------------------------

namespace {

// A snapshot of one meet with two athletes (Ada with bib 7), and the changes
// a crash may leave in the journal only.
struct ReplayFixture {
    ReplayFixture()
    {
        base = sampleSnapshot(0);
        base.meet.id = meetID;
        ada = athlete(u"Ada"_s, u"Lind"_s);
        bea = athlete(u"Bea"_s, u"Moss"_s);
        base.athletes = {ada, bea};
        earlier = entry(ada.id, EventType::vault, 8.0, JudgeSlot::A);
        base.scoreLogs = {earlier, entry(bea.id, EventType::vault, 9.0, JudgeSlot::B)};

        // A new score by judge A on Ada's vault replaces its earlier one.
        score = entry(ada.id, EventType::vault, 9.4, JudgeSlot::A);
        ded = deduction(ada.id, EventType::vault, 0.5);
        corrected = base.scoreLogs[1];
        corrected.isCorrected = true;
        corrected.correctedValue = 9.6;
        marker = entry(bea.id, EventType::unassigned, 0, JudgeSlot::A, ScoreEntryKind::scratch);
    }
    JournalRecord rec(JournalRecord::Kind kind, const ScoreLog& e, bool scratched = false) const
    {
        JournalRecord r;
        r.kind = kind;
        r.meetID = meetID;
        r.entry = e;
        r.scratched = scratched;
        return r;
    }

    QUuid meetID = QUuid::createUuid();
    MeetSnapshot base;
    Athlete ada, bea;
    ScoreLog earlier, score, ded, corrected, marker;
};

QList<QUuid> logIDs(const MeetSnapshot& s)
{
    QList<QUuid> ids;
    for (const ScoreLog& l : s.scoreLogs)
        ids.push_back(l.id);
    return ids;
}

} // namespace

TEST(JournalReplay, EachChangeAloneAndMixedOverASnapshotHoldingNoneSomeOrAll)
{
    const ReplayFixture f;
    using K = JournalRecord::Kind;
    const JournalRecord score = f.rec(K::score, f.score);
    const JournalRecord ded = f.rec(K::deduction, f.ded);
    const JournalRecord correction = f.rec(K::correction, f.corrected);
    const JournalRecord scratch = f.rec(K::scratch, f.marker, true);

    // What the meet looks like once every change of `records` happened.
    const auto expected = [&](const QList<JournalRecord>& records) {
        MeetSnapshot s = f.base;
        for (const JournalRecord& r : records) {
            if (r.kind == K::score) {
                s.scoreLogs.removeIf([&](const ScoreLog& l) { return l.id == f.earlier.id; });
                s.scoreLogs.push_back(f.score);
                // The entry it replaced, sent again, would change nothing.
                if (!s.scoreOrder.answered.contains(f.earlier.id))
                    s.scoreOrder.answered.push_back(f.earlier.id);
            } else if (r.kind == K::deduction) {
                s.scoreLogs.push_back(f.ded);
            } else if (r.kind == K::correction) {
                for (ScoreLog& l : s.scoreLogs)
                    if (l.id == f.corrected.id)
                        l = f.corrected;
            } else {
                s.scoreLogs.push_back(f.marker);
                s.athletes[1].isScratched = true;
            }
        }
        return s;
    };

    struct Case {
        const char* what;
        QList<JournalRecord> records;
        int heldBySnapshot; // the first records that a snapshot written before the crash held already
    };
    const QList<Case> cases{
        {"score", {score}, 0},
        {"deduction", {ded}, 0},
        {"correction", {correction}, 0},
        {"scratch", {scratch}, 0},
        {"mixed, snapshot holds none", {score, ded, correction, scratch}, 0},
        {"mixed, snapshot holds some", {score, ded, correction, scratch}, 2},
        {"mixed, snapshot holds all", {score, ded, correction, scratch}, 4},
        {"score alone, snapshot holds it", {score}, 1},
        {"scratch alone, snapshot holds it", {scratch}, 1},
        {"correction alone, snapshot holds it", {correction}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeetSnapshot onDisk = expected(c.records.mid(0, c.heldBySnapshot));
        const ReplayOutcome outcome = replayJournal(onDisk, c.records);
        const MeetSnapshot want = expected(c.records);
        EXPECT_EQ(logIDs(outcome.snapshot), logIDs(want));
        EXPECT_EQ(encodeText(outcome.snapshot), encodeText(want));
        EXPECT_EQ(outcome.applied, c.records.size() - c.heldBySnapshot);
        EXPECT_EQ(outcome.held, c.heldBySnapshot);
        // Replaying the same journal again changes nothing.
        EXPECT_EQ(encodeText(replayJournal(outcome.snapshot, c.records).snapshot), encodeText(want));
    }
}

TEST(JournalReplay, LaterChangesWinAndOtherMeetsAreLeftOut)
{
    const ReplayFixture f;
    using K = JournalRecord::Kind;
    // Two deductions in a row: the second replaces the first. A scratch
    // and its undoing: the athlete ends unscratched with both markers.
    const ScoreLog secondDed = deduction(f.ada.id, EventType::vault, 0.1);
    const ScoreLog unmark = entry(f.bea.id, EventType::unassigned, 0, JudgeSlot::A, ScoreEntryKind::scratch);
    ScoreLog recorrected = f.corrected;
    recorrected.correctedValue = 9.7;
    JournalRecord stray = f.rec(K::score, entry(f.bea.id, EventType::bars, 7.0));
    stray.meetID = QUuid::createUuid();
    const ReplayOutcome outcome =
        replayJournal(f.base, {f.rec(K::deduction, f.ded), f.rec(K::scratch, f.marker, true), stray,
                               f.rec(K::correction, f.corrected), f.rec(K::deduction, secondDed),
                               f.rec(K::scratch, unmark, false), f.rec(K::correction, recorrected)});
    EXPECT_EQ(outcome.otherMeet, 1);
    EXPECT_EQ(logIDs(outcome.snapshot),
              (QList<QUuid>{f.earlier.id, f.corrected.id, f.marker.id, secondDed.id, unmark.id}));
    EXPECT_EQ(outcome.snapshot.scoreLogs[1].correctedValue, 9.7);
    EXPECT_FALSE(outcome.snapshot.athletes[1].isScratched);
}

// A spare tablet took judge B's place: its journaled score replaces what
// the old tablet entered in that place, as storage did before the crash;
// judge A's entry, and the old tablet's in another athlete's, stay.
TEST(JournalReplay, ASparesScoreReplacesTheEntryMadeInItsPlace)
{
    const ReplayFixture f;
    ScoreLog oldTablet = entry(f.ada.id, EventType::vault, 9.0, JudgeSlot::B);
    MeetSnapshot onDisk = f.base;
    onDisk.scoreLogs.push_back(oldTablet);
    ScoreLog spare = entry(f.ada.id, EventType::vault, 8.0, JudgeSlot::B);
    spare.judgeID = QUuid::createUuid();
    spare.deviceID = u"SPARE"_s;
    const ReplayOutcome outcome = replayJournal(onDisk, {f.rec(JournalRecord::Kind::score, spare)});
    EXPECT_EQ(logIDs(outcome.snapshot), (QList<QUuid>{f.earlier.id, onDisk.scoreLogs[1].id, spare.id}));
    // Judge A's 8.0 and the spare's 8.0: the old tablet's 9.0 no longer counts.
    EXPECT_EQ(computeFinalScore(f.ada.id, EventType::vault, outcome.snapshot.scoreLogs), 8.0);
}

// The director's changes of the judge places are journaled as the places
// of the event after them: the replay gives the snapshot the last of them
// (through a round trip of the record); they are not counted as score
// changes.
TEST(JournalReplay, TheJudgePlacesComeBackAsTheLastRecordLeftThem)
{
    const ReplayFixture f;
    MeetSnapshot onDisk = f.base;
    onDisk.judgePlaces.insert(u"beam"_s, {u"BEAM1"_s, u"BEAM2"_s});
    const auto places = [&](EventType event, const QStringList& holders) {
        JournalRecord r = f.rec(JournalRecord::Kind::places, ScoreLog{});
        r.entry.apparatus = event;
        r.judging = holders;
        r.at = 1000;
        return parseJournal(encodeJournalRecord(r)).records.value(0);
    };
    const ReplayOutcome outcome = replayJournal(onDisk, {
        places(EventType::beam, {u"BEAM1"_s, u"BEAM2"_s}), // as the snapshot holds them
        places(EventType::beam, {u"BEAM1"_s, QString()}),  // BEAM2 removed
        places(EventType::floor, {u"SPARE"_s, QString()}), // the spare assigned to floor
        places(EventType::beam, {u"BEAM1"_s, u"BEAM3"_s}), // another device takes B
        places(EventType::vault, {QString(), QString()}),  // nothing held: nothing kept
    });
    // No score change among them.
    EXPECT_EQ(outcome.held, 0);
    EXPECT_EQ(outcome.applied, 0);
    EXPECT_EQ(outcome.snapshot.judgePlaces,
              (QMap<QString, QStringList>{{u"beam"_s, {u"BEAM1"_s, u"BEAM3"_s}}, {u"floor"_s, {u"SPARE"_s, QString()}}}));
}
