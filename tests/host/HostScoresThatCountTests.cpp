// Every score a judge sends counts the way the judge expects, or someone is
// told, over the real loopback link with scripted judge ends: a spare tablet
// that takes a failed tablet's place, a third device that cannot be told
// apart, a partner who scores late, an event with one judge device, a new
// score after the final, and scores the host does not take (another event, a
// judge just moved, a scratched athlete, the meet ended). What the tablets,
// the board and the official results show must agree.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <string>

#include "JudgeScoringFixture.h"
#include "model/ScoreRule.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class ScoresThatCount : public JudgeScoring {
protected:
    // The tablets' clocks are off the host's.
    ScoresThatCount()
        : JudgeScoring({{u"VLT1"_s, 0}, {u"VLT2"_s, -3600}, {u"SPARE"_s, 1800}, {u"BEAM1"_s, 7},
                        {u"BEAM2"_s, -42}, {u"BAR1"_s, 3600}})
    {
    }
    void SetUp() override
    {
        JudgeScoring::SetUp();
        bea.bibNumber = 7;
        host->setAthletes({ada, bea, cy, eve});
        ASSERT_TRUE(joined({u"VLT1"_s, u"VLT2"_s, u"BAR1"_s, u"BEAM1"_s, u"BEAM2"_s, u"SPARE"_s}));
        // Two tablets on vault, two on beam, one on bars; the spare greets
        // and waits for the director.
        ASSERT_TRUE(assignJudge(*host, end(u"VLT1"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"VLT2"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"BAR1"_s), EventType::bars));
        ASSERT_TRUE(assignJudge(*host, end(u"BEAM1"_s), EventType::beam));
        ASSERT_TRUE(assignJudge(*host, end(u"BEAM2"_s), EventType::beam));
        ASSERT_TRUE(greeted(u"SPARE"_s));
        ASSERT_TRUE(settle());
        for (JudgeEnd* judge : std::as_const(ends))
            judge->received.clear();
    }

    bool acked(const QString& code, const QUuid& id) const { return ends[code]->acked(id); }
    // The final in the official results.
    std::optional<double> official(const Athlete& athlete, EventType event = EventType::vault) const
    {
        for (const RankedAthlete& row : host->results().eventResults(event))
            if (row.athlete().id == athlete.id)
                return row.score;
        return std::nullopt;
    }
    // Everyone shows the same final: the board, every tablet, the final and
    // the official results.
    bool everyoneShows(const Athlete& athlete, double score, const QStringList& tablets,
                       EventType event = EventType::vault)
    {
        return JudgeScoring::everyoneShows(athlete, score, tablets, event) && near(official(athlete, event), score);
    }
    // The notices that last, as the host last worked them out.
    QString notice() const
    {
        QStringList messages;
        for (const LastingNotice& n : host->lastingNotices())
            messages.push_back(n.message);
        return messages.join(u'\n');
    }
    bool noNotice() const
    {
        return waitUntil([&] { return host->lastingNotices().isEmpty(); });
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault, EventType::bars});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault, EventType::bars});
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {EventType::beam});
    Athlete eve = testAthlete(u"Eve"_s, u"Park"_s, {EventType::beam});
};

} // namespace

// Vault's B tablet dies; the director removes it and assigns a spare. The
// spare judges in B's place: its score replaces the dead tablet's, and the
// final follows the two judges of the event whatever order the entries
// came in, judge A's latest entry included.
TEST_F(ScoresThatCount, ASpareTabletTakesThePlaceOfTheTabletItReplaces)
{
    const ScoreLog a = entry(u"VLT1"_s, ada, 9.2);
    const ScoreLog b = entry(u"VLT2"_s, ada, 9.0);
    ASSERT_TRUE(scored(u"VLT1"_s, a));
    ASSERT_TRUE(scored(u"VLT2"_s, b));
    finalize(u"VLT1"_s, ada);
    ASSERT_TRUE(everyoneShows(ada, 9.1, {u"VLT1"_s, u"VLT2"_s}));
    const std::optional<JudgeSlot> placeOfB = host->scoreBook().find(b.id)->judgeSlot;

    host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
    ASSERT_TRUE(assignJudge(*host, end(u"SPARE"_s)));
    const ScoreLog spare = entry(u"SPARE"_s, ada, 8.0);
    ASSERT_TRUE(scored(u"SPARE"_s, spare));
    ASSERT_TRUE(everyoneShows(ada, 8.6, {u"VLT1"_s, u"SPARE"_s}));
    // The score list holds the two entries that count.
    QList<QUuid> listed;
    for (const ScoreLog* s : host->scoreBook().entriesOf(ada.id, EventType::vault))
        listed.push_back(s->id);
    EXPECT_EQ(listed, (QList<QUuid>{a.id, spare.id}));
    EXPECT_TRUE(placeOfB);
    EXPECT_EQ(host->scoreBook().find(spare.id)->judgeSlot, placeOfB);

    // What a restore finds on disk, and the places after a resume, are the same.
    QList<QUuid> onDisk;
    const std::optional<MeetSnapshot> disk = durableSnapshot();
    ASSERT_TRUE(disk);
    for (const ScoreLog& s : disk->scoreLogs)
        if (s.athleteID == ada.id && s.apparatus == EventType::vault)
            onDisk.push_back(s.id);
    EXPECT_EQ(onDisk, listed);
    EXPECT_NEAR(computeFinalScore(ada.id, EventType::vault, disk->scoreLogs).value_or(-1), 8.6, 1e-9);
    const std::optional<JudgeSlot> placeOfA = host->judgePlaces().slotOf(u"VLT1"_s, EventType::vault);
    restoreKeepingRoster(*host, [](MeetSnapshot&) {});
    EXPECT_EQ(host->judgePlaces().slotOf(u"SPARE"_s, EventType::vault), placeOfB);
    EXPECT_EQ(host->judgePlaces().slotOf(u"VLT1"_s, EventType::vault), placeOfA);

    // Judge A changes her mind: her latest entry counts with the spare's.
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.6)));
    EXPECT_TRUE(everyoneShows(ada, 8.8, {u"VLT1"_s, u"SPARE"_s}));
    EXPECT_EQ(host->scoreBook().entriesOf(ada.id, EventType::vault).size(), 2);
}

// A spare assigned while both of vault's tablets are still on it cannot be
// told apart: its scores are refused, and the director is told in one
// notice, naming it and the two devices holding the places. Once the
// director removes the tablet it replaces, its next score takes that
// tablet's place, and the notice goes.
TEST_F(ScoresThatCount, AThirdDeviceIsRefusedUntilThePlaceItTakesIsFree)
{
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.2)));
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0)));
    // One notice for the device, from its assignment on, however many of
    // its scores are refused.
    LogCapture log;
    ASSERT_TRUE(assignJudge(*host, end(u"SPARE"_s)));
    const ScoreLog first = entry(u"SPARE"_s, ada, 8.0);
    const ScoreLog second = entry(u"SPARE"_s, bea, 8.5);
    send(u"SPARE"_s, first);
    send(u"SPARE"_s, second);
    ASSERT_TRUE(settle());
    for (const ScoreLog& s : {first, second}) {
        EXPECT_FALSE(acked(u"SPARE"_s, s.id));
        EXPECT_FALSE(host->scoreBook().find(s.id));
    }
    EXPECT_EQ(log.count(u"📌 Lasting notice -> Judge device SPARE"_s), 1);
    EXPECT_EQ(host->lastingNotices().size(), 1) << notice().toStdString();
    EXPECT_TRUE(notice().contains(u"SPARE"_s) && notice().contains(u"Vault"_s) && notice().contains(u"VLT1"_s)
                && notice().contains(u"VLT2"_s))
        << notice().toStdString();
    EXPECT_DOUBLE_EQ(*official(ada), 9.1);

    // The place it would take is free once the tablet it replaces goes, but
    // the scores refused were not taken: the notice stays, and says the next
    // score counts, until one is taken.
    host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(notice().contains(u"A place is free now"_s)) << notice().toStdString();
    ASSERT_TRUE(scored(u"SPARE"_s, entry(u"SPARE"_s, ada, 8.0)));
    EXPECT_DOUBLE_EQ(*official(ada), 8.6);
    EXPECT_EQ(host->scoreBook().entriesOf(ada.id, EventType::vault).size(), 2);
    EXPECT_TRUE(noNotice()) << notice().toStdString();
}

// Judge A finalizes; judge B scores well past the moment the host stops
// waiting quietly. The head judge asked for the final: the director is told
// it waits, and it is made, on the board, the tablets and in the results,
// when B's score arrives; the notice then goes.
TEST_F(ScoresThatCount, AFinalizeWaitsForTheSecondScoreHoweverLate)
{
    HostDurations durations = host->durations();
    durations.finalizeHoldMs = 30;
    host->setDurations(durations);
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.0)));
    finalize(u"VLT1"_s, ada);
    ASSERT_TRUE(waitUntil([&] { return notice().contains(u"Ada Lind"_s) && notice().contains(u"Vault"_s); }))
        << notice().toStdString();
    EXPECT_FALSE(host->finals().hasFinal(ada.id, EventType::vault));
    EXPECT_FALSE(board());

    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.4)));
    EXPECT_TRUE(everyoneShows(ada, 9.2, {u"VLT1"_s, u"VLT2"_s, u"BAR1"_s}));
    EXPECT_TRUE(noNotice()) << notice().toStdString();
}

// Bars has one judge device. A final there cannot be made, and the director
// hears it at once, naming the event, the athlete and the lone device; once
// a second device scores on bars, the final is made and the notice goes.
TEST_F(ScoresThatCount, AnEventWithOneJudgeDeviceIsToldAtOnce)
{
    ASSERT_TRUE(scored(u"BAR1"_s, entry(u"BAR1"_s, ada, 9.0, EventType::bars)));
    finalize(u"BAR1"_s, ada, EventType::bars);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(notice().contains(u"Ada Lind"_s) && notice().contains(u"Bars"_s) && notice().contains(u"BAR1"_s))
        << notice().toStdString();
    EXPECT_FALSE(host->finals().hasFinal(ada.id, EventType::bars));

    ASSERT_TRUE(assignJudge(*host, end(u"SPARE"_s), EventType::bars));
    ASSERT_TRUE(scored(u"SPARE"_s, entry(u"SPARE"_s, ada, 9.4, EventType::bars)));
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::bars); }));
    EXPECT_DOUBLE_EQ(*finalResult(ada, EventType::bars), 9.2);
    EXPECT_DOUBLE_EQ(*official(ada, EventType::bars), 9.2);
    EXPECT_TRUE(noNotice()) << notice().toStdString();
}

// After the final is on the board, judge B sends a new score (not a
// correction), then judge A a neutral deduction: each time the board, the
// tablets, the final and the official results move together.
TEST_F(ScoresThatCount, ANewScoreAfterTheFinalMovesTheBoardWithTheResults)
{
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.2)));
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0)));
    finalize(u"VLT2"_s, ada);
    ASSERT_TRUE(everyoneShows(ada, 9.1, {u"VLT1"_s, u"VLT2"_s, u"BEAM1"_s}));

    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 8.0)));
    EXPECT_TRUE(everyoneShows(ada, 8.6, {u"VLT1"_s, u"VLT2"_s, u"BEAM1"_s}));
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 0.2, EventType::vault, ScoreEntryKind::neutralDeduction)));
    EXPECT_TRUE(everyoneShows(ada, 8.4, {u"VLT1"_s, u"VLT2"_s, u"BEAM1"_s}));

    // A score for an athlete without a final changes no board.
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, bea, 9.0)));
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, bea, 9.0)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(host->broadcastState()->currentAthleteID, ada.id);
    EXPECT_FALSE(host->finals().hasFinal(bea.id, EventType::vault));
}

// Scores the host does not take get an answer: the director is told in a
// notice naming the device and why, once per device and cause however many
// such scores it sends, and the device is sent what it should have known
// where a message of the link says it (its assignment; the meet's end).
TEST_F(ScoresThatCount, RefusedScoresAreToldToTheDirectorAndTheDevice)
{
    struct Case {
        const char* what;
        QString device;
        std::function<void()> before;
        std::function<ScoreLog()> score;
        QStringList named;
        std::optional<MessageType> answer;
    };
    const QList<Case> cases{
        {"a vault tablet's score for beam", u"VLT1"_s, [] {},
         [&] { return entry(u"VLT1"_s, cy, 9.0, EventType::beam); }, {u"VLT1"_s, u"Beam"_s, u"Vault"_s},
         MessageType::judgeAssignment},
        {"a score just after the director moved the judge", u"VLT2"_s,
         [&] { host->assignJudgeToEvent(*judgeRecord(*host, u"VLT2"_s), QString(), EventType::beam); },
         [&] { return entry(u"VLT2"_s, ada, 9.0); }, {u"VLT2"_s, u"Vault"_s, u"Beam"_s},
         MessageType::judgeAssignment},
        {"a score for a scratched athlete", u"BAR1"_s, [&] { host->toggleScratch(7); },
         [&] { return entry(u"BAR1"_s, bea, 9.0, EventType::bars); }, {u"BAR1"_s, u"Bea Moss"_s, u"scratched"_s},
         std::nullopt},
        {"a score after END MEET", u"VLT1"_s, [&] { host->endMeet(); },
         [&] { return entry(u"VLT1"_s, ada, 9.0); }, {u"VLT1"_s, u"meet ended"_s}, MessageType::judgeResetToLobby},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_TRUE(settle());
        end(c.device).received.clear();
        LogCapture log;
        const ScoreLog first = c.score();
        const ScoreLog second = c.score();
        send(c.device, first);
        send(c.device, second);
        ASSERT_TRUE(settle());
        for (const ScoreLog& s : {first, second}) {
            EXPECT_FALSE(acked(c.device, s.id));
            EXPECT_FALSE(host->scoreBook().find(s.id));
        }
        EXPECT_EQ(log.count(u"📌 Lasting notice -> Judge device "_s + c.device), 1);
        for (const QString& word : c.named)
            EXPECT_TRUE(notice().contains(word)) << notice().toStdString() << " lacks " << word.toStdString();
        if (c.answer) {
            EXPECT_TRUE(end(c.device).first(*c.answer)) << rawValue(*c.answer).toStdString();
            if (*c.answer == MessageType::judgeAssignment) {
                const auto assignment = end(c.device).payloads<m::JudgeAssignment>().last().assignment;
                EXPECT_EQ(assignment.apparatus, judgeRecord(*host, c.device)->assignedEvents.values().first());
            }
        }
    }
}

// Whatever order the two vault judges' scores, one judge's change of mind,
// a neutral deduction and the finalize reach the host in, the final that
// the board, the tablets and the results show is the mean of each judge's
// latest score less the deduction. One tablet's own messages keep their
// order (one connection); the order across tablets and the finalize is drawn
// at random, one athlete per draw.
TEST_F(ScoresThatCount, TheFinalNeverDependsOnTheOrderOfArrival)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    QList<Athlete> roster{ada, bea, cy, eve};
    constexpr int kDraws = 8;
    for (int i = 0; i < kDraws; ++i)
        roster.push_back(testAthlete(u"Gym"_s, QString::number(i), {EventType::vault}));
    host->setAthletes(roster);
    ASSERT_TRUE(settle());

    enum class Step { scoreA, scoreB, again, deduction, finalize };
    const QStringList tablets{u"VLT1"_s, u"VLT2"_s};
    for (int draw = 0; draw < kDraws; ++draw) {
        const Athlete& athlete = roster.at(4 + draw);
        QList<Step> steps{Step::scoreA, Step::scoreB, Step::again, Step::deduction, Step::finalize};
        std::shuffle(steps.begin(), steps.end(), random);
        // The judge who changes her mind sends her second score after her first.
        const bool againA = random.bounded(2) == 0;
        const Step first = againA ? Step::scoreA : Step::scoreB;
        if (steps.indexOf(Step::again) < steps.indexOf(first))
            std::swap(steps[steps.indexOf(Step::again)], steps[steps.indexOf(first)]);
        std::string order;
        for (Step step : steps)
            order += std::to_string(int(step));
        SCOPED_TRACE("draw " + std::to_string(draw) + " order " + order + (againA ? " again A" : " again B"));

        double latestA = 0;
        double latestB = 0;
        const double deduction = 0.1 * random.bounded(3);
        const auto value = [&] { return 8.0 + 0.1 * random.bounded(20); };
        for (Step step : steps) {
            switch (step) {
            case Step::scoreA:
            case Step::scoreB:
            case Step::again: {
                const bool byA = step == Step::scoreA || (step == Step::again && againA);
                const double v = value();
                (byA ? latestA : latestB) = v;
                const QString code = tablets.at(byA ? 0 : 1);
                ASSERT_TRUE(scored(code, entry(code, athlete, v)));
                break;
            }
            case Step::deduction: {
                const QString code = tablets.at(random.bounded(2));
                ASSERT_TRUE(scored(code, entry(code, athlete, deduction, EventType::vault,
                                               ScoreEntryKind::neutralDeduction)));
                break;
            }
            case Step::finalize: {
                const QString code = tablets.at(random.bounded(2));
                finalize(code, athlete);
                ASSERT_TRUE(end(code).roundTrip(*host));
                break;
            }
            }
        }
        const double expected = std::max(0.0, (latestA + latestB) / 2 - deduction);
        EXPECT_TRUE(everyoneShows(athlete, expected, tablets)) << "board " << board().value_or(-1) << " final "
                                                                << finalResult(athlete).value_or(-1);
        EXPECT_EQ(host->scoreBook().entriesOf(athlete.id, EventType::vault).size(), 3);
        // Nothing waits or was refused; a final made before the last entry
        // came has been told as changed.
        if (notice().contains(athlete.firstName + u' ' + athlete.lastName)) {
            EXPECT_TRUE(notice().contains(u"changed from"_s)) << notice().toStdString();
        }
    }
}

// A short day with two devices on each of vault and beam through its
// mishaps: a spare for a tablet that died, a late judge, a re-score after the
// final and a score after END MEET. At every step, and at the end, the
// tablets, the board, the final results and the official results agree.
TEST_F(ScoresThatCount, ADayOfMishapsEndsWithEveryoneShowingTheSameResults)
{
    HostDurations durations = host->durations();
    durations.finalizeHoldMs = 30;
    host->setDurations(durations);
    const QStringList vault{u"VLT1"_s, u"VLT2"_s, u"BEAM1"_s, u"BEAM2"_s};
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.2)));
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0)));
    finalize(u"VLT1"_s, ada);
    ASSERT_TRUE(everyoneShows(ada, 9.1, vault));
    ASSERT_TRUE(scored(u"BEAM1"_s, entry(u"BEAM1"_s, cy, 9.5, EventType::beam)));
    ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, cy, 9.3, EventType::beam)));
    finalize(u"BEAM2"_s, cy, EventType::beam);
    ASSERT_TRUE(everyoneShows(cy, 9.4, vault, EventType::beam));

    // VLT2 dies; the spare takes its place and scores Bea, then re-scores Ada.
    host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
    ASSERT_TRUE(assignJudge(*host, end(u"SPARE"_s)));
    const QStringList afterSpare{u"VLT1"_s, u"SPARE"_s, u"BEAM1"_s, u"BEAM2"_s};
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, bea, 8.9)));
    ASSERT_TRUE(scored(u"SPARE"_s, entry(u"SPARE"_s, bea, 9.1)));
    finalize(u"SPARE"_s, bea);
    ASSERT_TRUE(everyoneShows(bea, 9.0, afterSpare));
    ASSERT_TRUE(scored(u"SPARE"_s, entry(u"SPARE"_s, ada, 8.0)));
    ASSERT_TRUE(everyoneShows(ada, 8.6, afterSpare));

    // A late judge on beam: the final waits, the director is told, and it
    // is made when the score arrives.
    ASSERT_TRUE(scored(u"BEAM1"_s, entry(u"BEAM1"_s, eve, 9.0, EventType::beam)));
    finalize(u"BEAM1"_s, eve, EventType::beam);
    ASSERT_TRUE(waitUntil([&] { return notice().contains(u"Eve Park"_s); }));
    ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, eve, 9.6, EventType::beam)));
    ASSERT_TRUE(everyoneShows(eve, 9.3, afterSpare, EventType::beam));

    // A re-score after the final.
    ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, cy, 9.1, EventType::beam)));
    ASSERT_TRUE(everyoneShows(cy, 9.3, afterSpare, EventType::beam));

    // END MEET, then a score: refused and told; nothing moves.
    const BroadcastState before = *host->broadcastState();
    host->endMeet();
    const ScoreLog late = entry(u"VLT1"_s, ada, 5.0);
    send(u"VLT1"_s, late);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(acked(u"VLT1"_s, late.id));
    EXPECT_TRUE(notice().contains(u"VLT1"_s)) << notice().toStdString();

    // The results everyone shows.
    const QList<std::tuple<Athlete, EventType, double>> expected{
        {ada, EventType::vault, 8.6}, {bea, EventType::vault, 9.0}, {cy, EventType::beam, 9.3},
        {eve, EventType::beam, 9.3}};
    for (const auto& [athlete, event, score] : expected) {
        SCOPED_TRACE(athlete.firstName.toStdString());
        EXPECT_NEAR(*finalResult(athlete, event), score, 1e-9);
        EXPECT_NEAR(*official(athlete, event), score, 1e-9);
        EXPECT_EQ(host->scoreBook().entriesOf(athlete.id, event).size(), 2);
    }
    EXPECT_EQ(host->finals().list().size(), expected.size());
    EXPECT_EQ(before.currentAthleteID, cy.id);
    // Each tablet's last live board was the host's, then came the meet's end.
    for (const QString& code : afterSpare) {
        SCOPED_TRACE(code.toStdString());
        std::optional<BroadcastState> lastLive;
        for (const auto& board : end(code).payloads<m::Broadcast>())
            if (board.state.liveScore)
                lastLive = board.state;
        ASSERT_TRUE(lastLive);
        EXPECT_EQ(lastLive->currentAthleteID, before.currentAthleteID);
        EXPECT_EQ(lastLive->liveScore->finalScore, before.liveScore->finalScore);
        EXPECT_EQ(end(code).payloads<m::Broadcast>().last().state.phase, MeetPhase::completed);
    }
}
