// A live meet through the real loopback link, the host process "crashing"
// (its state thrown away without any shutdown hook), and a new host built
// over the same folders resuming it: every acknowledged score, final, group
// position and released queue comes back, scores held while the restore was
// pending are stored when they belong to the restored meet, and the judges
// get their serialized resync.

#include <gtest/gtest.h>

#include <algorithm>

#include "HostTestSupport.h"
#include "model/ScoreRule.h"

using namespace corvexa;
using namespace corvexa::testing;
namespace m = corvexa::message;
using namespace Qt::StringLiterals;

namespace {

QUuid judgeIDOf(const QString& code)
{
    return QUuid::fromString(code == u"V1"_s ? u"AAAAAAAA-0000-4000-8000-000000000001"_s
                                             : u"AAAAAAAA-0000-4000-8000-000000000002"_s);
}

ScoreLog scoreBy(const QString& code, const Athlete& athlete, EventType event, double value,
                 std::optional<QUuid> judgeID = std::nullopt)
{
    ScoreLog s;
    s.id = QUuid::createUuid();
    s.athleteID = athlete.id;
    s.judgeID = judgeID.value_or(judgeIDOf(code));
    s.apparatus = event;
    s.value = value;
    s.deviceID = code;
    return s;
}

bool acked(const JudgeEnd& judge, const QUuid& id)
{
    const auto acks = judge.payloads<m::ScoreAck>();
    return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
}

QSet<QUuid> idsOf(const QList<ScoreLog>& logs)
{
    QSet<QUuid> ids;
    for (const ScoreLog& log : logs)
        ids.insert(log.id);
    return ids;
}

QHash<QUuid, QSet<EventType>> eventsByAthlete(const QList<Athlete>& athletes)
{
    QHash<QUuid, QSet<EventType>> events;
    for (const Athlete& athlete : athletes)
        events.insert(athlete.id, athlete.events);
    return events;
}

QSet<QUuid> rankedIDs(const QList<RankedAthlete>& ranked)
{
    QSet<QUuid> ids;
    for (const RankedAthlete& pair : ranked)
        ids.insert(pair.athlete().id);
    return ids;
}

const FinalResult* resultOf(const QList<FinalResult>& results, const QUuid& athleteID, EventType event)
{
    for (const FinalResult& r : results)
        if (r.athleteID == athleteID && r.apparatus == event)
            return &r;
    return nullptr;
}

} // namespace

TEST(HostCrashResume, LiveMeetComesBackWholeAfterACrash)
{
    resetHostEnvironment();
    RememberedAssignments::write(
        {{u"V1"_s, EventType::vault}, {u"V2"_s, EventType::vault}, {u"B1"_s, EventType::bars}});
    // The judge id each device was given by the first process.
    QHash<QString, QUuid> judgeIDs;
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {});
    const Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {});
    const Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {});

    // ---- The live meet on the first host process --------------------------
    QUuid meetID;
    QList<ScoreLog> ackedScores;
    QList<FinalResult> finalsBefore;
    QList<PersistentGroup> groupsBefore;
    QList<MeetSession> sessionsBefore;
    QHash<EventType, QSet<QUuid>> releasedBefore;
    QHash<QUuid, QSet<EventType>> eventsBefore;
    {
        auto host = makeHost(testMeet(), EventType::vault);
        meetID = host->meet().id;
        std::map<QString, std::unique_ptr<JudgeEnd>> judges;
        for (const QString& code : {u"V1"_s, u"V2"_s, u"B1"_s}) {
            judges[code] = joinIdleJudge(*host, code);
            ASSERT_TRUE(judges[code]);
            judgeIDs.insert(code, judgeRecord(*host, code)->id);
        }
        host->setAthletes({ada, bea, cy});
        host->addGroup();
        host->addGroup();
        const QUuid g1 = host->sessionPlan().groups().at(0).id;
        const QUuid g2 = host->sessionPlan().groups().at(1).id;
        host->moveAthleteToGroup(ada.id, g1);
        host->moveAthleteToGroup(bea.id, g1);
        host->moveAthleteToGroup(cy.id, g2);
        host->setGroupEvent(g1, EventType::vault);
        host->setGroupEvent(g2, EventType::bars);
        host->createSession(u"Morning"_s, std::nullopt);
        host->activateSession(host->sessionPlan().sessions().at(0).id);
        host->startMeet();
        ASSERT_EQ(host->meet().phase, MeetPhase::live);

        const auto score = [&](const QString& code, const Athlete& athlete, EventType event, double value) {
            const ScoreLog s = scoreBy(code, athlete, event, value, judgeIDs.value(code));
            judges[code]->manager->send(NetworkMessage{m::Score{meetID, s}});
            EXPECT_TRUE(waitUntil([&] { return acked(*judges[code], s.id); })) << value;
            ackedScores.push_back(s);
        };
        // Ada on vault: two judges and a final.
        score(u"V1"_s, ada, EventType::vault, 9.1);
        score(u"V2"_s, ada, EventType::vault, 9.3);
        judges[u"V1"_s]->manager->send(NetworkMessage{m::FinalizeScore{meetID, ada.id, EventType::vault, 0}});
        ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
        // Bea completes the group, which rotates to bars.
        score(u"V1"_s, bea, EventType::vault, 8.8);
        score(u"V2"_s, bea, EventType::vault, 9.0);
        ASSERT_EQ(host->sessionPlan().groups().at(0).currentEvent, EventType::bars);
        // Cy has one score on bars when the host goes down.
        score(u"B1"_s, cy, EventType::bars, 9.5);

        finalsBefore = host->finals().list();
        groupsBefore = host->sessionPlan().groups();
        sessionsBefore = host->sessionPlan().sessions();
        releasedBefore = host->releasedQueues().releasedAthleteIDsByEvent();
        ASSERT_EQ(releasedBefore.value(EventType::bars), (QSet<QUuid>{ada.id, bea.id, cy.id}));
        // The group that rotated stands on both of its events.
        eventsBefore = eventsByAthlete(host->roster().athletes());
        ASSERT_EQ(eventsBefore.value(ada.id), (QSet<EventType>{EventType::vault, EventType::bars}));
        // The crash: no terminate hook, pending saves never run.
    }

    // ---- A new process over the same folders --------------------------------
    LogCapture log;
    Meet fresh;
    fresh.id = QUuid::createUuid();
    fresh.name = u"New Meet"_s;
    auto host = makeHost(fresh, EventType::beam);
    EXPECT_TRUE(log.contains(u"🧠 Host waiting for possible restore"_s));
    EXPECT_TRUE(host->isRestorePending());
    std::map<QString, std::unique_ptr<JudgeEnd>> judges;
    for (const QString& code : {u"V1"_s, u"V2"_s, u"B1"_s}) {
        judges[code] = joinIdleJudge(*host, code);
        ASSERT_TRUE(judges[code]);
    }
    // Judges keep scoring the live meet while the director has not decided
    // yet, under the judge ids the first process gave them: held for the
    // restore. A score of any other meet is refused, and the director told.
    const ScoreLog held = scoreBy(u"B1"_s, ada, EventType::bars, 9.4, judgeIDs.value(u"B1"_s));
    judges[u"B1"_s]->manager->send(NetworkMessage{m::Score{meetID, held}});
    const ScoreLog stray = scoreBy(u"V1"_s, bea, EventType::vault, 7.0, judgeIDs.value(u"V1"_s));
    judges[u"V1"_s]->manager->send(NetworkMessage{m::Score{QUuid::createUuid(), stray}});
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ Score ignored — wrong meet:"_s); }));
    ASSERT_TRUE(judges[u"B1"_s]->roundTrip(*host));
    EXPECT_EQ(host->heldMessages().size(), 1);
    // The refusal is one of the notices that last (worked out on a turn of the event loop).
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(host->lastingNotices().cbegin(), host->lastingNotices().cend(),
                           [](const LastingNotice& n) { return n.message.contains(u"V1"_s); });
    }));

    host->resumeFromSnapshot();

    // The meet, its scores and finals.
    EXPECT_EQ(host->meet().id, meetID);
    EXPECT_EQ(host->meet().phase, MeetPhase::live);
    EXPECT_EQ(host->activeMeetID(), meetID);
    EXPECT_EQ(host->roster().athletes().size(), 3);
    QSet<QUuid> expectedIDs = idsOf(ackedScores);
    expectedIDs.insert(held.id);
    EXPECT_EQ(idsOf(host->scoreBook().logs()), expectedIDs);
    EXPECT_EQ(host->scoreBook().processedIDs(), expectedIDs);
    EXPECT_TRUE(host->scoreBook().scoresQueuedDuringRestore().isEmpty());
    EXPECT_TRUE(host->heldMessages().isEmpty());
    // The other meet's score was refused when it came, not held.
    EXPECT_FALSE(log.contains(u"⛔️ Queued scores of another meet dropped"_s));
    for (const FinalResult& before : finalsBefore) {
        const FinalResult* after = resultOf(host->finals().list(), before.athleteID, before.apparatus);
        ASSERT_NE(after, nullptr);
        EXPECT_DOUBLE_EQ(after->finalScore, before.finalScore);
        EXPECT_EQ(after->isFinalized, before.isFinalized);
    }
    EXPECT_TRUE(host->finals().hasFinal(ada.id, EventType::vault));
    ASSERT_NE(resultOf(host->finals().list(), bea.id, EventType::vault), nullptr);
    EXPECT_DOUBLE_EQ(resultOf(host->finals().list(), bea.id, EventType::vault)->finalScore, 8.9);
    // Groups, session and released queues.
    EXPECT_EQ(host->sessionPlan().groups(), groupsBefore);
    ASSERT_EQ(host->sessionPlan().sessions().size(), 1);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).id, sessionsBefore.at(0).id);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::active);
    EXPECT_EQ(host->sessionPlan().activeID(), sessionsBefore.at(0).id);
    // The session keeps the groups it started with (vault and bars), not where
    // they stand after rotating; the saved project holds them the same.
    ASSERT_EQ(sessionsBefore.at(0).groups.size(), 2);
    EXPECT_EQ(sessionsBefore.at(0).groups.at(0).currentEvent, EventType::vault);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).groups, sessionsBefore.at(0).groups);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).athleteIDs, sessionsBefore.at(0).athleteIDs);
    EXPECT_EQ(host->makeMeetDocument().sessions.at(0).groups, sessionsBefore.at(0).groups);
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent(), releasedBefore);
    // Every athlete stands on the events it stood on before the crash, so the
    // group's first event still has its results.
    EXPECT_EQ(eventsByAthlete(host->roster().athletes()), eventsBefore);
    EXPECT_EQ(rankedIDs(host->results().eventResults(EventType::vault)), (QSet<QUuid>{ada.id, bea.id}));

    // Both judges get the resumed board, then their full sync one after the other.
    for (const QString& code : {u"V1"_s, u"V2"_s}) {
        SCOPED_TRACE(code.toStdString());
        JudgeEnd& judge = *judges[code];
        ASSERT_TRUE(judge.waitFor(MessageType::syncState));
        EXPECT_EQ(judge.kinds(), (QList<MessageType>{MessageType::broadcast, MessageType::judgeAssignment,
                                                     MessageType::allAthletesList, MessageType::eventAthletesList,
                                                     MessageType::syncState}));
        EXPECT_EQ(judge.payloads<m::JudgeAssignment>().at(0).assignment.apparatus, EventType::vault);
        EXPECT_EQ(judge.payloads<m::EventAthletesList>().at(0).athletes.size(), 2);
        const m::SyncState sync = judge.payloads<m::SyncState>().at(0);
        EXPECT_EQ(sync.meetID, meetID);
        EXPECT_EQ(idsOf(sync.scores), expectedIDs);
        // The held score was stored without an echo or an acknowledgement.
        EXPECT_TRUE(judge.payloads<m::Score>().isEmpty());
        EXPECT_TRUE(judge.payloads<m::ScoreAck>().isEmpty());
    }
    // The host syncs them in code order, as its log tells. (When each device
    // reads its sync is no measure of it: two connections, and on a busy
    // machine the second sync can be read first.)
    const QStringList lines = log.lines();
    EXPECT_GE(lines.indexOf(u"🔄 Single restore sync starting: V1"_s), 0);
    EXPECT_LT(lines.indexOf(u"🔄 Single restore sync starting: V1"_s),
              lines.indexOf(u"🔄 Single restore sync starting: V2"_s));
    ASSERT_TRUE(waitUntil([&] { return host->judgeSync().judgesPendingFullSync().isEmpty(); }));

    // A judge that resends what it was told is safe gets only an acknowledgement;
    // the held score, resent, is saved before its acknowledgement.
    const ScoreLog resent = ackedScores.first();
    judges[u"V1"_s]->manager->send(NetworkMessage{m::Score{meetID, resent}});
    judges[u"B1"_s]->manager->send(NetworkMessage{m::Score{meetID, held}});
    ASSERT_TRUE(waitUntil([&] { return acked(*judges[u"V1"_s], resent.id) && acked(*judges[u"B1"_s], held.id); }));
    EXPECT_EQ(idsOf(host->scoreBook().logs()), expectedIDs);
    const std::optional<MeetSnapshot> saved = durableSnapshot();
    ASSERT_TRUE(saved);
    EXPECT_EQ(idsOf(saved->scoreLogs), expectedIDs);
    resetHostEnvironment();
}

TEST(HostCrashResume, ASnapshotThatLostEarlierEventsGetsBackThoseWithScoredResults)
{
    // A snapshot as a resume that dropped the events of rotated groups left
    // it: Ada and Bea were scored by both judges (Ada also finalized) on
    // vault, and their group stands on bars now; Cy, of the same session,
    // has only one vault entry, sent for him by mistake.
    resetHostEnvironment();
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::bars});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::bars});
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {EventType::bars});
    // Outside the session: keeps its events whatever its scores.
    Athlete dee = testAthlete(u"Dee"_s, u"Orr"_s, {EventType::floor});
    MeetSnapshot old;
    old.meet = testMeet(MeetPhase::live);
    old.currentState.phase = MeetPhase::live;
    old.athletes = {ada, bea, cy, dee};
    old.scoreLogs = {scoreBy(u"V1"_s, ada, EventType::vault, 9.1), scoreBy(u"V2"_s, ada, EventType::vault, 9.3),
                     scoreBy(u"V1"_s, bea, EventType::vault, 8.8), scoreBy(u"V2"_s, bea, EventType::vault, 9.0),
                     scoreBy(u"V1"_s, cy, EventType::vault, 8.5), scoreBy(u"V2"_s, dee, EventType::beam, 9.0)};
    FinalResult final;
    final.id = QUuid::createUuid();
    final.athleteID = ada.id;
    final.apparatus = EventType::vault;
    final.finalScore = 9.2;
    final.sessionID = QUuid::createUuid();
    final.isFinalized = true;
    old.finalResults = {final};
    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = u"Group 1"_s;
    group.athleteIDs = {ada.id, bea.id, cy.id};
    group.currentEvent = EventType::bars;
    old.persistentGroups = {group};
    MeetSession session;
    session.id = final.sessionID;
    session.name = u"Morning"_s;
    session.athleteIDs = group.athleteIDs;
    session.groups = {group};
    session.status = SessionStatus::active;
    old.sessions = {session};
    old.activeSessionID = session.id;
    ASSERT_TRUE(MeetSnapshotManager().save(old));

    auto host = makeHost(Meet{}, EventType::beam);
    host->resumeFromSnapshot();
    const QHash<QUuid, QSet<EventType>> events = eventsByAthlete(host->roster().athletes());
    EXPECT_EQ(events.value(ada.id), (QSet<EventType>{EventType::vault, EventType::bars}));
    EXPECT_EQ(events.value(bea.id), (QSet<EventType>{EventType::vault, EventType::bars}));
    EXPECT_EQ(events.value(cy.id), QSet<EventType>{EventType::bars});
    EXPECT_EQ(events.value(dee.id), QSet<EventType>{EventType::floor});
    EXPECT_EQ(rankedIDs(host->results().eventResults(EventType::vault)), (QSet<QUuid>{ada.id, bea.id}));
    // The saved project holds them too.
    EXPECT_EQ(eventsByAthlete(host->makeMeetDocument().athletes), events);
    resetHostEnvironment();
}

TEST(HostCrashResume, ARosterWhoseEventsStandIsTakenAsTheSnapshotHoldsIt)
{
    // Every athlete already stands on the events its group and its scores
    // give it: the restore leaves the snapshot's roster as it is, shared
    // with the snapshot instead of copied; one athlete short of its group's
    // event gets it, and only then is the roster copied.
    resetHostEnvironment();
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault, EventType::bars});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::bars});
    MeetSnapshot snapshot;
    snapshot.meet = testMeet(MeetPhase::live);
    snapshot.currentState.phase = MeetPhase::live;
    snapshot.athletes = {ada, bea};
    snapshot.scoreLogs = {scoreBy(u"V1"_s, ada, EventType::vault, 9.1), scoreBy(u"V2"_s, ada, EventType::vault, 9.3)};
    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = u"Group 1"_s;
    group.athleteIDs = {ada.id, bea.id};
    group.currentEvent = EventType::bars;
    snapshot.persistentGroups = {group};
    snapshot.ageDivisions = QList<AgeDivision>{}; // kept as they were: none

    auto host = makeHost(Meet{}, EventType::beam);
    host->applySnapshot(snapshot, ScoreBook::ofLogs(snapshot.scoreLogs));
    EXPECT_EQ(host->roster().athletes().constData(), snapshot.athletes.constData());
    EXPECT_EQ(host->scoreBook().processedIDs(), idsOf(snapshot.scoreLogs));
    EXPECT_EQ(rankedIDs(host->results().eventResults(EventType::vault)), QSet<QUuid>{ada.id});

    snapshot.athletes[1].events = {};
    host->applySnapshot(snapshot);
    EXPECT_NE(host->roster().athletes().constData(), snapshot.athletes.constData());
    EXPECT_EQ(eventsByAthlete(host->roster().athletes()).value(bea.id), QSet<EventType>{EventType::bars});
    EXPECT_EQ(snapshot.athletes.at(1).events, QSet<EventType>{}); // the snapshot's own roster unchanged
    resetHostEnvironment();
}

// The host is killed with a final made (V1's 9.7 and V2's 9.65: 9.675). A
// new process offers "Resume Last Meet?"; meanwhile the tablets are back:
// V2's judge corrects her acknowledged entry to 9.85, then sends a new entry
// for Bea and corrects that one too, and V1 asks for Bea's final; a tablet of
// another meet sends a correction. Nothing of the meet moves while the offer
// is up; Resume takes them in the order they came: the final is 9.775, told
// as a change, Bea's made from the corrected entry. The other meet's
// correction is refused and the director told naming the device.
TEST(HostCrashResume, WhatTabletsSendWhileTheResumeOfferIsUpIsTakenByResume)
{
    resetHostEnvironment();
    RememberedAssignments::write({{u"V1"_s, EventType::vault}, {u"V2"_s, EventType::vault}});
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    const Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
    QUuid meetID;
    QHash<QString, QUuid> judgeIDs;
    ScoreLog second;
    {
        auto host = makeHost(testMeet(), EventType::vault);
        meetID = host->meet().id;
        host->setAthletes({ada, bea});
        std::map<QString, std::unique_ptr<JudgeEnd>> judges;
        for (const QString& code : {u"V1"_s, u"V2"_s}) {
            judges[code] = std::make_unique<JudgeEnd>(code, portOf(*host));
            ASSERT_TRUE(judges[code]->waitJoined());
            ASSERT_TRUE(assignJudge(*host, *judges[code]));
            judgeIDs.insert(code, judges[code]->judgeID);
        }
        host->startMeet();
        ASSERT_EQ(host->meet().phase, MeetPhase::live);
        const ScoreLog first = scoreBy(u"V1"_s, ada, EventType::vault, 9.7, judgeIDs.value(u"V1"_s));
        second = scoreBy(u"V2"_s, ada, EventType::vault, 9.65, judgeIDs.value(u"V2"_s));
        for (const ScoreLog& s : {first, second}) {
            judges[s.deviceID]->manager->send(NetworkMessage{m::Score{meetID, s}});
            ASSERT_TRUE(waitUntil([&] { return acked(*judges[s.deviceID], s.id); }));
        }
        judges[u"V1"_s]->manager->send(NetworkMessage{m::FinalizeScore{meetID, ada.id, EventType::vault, 0}});
        ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<MeetSnapshot> disk = durableSnapshot();
            return disk && std::any_of(disk->finalResults.cbegin(), disk->finalResults.cend(), [&](const FinalResult& r) {
                       return r.athleteID == ada.id && r.isFinalized && std::abs(r.finalScore - 9.675) < 1e-9;
                   });
        }));
        // kill -9: no shutdown, nothing more written.
    }

    LogCapture log;
    Meet fresh;
    fresh.id = QUuid::createUuid();
    fresh.name = u"New Meet"_s;
    auto host = makeHost(fresh, EventType::beam);
    ASSERT_TRUE(host->isRestorePending());
    std::map<QString, std::unique_ptr<JudgeEnd>> judges;
    for (const QString& code : {u"V1"_s, u"V2"_s}) {
        judges[code] = joinIdleJudge(*host, code);
        ASSERT_TRUE(judges[code]);
    }
    // A tablet still on another meet.
    judges[u"X9"_s] = std::make_unique<JudgeEnd>(u"X9"_s, portOf(*host));
    ASSERT_TRUE(judges[u"X9"_s]->waitJoined());
    judges[u"X9"_s]->hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"X9"_s) && judgeRecord(*host, u"X9"_s)->isOnline; }));
    const auto corrected = [](ScoreLog s, double value) {
        s.isCorrected = true;
        s.correctedValue = value;
        s.correctedAt = s.submittedAt + 2;
        return s;
    };
    const ScoreLog beaV2 = scoreBy(u"V2"_s, bea, EventType::vault, 9.0, judgeIDs.value(u"V2"_s));
    const ScoreLog beaV1 = scoreBy(u"V1"_s, bea, EventType::vault, 9.4, judgeIDs.value(u"V1"_s));
    judges[u"V2"_s]->manager->send(NetworkMessage{m::ScoreCorrected{meetID, corrected(second, 9.85)}});
    judges[u"V2"_s]->manager->send(NetworkMessage{m::Score{meetID, beaV2}});
    judges[u"V2"_s]->manager->send(NetworkMessage{m::ScoreCorrected{meetID, corrected(beaV2, 9.2)}});
    judges[u"V1"_s]->manager->send(NetworkMessage{m::Score{meetID, beaV1}});
    ASSERT_TRUE(judges[u"V1"_s]->roundTrip(*host) && judges[u"V2"_s]->roundTrip(*host));
    judges[u"V1"_s]->manager->send(NetworkMessage{m::FinalizeScore{meetID, bea.id, EventType::vault, 0}});
    ScoreLog stray = scoreBy(u"X9"_s, bea, EventType::vault, 5.0);
    judges[u"X9"_s]->manager->send(NetworkMessage{m::ScoreCorrected{QUuid::createUuid(), corrected(stray, 4.0)}});
    ASSERT_TRUE(judges[u"V1"_s]->roundTrip(*host) && judges[u"X9"_s]->roundTrip(*host));
    EXPECT_EQ(host->heldMessages().size(), 5);
    EXPECT_TRUE(host->scoreBook().logs().isEmpty());
    EXPECT_FALSE(log.contains(u"sin original"_s));
    // The other meet's correction: refused, and the director told naming the device.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(host->lastingNotices().cbegin(), host->lastingNotices().cend(),
                           [](const LastingNotice& n) { return n.message.contains(u"X9"_s); });
    }));

    host->setSystemNotice(std::nullopt);
    host->resumeFromSnapshot();
    EXPECT_EQ(host->meet().id, meetID);
    EXPECT_TRUE(host->heldMessages().isEmpty());
    const auto finalOf = [&](const Athlete& athlete) -> std::optional<double> {
        for (const FinalResult& r : host->finals().list())
            if (r.athleteID == athlete.id && r.apparatus == EventType::vault && r.isFinalized)
                return r.finalScore;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return finalOf(ada) && std::abs(*finalOf(ada) - 9.775) < 1e-9; }))
        << finalOf(ada).value_or(-1);
    ASSERT_TRUE(waitUntil([&] { return finalOf(bea) && std::abs(*finalOf(bea) - 9.3) < 1e-9; }))
        << finalOf(bea).value_or(-1);
    ASSERT_EQ(host->scoreBook().finalChanges().size(), 1);
    EXPECT_NEAR(host->scoreBook().finalChanges().first().from, 9.675, 1e-9);
    EXPECT_NEAR(host->scoreBook().finalChanges().first().to, 9.775, 1e-9);
    EXPECT_TRUE(host->systemNotice() && host->systemNotice()->message.contains(u"9.775"_s));
    EXPECT_FALSE(log.contains(u"sin original"_s));
    // Kept on disk, as any change is.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<MeetSnapshot> disk = durableSnapshot();
        return disk && computeFinalScore(ada.id, EventType::vault, disk->scoreLogs).value_or(-1) > 9.77;
    }));
    resetHostEnvironment();
}

// Discard answers the offer too: what a tablet sent for the unfinished meet
// meanwhile is dropped with it, and the tablet hears of the new meet.
TEST(HostCrashResume, DiscardDropsWhatTabletsSentWhileTheOfferWasUp)
{
    resetHostEnvironment();
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    MeetSnapshot snapshot;
    snapshot.meet = testMeet(MeetPhase::live);
    snapshot.currentState.phase = MeetPhase::live;
    snapshot.athletes = {ada};
    const ScoreLog entry = scoreBy(u"V1"_s, ada, EventType::vault, 9.1);
    snapshot.scoreLogs = {entry};
    ASSERT_TRUE(MeetSnapshotManager().save(snapshot));

    auto host = makeHost(Meet{}, EventType::beam);
    ASSERT_TRUE(host->isRestorePending());
    JudgeEnd judge(u"V1"_s, portOf(*host));
    ASSERT_TRUE(judge.waitJoined());
    judge.hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"V1"_s) && judgeRecord(*host, u"V1"_s)->isOnline; }));
    ScoreLog corrected = entry;
    corrected.isCorrected = true;
    corrected.correctedValue = 8.0;
    corrected.correctedAt = entry.submittedAt + 2;
    judge.manager->send(NetworkMessage{m::ScoreCorrected{snapshot.meet.id, corrected}});
    ASSERT_TRUE(judge.roundTrip(*host));
    ASSERT_EQ(host->heldMessages().size(), 1);

    LogCapture log;
    host->discardRecoverableSnapshot();
    host->setRestoreBlockedForThisLaunch(true);
    host->resetForNewMeet(u"New Meet"_s, GymnasticsProgram::wag);
    EXPECT_TRUE(host->heldMessages().isEmpty());
    EXPECT_TRUE(log.contains(u"⛔️ Messages held for the restore dropped — another meet was loaded: 1"_s));
    EXPECT_TRUE(judge.waitFor(MessageType::newMeetStarted));
    EXPECT_TRUE(host->scoreBook().logs().isEmpty());
    resetHostEnvironment();
}
