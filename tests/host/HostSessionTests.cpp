// Sessions over the real loopback link: a planned session made from the
// working groups, activation with its groups released and host and judges
// aligned, and deletion (of the active session: its scores go and the meet
// goes back to setup).

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

PersistentGroup group(const QString& name, const QList<QUuid>& members, EventType event)
{
    PersistentGroup g;
    g.id = QUuid::createUuid();
    g.name = name;
    g.athleteIDs = members;
    g.currentEvent = event;
    return g;
}

MeetSession session(const QString& name, const QList<PersistentGroup>& groups, SessionStatus status)
{
    MeetSession s = MeetSession::fromWorkingGroups(name, std::nullopt, std::nullopt, groups);
    s.status = status;
    return s;
}

ScoreLog scoreIn(const QUuid& sessionID, const QUuid& athleteID, EventType event)
{
    ScoreLog s;
    s.id = QUuid::createUuid();
    s.athleteID = athleteID;
    s.judgeID = QUuid::createUuid();
    s.apparatus = event;
    s.value = 9.0;
    s.sessionID = sessionID;
    return s;
}

class HostSessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        cy.isScratched = true;
        host = makeHost();
    }
    void TearDown() override { resetHostEnvironment(); }

    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"), {EventType::bars});
    Athlete bea = testAthlete(QStringLiteral("Bea"), QStringLiteral("Moss"), {EventType::bars});
    Athlete cy = testAthlete(QStringLiteral("Cy"), QStringLiteral("Nord"), {});
    Athlete dan = testAthlete(QStringLiteral("Dan"), QStringLiteral("Olm"), {EventType::floor});
    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostSessions, ConfirmingMovesTheWorkingGroupsIntoAPlannedSession)
{
    // No working groups and no start time anywhere: an empty session without start time.
    host->createSession(QStringLiteral("Session 1"), std::nullopt);
    ASSERT_EQ(host->sessionPlan().sessions().size(), 1);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).name, QStringLiteral("Session 1"));
    EXPECT_TRUE(host->sessionPlan().sessions().at(0).athleteIDs.isEmpty());
    EXPECT_TRUE(host->sessionPlan().sessions().at(0).groups.isEmpty());
    EXPECT_FALSE(host->sessionPlan().sessions().at(0).startTime.has_value());
    EXPECT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::planned);

    // An athlete held by two groups is listed once; the flow's start time stands in.
    const QList<PersistentGroup> groups{group(QStringLiteral("G1"), {ada.id, bea.id}, EventType::vault),
                                        group(QStringLiteral("G2"), {bea.id}, EventType::unassigned)};
    host->setPersistentGroups(groups);
    host->setCurrentSessionStartTime(760000000.0);
    host->createSession(QStringLiteral("Morning"), std::nullopt);
    const MeetSession morning = host->sessionPlan().sessions().at(1);
    EXPECT_EQ(QSet<QUuid>(morning.athleteIDs.begin(), morning.athleteIDs.end()), (QSet<QUuid>{ada.id, bea.id}));
    EXPECT_EQ(morning.athleteIDs.size(), 2);
    EXPECT_EQ(morning.groups, groups);
    EXPECT_EQ(morning.startTime, 760000000.0);
    EXPECT_TRUE(host->sessionPlan().groups().isEmpty());
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());

    // A given start time wins over the flow's.
    host->createSession(QStringLiteral("Evening"), 760050000.0);
    EXPECT_EQ(host->sessionPlan().sessions().at(2).startTime, 760050000.0);

    // Planned sessions and the one deployed or running hold their athletes;
    // one END MEET stopped does not (its athletes may go on in a new
    // session), nor does a completed one.
    EXPECT_TRUE(host->isAthleteInOpenSession(bea.id));
    host->activateSession(morning.id);
    EXPECT_TRUE(host->isAthleteInOpenSession(bea.id));
    host->startMeet();
    EXPECT_TRUE(host->isAthleteInOpenSession(bea.id));
    host->endMeet();
    EXPECT_EQ(host->sessionPlan().sessions().at(1).status, SessionStatus::active);
    EXPECT_FALSE(host->isAthleteInOpenSession(bea.id));
    QList<MeetSession> sessions = host->sessionPlan().sessions();
    sessions[1].status = SessionStatus::completed;
    host->setSessions(sessions);
    EXPECT_FALSE(host->isAthleteInOpenSession(bea.id));
}

TEST_F(HostSessions, AllEventsAreTheMeetsScoringEvents)
{
    Meet meet = host->meet();
    meet.events = {EventType::allAround, EventType::floor, EventType::unassigned, EventType::beam};
    host->setMeet(meet);
    host->setAthletes({ada, bea});
    host->assignAllEvents(ada.id);
    EXPECT_EQ(host->roster().athletes().at(0).events, (QSet<EventType>{EventType::floor, EventType::beam}));
    EXPECT_EQ(host->roster().athletes().at(1).events, QSet<EventType>{EventType::bars});
    host->assignAllEvents(QUuid::createUuid()); // unknown: nothing happens
    EXPECT_EQ(host->roster().athletes().at(0).events, (QSet<EventType>{EventType::floor, EventType::beam}));
}

TEST_F(HostSessions, ActivationReleasesTheSessionsGroupsAndAlignsHostAndJudges)
{
    RememberedAssignments::write({{QStringLiteral("V1"), EventType::vault}, {QStringLiteral("B1"), EventType::beam}});
    auto vaultJudge = joinIdleJudge(*host, QStringLiteral("V1"));
    auto beamJudge = joinIdleJudge(*host, QStringLiteral("B1"));
    ASSERT_TRUE(vaultJudge && beamJudge);

    host->setAthletes({ada, bea, cy, dan});
    // The director has told the vault device its event; the beam device waits for its sync.
    host->assignJudgeToEvent(*judgeRecord(*host, QStringLiteral("V1")), QString(), EventType::vault);
    const PersistentGroup g1 = group(QStringLiteral("G1"), {ada.id, cy.id}, EventType::vault);
    const PersistentGroup g2 = group(QStringLiteral("G2"), {bea.id}, EventType::unassigned);
    const MeetSession s = session(QStringLiteral("S"), {g1, g2}, SessionStatus::planned);
    const MeetSession t = session(QStringLiteral("T"), {group(QStringLiteral("T1"), {dan.id}, EventType::floor)},
                                  SessionStatus::active);
    host->setSessions({t, s});
    host->activateSession(t.id); // the meet is on session T
    host->setPersistentGroups({group(QStringLiteral("Working"), {dan.id}, EventType::floor)});
    ASSERT_TRUE(vaultJudge->roundTrip(*host) && beamJudge->roundTrip(*host));
    vaultJudge->received.clear();
    beamJudge->received.clear();

    LogCapture log;
    host->activateSession(s.id);

    EXPECT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::completed);
    EXPECT_EQ(host->sessionPlan().sessions().at(1).status, SessionStatus::active);
    EXPECT_EQ(host->sessionPlan().activeID(), s.id);
    EXPECT_EQ(host->sessionPlan().groups(), (QList<PersistentGroup>{g1, g2}));
    // The session's athletes stand on their groups' events; others keep theirs.
    EXPECT_EQ(host->roster().athletes().at(0).events, QSet<EventType>{EventType::vault});
    EXPECT_TRUE(host->roster().athletes().at(1).events.isEmpty());
    EXPECT_EQ(host->roster().athletes().at(2).events, QSet<EventType>{EventType::vault});
    EXPECT_EQ(host->roster().athletes().at(3).events, QSet<EventType>{EventType::floor});
    // Only the unscratched members of groups on an event are released.
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent(), (QHash<EventType, QSet<QUuid>>{{EventType::vault, {ada.id}}}));
    // The host's position follows the first group with an event; the phase stays.
    EXPECT_EQ(host->meet().phase, MeetPhase::setup);
    EXPECT_EQ(host->currentState().currentEvent, EventType::vault);
    EXPECT_FALSE(host->currentState().currentAthleteID.has_value());
    EXPECT_EQ(host->broadcastState()->currentEvent, EventType::vault);
    EXPECT_EQ(host->broadcastState()->phase, MeetPhase::setup);
    EXPECT_TRUE(host->judgeSelectionMode());
    EXPECT_TRUE(host->hasPendingAutosave());
    EXPECT_TRUE(log.contains(QStringLiteral("🎯 Session activated -> Host event aligned to: vault")));

    // Every judge gets the roster, the board and the mode; then the vault
    // judge gets its event's list as the session releases it.
    ASSERT_TRUE(vaultJudge->roundTrip(*host));
    ASSERT_TRUE(beamJudge->roundTrip(*host));
    EXPECT_EQ(vaultJudge->kinds(), (QList<MessageType>{MessageType::allAthletesList, MessageType::broadcast,
                                                       MessageType::meetMode, MessageType::eventAthletesList}));
    EXPECT_EQ(beamJudge->kinds(),
              (QList<MessageType>{MessageType::allAthletesList, MessageType::broadcast, MessageType::meetMode}));
    EXPECT_EQ(vaultJudge->payloads<m::EventAthletesList>().at(0).athletes.size(), 1);
    QStringList roster;
    const QList<m::AllAthletesList> lists = beamJudge->payloads<m::AllAthletesList>();
    for (const Athlete& a : lists.at(0).athletes)
        roster.push_back(a.firstName);
    EXPECT_EQ(roster, (QStringList{QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Dan")}));
    EXPECT_EQ(beamJudge->payloads<m::Broadcast>().at(0).state.currentEvent, EventType::vault);
    EXPECT_TRUE(beamJudge->payloads<m::MeetMode>().at(0).mode.judgeSelectsGymnast);
}

TEST_F(HostSessions, HostEventOfAnActivatedSession)
{
    struct Case {
        const char* what;
        QList<EventType> groupEvents;
        QList<EventType> meetEvents;
        EventType expected;
    } cases[] = {
        {"first group with an event", {EventType::unassigned, EventType::beam, EventType::vault},
         {EventType::vault, EventType::beam}, EventType::beam},
        {"allAround counts", {EventType::unassigned, EventType::allAround, EventType::beam},
         {EventType::vault, EventType::beam}, EventType::allAround},
        {"no group event: first scoring event", {EventType::unassigned},
         {EventType::allAround, EventType::floor, EventType::beam}, EventType::floor},
        {"no groups", {}, {EventType::bars, EventType::vault}, EventType::bars},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Meet meet = host->meet();
        meet.events = c.meetEvents;
        host->setMeet(meet);
        host->setAthletes({ada});
        QList<PersistentGroup> groups;
        for (EventType event : c.groupEvents)
            groups.push_back(group(QStringLiteral("G"), {ada.id}, event));
        const MeetSession s = session(QStringLiteral("S"), groups, SessionStatus::planned);
        host->setSessions({s});
        host->activateSession(s.id);
        EXPECT_EQ(host->currentState().currentEvent, c.expected);
        EXPECT_EQ(host->broadcastState()->currentEvent, c.expected);
        EXPECT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::active);
    }
    // An id that names no session changes nothing.
    const auto before = host->currentState().currentEvent;
    host->activateSession(QUuid::createUuid());
    EXPECT_EQ(host->currentState().currentEvent, before);
}

TEST_F(HostSessions, DeletingAPlannedSessionOnlyRemovesIt)
{
    host->setAthletes({ada, bea});
    const MeetSession planned = session(QStringLiteral("P"), {group(QStringLiteral("G"), {ada.id}, EventType::bars)},
                                        SessionStatus::planned);
    const MeetSession active = session(QStringLiteral("A"), {group(QStringLiteral("H"), {bea.id}, EventType::bars)},
                                       SessionStatus::active);
    host->setSessions({planned, active});
    // Ada was scored and her final confirmed in the planned session before the other one began.
    ASSERT_EQ(host->storeScore(scoreIn(planned.id, ada.id, EventType::bars)), ScoreOutcome::stored);
    host->applyFinalResult(ada.id, EventType::bars, planned.id, 9.0, 0);
    host->activateSession(active.id);
    ASSERT_EQ(host->scoreBook().logs().at(0).sessionID, planned.id);
    ASSERT_EQ(host->finals().list().at(0).sessionID, planned.id);
    const CurrentState position = host->currentState();

    host->deleteSession(planned.id);
    EXPECT_EQ(host->sessionPlan().sessions().size(), 1);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).id, active.id);
    EXPECT_EQ(host->sessionPlan().activeID(), active.id);
    EXPECT_EQ(host->scoreBook().logs().size(), 1);
    EXPECT_EQ(host->finals().list().size(), 1);
    EXPECT_EQ(host->roster().athletes().at(0).events, QSet<EventType>{EventType::bars});
    EXPECT_EQ(host->currentState().currentEvent, position.currentEvent);
    host->deleteSession(QUuid::createUuid()); // unknown: nothing happens
    EXPECT_EQ(host->sessionPlan().sessions().size(), 1);
}

TEST_F(HostSessions, DeletingTheActiveSessionClearsItsScoresAndTakesTheMeetBackToSetup)
{
    RememberedAssignments::write({{QStringLiteral("V1"), EventType::vault}});
    auto vaultJudge = joinIdleJudge(*host, QStringLiteral("V1"));
    auto idleJudge = joinIdleJudge(*host, QStringLiteral("N1")); // no event
    ASSERT_TRUE(vaultJudge && idleJudge);

    Meet meet = host->meet();
    meet.phase = MeetPhase::live;
    host->setMeet(meet);
    host->setAthletes({ada, bea, dan});
    const PersistentGroup working = group(QStringLiteral("G"), {ada.id, bea.id}, EventType::bars);
    const MeetSession s = session(QStringLiteral("S"), {working}, SessionStatus::planned);
    MeetSession other = session(QStringLiteral("O"), {group(QStringLiteral("H"), {dan.id}, EventType::floor)},
                                SessionStatus::planned);
    host->setSessions({other, s});
    // The other session was scored and closed before this one began.
    ASSERT_EQ(host->storeScore(scoreIn(other.id, dan.id, EventType::floor)), ScoreOutcome::stored);
    host->applyFinalResult(dan.id, EventType::floor, other.id, 9.0, 0);
    other.status = SessionStatus::completed;
    host->setSessions({other, s});
    host->activateSession(s.id);
    ASSERT_EQ(host->sessionPlan().activeID(), s.id);
    // Scores and a final in this session; a score on bars makes bars the last scored apparatus.
    ASSERT_EQ(host->storeScore(scoreIn(s.id, ada.id, EventType::bars)), ScoreOutcome::stored);
    ASSERT_EQ(host->storeScore(scoreIn(s.id, bea.id, EventType::bars)), ScoreOutcome::stored);
    host->applyFinalResult(ada.id, EventType::bars, s.id, 9.0, 0);
    ASSERT_EQ(host->lastScoredApparatus(), EventType::bars);
    ASSERT_EQ(host->sessionPlan().groups(), QList<PersistentGroup>{working});
    host->setCurrentSessionStartTime(760000000.0);
    host->sendMeetMode(true);
    // The meet runs on its session: the hellos held until then are answered
    // first (N1, with no event, is told none and waits for the director).
    host->startMeet();
    ASSERT_TRUE(waitUntil([&] { return !host->judgeSync().judgesPendingFullSync().contains(QStringLiteral("V1")); }));
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().contains(QStringLiteral("N1")));
    ASSERT_TRUE(vaultJudge->roundTrip(*host) && idleJudge->roundTrip(*host));
    vaultJudge->received.clear();
    idleJudge->received.clear();

    host->deleteSession(s.id);

    EXPECT_EQ(host->sessionPlan().sessions().size(), 1);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).id, other.id);
    EXPECT_TRUE(host->roster().athletes().at(0).events.isEmpty());
    EXPECT_TRUE(host->roster().athletes().at(1).events.isEmpty());
    EXPECT_EQ(host->roster().athletes().at(2).events, QSet<EventType>{EventType::floor});
    ASSERT_EQ(host->scoreBook().logs().size(), 1);
    EXPECT_EQ(host->scoreBook().logs().at(0).sessionID, other.id);
    ASSERT_EQ(host->finals().list().size(), 1);
    EXPECT_EQ(host->finals().list().at(0).sessionID, other.id);
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());
    EXPECT_EQ(host->waitingForJudges(), QStringLiteral("Waiting for redeploy"));
    EXPECT_FALSE(host->sessionPlan().activeID().has_value());
    EXPECT_FALSE(host->lastScoredApparatus().has_value());
    EXPECT_FALSE(host->currentSessionStartTime().has_value());
    EXPECT_EQ(host->meet().phase, MeetPhase::setup);
    EXPECT_FALSE(host->currentState().currentEvent.has_value());
    EXPECT_EQ(host->currentState().phase, MeetPhase::setup);
    EXPECT_FALSE(host->broadcastState()->currentEvent.has_value());
    EXPECT_EQ(host->broadcastState()->phase, MeetPhase::setup);
    EXPECT_FALSE(host->judgeSelectionMode());
    EXPECT_TRUE(host->sessionPlan().groups().isEmpty()); // its groups go with it

    // A judge with an event is shown empty lists and a waiting board on its
    // event, then, once the session is gone, the roster again.
    ASSERT_TRUE(vaultJudge->waitFor(MessageType::meetMode));
    ASSERT_TRUE(waitUntil([&] { return vaultJudge->received.size() == 6 && idleJudge->received.size() == 2; }));
    EXPECT_EQ(vaultJudge->kinds(), (QList<MessageType>{MessageType::allAthletesList, MessageType::eventAthletesList,
                                                       MessageType::broadcast, MessageType::meetMode,
                                                       MessageType::broadcast, MessageType::allAthletesList}));
    EXPECT_TRUE(vaultJudge->payloads<m::AllAthletesList>().at(0).athletes.isEmpty());
    EXPECT_EQ(vaultJudge->payloads<m::AllAthletesList>().at(1).athletes.size(), 3);
    EXPECT_EQ(vaultJudge->payloads<m::EventAthletesList>().at(0).event, EventType::vault);
    EXPECT_TRUE(vaultJudge->payloads<m::EventAthletesList>().at(0).athletes.isEmpty());
    EXPECT_EQ(vaultJudge->payloads<m::Broadcast>().at(0).state.currentEvent, EventType::vault);
    EXPECT_EQ(vaultJudge->payloads<m::Broadcast>().at(0).state.phase, MeetPhase::setup);
    EXPECT_FALSE(vaultJudge->payloads<m::Broadcast>().at(1).state.currentEvent.has_value());
    EXPECT_FALSE(vaultJudge->payloads<m::MeetMode>().at(0).mode.judgeSelectsGymnast);
    // A judge without an event gets only the mode and the final board.
    EXPECT_EQ(idleJudge->kinds(), (QList<MessageType>{MessageType::meetMode, MessageType::broadcast}));
}
