// What a final is: one rule for every reader. A finalized result counts
// with any score from 0 up (a balked vault's 0.00 too); a result that was
// never finalized does not, whatever its score (two judges' scores nobody
// finalized, made again after a restore; a neutral deduction's result of 0); the index kept with the results
// answers as one made afresh after random turns of changes, and the
// results lists place exactly the athletes the rule gives a final.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>

#include "model/AwardRankings.h"
#include "model/FinalResults.h"
#include "model/ResultPlacings.h"

#include "MeetTestData.h"

using namespace corvexa;
using namespace corvexa::testdata;

namespace {

const QList<EventType> kWag{EventType::vault, EventType::bars, EventType::beam, EventType::floor};

FinalResult made(const QUuid& athleteID, EventType event, double score, bool finalized, const QUuid& session = {})
{
    FinalResult r = finalResult(athleteID, event, score);
    r.isFinalized = finalized;
    if (!session.isNull())
        r.sessionID = session;
    return r;
}

// The rule worked out afresh from the list: the first result of the
// athlete and event, finalized, from 0 up.
std::optional<double> afresh(const QList<FinalResult>& list, const QUuid& athleteID, EventType event)
{
    for (const FinalResult& r : list)
        if (r.athleteID == athleteID && r.apparatus == event) {
            if (!std::isfinite(r.finalScore) || r.finalScore < 0)
                return std::nullopt;
            if (r.isFinalized)
                return r.finalScore;
            return std::nullopt;
        }
    return std::nullopt;
}

} // namespace

TEST(FinalResults, WhatAFinalIs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double score;
        bool finalized;
        std::optional<double> final;
    } cases[] = {
        {"a final accepted", 9.2, true, 9.2},
        {"a balked vault, finalized at 0.00", 0, true, 0.0},
        {"two judges' scores nobody finalized", 8.75, false, std::nullopt},
        {"a neutral deduction before any final", 0, false, std::nullopt},
        {"not a number", nan, true, std::nullopt},
        {"below 0", -0.5, true, std::nullopt},
        {"endless", inf, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid athlete = QUuid::createUuid();
        FinalResults finals;
        finals.replace({made(athlete, EventType::vault, c.score, c.finalized)});
        EXPECT_EQ(finals.finalOf(athlete, EventType::vault), c.final);
        EXPECT_EQ(finals.hasFinal(athlete, EventType::vault), c.final.has_value());
        EXPECT_FALSE(finals.hasFinal(athlete, EventType::beam));

        // Every results list reads the same rule, by the holder's lookup or without it.
        RankingSources sources;
        Athlete a = testdata::athlete(QStringLiteral("Ann"), QStringLiteral("Aho"));
        a.id = athlete;
        sources.athletes = {a};
        sources.finalResults = finals.list();
        sources.scoringEvents = kWag;
        EXPECT_EQ(EventScoreLookup(sources, {EventType::vault}).score(athlete, EventType::vault), c.final);
        sources.finalScoreOf = [&](const QUuid& id, EventType e) { return finals.finalOf(id, e); };
        EXPECT_EQ(EventScoreLookup(sources, {EventType::vault}).score(athlete, EventType::vault), c.final);
        const QList<DivisionPlacings> placings =
            resultPlacings(sources, EventType::vault, std::nullopt, ScoreList::awards);
        EXPECT_EQ(placings.size(), c.final ? 1 : 0);
    }
}

TEST(FinalResults, TheFirstResultOfAnAthleteAndEventCounts)
{
    const QUuid athlete = QUuid::createUuid();
    FinalResults finals;
    finals.replace({made(athlete, EventType::beam, 0, false), made(athlete, EventType::beam, 9.5, true),
                    made(athlete, EventType::vault, 9.0, true)});
    EXPECT_FALSE(finals.hasFinal(athlete, EventType::beam));
    EXPECT_DOUBLE_EQ(finals.finalSum(athlete), 9.0);
    // A final accepted replaces the first result in place.
    finals.put(made(athlete, EventType::beam, 0, true));
    EXPECT_EQ(finals.finalOf(athlete, EventType::beam), 0.0);
    EXPECT_EQ(finals.list().size(), 3);
    // A deduction keeps the final's score and flag.
    FinalResult deduction = made(athlete, EventType::beam, 5, false);
    deduction.neutralDeduction = 0.3;
    finals.setDeduction(deduction);
    EXPECT_EQ(finals.finalOf(athlete, EventType::beam), 0.0);
    EXPECT_DOUBLE_EQ(finals.find(athlete, EventType::beam)->neutralDeduction, 0.3);
}

// Random turns of changes: the kept index answers as the list read afresh,
// the change trail names every athlete changed, and the placings of every
// event and of the all-around hold exactly the athletes with the finals.
TEST(FinalResults, TheIndexAndEveryListFollowTheRuleThroughRandomChanges)
{
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        QList<Athlete> roster;
        for (int i = 0; i < 8; ++i)
            roster.push_back(testdata::athlete(QStringLiteral("A%1").arg(i), QStringLiteral("L%1").arg(i)));
        const QList<QUuid> sessions{QUuid::createUuid(), QUuid::createUuid()};
        FinalResults finals;
        for (int turn = 0; turn < 60; ++turn) {
            const Athlete& a = roster.at(random.bounded(int(roster.size())));
            const EventType event = kWag.at(random.bounded(int(kWag.size())));
            const QUuid session = sessions.at(random.bounded(2));
            const quint64 revision = finals.revision();
            bool noted = true;
            switch (random.bounded(6)) {
            case 0: // a final accepted, now and then a balked 0.00
                finals.put(made(a.id, event, random.bounded(3) == 0 ? 0.0 : 8 + random.bounded(20) / 10.0, true,
                                session));
                break;
            case 1: { // a neutral deduction, before or after the final
                FinalResult d = made(a.id, event, 0, false, session);
                d.neutralDeduction = 0.1 * random.bounded(5);
                finals.setDeduction(d);
                break;
            }
            case 2: // a session deleted takes its finals
                finals.removeSession(session);
                noted = false;
                break;
            case 3: { // a restore makes the list again, with finals not finalized among them
                QList<FinalResult> list = finals.list();
                if (!list.isEmpty())
                    list[random.bounded(int(list.size()))].isFinalized = false;
                list.push_back(made(a.id, event, random.bounded(2) * 9.1, false, session));
                finals.replace(list);
                noted = false;
                break;
            }
            default: break; // only read
            }
            if (noted && finals.revision() != revision) {
                const std::optional<QList<QUuid>> changed = finals.changesSince(revision);
                ASSERT_TRUE(changed.has_value());
                EXPECT_EQ(*changed, QList<QUuid>{a.id});
            }

            RankingSources sources;
            sources.athletes = roster;
            sources.finalResults = finals.list();
            sources.scoringEvents = kWag;
            sources.finalScoreOf = [&](const QUuid& id, EventType e) { return finals.finalOf(id, e); };
            for (const Athlete& x : roster) {
                double sum = 0;
                bool everyEvent = true;
                for (EventType e : kWag) {
                    const std::optional<double> expected = afresh(finals.list(), x.id, e);
                    ASSERT_EQ(finals.finalOf(x.id, e), expected);
                    sum += expected.value_or(0);
                    everyEvent = everyEvent && expected.has_value();
                }
                EXPECT_DOUBLE_EQ(finals.finalSum(x.id), sum);
                (void)everyEvent;
            }
            for (std::optional<EventType> e : {std::optional<EventType>(), std::optional(EventType::vault),
                                               std::optional(EventType::bars), std::optional(EventType::beam),
                                               std::optional(EventType::floor)}) {
                QSet<QUuid> placed;
                for (const DivisionPlacings& d : resultPlacings(sources, e, std::nullopt, ScoreList::awards))
                    for (const RankedAthlete& r : d.placed)
                        placed.insert(r.athlete().id);
                for (const Athlete& x : roster) {
                    const bool hasFinal = e ? finals.hasFinal(x.id, *e)
                                            : std::all_of(kWag.cbegin(), kWag.cend(), [&](EventType w) {
                                                  return finals.hasFinal(x.id, w);
                                              });
                    ASSERT_EQ(placed.contains(x.id), hasFinal) << (e ? rawValue(*e).toStdString() : "AA");
                }
            }
        }
    }
}
