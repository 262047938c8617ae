// The state of an athlete's score on an event, changed only through the
// score book's one function: which judge entry counts in which place, what
// is answered without counting, how the final made follows every change, and
// that the snapshot and the journal keep all of it, whatever order the
// entries arrive in and however often the host restarts meanwhile.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <limits>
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
    // The device's entry arrives from the place it holds, with these devices
    // judging, on the device's link (heard, then given the host's facts).
    // The project's own judge end says on each link that it marks what
    // waited in its queue; an older one (in `older`) says nothing of it.
    ScoreChangeOutcome arrive(const ScoreLog& e, std::optional<JudgeSlot> place, const QStringList& judging, Date at)
    {
        if (older.contains(e.deviceID))
            book.heard(e.deviceID, links.value(e.deviceID, 1));
        else
            book.marksQueue(e.deviceID, links.value(e.deviceID, 1));
        ScoreChange change = arrival(e, place, judging, at);
        book.stamp(change);
        return book.apply(change);
    }
    // The same for an entry the device made while it was offline, sent when
    // its link came back.
    ScoreChangeOutcome arriveQueued(ScoreLog e, std::optional<JudgeSlot> place, const QStringList& judging, Date at)
    {
        e.madeOffline = true;
        return arrive(e, place, judging, at);
    }
    // The device scored another athlete live.
    void live(const QString& code, Date madeAt)
    {
        arrive(made(code, 9.0, madeAt, ScoreEntryKind::normal, other), JudgeSlot::A, {code}, madeAt + 0.4);
    }
    // The device's link comes up again (a new connection).
    void back(const QString& code) { links.insert(code, links.value(code, 1) + 1); }
    QHash<QString, quint64> links;
    QSet<QString> older;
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
    // The director's choice of whether the entry asked about counts.
    ScoreChange choice(const QUuid& entryID, bool counts, Date at) const
    {
        ScoreChange change;
        change.kind = ScoreChange::Kind::choice;
        change.entry.id = entryID;
        change.entry.athleteID = athlete;
        change.entry.apparatus = EventType::vault;
        change.entryCounts = counts;
        change.at = at;
        return change;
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

// Each place keeps one entry: the later by what the host saw. A device's
// own entries go in the order it sent them, whatever its stamps; an entry
// sent live is later than whatever reached the host before it; an entry
// made offline is later than what reached the host before its device was
// last heard, and against what came since, what stands is kept and the
// director is asked. A device that still judges the event never loses its
// entry to another device.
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
    // V2 scored live, lost its link; the spare scored in its place; V2 is back.
    const auto spareSince = [t](Desk& d) {
        d.live(V2, t - 100);
        d.live(SP, t - 50);
        d.back(V2);
        d.arrive(d.made(SP, 8.7, t + 600), JudgeSlot::B, {V1, SP}, t + 601);
    };
    const QList<Case> cases{
        {"a device's later entry replaces its own",
         [&](Desk& d) { d.arrive(d.made(V2, 9.0, t), JudgeSlot::B, {V1, V2}, t + 1); },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.2, t + 60), JudgeSlot::B, {V1, V2}, t + 61); }, O::stored,
         {u"B:V2 9.2"_s}},
        {"a device's later entry counts, its clock set back an hour",
         [&](Desk& d) { d.arrive(d.made(V2, 9.2, t + 60), JudgeSlot::B, {V1, V2}, t + 61); },
         [&](Desk& d) {
             d.ahead.insert(V2, -3600);
             return d.arrive(d.made(V2, 9.0, t + 120), JudgeSlot::B, {V1, V2}, t + 121);
         },
         O::stored, {u"B:V2 9"_s}},
        {"a spare's entry replaces what a device that left entered in its place",
         [&](Desk& d) {
             d.ahead.insert(SP, -3600);
             d.arrive(d.made(V2, 9.1, t), JudgeSlot::B, {V1, V2}, t + 1);
         },
         [&](Desk& d) { return d.arrive(d.made(SP, 8.7, t + 600), JudgeSlot::B, {V1, SP}, t + 601); }, O::stored,
         {u"B:SPARE 8.7"_s}},
        {"a tablet back with an entry made offline, the spare's came since: the director is asked",
         spareSince,
         [&](Desk& d) { return d.arriveQueued(d.made(V2, 9.1, t + 300), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::undecidable, {u"B:SPARE 8.7"_s}},
        {"the same made after the spare's, its clock an hour ahead",
         [&](Desk& d) {
             d.ahead.insert(V2, 3600);
             spareSince(d);
         },
         [&](Desk& d) { return d.arriveQueued(d.made(V2, 9.1, t + 900), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::undecidable, {u"B:SPARE 8.7"_s}},
        {"a tablet back with an entry made offline, the spare's came before it was last heard: it counts",
         [&](Desk& d) {
             d.live(SP, t - 50);
             d.arrive(d.made(SP, 8.7, t), JudgeSlot::B, {V1, SP}, t + 1);
             d.live(V2, t + 100);
             d.back(V2);
         },
         [&](Desk& d) { return d.arriveQueued(d.made(V2, 9.1, t - 3000), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::stored, {u"B:V2 9.1"_s}},
        {"a tablet back sends a new entry live: made after all that came, it counts",
         spareSince, [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t - 5000), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::stored, {u"B:V2 9.1"_s}},
        {"an older judge end back, its entry without the mark would replace the spare's that came while it was "
         "away: asked",
         [&](Desk& d) {
             d.older.insert(V2);
             spareSince(d);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 300), JudgeSlot::B, {V1, V2}, t + 3600); },
         O::undecidable, {u"B:SPARE 8.7"_s}},
        {"an older judge end back, the spare's came before it went away: it counts",
         [&](Desk& d) {
             d.older.insert(V2);
             d.live(SP, t - 50);
             d.arrive(d.made(SP, 8.7, t), JudgeSlot::B, {V1, SP}, t + 1);
             d.live(V2, t + 100);
             d.back(V2);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 200), JudgeSlot::B, {V1, V2}, t + 3600); }, O::stored,
         {u"B:V2 9.1"_s}},
        {"an older judge end back, the spare's came after it was back: it counts",
         [&](Desk& d) {
             d.older.insert(V2);
             d.live(V2, t - 100);
             d.back(V2);
             d.live(V2, t - 90); // heard again, on its new link
             d.arrive(d.made(SP, 8.7, t), JudgeSlot::B, {V1, SP}, t + 1);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 200), JudgeSlot::B, {V1, V2}, t + 3600); }, O::stored,
         {u"B:V2 9.1"_s}},
        {"an older judge end that once marked an entry on its link: its entry without the mark was sent live",
         [&](Desk& d) {
             d.older.insert(V2);
             spareSince(d);
             d.arriveQueued(d.made(V2, 9.0, t - 60, ScoreEntryKind::normal, d.other), JudgeSlot::B, {V1, V2}, t + 3500);
         },
         [&](Desk& d) { return d.arrive(d.made(V2, 9.1, t + 300), JudgeSlot::B, {V1, V2}, t + 3600); }, O::stored,
         {u"B:V2 9.1"_s}},
        {"a tablet never heard before (an older snapshot) with an entry made offline: asked",
         [&](Desk& d) {
             MeetSnapshot older; // an older file: entries, no order
             ScoreLog kept = d.made(SP, 8.7, t);
             kept.judgeSlot = JudgeSlot::B;
             older.scoreLogs = {kept};
             d.book = ScoreBook::ofSnapshot(older);
         },
         [&](Desk& d) { return d.arriveQueued(d.made(V2, 9.1, t + 900), JudgeSlot::B, {V1, V2}, t + 901); },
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
        {"both places hold entries of devices that judge: kept as they stand, and asked",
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
        // An entry that does not count is not kept in the logs; the director is asked about it.
        EXPECT_EQ(desk.book.logs().size(),
                  qsizetype(c.standing.size()) + desk.book.entriesOf(desk.other, EventType::vault).size());
        EXPECT_EQ(desk.book.questions().size(), c.outcome == O::undecidable ? 1 : 0);
    }
}

// Both places hold entries of devices that still judge and a third device
// scores: the question is about the entry the host took first, whatever the
// tablets' stamps say (BEAM1's clock is an hour fast, BEAM2's an hour slow).
TEST(ScoreState, AQuestionIsAboutTheEntryTheHostTookFirstNeverByStamps)
{
    for (const bool firstIsA : {true, false}) {
        SCOPED_TRACE(firstIsA ? "place A's entry came first" : "place B's entry came first");
        Desk d;
        d.ahead = {{B1, 3600}, {B2, -3600}};
        const Date t = kStart;
        const ScoreLog a = d.made(B1, 9.05, t);
        const ScoreLog b = d.made(B2, 8.55, t);
        if (firstIsA) {
            d.arrive(a, JudgeSlot::A, {B1, B2}, t + 1);
            d.arrive(b, JudgeSlot::B, {B1, B2}, t + 2);
        } else {
            d.arrive(b, JudgeSlot::B, {B1, B2}, t + 1);
            d.arrive(a, JudgeSlot::A, {B1, B2}, t + 2);
        }
        const ScoreChangeOutcome outcome = d.arrive(d.made(SP, 7.0, t + 60), JudgeSlot::A, {B1, B2, SP}, t + 61);
        ASSERT_EQ(outcome.outcome, ScoreOutcome::undecidable);
        ASSERT_TRUE(outcome.standing);
        EXPECT_EQ(outcome.standing->id, firstIsA ? a.id : b.id);
        ASSERT_EQ(d.book.questions().size(), 1);
        EXPECT_EQ(d.book.questions().first().standingID, firstIsA ? a.id : b.id);
    }
}

// The director's choice on a question: her choice of the entry asked about
// puts it in the place of what stood, the final follows and the change is
// kept with its cause; keeping what stands closes the question. Either way
// the entry sent again changes nothing, and a later entry in the place
// closes a question still open.
TEST(ScoreState, TheDirectorChoosesWhatTheHostCannotOrder)
{
    for (const bool counts : {true, false}) {
        SCOPED_TRACE(counts ? "the entry asked about counts" : "what stands is kept");
        Desk d;
        const Date t = kStart;
        d.live(V1, t - 200);
        d.live(V2, t - 100);
        d.arrive(d.made(V1, 9.4, t), JudgeSlot::A, {V1, SP}, t + 1);
        d.back(V2);
        d.arrive(d.made(SP, 8.4, t + 20), JudgeSlot::B, {V1, SP}, t + 21);
        EXPECT_TRUE(d.finalize(t + 30).finalMade());
        const ScoreLog queued = d.made(V2, 9.0, t + 10);
        ASSERT_EQ(d.arriveQueued(queued, JudgeSlot::B, {V1, V2}, t + 100).outcome, ScoreOutcome::undecidable);
        EXPECT_NEAR(*d.book.madeFinal({d.athlete, EventType::vault}), 8.9, 1e-9);
        ASSERT_EQ(d.book.questions().size(), 1);
        EXPECT_EQ(d.book.questions().first().entry.judgeSlot, JudgeSlot::B);
        // Sent again: answered, the same one question.
        EXPECT_EQ(d.arriveQueued(queued, JudgeSlot::B, {V1, V2}, t + 101).outcome, ScoreOutcome::duplicate);
        EXPECT_EQ(d.book.questions().size(), 1);

        const ScoreChange choice = d.choice(queued.id, counts, t + 200);
        const ScoreChangeOutcome chosen = d.book.apply(choice);
        EXPECT_EQ(chosen.outcome, ScoreOutcome::stored);
        EXPECT_TRUE(d.book.questions().isEmpty());
        ASSERT_EQ(d.book.choices().size(), 1);
        EXPECT_EQ(d.book.choices().first().entryCounts, counts);
        EXPECT_NEAR(d.book.choices().first().standing.value, 8.4, 1e-9);
        EXPECT_EQ(d.standing(), (QStringList{u"A:V1 9.4"_s, counts ? u"B:V2 9"_s : u"B:SPARE 8.4"_s}));
        EXPECT_NEAR(*d.book.madeFinal({d.athlete, EventType::vault}), counts ? 9.2 : 8.9, 1e-9);
        EXPECT_EQ(chosen.finalChange.has_value(), counts);
        if (counts) {
            EXPECT_EQ(chosen.finalChange->cause, FinalChangeCause::choice);
        }
        // The same choice again (a journal's record of it) changes nothing.
        EXPECT_EQ(d.book.apply(choice).outcome, ScoreOutcome::ignored);
        EXPECT_EQ(d.arriveQueued(queued, JudgeSlot::B, {V1, V2}, t + 300).outcome, ScoreOutcome::duplicate);
        EXPECT_EQ(d.book.choices().size(), 1);
    }

    // A question the spare's later entry settles: it closes.
    Desk d;
    const Date t = kStart;
    d.live(V2, t - 100);
    d.back(V2);
    d.arrive(d.made(SP, 8.4, t + 20), JudgeSlot::B, {V1, SP}, t + 21);
    d.arriveQueued(d.made(V2, 9.0, t + 10), JudgeSlot::B, {V1, V2}, t + 100);
    ASSERT_EQ(d.book.questions().size(), 1);
    d.arrive(d.made(SP, 8.6, t + 150), JudgeSlot::B, {V1, SP}, t + 151);
    EXPECT_TRUE(d.book.questions().isEmpty());
    EXPECT_EQ(d.standing(), (QStringList{u"B:SPARE 8.6"_s}));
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

    // A device's later correction counts whatever its stamp (its clock set
    // back); the same correction again, as a journal's replay over the
    // snapshot that holds it has it, changes nothing.
    ScoreLog stale = rescored;
    stale.isCorrected = true;
    stale.correctedValue = 8.8;
    stale.correctedAt = rescored.submittedAt - 3600;
    ScoreChange later = Desk::arrival(stale, JudgeSlot::B, {V1, V2}, t + 500);
    later.kind = ScoreChange::Kind::correction;
    d.book.stamp(later);
    const ScoreChangeOutcome corrected = d.book.apply(later);
    EXPECT_EQ(corrected.outcome, ScoreOutcome::stored);
    ASSERT_TRUE(corrected.finalChange);
    EXPECT_NEAR(corrected.finalChange->to, 8.8, 1e-9);
    EXPECT_EQ(d.book.apply(later).outcome, ScoreOutcome::duplicate);
    EXPECT_EQ(d.book.finalChanges().size(), steps.size() + 1);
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
    EXPECT_EQ(d.book.finalChanges().size(), steps.size() + 1);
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
    // A question open for the director.
    d.back(SP);
    d.arriveQueued(d.made(SP, 7.0, t + 12), JudgeSlot::B, {V1, SP}, t + 13);
    ASSERT_EQ(d.book.questions().size(), 1);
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
    EXPECT_EQ(toJson(again.order()), toJson(d.book.order()));
    EXPECT_EQ(again.order().next, d.book.order().next);
    EXPECT_EQ(again.questions().size(), 1);

    // An older file: none of the new keys.
    Json older = toJson(snapshot);
    for (const char* key : {"waitingFinalizes", "judgePlaces", "judgeClocks", "finalChanges", "scoreOrder"}) {
        ASSERT_TRUE(older.contains(key)) << key;
        older.erase(key);
    }
    const MeetSnapshot old = fromJson<MeetSnapshot>(older);
    EXPECT_TRUE(old.waitingFinalizes.isEmpty() && old.judgePlaces.isEmpty() && old.judgeClocks.isEmpty()
                && old.finalChanges.isEmpty() && old.scoreOrder.isEmpty());
    // Its entries keep their place in the order: the next one comes after them.
    EXPECT_GT(ScoreBook::ofSnapshot(old).order().next, d.book.logs().last().arrival.value_or(0));
    EXPECT_EQ(ScoreBook::ofSnapshot(old).madeFinal({d.athlete, EventType::vault}), made.finalScore);
}

// A damaged file or journal may hold numbers of the order the host cannot
// have given (up to 2^64-1) and more answered ids than the host keeps: the
// host still numbers new entries after the ones it gave, never from 0 again,
// drops marks it cannot have made, and keeps the latest answered ids only.
TEST(ScoreState, ADamagedOrderNeitherTurnsTheCountBackNorGrowsTheAnsweredIds)
{
    Desk d;
    const Date t = kStart;
    d.live(V1, t - 100);
    d.arrive(d.made(V2, 9.0, t - 90, ScoreEntryKind::normal, d.other), JudgeSlot::B, {V1, V2}, t - 89);
    ASSERT_EQ(d.book.logs().size(), 2);
    const quint64 given = d.book.order().next;
    constexpr quint64 top = std::numeric_limits<quint64>::max();
    MeetSnapshot snapshot;
    d.book.exportTo(snapshot);
    snapshot.scoreLogs.first().arrival = top;
    snapshot.scoreOrder.next = top;
    snapshot.scoreOrder.lastHeard.insert(V1, top);
    snapshot.scoreOrder.wentOffline.insert(V2, top - 1);
    QList<QUuid> answered;
    for (int i = 0; i < 3 * int(ScoreBook::kAnsweredKept); ++i)
        answered.push_back(QUuid::createUuid());
    snapshot.scoreOrder.answered = answered;

    // Read back from its text, and as the record stands in memory.
    const MeetSnapshot read = decodeText<MeetSnapshot>(encodeText(snapshot));
    EXPECT_EQ(read.scoreOrder.answered, answered.mid(answered.size() - ScoreBook::kAnsweredKept));
    for (const MeetSnapshot& from : {read, snapshot}) {
        ScoreBook book = ScoreBook::ofSnapshot(from);
        EXPECT_EQ(book.order().next, given);
        EXPECT_FALSE(book.order().lastHeard.contains(V1));
        EXPECT_FALSE(book.order().wentOffline.contains(V2));
        EXPECT_EQ(book.order().answered, answered.mid(answered.size() - ScoreBook::kAnsweredKept));
        // A journal's record with such a number, then a new entry.
        ScoreChange replayed = Desk::arrival(d.made(V2, 9.0, t + 1), JudgeSlot::B, {V1, V2}, t + 2);
        replayed.entry.arrival = top;
        replayed.at.reset();
        book.apply(replayed);
        ScoreChange next = Desk::arrival(d.made(V1, 9.1, t + 3), JudgeSlot::A, {V1, V2}, t + 4);
        book.stamp(next);
        EXPECT_EQ(next.entry.arrival, given);
        EXPECT_EQ(book.order().next, given + 1);
    }
}

// One athlete's entries on vault from every device that judged there: judge
// A's tablet, judge B's tablet and the spares that took B's place in turn,
// tablets that lose their link, score offline into their queue and come
// back, their clocks off the host's by random amounts and jumping, with
// restarts (the snapshot written at some point and the journal since it,
// replayed) in between. Whatever the tablets' clocks say, the outcome is
// the same; it is what a fresh book makes of the host's whole record (the
// journal from the start); every entry the host cannot order opens exactly
// one question and changes nothing, until the director chooses.
TEST(ScoreState, TheFinalNeverDependsOnATabletsClockAndFollowsTheHostsRecord)
{
    const QStringList placeB{V2, SP, u"SPARE2"_s};
    const QStringList devices = QStringList{V1} + placeB;
    struct Result {
        QStringList standing;
        std::optional<double> made;
        QStringList questions;
        QByteArray journal;
    };
    // The same day with the tablets' clocks drawn from `clocks`.
    const auto day = [&](quint32 seed, quint32 clockSeed, Result& out) {
        QRandomGenerator random(seed);
        QRandomGenerator clocks(clockSeed);
        const QUuid meetID = QUuid::createUuid();
        Desk d;
        d.athlete = QUuid(u"{6c2b2b4e-5a53-4d1c-9d50-0a0a0a0a0a01}"_s);
        d.other = QUuid(u"{6c2b2b4e-5a53-4d1c-9d50-0a0a0a0a0a02}"_s);
        for (const QString& code : devices)
            d.ahead.insert(code, double(clocks.bounded(-3600, 3601)));
        int ids = 0;
        // Entry ids the same on both days: the day's draws decide them.
        const auto made = [&](const QString& code, double value, Date at, ScoreEntryKind kind) {
            ScoreLog e = d.made(code, value, at, kind);
            e.id = QUuid(0x51000000u + uint(++ids), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            e.judgeID = QUuid(0x52000000u + uint(devices.indexOf(code)), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            return e;
        };
        QString holder = V2; // who holds place B
        QSet<QString> offline;
        QHash<QString, QList<ScoreLog>> queues;
        Date t = kStart;
        QByteArray all; // the whole journal
        QList<QByteArray> journal; // since the snapshot on disk
        MeetSnapshot onDisk;
        onDisk.meet.id = meetID;
        d.book.exportTo(onDisk);
        const auto record = [&](const ScoreChange& change) {
            const QByteArray bytes = encodeJournalRecord(recordOf(change, meetID));
            all += bytes;
            journal.push_back(bytes);
        };
        // An arrival, checked: a question opens for it alone and changes nothing.
        const auto send = [&](const ScoreLog& e, JudgeSlot place, const QStringList& judging) {
            const AthleteEventKey key{d.athlete, EventType::vault};
            const std::optional<double> before = d.final();
            const std::optional<double> madeBefore = d.book.madeFinal(key);
            d.book.heard(e.deviceID, d.links.value(e.deviceID, 1));
            ScoreChange change = Desk::arrival(e, place, judging, t += 1 + random.bounded(30));
            d.book.stamp(change);
            const ScoreChangeOutcome outcome = d.book.apply(change);
            record(change);
            if (outcome.outcome == ScoreOutcome::undecidable) {
                EXPECT_EQ(d.final(), before);
                EXPECT_EQ(d.book.madeFinal(key), madeBefore);
                int asked = 0;
                for (const ScoreQuestion& q : d.book.questions())
                    asked += q.entry.id == e.id ? 1 : 0;
                EXPECT_EQ(asked, 1);
            }
        };
        const auto finalize = [&] {
            ScoreChange change;
            change.kind = ScoreChange::Kind::finalize;
            change.entry.athleteID = d.athlete;
            change.entry.apparatus = EventType::vault;
            change.device = V1;
            change.at = t += 1;
            d.book.apply(change);
            record(change);
        };
        send(made(V1, 9.1, t, ScoreEntryKind::normal), JudgeSlot::A, {V1, holder});
        send(made(V2, 9.0, t, ScoreEntryKind::normal), JudgeSlot::B, {V1, holder});
        const int steps = 25 + int(random.bounded(20));
        for (int step = 0; step < steps; ++step) {
            switch (random.bounded(9)) {
            case 0:
            case 1: { // a judge of place B scores (into the queue when offline)
                const QString code = random.bounded(3) == 0 ? placeB.at(random.bounded(placeB.size())) : holder;
                const bool deduction = random.bounded(8) == 0;
                const ScoreLog e = made(code, deduction ? 0.1 * random.bounded(1, 4) : 8.0 + 0.05 * random.bounded(30),
                                        t, deduction ? ScoreEntryKind::neutralDeduction : ScoreEntryKind::normal);
                if (offline.contains(code))
                    queues[code].push_back(e);
                else if (code == holder)
                    send(e, JudgeSlot::B, {V1, holder});
                break;
            }
            case 2: // judge A scores
                send(made(V1, 8.5 + 0.05 * random.bounded(30), t, ScoreEntryKind::normal), JudgeSlot::A, {V1, holder});
                break;
            case 3: { // a tablet loses its link
                const QString code = placeB.at(random.bounded(placeB.size()));
                offline.insert(code);
                break;
            }
            case 4: { // a tablet comes back: the director gives it place B, it sends its queue in order
                const QString code = placeB.at(random.bounded(placeB.size()));
                if (!offline.remove(code))
                    break;
                d.back(code);
                holder = code;
                for (ScoreLog e : queues.take(code)) {
                    e.madeOffline = true;
                    send(e, JudgeSlot::B, {V1, holder});
                }
                break;
            }
            case 5: { // the director gives place B to another tablet online
                const QString code = placeB.at(random.bounded(placeB.size()));
                if (!offline.contains(code))
                    holder = code;
                break;
            }
            case 6: // a tablet's clock jumps
                d.ahead.insert(devices.at(clocks.bounded(devices.size())), double(clocks.bounded(-3600, 3601)));
                break;
            case 7: // the snapshot is written: the journal is cut
                onDisk = MeetSnapshot();
                onDisk.meet.id = meetID;
                d.book.exportTo(onDisk);
                if (const std::optional<double> final = d.book.madeFinal({d.athlete, EventType::vault})) {
                    FinalResult result;
                    result.athleteID = d.athlete;
                    result.apparatus = EventType::vault;
                    result.finalScore = *final;
                    result.isFinalized = true;
                    onDisk.finalResults = {result};
                }
                onDisk = decodeText<MeetSnapshot>(encodeText(onDisk));
                journal.clear();
                break;
            case 8: { // a restart: the snapshot on disk and the journal since, replayed; every link comes up anew
                QByteArray bytes;
                for (const QByteArray& r : std::as_const(journal))
                    bytes += r;
                ReplayOutcome replay = replayJournal(onDisk, parseJournal(bytes).records);
                if (!replay.book)
                    return;
                d.book = std::move(*replay.book);
                for (const QString& code : devices)
                    d.back(code);
                break;
            }
            }
            if (step == steps / 2)
                finalize();
        }
        out.standing = d.standing();
        out.made = d.book.madeFinal({d.athlete, EventType::vault});
        for (const ScoreQuestion& q : d.book.questions())
            out.questions.push_back(q.entry.deviceID + u' ' + uuidText(q.entry.id) + u'>' + uuidText(q.standingID));
        out.journal = all;

        // The host's whole record, read by a fresh book: the same outcome.
        MeetSnapshot empty;
        empty.meet.id = meetID;
        ReplayOutcome fresh = replayJournal(empty, parseJournal(all).records);
        ASSERT_TRUE(fresh.book);
        Desk again;
        again.athlete = d.athlete;
        again.book = std::move(*fresh.book);
        EXPECT_EQ(again.standing(), out.standing);
        EXPECT_EQ(again.book.madeFinal({d.athlete, EventType::vault}), out.made);
        EXPECT_EQ(again.book.questions().size(), d.book.questions().size());
        // When each device was last heard, as the live host had it through
        // its restarts.
        EXPECT_EQ(again.book.order().lastHeard, d.book.order().lastHeard);

        // The director chooses each question: only then does anything move.
        for (const ScoreQuestion& q : QList<ScoreQuestion>(d.book.questions())) {
            const bool counts = random.bounded(2) == 0;
            const ScoreChange choice = d.choice(q.entry.id, counts, t += 1);
            const QStringList before = d.standing();
            const ScoreChangeOutcome chosen = d.book.apply(choice);
            if (chosen.outcome == ScoreOutcome::ignored)
                continue; // closed by an earlier choice's entry
            if (counts && q.entry.kind == ScoreEntryKind::normal) {
                EXPECT_TRUE(d.book.find(q.entry.id));
            }
            if (!counts) {
                EXPECT_EQ(d.standing(), before);
            }
        }
        EXPECT_TRUE(d.book.questions().isEmpty());
    };
    for (quint32 seed : {7001u, 7002u, 7003u, 7004u, 7005u, 7006u, 7007u, 7008u,
                         QRandomGenerator::global()->generate()}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Result one, other;
        day(seed, seed * 31 + 1, one);
        day(seed, seed * 31 + 2, other);
        EXPECT_EQ(one.standing, other.standing);
        EXPECT_EQ(one.made, other.made);
        EXPECT_EQ(one.questions, other.questions);
        // One entry counts in each place.
        EXPECT_EQ(one.standing.size(), 2) << one.standing.join(u", "_s).toStdString();
    }
}

// A choice made by mistake is changed by the same kind of change: the other
// entry counts again while what the choice was between still stands there,
// the final follows and is kept as a change, each choice is kept, and the
// journal's records of both give the same book. A later entry in the place
// settles it: then nothing changes.
TEST(ScoreState, AChoiceIsChangedTheSameWayWhileItsPlaceHoldsIt)
{
    const auto asked = [](Desk& d, Date t) {
        d.live(V1, t - 200);
        d.live(V2, t - 100);
        d.arrive(d.made(V1, 9.4, t), JudgeSlot::A, {V1, SP}, t + 1);
        d.back(V2);
        d.arrive(d.made(SP, 8.4, t + 20), JudgeSlot::B, {V1, SP}, t + 21);
        d.finalize(t + 30);
        const ScoreLog queued = d.made(V2, 9.0, t + 10);
        d.arriveQueued(queued, JudgeSlot::B, {V1, V2}, t + 100);
        return queued;
    };
    const Date t = kStart;
    const QUuid meetID = QUuid::createUuid();
    Desk d;
    const ScoreLog queued = asked(d, t);
    ASSERT_EQ(d.book.questions().size(), 1);
    MeetSnapshot before;
    before.meet.id = meetID;
    d.book.exportTo(before);
    QByteArray journal;
    const auto apply = [&](const ScoreChange& c) {
        journal += encodeJournalRecord(recordOf(c, meetID));
        return d.book.apply(c);
    };

    // Counted, then kept after all, then counted again.
    const struct {
        bool counts;
        QStringList standing;
        double final;
    } turns[] = {
        {true, {u"A:V1 9.4"_s, u"B:V2 9"_s}, 9.2},
        {false, {u"A:V1 9.4"_s, u"B:SPARE 8.4"_s}, 8.9},
        {true, {u"A:V1 9.4"_s, u"B:V2 9"_s}, 9.2},
    };
    Date at = t + 200;
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.counts ? "counts" : "kept");
        const ScoreChangeOutcome done = apply(d.choice(queued.id, turn.counts, at += 10));
        EXPECT_EQ(done.outcome, ScoreOutcome::stored);
        EXPECT_EQ(d.standing(), turn.standing);
        EXPECT_NEAR(*d.book.madeFinal({d.athlete, EventType::vault}), turn.final, 1e-9);
        ASSERT_TRUE(done.finalChange);
        EXPECT_EQ(done.finalChange->cause, FinalChangeCause::choice);
        ASSERT_TRUE(d.book.latestChoiceOf(queued.id));
        EXPECT_EQ(d.book.latestChoiceOf(queued.id)->entryCounts, turn.counts);
        // The same again changes nothing.
        EXPECT_EQ(d.book.apply(d.choice(queued.id, turn.counts, at + 1)).outcome, ScoreOutcome::ignored);
        // Sent again, the entry is answered and changes nothing.
        EXPECT_EQ(d.arriveQueued(queued, JudgeSlot::B, {V1, V2}, at + 2).outcome, ScoreOutcome::duplicate);
    }
    EXPECT_EQ(d.book.choices().size(), 3);
    EXPECT_TRUE(d.book.settled().isEmpty());
    // A record older than the latest choice (a journal the snapshot holds) changes nothing.
    EXPECT_EQ(d.book.apply(d.choice(queued.id, false, t + 215)).outcome, ScoreOutcome::ignored);

    // The snapshot before the choices and the journal since: the same book.
    ReplayOutcome replay = replayJournal(before, parseJournal(journal).records);
    ASSERT_TRUE(replay.book);
    Desk again;
    again.athlete = d.athlete;
    again.book = std::move(*replay.book);
    EXPECT_EQ(again.standing(), d.standing());
    EXPECT_EQ(again.final(), d.final());
    EXPECT_EQ(again.book.choices().size(), 3);

    // The spare scores again in place B: what the choice was between is gone
    // from it, and the choice stays as it is.
    d.arrive(d.made(SP, 8.8, at + 50), JudgeSlot::B, {V1, SP}, at + 51);
    const QStringList now = d.standing();
    EXPECT_EQ(d.book.apply(d.choice(queued.id, false, at + 60)).outcome, ScoreOutcome::ignored);
    EXPECT_EQ(d.standing(), now);
    EXPECT_EQ(d.book.choices().size(), 3);
}

// A question the entries settle before the director chooses is kept with
// the entry that settled it: the device's later entry asked in its place,
// the device's later entry that counts, or another entry that took the place
// of what stood. The snapshot keeps them.
TEST(ScoreState, AQuestionTheEntriesSettleIsKept)
{
    enum class By { askedAgain, ownLive, placeTaken };
    for (const By by : {By::askedAgain, By::ownLive, By::placeTaken}) {
        SCOPED_TRACE(int(by));
        Desk d;
        const Date t = kStart;
        d.live(V2, t - 100);
        d.back(V2);
        d.arrive(d.made(SP, 8.4, t + 20), JudgeSlot::B, {V1, SP}, t + 21);
        const ScoreLog first = d.made(V2, 9.0, t + 10);
        ASSERT_EQ(d.arriveQueued(first, JudgeSlot::B, {V1, V2}, t + 100).outcome, ScoreOutcome::undecidable);
        ScoreLog later;
        switch (by) {
        case By::askedAgain:
            later = d.made(V2, 9.1, t + 11);
            EXPECT_EQ(d.arriveQueued(later, JudgeSlot::B, {V1, V2}, t + 101).outcome, ScoreOutcome::undecidable);
            break;
        case By::ownLive:
            later = d.made(V2, 9.2, t + 120);
            EXPECT_EQ(d.arrive(later, JudgeSlot::B, {V1, V2}, t + 121).outcome, ScoreOutcome::stored);
            break;
        case By::placeTaken:
            later = d.made(SP, 8.6, t + 150);
            EXPECT_EQ(d.arrive(later, JudgeSlot::B, {V1, SP}, t + 151).outcome, ScoreOutcome::stored);
            break;
        }
        ASSERT_EQ(d.book.settled().size(), 1);
        const ScoreChoice& settled = d.book.settled().first();
        EXPECT_EQ(settled.entry.id, first.id);
        EXPECT_EQ(settled.settledBy, later.id);
        EXPECT_NEAR(settled.standing.value, 8.4, 1e-9);
        EXPECT_TRUE(d.book.choices().isEmpty());
        EXPECT_EQ(d.book.questions().size(), by == By::askedAgain ? 1 : 0);

        MeetSnapshot snapshot;
        d.book.exportTo(snapshot);
        const MeetSnapshot read = decodeText<MeetSnapshot>(encodeText(snapshot));
        const ScoreBook restored = ScoreBook::ofSnapshot(read);
        ASSERT_EQ(restored.settled().size(), 1);
        EXPECT_EQ(restored.settled().first().settledBy, later.id);
        EXPECT_EQ(restored.questions().size(), d.book.questions().size());
    }
}
