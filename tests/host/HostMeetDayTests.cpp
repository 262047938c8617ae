// A meet's day of sessions: the one state that says where the meet and each
// session stand and what each may do next, and what the host does with it
// over the real loopback link with scripted judge devices: a session END
// MEET stopped goes on (START MEET, Deploy Again, or a new session of its
// athletes left), every device gets its event's list at START MEET even when
// it is empty, deleting the running session takes its groups, and a random
// day of deploys, starts, ends, deletes and regroups leaves every device with
// its event's list and every athlete a way to compete.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "JudgeListsFixture.h"
#include "host/MeetDay.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

MeetSession storedSession(const QString& name, SessionStatus status, const QList<QUuid>& athletes = {})
{
    MeetSession s;
    s.id = QUuid::createUuidV5(QUuid(), name);
    s.name = name;
    s.status = status;
    s.athleteIDs = athletes;
    return s;
}

} // namespace

// Where the meet and each session stand, and the moves each allows, from
// the host's facts alone.
TEST(MeetDayRules, StagesAndMovesFollowThePhaseTheSessionsAndWhatIsLeft)
{
    const QUuid x = QUuid::createUuidV5(QUuid(), u"x"_s);
    const MeetSession planned = storedSession(u"Planned"_s, SessionStatus::planned);
    const MeetSession holdingX = storedSession(u"Holding x"_s, SessionStatus::planned, {x});
    const MeetSession active = storedSession(u"Active"_s, SessionStatus::active, {x});
    const MeetSession done = storedSession(u"Done"_s, SessionStatus::completed, {x});
    const PersistentGroup left = [&] {
        PersistentGroup g;
        g.id = QUuid::createUuid();
        g.name = u"Group 2"_s;
        g.athleteIDs = {x};
        return g;
    }();

    using Moves = QList<SessionMove>;
    struct Expected {
        const MeetSession* session;
        SessionStage stage;
        Moves allowed;
    };
    struct Case {
        const char* what;
        MeetPhase phase;
        std::optional<QUuid> activeID;
        QList<MeetSession> sessions;
        bool activeHasRest; // groups of the active session have not competed
        MeetStage stage;
        bool mayStart;
        bool mayEnd;
        const MeetSession* resumed;
        QList<Expected> expected;
    };
    const Moves all{SessionMove::deploy, SessionMove::deployAgain, SessionMove::remove, SessionMove::regroup};
    const QList<Case> cases{
        {"preparing with a planned session", MeetPhase::setup, std::nullopt, {planned}, false, MeetStage::preparing,
         true, false, nullptr,
         {{&planned, SessionStage::planned, {SessionMove::deploy, SessionMove::remove, SessionMove::regroup}}}},
        {"a session deployed", MeetPhase::setup, active.id, {active, planned}, true, MeetStage::deployed, true, false,
         nullptr,
         {{&active, SessionStage::deployed, {SessionMove::remove, SessionMove::regroup}},
          {&planned, SessionStage::planned, {SessionMove::deploy, SessionMove::remove, SessionMove::regroup}}}},
        {"a session running", MeetPhase::live, active.id, {active}, true, MeetStage::live, false, true, nullptr,
         {{&active, SessionStage::running, {SessionMove::remove, SessionMove::regroup}}}},
        {"END MEET in the middle", MeetPhase::completed, std::nullopt, {active, done}, true, MeetStage::ended, true,
         false, &active,
         {{&active, SessionStage::stopped, {SessionMove::deployAgain, SessionMove::remove}},
          {&done, SessionStage::completed, {}}}},
        {"END MEET after every group competed", MeetPhase::completed, std::nullopt, {active}, false, MeetStage::ended,
         false, false, nullptr, {{&active, SessionStage::completed, {}}}},
        {"END MEET in the middle, its rest taken into a planned session", MeetPhase::completed, std::nullopt,
         {active, holdingX}, true, MeetStage::ended, false, false, nullptr,
         {{&active, SessionStage::completed, {}},
          {&holdingX, SessionStage::planned, {SessionMove::deploy, SessionMove::remove, SessionMove::regroup}}}},
        {"a locked meet", MeetPhase::locked, std::nullopt, {active, planned}, true, MeetStage::locked, false, false,
         nullptr, {{&active, SessionStage::stopped, {}}, {&planned, SessionStage::planned, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeetDay::Facts facts;
        facts.phase = c.phase;
        facts.sessions = c.sessions;
        facts.activeSessionID = c.activeID;
        facts.remainderOf = [&](const MeetSession& s) {
            SessionRemainder rest;
            if (s.id == active.id && c.activeHasRest) {
                rest.groups = {left};
                rest.athletes = {x};
            }
            return rest;
        };
        const MeetDay day(facts);
        EXPECT_EQ(day.stage(), c.stage);
        EXPECT_EQ(day.mayStart(), c.mayStart);
        EXPECT_EQ(day.mayEnd(), c.mayEnd);
        const std::optional<MeetSession> resumed = day.resumedByStart();
        EXPECT_EQ(resumed.has_value(), c.resumed != nullptr);
        if (resumed && c.resumed) {
            EXPECT_EQ(resumed->id, c.resumed->id);
        }
        for (const Expected& e : c.expected) {
            SCOPED_TRACE(qPrintable(e.session->name));
            EXPECT_EQ(day.stageOf(*e.session), e.stage);
            for (SessionMove move : all)
                EXPECT_EQ(day.allows(move, *e.session), e.allowed.contains(move)) << int(move);
        }
        // A stopped session holds nobody: its athletes may join a new session.
        const bool holdsX = std::any_of(c.sessions.cbegin(), c.sessions.cend(), [&](const MeetSession& s) {
            const SessionStage stage = day.stageOf(s);
            return s.athleteIDs.contains(x)
                && (stage == SessionStage::planned || stage == SessionStage::deployed || stage == SessionStage::running);
        });
        EXPECT_EQ(day.isInOpenSession(x), holdsX);
    }
}

namespace {

class MeetDayTest : public JudgeLists {
protected:
    // Two judge devices on each of vault and bars, and the meet on those two.
    void withTwoDevicesPerEvent()
    {
        Meet meet = host->meet();
        meet.events = {EventType::vault, EventType::bars};
        host->setMeet(meet);
        for (const auto& [code, event] : devices)
            device(code, event);
    }
    // Both devices of the event score the athlete: whether both were taken.
    bool bothScore(EventType event, const QUuid& athleteID)
    {
        bool taken = true;
        for (const auto& [code, on] : devices)
            if (on == event)
                taken = stores(code, entry(code, athleteID)) && taken;
        return taken;
    }
    QList<QUuid> listedOn(EventType event) const
    {
        for (const auto& [code, on] : devices)
            if (on == event)
                return listed(code);
        return {};
    }
    // The working group holding the athlete.
    std::optional<PersistentGroup> groupOf(const QUuid& athleteID) const
    {
        for (const PersistentGroup& g : host->sessionPlan().groups())
            if (g.athleteIDs.contains(athleteID))
                return g;
        return std::nullopt;
    }

    const QList<QPair<QString, EventType>> devices{
        {u"VA"_s, EventType::vault}, {u"VB"_s, EventType::vault}, {u"BA"_s, EventType::bars}, {u"BB"_s, EventType::bars}};
};

} // namespace

// A session ended by END MEET while groups of it had not competed: its rest
// runs, by START MEET, by Deploy Again then START MEET, or as a new session
// of the athletes it left. Either way its groups stand where they stopped
// (a group that competed everywhere is not released again), every device
// lists its event's athletes, and their scores count.
TEST_F(MeetDayTest, ASessionEndedInTheMiddleGoesOn)
{
    struct Case {
        const char* how;
        std::function<void(const QUuid& stopped)> goOn;
    };
    const QList<Case> cases{
        {"START MEET", [&](const QUuid&) { host->startMeet(); }},
        {"Deploy Again, then START MEET",
         [&](const QUuid& stopped) {
             host->activateSession(stopped);
             EXPECT_EQ(host->sessionPlan().activeID(), stopped);
             EXPECT_EQ(host->meetDay().stage(), MeetStage::deployed);
             host->startMeet();
         }},
        {"a new session of the athletes it left",
         [&](const QUuid& stopped) {
             // A new flow starts from no groups.
             host->setPersistentGroups({});
             const QUuid rest = session(u"Rest"_s, {{athletes(2, 3), EventType::vault}, {athletes(4, 5), EventType::bars}});
             const MeetDay day = host->meetDay();
             const auto stoppedSession = std::find_if(host->sessionPlan().sessions().cbegin(), host->sessionPlan().sessions().cend(),
                                                      [&](const MeetSession& s) { return s.id == stopped; });
             EXPECT_EQ(day.stageOf(*stoppedSession), SessionStage::completed);
             EXPECT_FALSE(day.mayStart());
             host->activateSession(rest);
             EXPECT_EQ(host->sessionPlan().activeID(), rest);
             host->startMeet();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        stop();
        start(12);
        withTwoDevicesPerEvent();
        const QUuid day = session(u"Day"_s, {{athletes(0, 1), EventType::vault},
                                              {athletes(2, 3), EventType::bars},
                                              {athletes(4, 5), EventType::vault}});
        host->activateSession(day);
        host->startMeet();
        ASSERT_TRUE(settle());
        // Group 1 competes everywhere, Group 2 on bars only, Group 3 on vault only.
        for (const QUuid& id : athletes(0, 1) + athletes(4, 5))
            ASSERT_TRUE(bothScore(EventType::vault, id));
        ASSERT_TRUE(settle());
        for (const QUuid& id : athletes(0, 3))
            ASSERT_TRUE(bothScore(EventType::bars, id));
        ASSERT_TRUE(settle());
        // Done on every event, Group 1 stays on its last one.
        ASSERT_EQ(groupOf(roster[0].id)->currentEvent, EventType::bars);

        host->endMeet();
        ASSERT_TRUE(settle());
        const MeetDay ended = host->meetDay();
        ASSERT_EQ(ended.stage(), MeetStage::ended);
        ASSERT_EQ(ended.stageOf(host->sessionPlan().sessions().first()), SessionStage::stopped);
        EXPECT_TRUE(ended.mayStart());
        QStringList left;
        for (const PersistentGroup& g : ended.remainderOf(day).groups)
            left.push_back(g.name);
        EXPECT_EQ(left, (QStringList{u"Group 2"_s, u"Group 3"_s}));
        // The athletes it left stand in no open session: a new one may take them.
        EXPECT_FALSE(host->isAthleteInOpenSession(roster[2].id));

        c.goOn(day);
        ASSERT_EQ(host->meet().phase, MeetPhase::live);
        ASSERT_TRUE(settle());
        for (const auto& [code, event] : devices) {
            SCOPED_TRACE(qPrintable(code));
            EXPECT_EQ(viewOf(*ends[code]).told, event);
            EXPECT_EQ(listed(code), freshList(event));
        }
        EXPECT_EQ(listedOn(EventType::vault), athletes(2, 3));
        EXPECT_EQ(listedOn(EventType::bars), athletes(4, 5));
        EXPECT_TRUE(bothScore(EventType::vault, roster[2].id));
        EXPECT_TRUE(bothScore(EventType::bars, roster[4].id));
        EXPECT_FALSE(stores(u"VA"_s, entry(u"VA"_s, roster[0].id))); // done everywhere
    }
}

// The host asks the same state as the windows: a completed session is
// neither deployed again nor deleted, and a running one is not deployed twice.
TEST_F(MeetDayTest, TheHostRefusesMovesTheDayDoesNotAllow)
{
    const QUuid first = session(u"First"_s, {{athletes(0, 1), EventType::vault}});
    const QUuid second = session(u"Second"_s, {{athletes(2, 3), EventType::vault}});
    host->activateSession(first);
    host->startMeet();
    host->activateSession(second);
    ASSERT_EQ(host->sessionPlan().activeID(), second);
    ASSERT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::completed);

    host->activateSession(first);
    EXPECT_EQ(host->sessionPlan().activeID(), second);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::completed);
    const QList<PersistentGroup> running = host->sessionPlan().groups();
    host->activateSession(second);
    EXPECT_EQ(host->sessionPlan().groups(), running);
    host->deleteSession(first);
    EXPECT_EQ(host->sessionPlan().sessions().size(), 2);

    // Ended once every athlete of the running session has competed, the meet
    // has nothing to take up: START MEET starts nothing.
    Meet meet = host->meet();
    meet.events = {EventType::vault};
    host->setMeet(meet);
    for (const QUuid& id : athletes(2, 3))
        for (int judge = 0; judge < 2; ++judge) {
            ScoreLog s;
            s.id = QUuid::createUuid();
            s.athleteID = id;
            s.judgeID = QUuid::createUuidV5(QUuid(), u"judge-%1"_s.arg(judge));
            s.apparatus = EventType::vault;
            s.value = 9.0;
            ASSERT_EQ(host->storeScore(s), ScoreOutcome::stored);
        }
    host->endMeet();
    EXPECT_FALSE(host->meetDay().mayStart());
    host->startMeet();
    EXPECT_EQ(host->meet().phase, MeetPhase::completed);
    EXPECT_EQ(host->meetDay().stageOf(host->sessionPlan().sessions().at(1)), SessionStage::completed);
}

// At START MEET (after END MEET, or with the next session deployed while the
// meet runs) every device gets the list of its event for the session that
// now runs: an empty one where no group of it stands, so that no device
// keeps the morning's athletes.
TEST_F(MeetDayTest, EveryDeviceGetsItsEventsListOfTheSessionThatNowRuns)
{
    struct Case {
        const char* when;
        bool endFirst;
    };
    for (const Case c : {Case{"after END MEET", true}, Case{"deployed while the morning runs", false}}) {
        SCOPED_TRACE(c.when);
        stop();
        start(12);
        const QList<QPair<QString, EventType>> everyEvent{
            {u"V1"_s, EventType::vault}, {u"B1"_s, EventType::bars}, {u"E1"_s, EventType::beam}, {u"F1"_s, EventType::floor}};
        for (const auto& [code, event] : everyEvent)
            device(code, event);
        const QUuid morning = session(u"Morning"_s, {{athletes(0, 2), EventType::vault}, {athletes(3, 5), EventType::floor}});
        const QUuid afternoon = session(u"Afternoon"_s, {{athletes(6, 8), EventType::vault}});
        host->activateSession(morning);
        host->startMeet();
        ASSERT_TRUE(settle());
        ASSERT_EQ(listed(u"F1"_s), athletes(3, 5));

        if (c.endFirst)
            host->endMeet();
        host->activateSession(afternoon);
        host->startMeet();
        ASSERT_EQ(host->meet().phase, MeetPhase::live);
        ASSERT_TRUE(settle());
        for (const auto& [code, event] : everyEvent) {
            SCOPED_TRACE(qPrintable(code));
            EXPECT_EQ(viewOf(*ends[code]).told, event);
            EXPECT_EQ(listed(code), freshList(event));
        }
        EXPECT_EQ(listed(u"V1"_s), athletes(6, 8));
        EXPECT_TRUE(listed(u"F1"_s).isEmpty());
        EXPECT_FALSE(stores(u"F1"_s, entry(u"F1"_s, roster[3].id)));
    }
}

// Deleting the running session takes its groups with it: the next START MEET
// puts none of its athletes back on a device, and after the waiting board
// each device gets the roster again.
TEST_F(MeetDayTest, DeletingTheRunningSessionTakesItsGroups)
{
    device(u"V1"_s, EventType::vault);
    const QUuid morning = session(u"Morning"_s, {{athletes(0, 1), EventType::vault}});
    host->activateSession(morning);
    host->startMeet();
    ASSERT_TRUE(settle());
    ASSERT_EQ(listed(u"V1"_s), athletes(0, 1));

    const qsizetype before = ends[u"V1"_s]->received.size();
    host->deleteSession(morning);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(host->sessionPlan().groups().isEmpty());
    QList<qsizetype> rosters; // the sizes of the all-athletes lists after the delete
    for (qsizetype i = before; i < ends[u"V1"_s]->received.size(); ++i)
        if (const auto* all = ends[u"V1"_s]->received.at(i).message.get<m::AllAthletesList>())
            rosters.push_back(all->athletes.size());
    ASSERT_FALSE(rosters.isEmpty());
    EXPECT_EQ(rosters.first(), 0);
    EXPECT_EQ(rosters.last(), roster.size());

    host->startMeet();
    ASSERT_EQ(host->meet().phase, MeetPhase::live);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(listed(u"V1"_s).isEmpty());
    EXPECT_FALSE(stores(u"V1"_s, entry(u"V1"_s, roster[0].id)));
}

// The finals that wait for a partner's score, as the END MEET question names
// them: in event order, then in the roster's.
TEST_F(MeetDayTest, WaitingFinalizesComeInEventThenRosterOrder)
{
    device(u"V1"_s, EventType::vault);
    device(u"E1"_s, EventType::beam);
    host->activateSession(session(u"Day"_s, {{athletes(0, 3), EventType::beam}, {athletes(4, 5), EventType::vault}}));
    host->startMeet();
    ASSERT_TRUE(settle());
    const auto finalizeAlone = [&](const QString& code, const Athlete& athlete) {
        ASSERT_TRUE(stores(code, entry(code, athlete.id)));
        const EventType event = *viewOf(*ends[code]).told;
        ends[code]->manager->send(NetworkMessage{m::FinalizeScore{host->meet().id, athlete.id, event, 9.0}});
        ASSERT_TRUE(ends[code]->roundTrip(*host));
    };
    finalizeAlone(u"E1"_s, roster[3]);
    finalizeAlone(u"V1"_s, roster[5]);
    finalizeAlone(u"E1"_s, roster[1]);
    EXPECT_EQ(host->waitingFinalizes(), (QList<AthleteEventKey>{{roster[5].id, EventType::vault},
                                                               {roster[1].id, EventType::beam},
                                                               {roster[3].id, EventType::beam}}));
    host->endMeet();
    EXPECT_TRUE(host->waitingFinalizes().isEmpty());
}

namespace {

} // namespace

// A day of sessions in random order: new sessions (of athletes no open
// session holds, the rest of a stopped one among them), deploys, Deploy
// Again, START MEET, END MEET, deletes, a running group moved, scratches and
// scores, with two devices on every event. After every step each device
// told an event lists exactly that event's list of the session that runs,
// made afresh; while the meet is live every device is told its event and
// lists each member of a group standing there who has not competed there;
// and every athlete of a session has competed or can still: a session of
// hers can run (planned, deployed, running, or stopped), or no open session
// holds her, so that a new one can take her.
TEST_F(MeetDayTest, EveryDeviceHoldsTheRunningSessionsListAfterRandomSessionChanges)
{
    for (const quint32 seed : {11u, 2024u, 777u}) {
        SCOPED_TRACE(seed);
        const QList<QPair<QString, EventType>> pairs = startRandomDay(18);
        const QList<EventType> events = host->meet().events;
        QRandomGenerator rng(seed);
        const auto pick = [&rng](qsizetype size) { return qsizetype(rng.bounded(int(size))); };
        const auto anySession = [&](const std::function<bool(const MeetDay&, const MeetSession&)>& fits)
            -> std::optional<MeetSession> {
            const MeetDay day = host->meetDay();
            QList<MeetSession> found;
            for (const MeetSession& s : host->sessionPlan().sessions())
                if (fits(day, s))
                    found.push_back(s);
            if (found.isEmpty())
                return std::nullopt;
            return found.at(pick(found.size()));
        };
        const auto hasCompeted = [&](const QUuid& id) {
            return std::all_of(events.cbegin(), events.cend(), [&](EventType e) { return doneOn(*host, id, e); });
        };
        // Each action comes with how likely a director is to take it as the
        // day stands (0: it would do nothing now), so that the walk runs
        // sessions through their whole life in a random order.
        const auto any = [&](const MeetDay& day, SessionMove move) {
            return std::any_of(host->sessionPlan().sessions().cbegin(), host->sessionPlan().sessions().cend(),
                               [&](const MeetSession& s) { return day.allows(move, s); });
        };
        int sessionsMade = 0;
        int resumed = 0;
        int scored = 0;
        const QList<DayAction> actions{
            {"new session",
             [&] {
                 // Groups are prepared while no session is deployed: a new
                 // flow starts from none.
                 if (host->meetDay().runningSession())
                     return;
                 host->setPersistentGroups({});
                 QList<QUuid> free;
                 for (const Athlete& a : host->roster().athletes())
                     if (!a.isScratched && !host->isAthleteInOpenSession(a.id) && !hasCompeted(a.id))
                         free.push_back(a.id);
                 if (free.size() < 2)
                     return;
                 newSessionOf(free, rng, ++sessionsMade);
             },
             [](const MeetDay& day) { return day.runningSession() || day.stage() == MeetStage::live ? 0 : 2; }},
            {"deploy",
             [&] {
                 if (const auto s = anySession([](const MeetDay& d, const MeetSession& candidate) {
                         return d.allows(SessionMove::deploy, candidate);
                     })) {
                     host->activateSession(s->id);
                     EXPECT_EQ(host->sessionPlan().activeID(), s->id);
                 }
             },
             [&](const MeetDay& day) { return any(day, SessionMove::deploy) ? 2 : 0; }},
            {"deploy again",
             [&] {
                 if (const auto s = anySession([](const MeetDay& d, const MeetSession& candidate) {
                         return d.allows(SessionMove::deployAgain, candidate);
                     })) {
                     host->activateSession(s->id);
                     EXPECT_EQ(host->sessionPlan().activeID(), s->id);
                     ++resumed;
                 }
             },
             [&](const MeetDay& day) { return any(day, SessionMove::deployAgain) ? 2 : 0; }},
            {"start meet",
             [&] {
                 const MeetDay day = host->meetDay();
                 if (day.resumedByStart())
                     ++resumed;
                 // Sessions confirmed and none deployed: the one is deployed
                 // first; of several, the director deploys one.
                 const bool refused = day.plannedToDeployFirst().size() > 1;
                 const std::optional<MeetSession> deployed = day.deployedByStart();
                 host->startMeet();
                 if (day.mayStart()) {
                     EXPECT_EQ(host->meet().phase, refused ? MeetPhase::setup : MeetPhase::live);
                 }
                 if (deployed) {
                     EXPECT_EQ(host->sessionPlan().activeID(), deployed->id);
                 }
             },
             [](const MeetDay& day) { return day.mayStart() ? 3 : 0; }},
            {"end meet", [&] { host->endMeet(); }, [](const MeetDay& day) { return day.mayEnd() ? 2 : 0; }},
            {"delete",
             [&] {
                 if (const auto s = anySession([](const MeetDay& d, const MeetSession& candidate) {
                         return d.allows(SessionMove::remove, candidate);
                     }))
                     host->deleteSession(s->id);
             }},
            {"move a running group",
             [&] {
                 const QList<PersistentGroup> groups = host->sessionPlan().groups();
                 if (host->meetDay().runningSession() && !groups.isEmpty())
                     host->setGroupEvent(groups.at(pick(groups.size())).id, events.at(pick(events.size())));
             },
             [](const MeetDay& day) { return day.runningSession() ? 1 : 0; }},
            {"scratch",
             [&] {
                 if (rng.bounded(3) == 0)
                     host->toggleScratch(int(1 + pick(roster.size())));
             }},
            {"scores",
             [&] {
                 if (host->meet().phase != MeetPhase::live)
                     return;
                 const EventType event = events.at(pick(events.size()));
                 QString first;
                 for (const auto& [code, on] : pairs)
                     if (on == event && first.isEmpty())
                         first = code;
                 const QList<QUuid> onList = listed(first);
                 for (qsizetype i = 0; i < std::min<qsizetype>(onList.size(), 3); ++i)
                     for (const auto& [code, on] : pairs)
                         if (on == event && stores(code, entry(code, onList.at(i))))
                             ++scored;
             },
             [](const MeetDay& day) { return day.stage() == MeetStage::live ? 6 : 0; }},
        };

        QStringList trail;
        for (int turn = 0; turn < 90; ++turn) {
            const DayAction& action = pickAction(actions, host->meetDay(), rng);
            trail.push_back(QString::fromUtf8(action.name));
            action.run();
            SCOPED_TRACE(qPrintable(trail.join(u", "_s)));
            ASSERT_TRUE(settle());
            const MeetDay day = host->meetDay();
            const bool live = host->meet().phase == MeetPhase::live;
            for (const auto& [code, event] : pairs) {
                const DeviceView view = viewOf(*ends[code]);
                if (live) {
                    EXPECT_EQ(view.told, event) << qPrintable(code);
                }
                if (!view.told)
                    continue; // in the lobby after END MEET
                EXPECT_EQ(view.listed(), freshList(*view.told)) << qPrintable(code);
                if (!live || !day.runningSession())
                    continue;
                for (const PersistentGroup& g : host->sessionPlan().groups()) {
                    if (g.currentEvent != *view.told)
                        continue;
                    for (const QUuid& id : g.athleteIDs) {
                        if (!doneOn(*host, id, g.currentEvent)) {
                            EXPECT_TRUE(view.listed().contains(id)) << qPrintable(code) << " " << qPrintable(g.name);
                        }
                    }
                }
            }
            // After END MEET, a session it stopped is what START MEET offers.
            if (day.stage() == MeetStage::ended && day.resumedByStart()) {
                EXPECT_TRUE(day.mayStart());
            }
            // No group outlives its session: each working group is one of
            // a session the host still lists, of the one deployed or running
            // while there is one (the walk leaves no groups pending).
            const std::optional<MeetSession> running = day.runningSession();
            QSet<QUuid> sessionGroups;
            for (const MeetSession& s : host->sessionPlan().sessions())
                if (!running || running->id == s.id)
                    for (const PersistentGroup& g : s.groups)
                        sessionGroups.insert(g.id);
            QSet<QUuid> grouped;
            for (const PersistentGroup& g : host->sessionPlan().groups()) {
                EXPECT_TRUE(sessionGroups.contains(g.id)) << qPrintable(g.name);
                for (const QUuid& id : g.athleteIDs)
                    grouped.insert(id);
            }
            for (const MeetSession& s : host->sessionPlan().sessions()) {
                for (const QUuid& id : s.athleteIDs) {
                    if (hasCompeted(id))
                        continue;
                    const bool inRunnable = std::any_of(host->sessionPlan().sessions().cbegin(), host->sessionPlan().sessions().cend(),
                                                        [&](const MeetSession& o) {
                                                            return o.athleteIDs.contains(id)
                                                                && day.stageOf(o) != SessionStage::completed;
                                                        });
                    EXPECT_TRUE(inRunnable || !host->isAthleteInOpenSession(id))
                        << qPrintable(s.name) << " " << qPrintable(uuidText(id));
                    // The running session's athletes still to compete stand
                    // in its groups, which take them to their events.
                    if (running && running->id == s.id) {
                        EXPECT_TRUE(grouped.contains(id)) << qPrintable(s.name) << " " << qPrintable(uuidText(id));
                    }
                }
            }
        }
        // The walk went through what it is about.
        EXPECT_GE(sessionsMade, 2);
        EXPECT_GT(scored, 4);
        EXPECT_GE(resumed, 1);
    }
}
