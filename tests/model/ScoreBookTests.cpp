// The score book on its own: which judge entry is stored, replaced, held,
// refused or a duplicate, without a host or a link.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

#include "model/ScoreBook.h"
#include "model/Log.h"
#include "model/ScoreRule.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

const QUuid judgeA = QUuid::fromString(u"AAAAAAAA-0000-0000-0000-000000000001"_s);
const QUuid judgeB = QUuid::fromString(u"BBBBBBBB-0000-0000-0000-000000000002"_s);

Athlete athlete(bool scratched = false)
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = u"Ada"_s;
    a.lastName = u"Lind"_s;
    a.isScratched = scratched;
    return a;
}

ScoreLog entry(const Athlete& a, const QUuid& judge, double value, ScoreEntryKind kind = ScoreEntryKind::normal,
               EventType event = EventType::vault)
{
    ScoreLog e;
    e.id = QUuid::createUuid();
    e.athleteID = a.id;
    e.judgeID = judge;
    e.deviceID = judge == judgeA ? u"7F3A"_s : u"9C21"_s;
    e.apparatus = event;
    e.value = value;
    e.kind = kind;
    return e;
}

QList<double> values(const ScoreBook& book)
{
    QList<double> out;
    for (const ScoreLog& log : book.logs())
        out.push_back(log.value);
    return out;
}

// An entry as a change, stored as it comes (no clock to go by: as an older
// journal's record).
ScoreChange asEntry(const ScoreLog& e, ScoreConditions conditions = {})
{
    ScoreChange change;
    change.entry = e;
    change.device = e.deviceID;
    change.conditions = conditions;
    return change;
}

// A judge's correction of its own entry.
ScoreChange asCorrection(const ScoreLog& e)
{
    ScoreChange change;
    change.kind = ScoreChange::Kind::correction;
    change.entry = e;
    change.device = e.deviceID;
    return change;
}

} // namespace

TEST(ScoreBook, AJudgesNewEntryReplacesItsEarlierOneAndDeductionsReplaceDeductions)
{
    ScoreBook book;
    const Athlete ada = athlete();
    const ScoreLog first = entry(ada, judgeA, 9.1);
    ASSERT_EQ(book.apply(asEntry(first)).outcome, ScoreOutcome::stored);
    EXPECT_TRUE(book.isDuplicate(first));
    EXPECT_EQ(book.apply(asEntry(first)).outcome, ScoreOutcome::duplicate);
    ASSERT_EQ(book.apply(asEntry(entry(ada, judgeB, 9.0))).outcome, ScoreOutcome::stored);
    ASSERT_EQ(book.apply(asEntry(entry(ada, judgeA, 9.3))).outcome, ScoreOutcome::stored); // replaces 9.1
    ASSERT_EQ(book.apply(asEntry(entry(ada, judgeA, 8.7, ScoreEntryKind::normal, EventType::beam))).outcome,
              ScoreOutcome::stored); // another event: kept apart
    ASSERT_EQ(book.apply(asEntry(entry(ada, judgeA, 0.1, ScoreEntryKind::neutralDeduction))).outcome,
              ScoreOutcome::stored);
    ASSERT_EQ(book.apply(asEntry(entry(ada, judgeB, 0.3, ScoreEntryKind::neutralDeduction))).outcome,
              ScoreOutcome::stored);
    EXPECT_EQ(values(book), (QList<double>{9.0, 9.3, 8.7, 0.3}));
    // The replaced entries' ids go with them (the ids kept stay as many as
    // the entries), but the latest replaced ones are remembered apart:
    // sent again, an entry that no longer counts is answered and changes
    // nothing (its judge's later one stands).
    EXPECT_FALSE(book.processedIDs().contains(first.id));
    EXPECT_TRUE(book.isDuplicate(first));
    EXPECT_EQ(book.apply(asEntry(first)).outcome, ScoreOutcome::duplicate);
    EXPECT_EQ(values(book), (QList<double>{9.0, 9.3, 8.7, 0.3}));
    EXPECT_EQ(book.processedIDs().size(), book.logs().size());
    EXPECT_EQ(book.order().answered.size(), 2);
}

TEST(ScoreBook, EntriesAreRefusedForScratchedAthletesAndCompletedSessions)
{
    const Athlete scratched = athlete(true);
    const Athlete ada = athlete();
    const struct {
        const char* what;
        const Athlete* athlete;
        ScoreConditions conditions;
        ScoreEntryKind kind;
        ScoreOutcome outcome;
        const char* line;
    } cases[] = {
        {"scratched", &scratched, {false, true, false}, ScoreEntryKind::normal, ScoreOutcome::ignored, "⛔️ Score ignored — athlete SCRATCHED"},
        {"scratch entry of a scratched athlete", &scratched, {false, true, false}, ScoreEntryKind::scratch, ScoreOutcome::stored, "✅ Score stored:"},
        {"completed", &ada, {false, false, true}, ScoreEntryKind::normal, ScoreOutcome::ignored, "⛔️ Score ignored — session or meet completed"},
        {"meet ended", &ada, {true, false, false}, ScoreEntryKind::normal, ScoreOutcome::ignored, "⛔️ Score ignored — session or meet completed"},
        {"deduction, completed", &ada, {false, false, true}, ScoreEntryKind::neutralDeduction, ScoreOutcome::ignored, "⛔️ Deduction ignored — session or meet completed"},
        {"open", &ada, {}, ScoreEntryKind::normal, ScoreOutcome::stored, "✅ Score stored:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreBook book;
        LogCapture log;
        const ScoreLog e = entry(*c.athlete, judgeA, 9.0, c.kind);
        EXPECT_EQ(book.apply(asEntry(e, c.conditions)).outcome, c.outcome);
        EXPECT_EQ(book.logs().size(), c.outcome == ScoreOutcome::stored ? 1 : 0);
        EXPECT_EQ(book.processedIDs().contains(e.id), c.outcome == ScoreOutcome::stored);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line)));
    }
}

TEST(ScoreBook, HeldEntriesAreKeptOnceAndHandedBackInOrder)
{
    ScoreBook book;
    const Athlete ada = athlete();
    const QUuid meetA = QUuid::createUuid();
    const QUuid meetB = QUuid::createUuid();
    const ScoreLog one = entry(ada, judgeA, 9.0);
    const ScoreLog two = entry(ada, judgeB, 9.2);
    EXPECT_TRUE(book.hold(meetA, one));
    EXPECT_FALSE(book.hold(meetB, one));
    EXPECT_TRUE(book.hold(meetB, two));
    const QList<HeldScore> held = book.takeHeld();
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(held[0].meetID, meetA);
    EXPECT_EQ(held[0].entry.id, one.id);
    EXPECT_EQ(held[1].meetID, meetB);
    EXPECT_TRUE(book.scoresQueuedDuringRestore().isEmpty());
    EXPECT_TRUE(book.logs().isEmpty());
}

TEST(ScoreBook, CorrectionsAndReplacementsChangeOnlyTheNamedEntry)
{
    ScoreBook book;
    const Athlete ada = athlete();
    const ScoreLog stored = entry(ada, judgeA, 9.0);
    ASSERT_EQ(book.apply(asEntry(stored)).outcome, ScoreOutcome::stored);
    ASSERT_EQ(book.apply(asEntry(entry(ada, judgeB, 9.4))).outcome, ScoreOutcome::stored);

    ScoreLog correction = stored;
    correction.value = 1.0; // a correction never changes the judge's value
    correction.isCorrected = true;
    correction.correctedValue = 9.2;
    correction.correctionReason = u""_s;
    ScoreLog withReason = book.logs().first();
    withReason.correctionReason = u"landing"_s;
    ASSERT_TRUE(book.replace(withReason));
    const std::optional<ScoreLog> changed = book.apply(asCorrection(correction)).stored;
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->value, 9.0);
    EXPECT_EQ(changed->correctedValue, 9.2);
    EXPECT_EQ(changed->correctionReason, u"landing"_s); // an empty reason keeps the one there
    EXPECT_EQ(book.logs().at(1).value, 9.4);

    ScoreLog unknown = correction;
    unknown.id = QUuid::createUuid();
    EXPECT_EQ(book.apply(asCorrection(unknown)).outcome, ScoreOutcome::ignored);
    EXPECT_FALSE(book.replace(unknown));
    EXPECT_EQ(book.removeIf([&](const ScoreLog& s) { return s.judgeID == judgeB; }), 1);
    EXPECT_EQ(values(book), QList<double>{9.0});

    // A restore or a document brings logs of its own: exactly those count as processed.
    book.setLogs({entry(ada, judgeB, 8.0)});
    book.markLogsProcessed();
    EXPECT_EQ(book.processedIDs(), QSet<QUuid>{book.logs().first().id});
}

// Entries are found by id and by athlete and event without going through
// the logs; whatever changes the logs, what is found is what the logs hold.
TEST(ScoreBook, EntriesAreFoundAsTheLogsHoldThemAfterEveryKindOfChange)
{
    const Athlete ada = athlete();
    const Athlete bea = athlete();
    ScoreBook book;
    const auto expectFound = [&](const char* after) {
        SCOPED_TRACE(after);
        for (const ScoreLog& log : book.logs()) {
            const ScoreLog* found = book.find(log.id);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->id, log.id);
        }
        for (const Athlete* a : {&ada, &bea})
            for (EventType event : {EventType::vault, EventType::bars}) {
                QList<QUuid> expected;
                for (const ScoreLog& log : book.logs())
                    if (log.athleteID == a->id && log.apparatus == event)
                        expected.push_back(log.id);
                QList<QUuid> found;
                for (const ScoreLog* log : book.entriesOf(a->id, event))
                    found.push_back(log->id);
                EXPECT_EQ(found, expected);
            }
    };
    const ScoreLog first = entry(ada, judgeA, 9.0);
    book.apply(asEntry(first));
    book.apply(asEntry(entry(ada, judgeB, 9.2)));
    book.apply(asEntry(entry(bea, judgeA, 8.8, ScoreEntryKind::normal, EventType::bars)));
    expectFound("stored");

    const ScoreLog again = entry(ada, judgeA, 9.1); // replaces the judge's first entry
    book.apply(asEntry(again));
    EXPECT_FALSE(book.find(first.id));
    expectFound("replaced");

    ScoreLog moved = again;
    moved.athleteID = bea.id;
    ASSERT_TRUE(book.replace(moved));
    expectFound("moved to another athlete");

    ScoreLog correction = again;
    correction.correctedValue = 9.4;
    correction.isCorrected = true;
    ASSERT_TRUE(book.apply(asCorrection(correction)).stored);
    EXPECT_EQ(book.find(again.id)->correctedValue, 9.4);

    book.apply(asEntry(entry(ada, judgeB, 0.3, ScoreEntryKind::neutralDeduction, EventType::bars)));
    EXPECT_EQ(book.removeIf([&](const ScoreLog& s) { return s.athleteID == bea.id; }), 2);
    expectFound("removed");

    book.setLogs({entry(bea, judgeB, 9.5), entry(ada, judgeA, 9.6, ScoreEntryKind::normal, EventType::bars)});
    expectFound("new logs");
    book.clear();
    EXPECT_TRUE(book.entriesOf(ada.id, EventType::bars).isEmpty());
    EXPECT_FALSE(book.find(again.id));
}

TEST(ScoreBook, EntriesAndScoresFoundAfterRandomTurnsAgreeWithAFreshScan)
{
    // Turns of several changes of every kind, in a random order: after each
    // turn, every entry is found by its id, and every athlete's entries and
    // score on every event, as a scan of the logs made afresh finds them.
    // The scores are asked for after every turn, so a score the book kept
    // from before a change would show.
    QList<Athlete> athletes;
    for (int i = 0; i < 5; ++i)
        athletes.push_back(athlete());
    const QList<QUuid> judges{judgeA, judgeB, QUuid::createUuid()};
    const EventType events[] = {EventType::vault, EventType::bars, EventType::beam};
    ScoreBook book;
    std::mt19937 random(6402);
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint64(n)); };
    for (int turn = 0; turn < 200; ++turn) {
        for (int change = 0, changes = 1 + int(pick(6)); change < changes; ++change) {
            const Athlete& a = athletes.at(pick(athletes.size()));
            const EventType event = events[pick(3)];
            switch (pick(9)) {
            case 7:
                if (!book.logs().isEmpty()) {
                    // A judge corrects an entry: its value changes in place.
                    ScoreLog correction = book.logs().at(pick(book.logs().size()));
                    correction.isCorrected = true;
                    correction.correctedValue = 7 + double(pick(30)) / 10;
                    book.apply(asCorrection(correction));
                }
                break;
            case 8:
                if (!book.logs().isEmpty()) {
                    // The same entry put again with another value or time.
                    ScoreLog changed = book.logs().at(pick(book.logs().size()));
                    if (pick(2))
                        changed.value = 8 + double(pick(20)) / 10;
                    else
                        changed.submittedAt += 1 + double(pick(3));
                    book.replace(changed);
                }
                break;
            case 0:
            case 1:
            case 2: {
                ScoreLog e = entry(a, judges.at(pick(judges.size())), 8 + double(pick(20)) / 10,
                                   ScoreEntryKind::normal, event);
                if (pick(4) == 0)
                    e.deviceID.clear(); // told apart by its slot
                e.judgeSlot = pick(2) ? JudgeSlot::A : JudgeSlot::B;
                book.apply(asEntry(e));
                break;
            }
            case 3:
                book.apply(asEntry(entry(a, judgeB, 0.1, ScoreEntryKind::neutralDeduction, event)));
                break;
            case 4:
                if (!book.logs().isEmpty()) {
                    ScoreLog moved = book.logs().at(pick(book.logs().size()));
                    moved.athleteID = a.id;
                    moved.apparatus = event;
                    book.replace(moved);
                }
                break;
            case 5:
                book.removeIf([&](const ScoreLog& s) { return s.athleteID == a.id && s.apparatus == event; });
                break;
            default:
                if (pick(10) == 0)
                    book.setLogs(book.logs().mid(pick(book.logs().size() + 1)));
                else if (!book.logs().isEmpty())
                    book.removeIf([id = book.logs().at(pick(book.logs().size())).id](const ScoreLog& s) {
                        return s.id == id;
                    });
            }
        }
        SCOPED_TRACE(turn);
        for (const ScoreLog& log : book.logs()) {
            const ScoreLog* found = book.find(log.id);
            ASSERT_TRUE(found);
            EXPECT_EQ(found, &log);
        }
        for (const Athlete& a : athletes)
            for (EventType event : events) {
                QList<const ScoreLog*> expected;
                for (const ScoreLog& log : book.logs())
                    if (log.athleteID == a.id && log.apparatus == event)
                        expected.push_back(&log);
                ASSERT_EQ(book.entriesOf(a.id, event), expected);
                ASSERT_EQ(book.finalScoreOf(a.id, event), computeFinalScore(a.id, event, book.logs()));
            }
        for (EventType event : events) {
            // The event's table lists each athlete with entries on it once.
            QList<std::pair<QUuid, std::optional<double>>> listed = book.finalScoresOn(event);
            QList<std::pair<QUuid, std::optional<double>>> expected;
            for (const Athlete& a : athletes)
                if (!book.entriesOf(a.id, event).isEmpty())
                    expected.push_back({a.id, computeFinalScore(a.id, event, book.logs())});
            const auto byID = [](const auto& x, const auto& y) { return x.first < y.first; };
            std::sort(listed.begin(), listed.end(), byID);
            std::sort(expected.begin(), expected.end(), byID);
            ASSERT_EQ(listed, expected);
        }
        // The scores in the order of their first normal entries, as the
        // results list them.
        ASSERT_EQ(book.scoresInEntryOrder(), scoresInEntryOrder(book.logs()));
    }
}

// A reader that keeps a copy of the logs up to date from the changes alone
// (each entry put by its sequence number, which orders the logs) holds what
// the logs hold after every kind of change; after the logs are replaced or
// emptied, or too many changes, it is told to read them whole.
TEST(ScoreBook, ChangesSinceARevisionKeepACopyOfTheLogsInStep)
{
    const Athlete ada = athlete();
    const Athlete bea = athlete();
    ScoreBook book;
    book.setLogs({entry(ada, judgeA, 9.0), entry(ada, judgeB, 9.1), entry(bea, judgeA, 8.9)});
    std::map<quint64, QUuid> copy;
    for (const ScoreLog& log : book.logs())
        copy[*book.sequenceOf(log.id)] = log.id;
    quint64 revision = book.revision();
    const auto catchUp = [&](const char* after) {
        SCOPED_TRACE(after);
        const std::optional<QList<ScoreLogChange>> changes = book.changesSince(revision);
        ASSERT_TRUE(changes);
        revision = book.revision();
        for (const ScoreLogChange& change : *changes) {
            std::erase_if(copy, [&](const auto& item) { return item.second == change.id; });
            if (change.kind != ScoreLogChange::Kind::removed && book.find(change.id))
                copy[*book.sequenceOf(change.id)] = change.id;
        }
        QList<QUuid> held, copied;
        for (const ScoreLog& log : book.logs())
            held.push_back(log.id);
        for (const auto& [sequence, id] : copy)
            copied.push_back(id);
        EXPECT_EQ(copied, held);
        EXPECT_TRUE(book.changesSince(revision)->isEmpty());
    };
    const ScoreLog replacing = entry(ada, judgeA, 9.3); // the first entry goes, this one comes last
    book.apply(asEntry(replacing));
    catchUp("a judge's entry replaced");
    EXPECT_EQ(book.logs().last().id, replacing.id);
    EXPECT_EQ(book.logs().first().judgeID, judgeB);

    book.apply(asEntry(entry(ada, judgeB, 0.5, ScoreEntryKind::neutralDeduction)));
    const ScoreLog deduction = entry(ada, judgeB, 0.3, ScoreEntryKind::neutralDeduction);
    book.apply(asEntry(deduction));
    catchUp("a deduction replaced");

    ScoreLog correction = replacing;
    correction.isCorrected = true;
    correction.correctedValue = 9.6;
    book.apply(asCorrection(correction));
    ScoreLog moved = *book.find(book.logs().first().id);
    moved.athleteID = bea.id; // moved to another athlete, in its place
    book.replace(moved);
    book.apply(asEntry(ScoreLog::scratchMarker(bea.id, u"host"_s, std::nullopt)));
    catchUp("corrected, moved and a scratch");
    EXPECT_EQ(book.logs().first().id, moved.id);
    QList<double> beaValues;
    for (const ScoreLog* log : book.entriesOf(bea.id, EventType::vault))
        beaValues.push_back(log->value);
    EXPECT_EQ(beaValues, (QList<double>{9.1, 8.9})); // in the order of the logs

    // Sequence numbers grow along the logs.
    for (qsizetype i = 1; i < book.logs().size(); ++i)
        EXPECT_LT(*book.sequenceOf(book.logs().at(i - 1).id), *book.sequenceOf(book.logs().at(i).id));

    const quint64 beforeRemoval = book.revision();
    book.removeIf([&](const ScoreLog& s) { return s.athleteID == bea.id; });
    EXPECT_FALSE(book.changesSince(beforeRemoval));
    const quint64 beforeNew = book.revision();
    book.setLogs({});
    EXPECT_FALSE(book.changesSince(beforeNew));

    const quint64 beforeMany = book.revision();
    for (qsizetype i = 0; i <= ScoreBook::maxChangesKept; ++i)
        book.apply(asEntry(ScoreLog::scratchMarker(bea.id, u"host"_s, std::nullopt)));
    EXPECT_FALSE(book.changesSince(beforeMany));
    EXPECT_TRUE(book.changesSince(book.revision() - 1));
}

// A book made from the logs on another thread and taken whole by a book
// that holds entries answers as one whose logs were set in place and marked
// processed, and goes on doing so through random turns of changes.
TEST(ScoreBook, ABookMadeOfTheLogsElsewhereAndTakenWholeAgreesWithOneMadeInPlace)
{
    QList<Athlete> athletes;
    for (int i = 0; i < 4; ++i)
        athletes.push_back(athlete());
    const QList<QUuid> judges{judgeA, judgeB, QUuid::createUuid()};
    const EventType events[] = {EventType::vault, EventType::bars};
    std::mt19937 random(6421);
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint64(n)); };

    struct Case {
        const char* name;
        bool sharedID; // two entries of the logs share an id
    };
    for (const Case& c : {Case{"ids apart", false}, Case{"an id shared", true}}) {
        SCOPED_TRACE(c.name);
        QList<ScoreLog> logs;
        for (int i = 0; i < 30; ++i)
            logs.push_back(entry(athletes.at(pick(athletes.size())), judges.at(pick(judges.size())),
                                 8 + double(pick(20)) / 10, ScoreEntryKind::normal, events[pick(2)]));
        if (c.sharedID)
            logs[20].id = logs.at(3).id;
        ScoreBook made;
        std::thread maker([&] { made = ScoreBook::ofLogs(logs); });
        maker.join();

        // Both hold an entry for a restore and had other logs before.
        const ScoreLog held = entry(athletes.first(), judgeA, 9.9);
        ScoreBook taken, inPlace;
        for (ScoreBook* book : {&taken, &inPlace}) {
            book->setLogs({entry(athletes.last(), judgeB, 7.0)});
            book->markLogsProcessed();
            ASSERT_TRUE(book->hold(QUuid::createUuid(), held, u"7F3A"_s));
        }
        const quint64 before = taken.revision();
        taken.adoptLogs(std::move(made));
        inPlace.setLogs(logs);
        inPlace.markLogsProcessed();
        EXPECT_FALSE(taken.changesSince(before)); // readers read the logs whole
        ASSERT_EQ(taken.scoresQueuedDuringRestore().size(), 1);
        EXPECT_EQ(taken.scoresQueuedDuringRestore().first().entry.id, held.id);

        const auto agree = [&] {
            QList<QUuid> takenIDs, inPlaceIDs;
            for (const ScoreLog& log : taken.logs())
                takenIDs.push_back(log.id);
            for (const ScoreLog& log : inPlace.logs())
                inPlaceIDs.push_back(log.id);
            ASSERT_EQ(takenIDs, inPlaceIDs);
            ASSERT_EQ(values(taken), values(inPlace));
            ASSERT_EQ(taken.processedIDs(), inPlace.processedIDs());
            for (qsizetype i = 0; i < taken.logs().size(); ++i) {
                const QUuid& id = taken.logs().at(i).id;
                ASSERT_EQ(taken.sequenceOf(id), inPlace.sequenceOf(id));
                ASSERT_TRUE(taken.find(id));
                ASSERT_EQ(taken.find(id) - taken.logs().constData(), inPlace.find(id) - inPlace.logs().constData());
            }
            for (const Athlete& a : athletes)
                for (EventType event : events) {
                    QList<qsizetype> takenAt, inPlaceAt;
                    for (const ScoreLog* log : taken.entriesOf(a.id, event))
                        takenAt.push_back(log - taken.logs().constData());
                    for (const ScoreLog* log : inPlace.entriesOf(a.id, event))
                        inPlaceAt.push_back(log - inPlace.logs().constData());
                    ASSERT_EQ(takenAt, inPlaceAt);
                    ASSERT_EQ(taken.finalScoreOf(a.id, event), inPlace.finalScoreOf(a.id, event));
                }
        };
        agree();
        for (int turn = 0; turn < 60; ++turn) {
            SCOPED_TRACE(turn);
            for (int change = 0, changes = 1 + int(pick(4)); change < changes; ++change) {
                const Athlete& a = athletes.at(pick(athletes.size()));
                const EventType event = events[pick(2)];
                // Made once, then done to both books alike.
                std::function<void(ScoreBook&)> step;
                switch (pick(4)) {
                case 0:
                case 1: {
                    ScoreLog e = entry(a, judges.at(pick(judges.size())), 8 + double(pick(20)) / 10,
                                       ScoreEntryKind::normal, event);
                    if (pick(3) == 0)
                        e.id = taken.logs().isEmpty() ? e.id : taken.logs().at(pick(taken.logs().size())).id;
                    step = [e](ScoreBook& book) { book.apply(asEntry(e)); };
                    break;
                }
                case 2:
                    if (taken.logs().isEmpty())
                        continue;
                    step = [id = taken.logs().at(pick(taken.logs().size())).id](ScoreBook& book) {
                        book.removeIf([&](const ScoreLog& s) { return s.id == id; });
                    };
                    break;
                default:
                    step = [e = entry(a, judgeB, 0.2, ScoreEntryKind::neutralDeduction, event)](ScoreBook& book) {
                        book.apply(asEntry(e));
                    };
                }
                step(taken);
                step(inPlace);
            }
            agree();
        }
    }
}
