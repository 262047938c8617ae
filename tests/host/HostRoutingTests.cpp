// Restore routing, the snapshot build, the event a reconnecting judge scores,
// and the readiness gate of the sync state.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "../support/PublishingTestSupport.h"
#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// Checks how the host works out its live routing from saved state: the events athletes hold, who
// is released where and which event a judge is told to score. A test puts groups, sessions, queues
// and the board in place, runs a stabilization and compares events and queues with what the groups
// call for. An active session narrows this to its own athletes. Order matters in the setup,
// because a helper that resumes a snapshot already stabilizes once: queues that are to be seen
// changing have to be put in after it.
class HostRouting : public FourAthleteHost {
protected:
    // Ada starts on floor and the others on nothing. Her floor shows whether an event already held
    // is kept or lost.
    HostRouting()
        : FourAthleteHost({EventType::floor}, {}, {}, {})
    {
    }

    // Each call makes a new id, so a test that compares groups later has to keep the object it
    // got. Calling again with the same arguments gives a different group.
    PersistentGroup group(EventType event, const QList<QUuid>& athleteIDs)
    {
        PersistentGroup g;
        g.id = QUuid::createUuid();
        g.name = QStringLiteral("Group");
        g.athleteIDs = athleteIDs;
        g.currentEvent = event;
        return g;
    }

    // The active session as a resume brings it back (the resume stabilizes
    // the routing around it once).
    QUuid activeSession(const QList<QUuid>& athleteIDs, const QList<PersistentGroup>& groups = {})
    {
        MeetSession s;
        s.id = QUuid::createUuid();
        s.name = QStringLiteral("Morning");
        s.athleteIDs = athleteIDs;
        s.groups = groups;
        s.status = SessionStatus::active;
        // The session and the active id go in together, so that the id names a session in the same
        // snapshot.
        restoreWith(*host, [&](MeetSnapshot& snapshot) {
            snapshot.sessions = {s};
            snapshot.activeSessionID = s.id;
        });
        return s.id;
    }

    // The live board on this event, as a resume brings it back.
    void boardOn(EventType event)
    {
        restoreWith(*host, [&](MeetSnapshot& snapshot) {
            BroadcastState board;
            board.meetName = QStringLiteral("Spring Open");
            board.currentEvent = event;
            snapshot.broadcastState = board;
        });
    }

    // An unknown id gives the empty set, just like an athlete without events, so callers pass ids
    // that are on the roster.
    QSet<EventType> eventsOf(const QUuid& id) const
    {
        for (const Athlete& a : host->roster().athletes())
            if (a.id == id)
                return a.events;
        return {};
    }

    // The events are set on the returned record, which the tests then hand over as an argument.
    // The empty map means that nothing is remembered for the device.
    ConnectedJudge judgeWith(QSet<EventType> events, const QString& code = QStringLiteral("J1"))
    {
        ConnectedJudge j = host->makeRememberedJudge(code, {});
        j.assignedEvents = events;
        return j;
    }
};

} // namespace

TEST_F(HostRouting, WithoutSessionEventsAndQueuesFollowEveryGroup)
{
    host->setPersistentGroups({group(EventType::vault, {ada.id, scratched.id}), group(EventType::beam, {bea.id}),
                               group(EventType::allAround, {cy.id})});
    // The queue names Cy although the group on beam holds Bea, so that a queue that was kept can
    // be told from one that was seeded.
    host->restoreReleasedQueues({{QStringLiteral("beam"), {cy.id}}});
    LogCapture log;
    host->stabilizeLiveRouting();
    // A restore adds the groups' events to those the athletes stood on.
    EXPECT_EQ(eventsOf(ada.id), (QSet<EventType>{EventType::floor, EventType::vault}));
    EXPECT_EQ(eventsOf(bea.id), QSet<EventType>{EventType::beam});
    // All-around is no single apparatus: it gives Cy no event, and no queue is made for it.
    EXPECT_TRUE(eventsOf(cy.id).isEmpty());
    // vault is seeded without the scratched athlete; the non-empty beam queue is kept as it was.
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::vault), QSet<QUuid>{ada.id});
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::beam), QSet<QUuid>{cy.id});
    EXPECT_FALSE(host->releasedQueues().releasedAthleteIDsByEvent().contains(EventType::allAround));
    EXPECT_TRUE(log.contains(u"✅ Live routing state stabilized after restore"_s));
}

TEST_F(HostRouting, SessionWithoutAthletesClearsQueuesAndSeedsNothing)
{
    host->setPersistentGroups({group(EventType::vault, {ada.id})});
    activeSession({});
    // Put in after the resume, whose own stabilization is over by then, so that the next one has
    // something to clear.
    host->restoreReleasedQueues({{QStringLiteral("vault"), {ada.id}}, {QStringLiteral("floor"), {}}});
    host->stabilizeLiveRouting();
    // The working group stands on vault, but the session has no athletes. Ada is out of scope and
    // keeps what she had.
    EXPECT_EQ(eventsOf(ada.id), QSet<EventType>{EventType::floor});
    // The whole map is empty: the floor queue, which held nobody, is gone as well and not kept as
    // an empty entry.
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());
    EXPECT_TRUE(host->sessionPlan().activeSessionGroups().isEmpty());
    EXPECT_TRUE(host->sessionPlan().sessions().at(0).groups.isEmpty()); // the session as it was saved
}

TEST_F(HostRouting, SessionGroupsBecomeTheWorkingGroupsAndScopeTheQueues)
{
    const PersistentGroup inSession = group(EventType::bars, {bea.id, cy.id});
    activeSession({bea.id, cy.id}, {inSession});
    // Bars is left out and vault holds one athlete from outside the session, so the call below has
    // to seed the one and trim the other.
    host->restoreReleasedQueues({{QStringLiteral("vault"), {ada.id, bea.id}}});
    host->stabilizeLiveRouting();
    EXPECT_EQ(host->sessionPlan().groups(), QList<PersistentGroup>{inSession});
    EXPECT_EQ(eventsOf(bea.id), QSet<EventType>{EventType::bars});
    EXPECT_EQ(eventsOf(ada.id), QSet<EventType>{EventType::floor}); // out of scope, untouched
    // Ada is not in the session and drops out. Bea stays on vault although her group is on bars: a
    // queue is cut down to the session's athletes, not to the group's event.
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::vault), QSet<QUuid>{bea.id});
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::bars), (QSet<QUuid>{bea.id, cy.id}));
    EXPECT_EQ(host->sessionPlan().activeSessionGroups(), QList<PersistentGroup>{inSession});
}

TEST_F(HostRouting, ARestoreKeepsEverySessionAsItWasSaved)
{
    // The morning session started on vault; its group has rotated to bars
    // since. The evening session is planned on beam.
    PersistentGroup started = group(EventType::vault, {ada.id, bea.id});
    // A copy keeps the id, so this is the same group at a later point and not a second one.
    PersistentGroup rotated = started;
    rotated.currentEvent = EventType::bars;
    MeetSession morning;
    morning.id = QUuid::createUuid();
    morning.name = u"Morning"_s;
    morning.athleteIDs = {ada.id, bea.id};
    morning.groups = {started};
    morning.status = SessionStatus::active;
    MeetSession evening;
    evening.id = QUuid::createUuid();
    evening.name = u"Evening"_s;
    evening.athleteIDs = {cy.id};
    evening.groups = {group(EventType::beam, {cy.id})};
    restoreWith(*host, [&](MeetSnapshot& snapshot) {
        snapshot.sessions = {morning, evening};
        snapshot.activeSessionID = morning.id;
        // Unlike in the test before, the snapshot brings working groups of its own. They differ
        // from the session's in the event alone, and they are the ones that count for the live
        // state.
        snapshot.persistentGroups = {rotated};
    });
    ASSERT_EQ(host->sessionPlan().sessions().size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const MeetSession& saved = i == 0 ? morning : evening;
        SCOPED_TRACE(saved.name.toStdString());
        EXPECT_EQ(host->sessionPlan().sessions().at(i).id, saved.id);
        EXPECT_EQ(host->sessionPlan().sessions().at(i).groups, saved.groups);
        EXPECT_EQ(host->sessionPlan().sessions().at(i).athleteIDs, saved.athleteIDs);
        EXPECT_EQ(host->sessionPlan().sessions().at(i).status, saved.status);
    }
    // The meet goes on where the groups stand.
    EXPECT_EQ(host->sessionPlan().groups(), QList<PersistentGroup>{rotated});
    // Asks for bars among her events and not for bars alone, since a restore also keeps the floor
    // she stood on.
    EXPECT_TRUE(eventsOf(ada.id).contains(EventType::bars));
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::bars), (QSet<QUuid>{ada.id, bea.id}));
    // A second stabilization, as after a later restore, changes no session either.
    host->stabilizeLiveRouting();
    EXPECT_EQ(host->sessionPlan().sessions().at(0).groups, morning.groups);
    // The document made from the host must carry the session as saved too, not the rotated group.
    EXPECT_EQ(host->makeMeetDocument().sessions.at(0).groups, morning.groups);
}

// Each case restores Ada on floor with another set of entries and finals for vault. Vault comes
// back when at least two judges' scores of her own are there; a deduction, a single entry, a
// scratch marker or a bare final is not enough.
TEST_F(HostRouting, ARestoreGivesBackOnlyEventsWithTheAthletesOwnScoredResult)
{
    // Ada stood on floor alone when the snapshot was written; whatever the
    // log says of her on vault decides whether vault comes back.
    const auto entry = [&](ScoreEntryKind kind, double value) {
        // Each entry gets a judge id of its own, so no two of them count as the same judge.
        ScoreLog log;
        log.id = QUuid::createUuid();
        log.athleteID = ada.id;
        log.judgeID = QUuid::createUuid();
        log.apparatus = EventType::vault;
        log.value = value;
        log.kind = kind;
        return log;
    };
    FinalResult deductionZero; // what a deduction alone makes of the pair
    deductionZero.id = QUuid::createUuid();
    deductionZero.athleteID = ada.id;
    deductionZero.apparatus = EventType::vault;
    deductionZero.finalScore = 0;
    deductionZero.neutralDeduction = 0.3;
    // Starts as a copy and so keeps the deduction of 0.3; just the score and the finalized mark
    // change.
    FinalResult scored = deductionZero;
    scored.finalScore = 9.2;
    scored.isFinalized = true;
    // The entries are on vault but belong to Bea. Paired with Ada's final they show that another
    // athlete's scores do not hold it up.
    QList<ScoreLog> forBea = twoJudges(bea.id, EventType::vault, 9.4);

    struct Case {
        const char* name;
        QList<ScoreLog> logs;
        QList<FinalResult> finals;
        bool vaultComesBack;
    };
    const QList<Case> cases{
        {"a neutral deduction", {entry(ScoreEntryKind::neutralDeduction, 0.3)}, {}, false},
        {"the zero result of a deduction", {entry(ScoreEntryKind::neutralDeduction, 0.3)}, {deductionZero}, false},
        {"one judge's entry, as sent for the wrong athlete", {entry(ScoreEntryKind::normal, 9.0)}, {}, false},
        {"a scratch marker on the event", {entry(ScoreEntryKind::scratch, 0)}, {}, false},
        {"a final that no entries of hers hold up", forBea, {scored}, false},
        {"two judges' scores", twoJudges(ada.id, EventType::vault, 9.2), {}, true},
        {"two judges' scores with a final and a deduction",
         twoJudges(ada.id, EventType::vault, 9.5) << entry(ScoreEntryKind::neutralDeduction, 0.3), {scored}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each round, so that a vault given back in one case is not carried into the
        // next.
        Athlete onFloor = ada;
        onFloor.events = {EventType::floor};
        restoreWith(*host, [&](MeetSnapshot& snapshot) {
            snapshot.athletes = {onFloor, bea, cy, scratched};
            snapshot.scoreLogs = c.logs;
            snapshot.finalResults = c.finals;
        });
        const QSet<EventType> expected = c.vaultComesBack ? QSet<EventType>{EventType::floor, EventType::vault}
                                                          : QSet<EventType>{EventType::floor};
        EXPECT_EQ(eventsOf(ada.id), expected);
        // The results must agree with the events: Ada is ranked on vault exactly in the cases
        // where vault comes back.
        const QList<RankedAthlete> onVault = host->results().athleteEventScores(EventType::vault);
        EXPECT_EQ(std::any_of(onVault.cbegin(), onVault.cend(), [&](const RankedAthlete& r) { return r.athlete().id == ada.id; }),
                  c.vaultComesBack);
    }
}

TEST_F(HostRouting, SnapshotBuildAndRestoredJudges)
{
    // A device with code, label and event, and one without any (as restored devices).
    restoreJudgeDevices(*host, {savedJudgeDevice(QStringLiteral("J1"), {EventType::beam}, QStringLiteral("Panel")),
                                savedJudgeDevice(QString())});
    ASSERT_EQ(host->connectedJudges().size(), 2);
    // Copied as the starting point for the live record further down, which has to keep the same
    // id.
    const ConnectedJudge named = host->connectedJudges().at(0);
    host->restoreReleasedQueues({{QStringLiteral("vault"), {}}, {QStringLiteral("beam"), {cy.id}}});
    const MeetSnapshot s = host->makeSnapshot();
    ASSERT_EQ(s.judges.size(), 2);
    EXPECT_EQ(s.judges.at(0).deviceCode, u"J1"_s);
    EXPECT_EQ(s.judges.at(0).judgeLabel, u"Panel"_s);
    EXPECT_TRUE(s.judges.at(0).isAssigned);
    // A device without code or label is written with empty strings, and without an event it does
    // not count as assigned.
    EXPECT_EQ(s.judges.at(1).deviceCode, u""_s);
    EXPECT_EQ(s.judges.at(1).judgeLabel, u""_s);
    EXPECT_FALSE(s.judges.at(1).isAssigned);
    EXPECT_EQ(s.releasedAthleteQueues.value(u"vault"_s), QList<QUuid>{});
    // The line before would pass without the key as well, since value() returns an empty list for
    // a missing one. This one shows that the empty queue itself was saved.
    EXPECT_TRUE(s.releasedAthleteQueues.contains(u"vault"_s));
    EXPECT_EQ(s.athletes.size(), 4);
    // One time is used for the whole snapshot: the judge's last-seen time equals the time of
    // saving.
    EXPECT_EQ(s.savedAt, s.judges.at(0).lastSeenAt);

    // Restored: events from the snapshot, else remembered; live data when the device is connected.
    ConnectedJudgeSnapshot noEvents = s.judges.at(0);
    noEvents.assignedEvents.clear();
    const QHash<QString, QList<EventType>> remembered{{u"J1"_s, {EventType::floor}}};
    // The second argument holds the connected devices by code, the third the remembered events by
    // code. With no connected device the record comes back offline and is named after its code.
    const ConnectedJudge fromRemembered = host->restoredConnectedJudge(noEvents, {}, remembered);
    EXPECT_EQ(fromRemembered.assignedEvents, QSet<EventType>{EventType::floor});
    EXPECT_EQ(fromRemembered.deviceName, u"J1"_s);
    EXPECT_FALSE(fromRemembered.isOnline);
    EXPECT_EQ(fromRemembered.judgeLabel, u"Panel"_s);
    // A copy of the known record with a connection added, so the id can be followed through the
    // restore.
    ConnectedJudge live = named;
    live.peerID = Peer::make(QStringLiteral("JUDGE-J1-tablet"));
    live.deviceName = QStringLiteral("JUDGE-J1-tablet");
    live.isOnline = true;
    const ConnectedJudge fromLive = host->restoredConnectedJudge(s.judges.at(0), {{u"J1"_s, live}}, {});
    EXPECT_EQ(fromLive.id, named.id);
    EXPECT_EQ(fromLive.peerID, live.peerID);
    EXPECT_TRUE(fromLive.isOnline);
    // The connection comes from the live record, while beam comes from the snapshot; nothing is
    // remembered here that could supply it.
    EXPECT_EQ(fromLive.assignedEvents, QSet<EventType>{EventType::beam});
    const ConnectedJudge fromBare = host->restoredConnectedJudge(s.judges.at(1), {}, {});
    EXPECT_EQ(fromBare.deviceCode, u""_s);
    // An empty label in the snapshot comes back as no label at all, while the empty code stays an
    // empty string.
    EXPECT_FALSE(fromBare.judgeLabel);
}

TEST_F(HostRouting, RotationSnapshotRespectsTheBlock)
{
    LogCapture log;
    // While this is set, the save returns without writing, so the file must still be missing
    // afterwards.
    host->setRestoreBlockedForThisLaunch(true);
    host->saveRotationSnapshot();
    EXPECT_TRUE(log.contains(u"🚫 isolated rotation snapshot skipped (restore blocked)"_s));
    EXPECT_FALSE(QFileInfo::exists(MeetSnapshotManager().snapshotURL()));
    host->setRestoreBlockedForThisLaunch(false);
    host->saveRotationSnapshot();
    // The file is looked for only after the pending writes are finished, because the save call by
    // itself does not promise that it is on disk.
    ASSERT_TRUE(host->finishSnapshotWrites());
    EXPECT_TRUE(log.contains(u"💾 Meet snapshot saved after isolated rotation"_s));
    EXPECT_TRUE(QFileInfo::exists(MeetSnapshotManager().snapshotURL()));
}

TEST_F(HostRouting, EventOfAReconnectingJudge)
{
    // Two groups on beam, one on vault; both released; the live event is floor.
    host->setPersistentGroups({group(EventType::vault, {ada.id}), group(EventType::beam, {bea.id}),
                               group(EventType::beam, {cy.id})});
    host->restoreReleasedQueues({{QStringLiteral("vault"), {ada.id}}, {QStringLiteral("beam"), {bea.id}}});
    boardOn(EventType::floor);
    // Beam leads by two groups to one, while the queues hold one athlete each. Floor, the live
    // event, is not among the device's events and so cannot decide.
    EXPECT_EQ(host->resolveJudgeEvent(u"J1"_s, judgeWith({EventType::vault, EventType::beam})), EventType::beam);
    // Equal counts keep the first candidate.
    host->setPersistentGroups({group(EventType::vault, {ada.id}), group(EventType::beam, {bea.id})});
    // Now it is one group and one released athlete on either side, and vault comes first.
    EXPECT_EQ(host->resolveJudgeEvent(u"J1"_s, judgeWith({EventType::vault, EventType::beam})), EventType::vault);
    // The live event wins when the device may score it and athletes stand on it.
    boardOn(EventType::beam);
    // The groups are still level, so the board alone turns the answer from vault to beam.
    EXPECT_EQ(host->resolveJudgeEvent(u"J1"_s, judgeWith({EventType::vault, EventType::beam})), EventType::beam);
    // Nothing stands anywhere: the device's only event, else the pool by raw text.
    host->setPersistentGroups({});
    // Groups and queues are both emptied, since either would count as athletes standing on an
    // event.
    host->restoreReleasedQueues({});
    EXPECT_EQ(host->resolveJudgeEvent(u"J1"_s, judgeWith({EventType::floor})), EventType::floor);
    // "bars" sorts before "vault", so bars is the answer whatever order the set gives.
    EXPECT_EQ(host->resolveJudgeEvent(u"J1"_s, judgeWith({EventType::vault, EventType::bars})), EventType::bars);
    // Without events of its own a device is told none, whatever stands where
    // (its remembered event is put on its record before, by the full sync):
    // it waits for the director's assignment.
    RememberedAssignments::write({{QStringLiteral("J1"), EventType::vault}});
    host->setPersistentGroups({group(EventType::vault, {ada.id})});
    host->restoreReleasedQueues({{QStringLiteral("vault"), {ada.id}}});
    boardOn(EventType::vault);
    // The remembered event, the group, the queue and the board all point to vault, and the answer
    // is still none.
    EXPECT_EQ(host->resolveJudgeEvent(u"J1"_s, judgeWith({})), std::nullopt);
    // Unassigned is no event to score, so a device holding just that is treated like one with
    // none.
    EXPECT_EQ(host->resolveJudgeEvent(u"J1"_s, judgeWith({EventType::unassigned})), std::nullopt);
}

TEST_F(HostRouting, SyncStateWaitsWhileTheHostIsNotReady)
{
    const QUuid session = activeSession({ada.id});
    EXPECT_FALSE(host->isHostReady());
    // No device is connected under this peer. What is checked is the bookkeeping: the device code
    // is noted as waiting for a full sync.
    host->sendSyncState(Peer::make(QStringLiteral("JUDGE-J7-x")), judgeWith({EventType::vault}, QStringLiteral("J7")),
                        std::nullopt);
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().contains(u"J7"_s));
    // With the session gone the host is ready again, so it was the session that held it back here.
    // An empty roster is a second reason not to be ready.
    host->deleteSession(session);
    EXPECT_TRUE(host->isHostReady());
    host->setAthletes({});
    EXPECT_FALSE(host->isHostReady());
}

TEST_F(HostRouting, AddingTheOnlyAthleteOfTheEventPutsItOnTheBoard)
{
    // Empties the roster so that Eve will be the only athlete on vault.
    host->setAthletes({});
    restoreWith(*host, [](MeetSnapshot& s) {
        // An event is set but no athlete is up, which is the gap the added athlete has to fill.
        s.currentState = CurrentState{};
        s.currentState.currentEvent = EventType::vault;
    });
    const Athlete eve = testAthlete(u"Eve"_s, u"Park"_s, {EventType::vault});
    // One call does it all: it takes the meet to live, makes Eve the current athlete, fills the
    // board with her full name and leaves an autosave pending.
    host->addAthleteAndSync(eve);
    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->currentState().currentAthleteID, eve.id);
    ASSERT_TRUE(host->broadcastState());
    EXPECT_EQ(host->broadcastState()->currentAthleteName, u"Eve Park"_s);
    EXPECT_EQ(host->broadcastState()->phase, MeetPhase::live);
    EXPECT_TRUE(host->hasPendingAutosave());
}
