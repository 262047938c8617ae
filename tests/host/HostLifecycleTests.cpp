// The meet's lifecycle over the real loopback link: the start with its
// federation check and released groups, the end with judges sent to the
// lobby and recovery state cleared, the reset for a new meet, and the
// program switch.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

PersistentGroup group(const QList<QUuid>& members, EventType event)
{
    PersistentGroup g;
    g.id = QUuid::createUuid();
    g.name = QStringLiteral("Group");
    g.athleteIDs = members;
    g.currentEvent = event;
    return g;
}

class HostLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        cy.isScratched = true;
        host = makeHost();
    }
    void TearDown() override { resetHostEnvironment(); }

    void setPhase(MeetPhase phase)
    {
        Meet meet = host->meet();
        meet.phase = phase;
        host->setMeet(meet);
    }
    static bool snapshotExists() { return QFile::exists(MeetSnapshotManager().snapshotURL()); }
    // One judge's 9.1 for the athlete on vault.
    static ScoreLog vaultScore(const Athlete& athlete)
    {
        ScoreLog score;
        score.id = QUuid::createUuid();
        score.athleteID = athlete.id;
        score.judgeID = QUuid::createUuid();
        score.apparatus = EventType::vault;
        score.value = 9.1;
        return score;
    }
    // The host's position and the board on the same athlete, event, timer and phase, as a resumed meet has them.
    static void putPosition(MeetSnapshot& snapshot, const CurrentState& position)
    {
        snapshot.currentState = position;
        snapshot.broadcastState->currentAthleteID = position.currentAthleteID;
        snapshot.broadcastState->currentEvent = position.currentEvent;
        snapshot.broadcastState->timerRemaining = position.timerRemaining;
        snapshot.broadcastState->phase = position.phase;
    }

    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"), {});
    Athlete bea = testAthlete(QStringLiteral("Bea"), QStringLiteral("Moss"), {});
    Athlete cy = testAthlete(QStringLiteral("Cy"), QStringLiteral("Nord"), {});
    Athlete dan = testAthlete(QStringLiteral("Dan"), QStringLiteral("Olm"), {});
    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostLifecycle, StartIsRefusedWhileAnAthleteLacksTheFederationsID)
{
    struct Case {
        const char* what;
        std::optional<FederationType> federation;
        std::optional<QString> adaID;
        bool scratchAda;
        const char* notice; // none: the meet starts
    } cases[] = {
        {"no federation: no check", std::nullopt, std::nullopt, false, nullptr},
        {"empty id", FederationType::fig, QString(), false, "Some athletes are missing FIG ID."},
        {"blank id", FederationType::nga, QStringLiteral("   "), false, "Some athletes are missing NGA ID."},
        {"scratched athlete without id", FederationType::usag, std::nullopt, true, "Some athletes are missing USAG ID."},
        {"every athlete has one", FederationType::aau, QStringLiteral("A-1"), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHostEnvironment();
        host = makeHost();
        Meet meet = host->meet();
        meet.federation = c.federation;
        host->setMeet(meet);
        Athlete a = ada;
        a.federationID = c.adaID;
        a.isScratched = c.scratchAda;
        Athlete b = bea;
        b.federationID = QStringLiteral("B-2");
        host->setAthletes({a, b});
        host->setRestoreBlockedForThisLaunch(true);

        host->startMeet();
        EXPECT_TRUE(host->isReadyToSync());
        if (c.notice) {
            ASSERT_TRUE(host->systemNotice().has_value());
            EXPECT_EQ(host->systemNotice()->message, QString::fromUtf8(c.notice));
            EXPECT_EQ(host->meet().phase, MeetPhase::setup);
            EXPECT_TRUE(host->restoreBlockedForThisLaunch());
            EXPECT_FALSE(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), false));
        } else {
            EXPECT_FALSE(host->systemNotice().has_value());
            EXPECT_EQ(host->meet().phase, MeetPhase::live);
            EXPECT_FALSE(host->restoreBlockedForThisLaunch());
            EXPECT_TRUE(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), false));
        }
    }
}

TEST_F(HostLifecycle, StartGoesLiveAndReleasesTheWorkingGroups)
{
    // The board of a resumed meet, still in setup, stands on Ada's floor routine.
    BroadcastState board;
    board.meetName = QStringLiteral("Old name");
    board.currentAthleteID = ada.id;
    board.currentAthleteName = QStringLiteral("Ada Lind");
    board.currentEvent = EventType::floor;
    board.timerRemaining = 30;
    restoreWith(*host, [&](MeetSnapshot& s) { s.broadcastState = board; });
    ASSERT_EQ(host->meet().phase, MeetPhase::setup);
    ASSERT_FALSE(host->currentState().currentEvent.has_value());

    RememberedAssignments::write({{QStringLiteral("V1"), EventType::vault}});
    auto judge = joinIdleJudge(*host, QStringLiteral("V1"));
    ASSERT_TRUE(judge);

    host->setAthletes({ada, bea, cy, dan});
    // No current event: the group without an event goes to the first scoring event.
    const PersistentGroup onFloor = group({ada.id, cy.id}, EventType::floor);
    const PersistentGroup waiting = group({bea.id}, EventType::unassigned);
    const PersistentGroup allAround = group({dan.id}, EventType::allAround);
    host->setPersistentGroups({onFloor, waiting, allAround});
    const QPointer<const QTimer> heartbeatBefore = host->heartbeatTimer();
    ASSERT_FALSE(heartbeatBefore.isNull());
    host->setRestoreBlockedForThisLaunch(true);
    judge->received.clear();

    LogCapture log;
    host->startMeet();

    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->sessionPlan().groups().at(1).currentEvent, EventType::vault);
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent(),
              (QHash<EventType, QSet<QUuid>>{{EventType::floor, {ada.id}}, {EventType::vault, {bea.id}}}));
    EXPECT_TRUE(host->roster().athletes().at(0).events.contains(EventType::floor));
    EXPECT_TRUE(host->roster().athletes().at(1).events.contains(EventType::vault));
    EXPECT_TRUE(host->roster().athletes().at(3).events.isEmpty()); // allAround applies nothing
    // The board goes live where it stood; the host's own position is not touched.
    EXPECT_EQ(host->broadcastState()->meetName, host->meet().name);
    EXPECT_EQ(host->broadcastState()->currentAthleteID, ada.id);
    EXPECT_EQ(host->broadcastState()->currentEvent, EventType::floor);
    EXPECT_EQ(host->broadcastState()->timerRemaining, 30);
    EXPECT_EQ(host->broadcastState()->phase, MeetPhase::live);
    EXPECT_EQ(host->currentState().phase, MeetPhase::setup);
    EXPECT_FALSE(host->restoreBlockedForThisLaunch());
    EXPECT_NE(host->heartbeatTimer(), nullptr);
    EXPECT_TRUE(heartbeatBefore.isNull()); // replaced by a new one
    EXPECT_TRUE(host->hasPendingAutosave());
    EXPECT_TRUE(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), false));
    EXPECT_TRUE(log.contains(QStringLiteral("🟢 MEET STARTED — groups activated")));

    ASSERT_TRUE(waitUntil([&] {
        const auto boards = judge->payloads<m::Broadcast>();
        return !boards.isEmpty() && boards.last().state.phase == MeetPhase::live;
    }));
    const auto lists = judge->payloads<m::EventAthletesList>();
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_EQ(lists.last().event, EventType::vault);
    EXPECT_EQ(lists.last().athletes.size(), 1);

    // A second start finds the meet live and stops before the groups.
    host->setPersistentGroups({group({dan.id}, EventType::beam)});
    host->startMeet();
    EXPECT_FALSE(host->releasedQueues().releasedAthleteIDsByEvent().contains(EventType::beam));
}

TEST_F(HostLifecycle, EndingAMeetThatIsNotLiveDoesNothing)
{
    host->setAthletes({ada});
    ASSERT_EQ(host->autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), true);
    for (MeetPhase phase : {MeetPhase::setup, MeetPhase::completed}) {
        setPhase(phase);
        host->endMeet();
        EXPECT_EQ(host->meet().phase, phase);
        EXPECT_TRUE(snapshotExists());
        EXPECT_TRUE(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), false));
    }
}

TEST_F(HostLifecycle, ResettingDropsASavePendingFromTheLastScore)
{
    // A score stored just before the reset schedules a save; written later,
    // it would bring back the snapshot the new meet removed (the next start
    // would then take the old meet for a recoverable one).
    host->setAthletes({ada});
    ASSERT_EQ(host->autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    setPhase(MeetPhase::live);
    ASSERT_EQ(host->storeScore(vaultScore(ada)), ScoreOutcome::stored);
    ASSERT_TRUE(host->hasPendingAutosave());
    host->resetForNewMeet(QStringLiteral("Next"), GymnasticsProgram::wag);
    EXPECT_FALSE(host->hasPendingAutosave());
    EXPECT_FALSE(snapshotExists());
}

// An ended meet is never only in memory: until it is saved as a project its
// snapshot (written in its ended state, with the last score) stays, follows
// its changes and is offered at the next start; saved, or let go unsaved,
// its files go and nothing is offered.
TEST_F(HostLifecycle, AnEndedMeetKeepsItsRestoreFilesUntilItIsSaved)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "let go unsaved");
        resetHostEnvironment();
        host = makeHost();
        host->setAthletes({ada, bea});
        ASSERT_EQ(host->autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
        setPhase(MeetPhase::live);
        const ScoreLog last = vaultScore(ada);
        ASSERT_EQ(host->storeScore(last), ScoreOutcome::stored);
        host->endMeet();
        ASSERT_TRUE(host->finishSnapshotWrites());
        ASSERT_TRUE(host->savedProject().endedMeetIsUnsaved());
        std::optional<MeetSnapshot> kept = durableSnapshot();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->meet.phase, MeetPhase::completed);
        EXPECT_EQ(kept->currentState.phase, MeetPhase::completed);
        ASSERT_EQ(kept->scoreLogs.size(), 1);
        EXPECT_EQ(kept->scoreLogs.first().id, last.id);
        // A change during the awards reaches it too.
        Athlete late = bea;
        late.club = QStringLiteral("Eastside");
        ASSERT_FALSE(host->saveAthlete(late).has_value());
        ASSERT_TRUE(waitUntil([&] { return !host->hasPendingAutosave(); }));
        kept = durableSnapshot();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->athletes.at(1).club, QStringLiteral("Eastside"));

        // A new host over the same folders (starting, as the application
        // does, with a new meet) would offer it.
        Meet fresh;
        fresh.id = QUuid::createUuid();
        fresh.name = QStringLiteral("New Meet");
        {
            auto next = makeHost(fresh, EventType::vault);
            EXPECT_EQ(next->recoverableMeetPhase(), MeetPhase::completed);
        }

        if (saved) {
            host->savedProject().markSaved(host->makeMeetDocument());
        } else {
            host->savedProject().letUnsavedMeetGo();
        }
        EXPECT_FALSE(snapshotExists());
        EXPECT_FALSE(QFile::exists(MeetJournal::journalURL()));
        auto next = makeHost(fresh, EventType::vault);
        EXPECT_EQ(next->recoverableMeetPhase(), std::nullopt);
        if (saved) {
            // Saved as it stands: its changes need no snapshot any more.
            EXPECT_FALSE(host->savedProject().endedMeetIsUnsaved());
            EXPECT_EQ(host->autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::skipped);
            EXPECT_FALSE(snapshotExists());
        }
    }
}

TEST_F(HostLifecycle, EndingALiveMeetSendsJudgesToTheLobbyAndClearsRecovery)
{
    // The host waits for judges: an earlier active session was deleted.
    const MeetSession gone = MeetSession::fromWorkingGroups(QStringLiteral("Gone"), std::nullopt, std::nullopt, {});
    host->setSessions({gone});
    host->activateSession(gone.id);
    host->deleteSession(gone.id);
    ASSERT_TRUE(host->waitingForJudges().has_value());
    // A live position with a running timer, on the board as well.
    CurrentState position;
    position.currentAthleteID = ada.id;
    position.currentEvent = EventType::vault;
    position.phase = MeetPhase::live;
    position.timerRemaining = 12;
    // The meet was on session S when it was saved.
    const PersistentGroup working = group({ada.id}, EventType::vault);
    MeetSession s = MeetSession::fromWorkingGroups(QStringLiteral("S"), std::nullopt, std::nullopt, {working});
    s.status = SessionStatus::active;
    restoreWith(*host, [&](MeetSnapshot& snapshot) {
        snapshot.sessions = {s};
        snapshot.activeSessionID = s.id;
        putPosition(snapshot, position);
    });
    ASSERT_EQ(host->currentState().timerRemaining, 12);
    ASSERT_EQ(host->sessionPlan().activeID(), s.id);
    // The meet goes live below, after the judge has joined without a sync.
    setPhase(MeetPhase::setup);

    RememberedAssignments::write({{QStringLiteral("V1"), EventType::vault}});
    auto judge = joinIdleJudge(*host, QStringLiteral("V1"));
    ASSERT_TRUE(judge);
    host->setAthletes({ada, bea});
    // Ada's vault score: vault is the last scored apparatus.
    ASSERT_EQ(host->storeScore(vaultScore(ada)), ScoreOutcome::stored);
    ASSERT_EQ(host->lastScoredApparatus(), EventType::vault);
    ASSERT_TRUE(waitUntil([&] { return !host->hasPendingAutosave(); })); // the score's own autosave
    host->setPersistentGroups({working});
    setPhase(MeetPhase::live);
    host->appendReleasedQueue(working.id, EventType::vault);
    ASSERT_EQ(host->currentState().currentAthleteID, ada.id);
    ASSERT_EQ(host->currentState().timerRemaining, 12);
    ASSERT_TRUE(host->waitingForJudges().has_value());
    ASSERT_TRUE(judge->waitFor(MessageType::eventAthletesList));
    ASSERT_TRUE(judge->roundTrip(*host));
    // The released group put Ada on vault: a roster change of a live meet, saved on its debounce.
    ASSERT_TRUE(waitUntil([&] { return !host->hasPendingAutosave(); }));
    ASSERT_EQ(host->autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    ASSERT_FALSE(host->hasPendingAutosave());
    Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), true);
    judge->received.clear();

    LogCapture log;
    host->endMeet();

    EXPECT_EQ(host->meet().phase, MeetPhase::completed);
    // The judge's link is open: its card goes on showing it online.
    const ConnectedJudge* record = judgeRecord(*host, QStringLiteral("V1"));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isOnline);
    EXPECT_EQ(record->peerID, host->mcManager().peerForJudgeDevice(QStringLiteral("V1")));
    // No saved project holds the ended meet: its snapshot is written in its
    // ended state and stays.
    ASSERT_TRUE(host->finishSnapshotWrites());
    ASSERT_TRUE(snapshotExists());
    EXPECT_EQ(MeetSnapshotManager().load()->meet.phase, MeetPhase::completed);
    EXPECT_FALSE(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), true));
    EXPECT_EQ(host->currentState().currentEvent, EventType::vault);
    EXPECT_FALSE(host->currentState().currentAthleteID.has_value());
    EXPECT_FALSE(host->currentState().timerRemaining.has_value());
    EXPECT_EQ(host->currentState().phase, MeetPhase::completed);
    EXPECT_EQ(host->broadcastState()->currentEvent, EventType::vault);
    EXPECT_EQ(host->broadcastState()->phase, MeetPhase::completed);
    EXPECT_FALSE(host->broadcastState()->currentAthleteID.has_value());
    EXPECT_FALSE(host->sessionPlan().activeID().has_value());
    EXPECT_FALSE(host->activeMeetID().has_value());
    EXPECT_FALSE(host->waitingForJudges().has_value());
    EXPECT_FALSE(host->lastScoredApparatus().has_value());
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().isEmpty());
    EXPECT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::active); // statuses stay
    EXPECT_EQ(host->roster().athletes().size(), 2);
    EXPECT_FALSE(host->hasPendingAutosave());
    EXPECT_TRUE(log.contains(QStringLiteral("✅ MEET ENDED — restore pipeline preserved")));

    ASSERT_TRUE(waitUntil([&] { return judge->received.size() == 2; }));
    EXPECT_EQ(judge->kinds(), (QList<MessageType>{MessageType::judgeResetToLobby, MessageType::broadcast}));
    EXPECT_EQ(judge->payloads<m::JudgeResetToLobby>().at(0).meetID, host->meet().id);
    EXPECT_EQ(judge->payloads<m::Broadcast>().at(0).state.phase, MeetPhase::completed);

    // A completed meet is not ended again.
    host->endMeet();
    EXPECT_EQ(host->meet().phase, MeetPhase::completed);

    // The cards follow the link, not the meet: a heartbeat keeps the judge
    // online, and its link dropping takes it offline.
    host->heartbeat();
    ASSERT_TRUE(judgeRecord(*host, QStringLiteral("V1")));
    EXPECT_TRUE(judgeRecord(*host, QStringLiteral("V1"))->isOnline);
    judge->manager.reset();
    EXPECT_TRUE(waitUntil([&] { return !judgeRecord(*host, QStringLiteral("V1"))->isOnline; }));

    // START MEET takes up S, which END MEET stopped while its athletes had
    // not competed.
    host->startMeet();
    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->sessionPlan().activeID(), s.id);
}

TEST_F(HostLifecycle, ResetReplacesTheMeetAndTellsTheJudges)
{
    restoreWith(*host, [](MeetSnapshot& s) { s.currentEventIndex = 3; });
    auto judge = joinIdleJudge(*host, QStringLiteral("V1"));
    ASSERT_TRUE(judge);
    const QUuid oldID = host->meet().id;
    // A demo meet with its sessions, groups and score logs, whose roster the director then replaced.
    host->startDemoMode();
    ASSERT_TRUE(host->isDemoMode());
    ASSERT_FALSE(host->scoreBook().logs().isEmpty());
    ada.events = {EventType::vault};
    host->setAthletes({ada, bea});
    host->makeAutoDivisions();
    host->demo().cachedResults(EventType::vault);
    ASSERT_FALSE(host->demo().cachedByEvent().isEmpty());
    host->setPersistentGroups({group({ada.id}, EventType::vault)});
    host->createSession(QStringLiteral("S"), std::nullopt);
    PaymentRecord payment;
    payment.id = QUuid::createUuid();
    payment.athleteID = ada.id;
    host->setPayments({payment});
    host->setActiveDocumentID(QUuid::createUuid());
    ASSERT_EQ(host->currentEventIndex(), 3);
    ASSERT_EQ(host->autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), true);
    const QList<AgeDivision> divisions = host->ageDivisions();
    ASSERT_TRUE(judge->roundTrip(*host));
    judge->received.clear();

    host->resetForNewMeet(QStringLiteral("New Meet"), GymnasticsProgram::mag);

    const Meet& meet = host->meet();
    EXPECT_NE(meet.id, oldID);
    EXPECT_EQ(meet.name, QStringLiteral("New Meet"));
    EXPECT_EQ(meet.phase, MeetPhase::setup);
    EXPECT_EQ(meet.program, GymnasticsProgram::mag);
    EXPECT_EQ(meet.events, (QList<EventType>{EventType::floor, EventType::pommelHorse, EventType::rings,
                                             EventType::vault, EventType::parallelBars, EventType::highBar}));
    EXPECT_FALSE(meet.federation.has_value());
    EXPECT_EQ(host->activeMeetID(), meet.id);
    EXPECT_EQ(host->currentState().currentEvent, EventType::floor);
    EXPECT_EQ(host->broadcastState()->meetName, QStringLiteral("New Meet"));
    EXPECT_EQ(host->broadcastState()->currentEvent, EventType::floor);
    EXPECT_EQ(host->currentEventIndex(), 0);
    EXPECT_FALSE(host->isDemoMode());
    EXPECT_FALSE(host->activeDocumentID().has_value());
    EXPECT_TRUE(host->roster().athletes().isEmpty());
    EXPECT_TRUE(host->sessionPlan().sessions().isEmpty());
    EXPECT_TRUE(host->sessionPlan().groups().isEmpty());
    EXPECT_TRUE(host->scoreBook().logs().isEmpty());
    EXPECT_TRUE(host->payments().isEmpty());
    EXPECT_TRUE(host->demo().cachedByEvent().isEmpty());
    EXPECT_FALSE(snapshotExists());
    // Kept: the divisions, the judge devices and the live-meet flag.
    EXPECT_EQ(host->ageDivisions(), divisions);
    EXPECT_NE(judgeRecord(*host, QStringLiteral("V1")), nullptr);
    EXPECT_TRUE(Settings::boolValue(QStringLiteral("meetWasLiveOnLastLaunch"), false));

    ASSERT_TRUE(waitUntil([&] { return judge->received.size() == 2; }));
    EXPECT_EQ(judge->kinds(), (QList<MessageType>{MessageType::broadcast, MessageType::newMeetStarted}));
    EXPECT_EQ(judge->payloads<m::Broadcast>().at(0).meetID, meet.id);
    EXPECT_EQ(judge->payloads<m::NewMeetStarted>().at(0).meetID, meet.id);
}

TEST_F(HostLifecycle, ResetIsRefusedWhileARestoreIsApplied)
{
    MeetSnapshot snapshot;
    snapshot.meet = testMeet(MeetPhase::live);
    snapshot.athletes = {ada, bea};
    ASSERT_TRUE(MeetSnapshotManager().save(snapshot));
    auto restoring = makeHost();
    // A view that reacts to the restored roster by asking for a new meet.
    QObject::connect(restoring.get(), &HostController::athletesChanged, restoring.get(), [&] {
        if (restoring->isRestoringMeet())
            restoring->resetForNewMeet(QStringLiteral("New Meet"), GymnasticsProgram::wag);
    });
    LogCapture log;
    restoring->resumeFromSnapshot();
    EXPECT_TRUE(log.contains(QStringLiteral("🛡️ Blocked resetForNewMeet during restore")));
    EXPECT_EQ(restoring->meet().id, snapshot.meet.id);
    EXPECT_EQ(restoring->roster().athletes().size(), 2);
}

TEST_F(HostLifecycle, ProgramSwitchTrimsEventsAndRestatesThePosition)
{
    ada.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    CurrentState position;
    position.currentAthleteID = ada.id;
    position.currentEvent = EventType::beam;
    position.phase = MeetPhase::live;
    position.timerRemaining = 40;
    restoreWith(*host, [&](MeetSnapshot& s) {
        putPosition(s, position);
        s.currentEventIndex = 3;
    });
    host->setAthletes({ada});

    host->changeProgram(GymnasticsProgram::mag);
    EXPECT_EQ(host->roster().athletes().at(0).events, (QSet<EventType>{EventType::vault, EventType::floor}));
    EXPECT_EQ(host->currentEventIndex(), 3);
    EXPECT_EQ(host->currentState().currentEvent, EventType::floor);
    EXPECT_FALSE(host->currentState().currentAthleteID.has_value());
    EXPECT_FALSE(host->currentState().timerRemaining.has_value());
    EXPECT_EQ(host->currentState().phase, MeetPhase::live);
    EXPECT_EQ(host->broadcastState()->currentEvent, EventType::floor);
    EXPECT_EQ(host->broadcastState()->phase, MeetPhase::live);
    EXPECT_FALSE(host->broadcastState()->timerRemaining.has_value());
    EXPECT_TRUE(host->hasPendingAutosave());

    restoreWith(*host, [](MeetSnapshot& s) { s.currentEventIndex = 5; });
    ASSERT_EQ(host->currentEventIndex(), 5);
    host->changeProgram(GymnasticsProgram::wag);
    EXPECT_EQ(host->currentEventIndex(), 3);
    EXPECT_EQ(host->currentState().currentEvent, EventType::vault);
}
