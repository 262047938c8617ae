// What the score book keeps between changes stays bounded and in step: the
// changes of made finals (at most the bound, the oldest going first, the
// latest change of each entry found among them), and the indexes of the
// entries while the places of removed ones stay open, and the snapshot
// taken with those places open.

#include <gtest/gtest.h>

#include <random>

#include "model/FinalChangeLog.h"
#include "model/MeetSnapshot.h"
#include "model/ScoreBook.h"
#include "model/ScoreRule.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// The latest change of the entry among the changes, as a scan finds it.
std::optional<FinalChange> scannedLatest(const QList<FinalChange>& changes, const QUuid& entryID)
{
    for (qsizetype i = changes.size() - 1; i >= 0; --i)
        if (changes.at(i).entryID == entryID)
            return changes.at(i);
    return std::nullopt;
}

} // namespace

// Turns of changes by a few entries that change finals again and again and
// many that change one once, past the bound and with a loaded meet's list
// now and then: after each turn, what is found for every entry is what a
// scan of the kept changes finds, and no entry is remembered without a kept
// change.
TEST(FinalChangeLog, TheLatestChangeOfEachEntryAgreesWithAScanAfterRandomTurns)
{
    std::mt19937 random(8008);
    QList<QUuid> frequent;
    for (int i = 0; i < 40; ++i)
        frequent.push_back(QUuid::createUuid());
    QList<QUuid> seen = frequent;
    FinalChangeLog log;
    double value = 0;
    const auto check = [&] {
        ASSERT_LE(log.changes().size(), FinalChangeLog::maxKept);
        QSet<QUuid> withChanges;
        for (const FinalChange& change : log.changes())
            withChanges.insert(change.entryID);
        ASSERT_EQ(log.entriesWithChanges(), withChanges.size());
        for (const QUuid& id : std::as_const(seen)) {
            const std::optional<FinalChange> scanned = scannedLatest(log.changes(), id);
            const FinalChange* found = log.latestBy(id);
            ASSERT_EQ(found != nullptr, scanned.has_value());
            if (found) {
                ASSERT_EQ(*found, *scanned);
            }
        }
    };
    for (int turn = 0; turn < 60; ++turn) {
        const int kind = int(random() % 10);
        if (kind == 0) {
            // A loaded meet's changes: a part of those kept, or more than the bound.
            QList<FinalChange> loaded = log.changes().mid(qsizetype(random() % quint64(log.changes().size() + 1)));
            if (random() % 2 == 0)
                while (loaded.size() <= FinalChangeLog::maxKept) {
                    FinalChange change;
                    change.entryID = frequent.at(qsizetype(random() % quint64(frequent.size())));
                    change.to = ++value;
                    loaded.push_back(change);
                }
            log.set(loaded);
        } else {
            const int count = int(random() % 3000);
            for (int i = 0; i < count; ++i) {
                FinalChange change;
                if (random() % 3 == 0) {
                    change.entryID = frequent.at(qsizetype(random() % quint64(frequent.size())));
                } else {
                    change.entryID = QUuid::createUuid();
                    if (seen.size() < 4000)
                        seen.push_back(change.entryID);
                }
                change.to = ++value;
                log.add(change);
            }
        }
        check();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_EQ(log.changes().size(), FinalChangeLog::maxKept); // the bound was reached
    log.clear();
    EXPECT_EQ(log.entriesWithChanges(), 0);
    EXPECT_EQ(log.latestBy(frequent.first()), nullptr);
}

// Through the score book: a made final changed by more entries than the
// bound keeps the latest changes, and the first entry's change, gone from
// the list, is found no more.
TEST(FinalChangeLog, AScoreBookKeepsNoChangeOfAnEntryPastTheBound)
{
    const QUuid athlete = QUuid::createUuid();
    const QUuid judge = QUuid::createUuid();
    ScoreBook book;
    Date at = 786000000;
    // Two devices judge the event, one in each place.
    const auto arrive = [&](double value, const QString& device = u"V1"_s) {
        ScoreLog e;
        e.id = QUuid::createUuid();
        e.athleteID = athlete;
        e.judgeID = device == u"V1"_s ? judge : QUuid::fromString(u"BBBBBBBB-0000-0000-0000-000000000002"_s);
        e.apparatus = EventType::vault;
        e.value = value;
        e.submittedAt = at += 1;
        e.deviceID = device;
        ScoreChange change;
        change.entry = e;
        change.device = e.deviceID;
        change.place = device == u"V1"_s ? JudgeSlot::A : JudgeSlot::B;
        change.judging = {u"V1"_s, u"V2"_s};
        change.at = at + 0.5;
        book.apply(change);
        return e.id;
    };
    arrive(9.0);
    arrive(9.0, u"V2"_s);
    ScoreChange finalize;
    finalize.kind = ScoreChange::Kind::finalize;
    finalize.entry.athleteID = athlete;
    finalize.entry.apparatus = EventType::vault;
    finalize.device = u"V1"_s;
    finalize.at = at + 1;
    book.apply(finalize);
    ASSERT_TRUE(book.madeFinal({athlete, EventType::vault}));

    const QUuid first = arrive(9.5);
    ASSERT_NE(book.finalChangeBy(first), nullptr);
    QUuid last;
    for (qsizetype i = 0; i < ScoreBook::maxFinalChanges; ++i)
        last = arrive(i % 2 == 0 ? 9.0 : 9.5);
    ASSERT_EQ(book.finalChanges().size(), ScoreBook::maxFinalChanges);
    EXPECT_EQ(book.finalChangeBy(first), nullptr);
    ASSERT_NE(book.finalChangeBy(last), nullptr);
    EXPECT_EQ(*book.finalChangeBy(last), book.finalChanges().last());
}

// Turns of changes that replace, correct, move and remove entries, the logs
// never read whole meanwhile, so the places of the entries that went stay
// open (and close now and then as they grow many): after each turn, what
// the book finds (each entry by id, each athlete's entries and score on
// each event, the scores in entry order, the count) is what a scan of the
// logs, and a book made afresh of them, find.
TEST(ScoreBookOpenPlaces, EntriesFoundWhileRemovedEntriesLeaveOpenPlacesAgreeWithAFreshScan)
{
    QList<QUuid> athletes;
    for (int i = 0; i < 30; ++i)
        athletes.push_back(QUuid::createUuid());
    const QList<QUuid> judges{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    const EventType events[] = {EventType::vault, EventType::bars, EventType::beam};
    ScoreBook book;
    QList<QUuid> ids; // every id ever put, gone or not
    Date clock = 786000000;
    std::mt19937 random(8011);
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint64(n)); };
    // An entry of the book picked without reading the logs whole.
    const auto anyStored = [&]() -> const ScoreLog* {
        for (int tries = 0; tries < 20 && !ids.isEmpty(); ++tries)
            if (const ScoreLog* found = book.find(ids.at(pick(ids.size()))))
                return found;
        return nullptr;
    };
    for (int turn = 0; turn < 150; ++turn) {
        for (int change = 0, changes = 1 + int(pick(40)); change < changes; ++change) {
            const QUuid athlete = athletes.at(pick(athletes.size()));
            const EventType event = events[pick(3)];
            const int kind = int(pick(12));
            if (kind < 7) {
                // A judge's entry, most often replacing its earlier one.
                ScoreLog e;
                e.id = QUuid::createUuid();
                e.athleteID = athlete;
                const qsizetype judge = pick(judges.size());
                e.judgeID = judges.at(judge);
                e.deviceID = u"D%1"_s.arg(judge);
                e.judgeSlot = judge == 0 ? JudgeSlot::A : JudgeSlot::B;
                e.apparatus = event;
                e.value = 8 + double(pick(20)) / 10;
                e.kind = pick(8) == 0 ? ScoreEntryKind::neutralDeduction : ScoreEntryKind::normal;
                if (e.kind == ScoreEntryKind::neutralDeduction)
                    e.value = 0.1;
                e.submittedAt = clock += 1;
                ScoreChange arrival;
                arrival.entry = e;
                arrival.device = e.deviceID;
                book.apply(arrival);
                ids.push_back(e.id);
            } else if (kind == 7) {
                if (const ScoreLog* stored = anyStored()) {
                    ScoreLog correction = *stored;
                    correction.isCorrected = true;
                    correction.correctedValue = 7 + double(pick(30)) / 10;
                    ScoreChange corrected;
                    corrected.kind = ScoreChange::Kind::correction;
                    corrected.entry = correction;
                    corrected.device = correction.deviceID;
                    book.apply(corrected);
                }
            } else if (kind == 8) {
                if (const ScoreLog* stored = anyStored()) {
                    ScoreLog moved = *stored;
                    moved.athleteID = athlete;
                    moved.apparatus = event;
                    book.replace(moved);
                }
            } else if (kind == 9 && pick(4) == 0) {
                book.removeIf([&](const ScoreLog& s) { return s.athleteID == athlete; });
            } else if (kind == 10 && pick(20) == 0) {
                // Many at once: the indexes are made again.
                book.removeIf([&](const ScoreLog& s) { return s.apparatus == event; });
            } else if (const ScoreLog* stored = anyStored()) {
                const QUuid id = stored->id;
                book.removeIf([&](const ScoreLog& s) { return s.id == id; });
            }
        }
        SCOPED_TRACE(turn);
        // What the book finds, before its logs are read whole.
        const qsizetype size = book.size();
        QHash<QUuid, ScoreLog> found;
        for (const QUuid& id : std::as_const(ids))
            if (const ScoreLog* entry = book.find(id))
                found.insert(id, *entry);
        QHash<AthleteEventKey, QList<QUuid>> entries;
        QHash<AthleteEventKey, std::optional<double>> scores;
        for (const QUuid& athlete : std::as_const(athletes))
            for (EventType event : events) {
                for (const ScoreLog* entry : book.entriesOf(athlete, event))
                    entries[{athlete, event}].push_back(entry->id);
                scores.insert({athlete, event}, book.finalScoreOf(athlete, event));
            }
        const QList<AthleteEventScore> inEntryOrder = book.scoresInEntryOrder();

        // A scan of the logs, and a book made afresh of them.
        const QList<ScoreLog> logs = book.logs();
        ASSERT_EQ(size, logs.size());
        ASSERT_EQ(found.size(), logs.size());
        std::optional<quint64> previous;
        for (const ScoreLog& log : logs) {
            ASSERT_TRUE(found.contains(log.id));
            ASSERT_EQ(found.value(log.id).judgeValue(), log.judgeValue());
            ASSERT_EQ(found.value(log.id).athleteID, log.athleteID);
            const std::optional<quint64> sequence = book.sequenceOf(log.id);
            ASSERT_TRUE(sequence);
            if (previous) {
                ASSERT_LT(*previous, *sequence); // the logs' order
            }
            previous = sequence;
        }
        const ScoreBook fresh = ScoreBook::ofLogs(logs);
        for (const QUuid& athlete : std::as_const(athletes))
            for (EventType event : events) {
                QList<QUuid> scanned;
                for (const ScoreLog& log : logs)
                    if (log.athleteID == athlete && log.apparatus == event)
                        scanned.push_back(log.id);
                ASSERT_EQ(entries.value({athlete, event}), scanned);
                ASSERT_EQ(scores.value({athlete, event}), computeFinalScore(athlete, event, logs));
                ASSERT_EQ(scores.value({athlete, event}), fresh.finalScoreOf(athlete, event));
            }
        ASSERT_EQ(inEntryOrder, scoresInEntryOrder(logs));
        ASSERT_EQ(inEntryOrder, fresh.scoresInEntryOrder());
    }
}

// Turns of scores that replace their device's earlier entry (the places
// they leave open near the start of the logs), with removals now and then:
// after each turn the snapshot taken with the places left open, as its
// writer closes it (and as it encodes before), writes the same file as the
// snapshot taken once the logs are read whole, and its entries are those
// the book still finds, in the order they were put (a list made afresh).
// A snapshot taken earlier, held as the writer's thread holds it, is not
// changed by the turns after it.
TEST(ScoreBookOpenPlaces, TheSnapshotTakenWithOpenPlacesWritesWhatTheClosedLogsWrite)
{
    QList<QUuid> athletes;
    for (int i = 0; i < 25; ++i)
        athletes.push_back(QUuid::createUuid());
    const EventType events[] = {EventType::vault, EventType::beam};
    ScoreBook book;
    QList<ScoreLog> put; // every entry ever put, in order
    Date clock = 786000000;
    std::mt19937 random(8017);
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint64(n)); };
    std::optional<std::pair<MeetSnapshot, QByteArray>> held;
    int turnsWithOpenPlaces = 0;
    for (int turn = 0; turn < 120; ++turn) {
        for (int change = 0, changes = 1 + int(pick(30)); change < changes; ++change) {
            if (pick(15) == 0 && !put.isEmpty()) {
                const QUuid id = put.at(pick(put.size())).id;
                book.removeIf([&](const ScoreLog& s) { return s.id == id; });
                continue;
            }
            // Most often an athlete near the start of the roster, scored
            // again by the same device.
            ScoreLog e;
            e.id = QUuid::createUuid();
            e.athleteID = athletes.at(pick(4) == 0 ? pick(athletes.size()) : pick(5));
            const qsizetype judge = pick(2);
            e.judgeID = QUuid(0x53000000u + uint(judge), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            e.judgeName = u"Judge %1"_s.arg(judge);
            e.deviceID = u"D%1"_s.arg(judge);
            e.judgeSlot = judge == 0 ? JudgeSlot::A : JudgeSlot::B;
            e.apparatus = events[pick(2)];
            e.value = 8 + double(pick(20)) / 10;
            e.submittedAt = clock += 1;
            ScoreChange arrival;
            arrival.entry = e;
            arrival.device = e.deviceID;
            book.apply(arrival);
            put.push_back(e);
        }
        SCOPED_TRACE(turn);
        if (held) {
            ASSERT_EQ(encodeText(held->first), held->second);
            MeetSnapshot closed = held->first;
            closed.closeOpenPlaces();
            ASSERT_EQ(encodeText(closed), held->second);
        }
        // Taken as the autosaver takes it, before anything reads the logs whole.
        MeetSnapshot open;
        book.exportTo(open, ScoreBook::Places::leftOpen);
        ASSERT_EQ(open.standingEntries(), book.size());
        turnsWithOpenPlaces += open.openPlaces.count > 0 ? 1 : 0;
        const QByteArray encodedOpen = encodeText(open);
        MeetSnapshot writers = open;
        writers.closeOpenPlaces();
        EXPECT_EQ(writers.openPlaces.count, 0);
        const QByteArray written = encodeText(writers);

        // The list made afresh: the entries the book still finds.
        QList<ScoreLog> standing;
        for (const ScoreLog& e : std::as_const(put))
            if (const ScoreLog* found = book.find(e.id); found && found->id == e.id)
                standing.push_back(*found);
        MeetSnapshot afresh;
        book.exportTo(afresh); // reads the logs whole
        EXPECT_EQ(afresh.openPlaces.count, 0);
        ASSERT_EQ(encodeText(afresh.scoreLogs), encodeText(standing));
        ASSERT_EQ(encodeText(writers.scoreLogs), encodeText(standing));
        ASSERT_EQ(written, encodeText(afresh));
        ASSERT_EQ(encodedOpen, written);
        held.emplace(open, written);
    }
    EXPECT_GT(turnsWithOpenPlaces, 60);
}
