// The state of an athlete's score on an event, changed only through the
// score book's one function: which judge entry counts in which place, what
// is answered without counting, how the final made follows every change, and
// that the snapshot and the journal keep all of it, whatever order the
// entries arrive in and however often the host restarts meanwhile.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <string>

#include "model/JudgeClocks.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshot.h"
#include "model/ScoreBook.h"
#include "model/ScoreRule.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

constexpr Date kStart = 786000000;

// A book with the host's clock and judge devices whose clocks are off the
// host's by an amount of their own.
struct Desk {
    ScoreBook book;
    QHash<QString, Date> ahead; // each device's clock ahead of the host's by
    QHash<QString, QUuid> judgeOf;
    QUuid athlete = QUuid::createUuid();
    QUuid other = QUuid::createUuid();

    QUuid judge(const QString& code)
    {
        if (!judgeOf.contains(code))
            judgeOf.insert(code, QUuid::createUuid());
        return judgeOf.value(code);
    }
    // An entry the device made at `madeAt` on the host's clock.
    ScoreLog made(const QString& code, double value, Date madeAt,
                  ScoreEntryKind kind = ScoreEntryKind::normal, const std::optional<QUuid>& of = std::nullopt)
    {
        ScoreLog e;
        e.id = QUuid::createUuid();
        e.athleteID = of.value_or(athlete);
        e.judgeID = judge(code);
        e.apparatus = EventType::vault;
        e.value = value;
        e.kind = kind;
        e.submittedAt = madeAt + ahead.value(code);
        e.deviceID = code;
        return e;
    }
    static ScoreChange arrival(const ScoreLog& e, std::optional<JudgeSlot> place, const QStringList& judging,
                               Date at)
    {
        ScoreChange change;
        change.entry = e;
        change.device = e.deviceID;
        change.place = place;
        change.judging = judging;
        change.at = at;
        return change;
    }
    // The device's entry arrives from the place it holds, with these devices judging.
    ScoreChangeOutcome arrive(const ScoreLog& e, std::optional<JudgeSlot> place, const QStringList& judging, Date at)
    {
        return book.apply(arrival(e, place, judging, at));
    }
    // The device scored another athlete live: the host reads its clock.
    void live(const QString& code, Date madeAt)
    {
        book.apply(arrival(made(code, 9.0, madeAt, ScoreEntryKind::normal, other), JudgeSlot::A, {code},
                           madeAt + 0.4));
    }
    ScoreChangeOutcome finalize(Date at)
    {
        ScoreChange change;
        change.kind = ScoreChange::Kind::finalize;
        change.entry.athleteID = athlete;
        change.entry.apparatus = EventType::vault;
        change.device = u"V1"_s;
        change.at = at;
        return book.apply(change);
    }
    // What counts in each place: "device value" texts, slot A's first.
    QStringList standing() const
    {
        QStringList out;
        for (JudgeSlot slot : {JudgeSlot::A, JudgeSlot::B})
            for (const ScoreLog* s : book.entriesOf(athlete, EventType::vault))
                if (s->kind == ScoreEntryKind::normal && s->judgeSlot == slot)
                    out.push_back(rawValue(slot) + u':' + s->deviceID + u' ' + QString::number(s->value));
        return out;
    }
    std::optional<double> final() const { return book.finalScoreOf(athlete, EventType::vault); }
};

const QString V1 = u"V1"_s, V2 = u"V2"_s, SP = u"SPARE"_s, B1 = u"BEAM1"_s, B2 = u"BEAM2"_s;

} // namespace

// Each place keeps one entry: the one made last by the devices that may
// replace it. A device that still judges the event never loses its entry to
// another device; an entry made earlier never replaces a later one; what
// cannot be ordered is kept as it stands.
TEST(ScoreState, WhichEntryCountsInEachJudgePlace)
{
    using O = ScoreOutcome;
    struct Case {
        const char* what;
        std::function<void(Desk&)> before; // what stands
        std::function<ScoreChangeOutcome(Desk&)> then;
        O outcome;
        QStringList standing;
    };
    const Date t = kStart;
    const QList<Case> cases{
        {"a device's later entry replaces its own",
         [&](Desk& d) { d.arrive(d.made(V2, 9.0, t), JudgeSlot::B, {V1, V2}, t + 1); },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.2, t + 60), JudgeSlot::B, {V1, V2}, t + 61); }, O::stored,
         {u"B:V2 9.2"_s}},
        {"a device's earlier entry resent later is answered, not counted",
         [&](Desk& d) { d.arrive(d.made(V2, 9.2, t + 60), JudgeSlot::B, {V1, V2}, t + 61); },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.0, t), JudgeSlot::B, {V1, V2}, t + 120); }, O::superseded,
         {u"B:V2 9.2"_s}},
        {"a spare's later entry replaces what a device that left entered in its place",
         [&](Desk& d) {
             d.live(SP, t - 50);
             d.arrive(d.made(V2, 9.1, t), JudgeSlot::B, {V1, V2}, t + 1);
         },
         [&](Desk& d) { return d.arrive(d.made(SP, 8.7, t + 600), JudgeSlot::B, {V1, SP}, t + 601); }, O::stored,
         {u"B:SPARE 8.7"_s}},
        {"a tablet back with an entry made before the spare's: answered, not counted",
         [&](Desk& d) {
             d.live(V2, t - 100);
             d.live(SP, t - 50);
             d.arrive(d.made(SP, 8.7, t + 600), JudgeSlot::B, {V1, SP}, t + 601);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 300), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::superseded, {u"B:SPARE 8.7"_s}},
        {"the same with the tablet's clock an hour ahead",
         [&](Desk& d) {
             d.ahead.insert(V2, 3600);
             d.live(V2, t - 100);
             d.live(SP, t - 50);
             d.arrive(d.made(SP, 8.7, t + 600), JudgeSlot::B, {V1, SP}, t + 601);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 300), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::superseded, {u"B:SPARE 8.7"_s}},
        {"a tablet back with an entry made after the spare's counts",
         [&](Desk& d) {
             d.ahead.insert(SP, -3600);
             d.live(V2, t - 100);
             d.live(SP, t - 50);
             d.arrive(d.made(SP, 8.7, t + 600), JudgeSlot::B, {V1, SP}, t + 601);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 900), JudgeSlot::B, {V1, V2}, t + 3600); }, O::stored,
         {u"B:V2 9.1"_s}},
        {"entries made moments apart cannot be ordered: what stands is kept",
         [&](Desk& d) {
             d.live(V2, t - 100);
             d.live(SP, t - 50);
             d.arrive(d.made(SP, 8.7, t + 600), JudgeSlot::B, {V1, SP}, t + 601);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 598), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::undecidable, {u"B:SPARE 8.7"_s}},
        {"an entry of a device whose clock was never read cannot be ordered",
         [&](Desk& d) {
             MeetSnapshot older; // an older file: entries, no clocks
             ScoreLog kept = d.made(SP, 8.7, t);
             kept.judgeSlot = JudgeSlot::B;
             older.scoreLogs = {kept};
             d.book = ScoreBook::ofSnapshot(older);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 900), JudgeSlot::B, {V1, V2}, t + 901); },
         O::undecidable, {u"B:SPARE 8.7"_s}},
        {"a device that still judges keeps its entry: the other place takes the new one",
         [&](Desk& d) { d.arrive(d.made(B1, 9.05, t), JudgeSlot::A, {B1, B2}, t + 1); },
         [&](Desk& d) { return d.arrive(d.made(B2, 8.55, t + 60), JudgeSlot::A, {B1, B2}, t + 61); }, O::stored,
         {u"A:BEAM1 9.05"_s, u"B:BEAM2 8.55"_s}},
        {"a device's entry goes where its own stands, whatever place it holds now",
         [&](Desk& d) {
             d.arrive(d.made(B1, 9.05, t), JudgeSlot::A, {B1, B2}, t + 1);
             d.arrive(d.made(B2, 8.55, t + 10), JudgeSlot::B, {B1, B2}, t + 11);
         },
         [&](Desk& d) { return d.arrive(d.made(B2, 8.6, t + 900), JudgeSlot::A, {B1, B2}, t + 901); }, O::stored,
         {u"A:BEAM1 9.05"_s, u"B:BEAM2 8.6"_s}},
        {"both places hold entries of devices that judge: kept as they stand",
         [&](Desk& d) {
             d.arrive(d.made(B1, 9.05, t), JudgeSlot::A, {B1, B2}, t + 1);
             d.arrive(d.made(B2, 8.55, t + 10), JudgeSlot::B, {B1, B2}, t + 11);
         },
         [&](Desk& d) { return d.arrive(d.made(SP, 7.0, t + 900), JudgeSlot::A, {B1, B2, SP}, t + 901); },
         O::undecidable, {u"A:BEAM1 9.05"_s, u"B:BEAM2 8.55"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk desk;
        c.before(desk);
        const ScoreChangeOutcome outcome = c.then(desk);
        EXPECT_EQ(outcome.outcome, c.outcome);
        EXPECT_EQ(desk.standing(), c.standing);
        EXPECT_EQ(outcome.standing.has_value(), c.outcome != O::stored);
        // An entry that does not count is not kept.
        EXPECT_EQ(desk.book.logs().size(),
                  qsizetype(c.standing.size()) + desk.book.entriesOf(desk.other, EventType::vault).size());
    }
}

// A finalize waits until the entries give a final, and the entry that gives
// one makes it. Every change of a final already made says from what to what
// and is kept with who made it and when; a change that leaves the final as
// it was is not one; nothing changes after the meet ended.
TEST(ScoreState, AFinalMadeMovesOnlyWithItsEntriesAndEveryMoveIsKept)
{
    Desk d;
    const Date t = kStart;
    d.live(V1, t - 100);
    d.live(V2, t - 90);
    EXPECT_TRUE(d.finalize(t).waiting);
    EXPECT_TRUE(d.book.isWaiting({d.athlete, EventType::vault}));
    EXPECT_FALSE(d.arrive(d.made(V1, 9.2, t + 1), JudgeSlot::A, {V1, V2}, t + 2).finalAfter);
    const ScoreChangeOutcome made = d.arrive(d.made(V2, 9.0, t + 3), JudgeSlot::B, {V1, V2}, t + 4);
    EXPECT_TRUE(made.finalMade());
    EXPECT_DOUBLE_EQ(*made.finalAfter, 9.1);
    EXPECT_FALSE(d.book.isWaiting({d.athlete, EventType::vault}));

    const ScoreLog rescored = d.made(V2, 8.0, t + 100);
    struct Step {
        const char* what;
        std::function<ScoreChangeOutcome()> change;
        double to;
        FinalChangeCause cause;
        QString by;
    };
    const QList<Step> steps{
        {"a new entry", [&] { return d.arrive(rescored, JudgeSlot::B, {V1, V2}, t + 101); }, 8.6,
         FinalChangeCause::entry, V2},
        {"a deduction",
         [&] { return d.arrive(d.made(V1, 0.2, t + 200, ScoreEntryKind::neutralDeduction), JudgeSlot::A, {V1, V2}, t + 201); },
         8.4, FinalChangeCause::deduction, V1},
        {"a device's correction",
         [&] {
             ScoreLog corrected = rescored;
             corrected.isCorrected = true;
             corrected.correctedValue = 8.4;
             corrected.correctedAt = rescored.submittedAt + 50;
             ScoreChange change = Desk::arrival(corrected, JudgeSlot::B, {V1, V2}, t + 301);
             change.kind = ScoreChange::Kind::correction;
             return d.book.apply(change);
         },
         8.6, FinalChangeCause::correction, V2},
        {"the director's correction",
         [&] {
             ScoreLog corrected = *d.book.find(rescored.id);
             corrected.correctedValue = 9.0;
             ScoreChange change;
             change.kind = ScoreChange::Kind::hostCorrection;
             change.entry = corrected;
             change.at = t + 401;
             return d.book.apply(change);
         },
         8.9, FinalChangeCause::hostCorrection, u"HOST"_s},
    };
    double from = 9.1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const ScoreChangeOutcome outcome = step.change();
        ASSERT_EQ(outcome.outcome, ScoreOutcome::stored);
        ASSERT_TRUE(outcome.finalChange);
        EXPECT_NEAR(outcome.finalChange->from, from, 1e-9);
        EXPECT_NEAR(outcome.finalChange->to, step.to, 1e-9);
        EXPECT_EQ(outcome.finalChange->cause, step.cause);
        EXPECT_EQ(outcome.finalChange->by, step.by);
        EXPECT_NEAR(*d.book.madeFinal({d.athlete, EventType::vault}), step.to, 1e-9);
        from = step.to;
    }
    ASSERT_EQ(d.book.finalChanges().size(), steps.size());
    EXPECT_NEAR(*d.book.finalChanges().first().earlier, 9.0, 1e-9); // the entry that stopped counting
    EXPECT_NEAR(*d.book.finalChanges().first().value, 8.0, 1e-9);
    EXPECT_EQ(d.book.finalChanges().first().at, t + 101);

    // An older correction of the same entry never undoes a newer one.
    ScoreLog stale = rescored;
    stale.isCorrected = true;
    stale.correctedValue = 5.0;
    stale.correctedAt = rescored.submittedAt + 10;
    ScoreChange older = Desk::arrival(stale, JudgeSlot::B, {V1, V2}, t + 500);
    older.kind = ScoreChange::Kind::correction;
    EXPECT_EQ(d.book.apply(older).outcome, ScoreOutcome::superseded);
    // The same value again is no change of the final.
    EXPECT_FALSE(d.arrive(d.made(V1, 9.2, t + 600), JudgeSlot::A, {V1, V2}, t + 601).finalChange);
    // After END MEET: nothing.
    ScoreChange late = Desk::arrival(d.made(V1, 5.0, t + 700), JudgeSlot::A, {V1, V2}, t + 701);
    late.conditions.meetEnded = true;
    EXPECT_EQ(d.book.apply(late).outcome, ScoreOutcome::ignored);
    ScoreChange finalize;
    finalize.kind = ScoreChange::Kind::finalize;
    finalize.entry.athleteID = d.athlete;
    finalize.entry.apparatus = EventType::vault;
    finalize.conditions.meetEnded = true;
    EXPECT_EQ(d.book.apply(finalize).outcome, ScoreOutcome::ignored);
    EXPECT_EQ(d.book.finalChanges().size(), steps.size());
}

// What the host reads of a device's clock does not depend on the order the
// readings come in, and an offset of any size is taken out.
TEST(ScoreState, ADevicesClockIsReadFromItsLiveEntriesInAnyOrder)
{
    const QList<std::pair<Date, Date>> readings{{1000, 1000.4}, {1300, 1500}, {2000, 2000.2}, {2600, 2600.9},
                                                {2700, 9000},   {3000, 3001}};
    JudgeClocks forward, backward;
    for (const auto& [made, arrived] : readings)
        forward.note(u"T"_s, made + 3600, arrived);
    for (auto it = readings.crbegin(); it != readings.crend(); ++it)
        backward.note(u"T"_s, it->first + 3600, it->second);
    EXPECT_EQ(forward, backward);
    EXPECT_NEAR(*forward.offsetOf(u"T"_s), -3599.8, 1e-9);
    EXPECT_EQ(toJson(fromJson<JudgeClocks>(toJson(forward))), toJson(forward));

    ScoreLog a, b;
    a.deviceID = u"T"_s;
    a.submittedAt = 5000 + 3600;
    b.deviceID = u"U"_s;
    b.submittedAt = 5100;
    EXPECT_EQ(forward.compare(a, b), JudgeClocks::Order::unknown); // U never read
    forward.note(u"U"_s, 4000, 4000.3);
    EXPECT_EQ(forward.compare(a, b), JudgeClocks::Order::earlier);
    EXPECT_EQ(forward.compare(b, a), JudgeClocks::Order::later);
    b.submittedAt = 5002;
    EXPECT_EQ(forward.compare(a, b), JudgeClocks::Order::unknown);
}

// The snapshot keeps the state whole (the finalizes waiting, the finals
// made, the clocks, the changes of made finals); a file without them (an
// older one) reads as a state without them.
TEST(ScoreState, TheSnapshotKeepsTheStateWholeAndOlderFilesStillLoad)
{
    Desk d;
    const Date t = kStart;
    d.live(V1, t - 100);
    d.live(V2, t - 90);
    d.arrive(d.made(V1, 9.2, t + 1), JudgeSlot::A, {V1, V2}, t + 2);
    d.arrive(d.made(V2, 9.0, t + 3), JudgeSlot::B, {V1, V2}, t + 4);
    d.finalize(t + 5);
    d.arrive(d.made(V2, 8.0, t + 10), JudgeSlot::B, {V1, V2}, t + 11);
    ScoreChange waits;
    waits.kind = ScoreChange::Kind::finalize;
    waits.entry.athleteID = QUuid::createUuid();
    waits.entry.apparatus = EventType::beam;
    waits.at = t + 20;
    d.book.apply(waits);

    MeetSnapshot snapshot;
    d.book.exportTo(snapshot);
    FinalResult made;
    made.athleteID = d.athlete;
    made.apparatus = EventType::vault;
    made.finalScore = *d.book.madeFinal({d.athlete, EventType::vault});
    made.isFinalized = true;
    snapshot.finalResults = {made};
    snapshot.judgePlaces.insert(u"vault"_s, {V1, V2});
    const MeetSnapshot read = decodeText<MeetSnapshot>(encodeText(snapshot));
    EXPECT_EQ(encodeText(read), encodeText(snapshot));
    const ScoreBook again = ScoreBook::ofSnapshot(read);
    EXPECT_EQ(again.waiting(), d.book.waiting());
    EXPECT_EQ(again.madeFinal({d.athlete, EventType::vault}), d.book.madeFinal({d.athlete, EventType::vault}));
    EXPECT_EQ(again.clocks(), d.book.clocks());
    EXPECT_EQ(again.finalChanges(), d.book.finalChanges());
    EXPECT_EQ(read.judgePlaces, snapshot.judgePlaces);

    // An older file: none of the new keys.
    Json older = toJson(snapshot);
    for (const char* key : {"waitingFinalizes", "judgePlaces", "judgeClocks", "finalChanges"}) {
        ASSERT_TRUE(older.contains(key)) << key;
        older.erase(key);
    }
    const MeetSnapshot old = fromJson<MeetSnapshot>(older);
    EXPECT_TRUE(old.waitingFinalizes.isEmpty() && old.judgePlaces.isEmpty() && old.judgeClocks.isEmpty()
                && old.finalChanges.isEmpty());
    EXPECT_EQ(ScoreBook::ofSnapshot(old).madeFinal({d.athlete, EventType::vault}), made.finalScore);
}

// Entries of one athlete on vault from every device that judged there (judge
// A's tablet, judge B's tablet that failed, the spares that took B's place in
// turn, B's tablet back with entries made while it was offline), a
// deduction and a finalize arrive in a random order, with restarts (the
// snapshot written at some point and the journal since it, replayed) in
// between: the final is always the one of the entries made last in each
// place, as a book given them in the order they were made has it.
TEST(ScoreState, TheFinalNeverDependsOnTheOrderOfArrivalOrOnRestarts)
{
    for (quint32 seed : {7001u, 7002u, 7003u, 7004u, 7005u, QRandomGenerator::global()->generate()}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        QRandomGenerator random(seed);
        const QUuid meetID = QUuid::createUuid();
        Desk d;
        const QStringList placeB{V2, SP, u"SPARE2"_s};
        for (const QString& code : QStringList{V1} + placeB)
            d.ahead.insert(code, double(random.bounded(-3600, 3601)));
        // Each device scored another athlete live earlier in the day.
        Date t = kStart;
        for (const QString& code : QStringList{V1} + placeB)
            d.live(code, t += 30);

        // The entries, each made at its own moment (at least 20 s apart).
        struct Made {
            ScoreLog entry;
            JudgeSlot place;
            QStringList judging;
            Date madeAt = 0;
        };
        QList<Made> entries;
        const int count = 4 + int(random.bounded(5));
        for (int i = 0; i < count; ++i) {
            t += 20 + random.bounded(200);
            const bool inA = random.bounded(4) == 0;
            const QString code = inA ? V1 : placeB.at(random.bounded(placeB.size()));
            const bool deduction = random.bounded(6) == 0;
            const double value = deduction ? 0.1 * random.bounded(1, 4) : 8.0 + 0.05 * random.bounded(30);
            entries.push_back({d.made(code, value, t, deduction ? ScoreEntryKind::neutralDeduction : ScoreEntryKind::normal),
                               inA ? JudgeSlot::A : JudgeSlot::B, {V1, code}, t});
        }
        // Judge A's and B's first entries come first in the making, so each place has one.
        entries.prepend({d.made(placeB.first(), 9.0, kStart + 130), JudgeSlot::B, {V1, placeB.first()}, kStart + 130});
        entries.prepend({d.made(V1, 9.1, kStart + 125), JudgeSlot::A, {V1, V2}, kStart + 125});

        // What the final is: the entries made last in each place, the
        // deduction made last; as a book has it that got each entry live.
        const auto expected = [&] {
            QList<Made> made = entries;
            std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.madeAt < b.madeAt; });
            Desk fresh;
            fresh.athlete = d.athlete;
            for (const Made& m : std::as_const(made))
                fresh.arrive(m.entry, m.place, m.judging, m.madeAt + 0.4);
            return fresh.final();
        }();
        ASSERT_TRUE(expected);

        // The arrivals in a random order, all after the making; a finalize
        // among them; restarts between them.
        QList<qsizetype> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        const qsizetype finalizeAt = random.bounded(order.size() + 1);
        Date at = t + 3600;
        MeetSnapshot onDisk;
        d.book.exportTo(onDisk);
        QList<QByteArray> journal;
        std::string trail;
        const auto apply = [&](const ScoreChange& change) {
            d.book.apply(change);
            journal.push_back(encodeJournalRecord(recordOf(change, meetID)));
        };
        for (qsizetype k = 0; k <= order.size(); ++k) {
            if (k == finalizeAt) {
                ScoreChange finalize;
                finalize.kind = ScoreChange::Kind::finalize;
                finalize.entry.athleteID = d.athlete;
                finalize.entry.apparatus = EventType::vault;
                finalize.device = V1;
                finalize.at = at += 1;
                apply(finalize);
                trail += "F";
            }
            if (k == order.size())
                break;
            const Made& m = entries.at(order.at(k));
            apply(Desk::arrival(m.entry, m.place, m.judging, at += 1 + random.bounded(100)));
            trail += std::to_string(order.at(k)) + " ";
            switch (random.bounded(4)) {
            case 0: { // the snapshot is written: the journal is cut
                onDisk = MeetSnapshot();
                onDisk.meet.id = meetID;
                d.book.exportTo(onDisk);
                for (const AthleteEventKey& key : {AthleteEventKey{d.athlete, EventType::vault}})
                    if (const std::optional<double> made = d.book.madeFinal(key)) {
                        FinalResult result;
                        result.athleteID = key.athleteID;
                        result.apparatus = key.event;
                        result.finalScore = *made;
                        result.isFinalized = true;
                        onDisk.finalResults = {result};
                    }
                onDisk = decodeText<MeetSnapshot>(encodeText(onDisk));
                journal.clear();
                trail += "S ";
                break;
            }
            case 1: { // a restart: the snapshot on disk and the journal since, replayed
                onDisk.meet.id = meetID;
                QByteArray bytes;
                for (const QByteArray& record : std::as_const(journal))
                    bytes += record;
                ReplayOutcome replay = replayJournal(onDisk, parseJournal(bytes).records);
                ASSERT_TRUE(replay.book);
                d.book = std::move(*replay.book);
                trail += "R ";
                break;
            }
            default:
                break;
            }
        }
        SCOPED_TRACE("arrivals " + trail);
        ASSERT_TRUE(d.final());
        EXPECT_NEAR(*d.final(), *expected, 1e-9);
        // The finalize made the final, which followed every later change.
        ASSERT_TRUE(d.book.madeFinal({d.athlete, EventType::vault}));
        EXPECT_NEAR(*d.book.madeFinal({d.athlete, EventType::vault}), *expected, 1e-9);
        EXPECT_FALSE(d.book.isWaiting({d.athlete, EventType::vault}));
        // One entry counts in each place.
        EXPECT_EQ(d.standing().size(), 2) << d.standing().join(u", "_s).toStdString();
    }
}
