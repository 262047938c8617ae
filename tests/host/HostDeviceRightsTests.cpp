// What a judge device may change, over the real loopback link: rights follow
// the director's assignment as it stands. Entries only under the device's
// judge id for the event it is on now, for athletes of the roster, one per
// athlete, event and slot of the device; deductions by the same rule;
// corrections only of its own entries, also after a move; final results and
// finalizes only on the event it is on now, for athletes of the roster on
// it; nothing at all from a removed device. Well-behaved devices keep
// working, scores kept offline under an earlier judge id included.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class DeviceRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
        host->setAthletes({ada, bea, cy});
        for (const QString& code : {u"K1"_s, u"K2"_s, u"U1"_s}) {
            ends.insert(code, new JudgeEnd(code, portOf(*host)));
            ASSERT_TRUE(ends[code]->waitJoined());
        }
        // K1 and K2 judge vault; U1 is paired and greets, but has no event.
        ASSERT_TRUE(assignJudge(*host, *ends[u"K1"_s]));
        ASSERT_TRUE(assignJudge(*host, *ends[u"K2"_s]));
        ends[u"U1"_s]->hello();
        ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"U1"_s) && judgeRecord(*host, u"U1"_s)->isOnline; }));
        ASSERT_TRUE(ends[u"U1"_s]->roundTrip(*host));
        ends[u"U1"_s]->received.clear();
    }
    void TearDown() override
    {
        qDeleteAll(ends);
        host.reset();
        resetHostEnvironment();
    }

    JudgeEnd& end(const QString& code) { return *ends[code]; }
    ScoreLog entry(const QString& code, const Athlete& athlete, double value,
                   ScoreEntryKind kind = ScoreEntryKind::normal) const
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = ends[code]->judgeID;
        s.apparatus = EventType::vault;
        s.value = value;
        s.kind = kind;
        s.submittedAt = 786543210;
        s.deviceID = code;
        return s;
    }
    void send(const QString& code, const ScoreLog& s)
    {
        end(code).manager->send(NetworkMessage{m::Score{host->meet().id, s}});
    }
    bool acked(const QString& code, const QUuid& id) const
    {
        const auto acks = ends[code]->payloads<m::ScoreAck>();
        return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
    }
    bool echoed(const QUuid& id) const
    {
        const auto echoes = ends[u"K2"_s]->payloads<m::Score>();
        return std::any_of(echoes.cbegin(), echoes.cend(), [&](const m::Score& e) { return e.score.id == id; });
    }
    // Sends a well-behaved entry and waits for its acknowledgement.
    bool scored(const QString& code, const ScoreLog& s)
    {
        send(code, s);
        return waitUntil([&] { return acked(code, s.id); });
    }
    int stored(const QUuid& id) const
    {
        return int(std::count_if(host->scoreBook().logs().cbegin(), host->scoreBook().logs().cend(),
                                 [&](const ScoreLog& s) { return s.id == id; }));
    }
    bool settle()
    {
        for (JudgeEnd* judge : std::as_const(ends))
            if (!judge->roundTrip(*host))
                return false;
        return true;
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {EventType::beam});
    std::unique_ptr<HostController> host;
    QHash<QString, JudgeEnd*> ends;
};

} // namespace

// Entries under a judge id the device was not given, for an event it is not
// on, of a kind only the host makes, or naming another device are refused
// with one line each: never stored, echoed or acknowledged.
TEST_F(DeviceRights, EntriesOnlyUnderAJudgeIdTheDeviceWasGiven)
{
    struct Case {
        const char* what;
        QString sender;
        std::function<void(ScoreLog&)> edit;
        QString line;
    };
    const QList<Case> cases{
        {"a made-up judge id", u"K1"_s, [](ScoreLog& s) { s.judgeID = QUuid::createUuid(); },
         u"⛔️ Score refused — judge id not the device's:"_s},
        {"another device's judge id", u"K1"_s, [&](ScoreLog& s) { s.judgeID = end(u"K2"_s).judgeID; },
         u"⛔️ Score refused — judge id not the device's:"_s},
        {"an event the device was never given", u"K1"_s, [](ScoreLog& s) { s.apparatus = EventType::beam; },
         u"⛔️ Score refused — the device is not assigned to the event:"_s},
        {"a device without an event", u"U1"_s,
         [&](ScoreLog& s) { s.judgeID = judgeRecord(*host, u"U1"_s)->id; },
         u"⛔️ Score refused — the device is not assigned to the event:"_s},
        {"a scratch entry", u"K1"_s, [](ScoreLog& s) { s.kind = ScoreEntryKind::scratch; },
         u"⛔️ Score refused — only the director scratches:"_s},
        {"a neutral deduction under a made-up judge id", u"K1"_s,
         [](ScoreLog& s) {
             s.kind = ScoreEntryKind::neutralDeduction;
             s.judgeID = QUuid::createUuid();
         },
         u"⛔️ Score refused — judge id not the device's:"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreLog s = entry(u"K1"_s, ada, 9.0);
        s.deviceID = c.sender;
        c.edit(s);
        LogCapture log;
        send(c.sender, s);
        ASSERT_TRUE(settle());
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_EQ(stored(s.id), 0);
        EXPECT_FALSE(acked(c.sender, s.id));
        EXPECT_FALSE(echoed(s.id));
    }
    EXPECT_TRUE(host->scoreBook().logs().isEmpty());

    // An entry that names no device is its sender's, and is stored as such.
    ScoreLog unnamed = entry(u"K1"_s, ada, 9.1);
    unnamed.deviceID.clear();
    ASSERT_TRUE(scored(u"K1"_s, unnamed));
    ASSERT_EQ(stored(unnamed.id), 1);
    EXPECT_EQ(host->scoreBook().find(unnamed.id)->deviceID, u"K1"_s);
}

// However many entries a device sends, what the host keeps, in memory and on
// disk, is one per athlete, event and judge id the device was given: 600
// entries of every kind and id end as at most one entry per athlete.
TEST_F(DeviceRights, WhatADeviceSendsNeverGrowsTheMeetPastTheRoster)
{
    QList<ScoreLog> flood;
    for (int i = 0; i < 600; ++i) {
        ScoreLog s = entry(u"K1"_s, i % 2 ? ada : bea, 8 + (i % 20) * 0.1);
        if (i % 3 == 1)
            s.judgeID = QUuid::createUuid(); // a new judge id each time
        if (i % 3 == 2)
            s.kind = ScoreEntryKind::neutralDeduction;
        flood.push_back(s);
        send(u"K1"_s, s);
    }
    ASSERT_TRUE(settle());
    // K1's latest score and deduction of each of the two athletes.
    EXPECT_EQ(host->scoreBook().logs().size(), 4);
    EXPECT_EQ(host->scoreBook().processedIDs().size(), 4);
    // The journal's writes are done once the acks are out; the snapshot
    // follows on its debounce.
    ASSERT_TRUE(waitUntil([] { return durableSnapshot().has_value(); }));
    EXPECT_EQ(durableSnapshot()->scoreLogs.size(), 4);

    // A re-score by a well-behaved judge still replaces its earlier one.
    const ScoreLog first = entry(u"K2"_s, ada, 9.0);
    const ScoreLog again = entry(u"K2"_s, ada, 9.4);
    ASSERT_TRUE(scored(u"K2"_s, first));
    ASSERT_TRUE(scored(u"K2"_s, again));
    EXPECT_EQ(stored(first.id), 0);
    EXPECT_EQ(stored(again.id), 1);
}

// The director removes K1 and puts U1 on vault: K1 may change nothing any
// more (scores, deductions, finals, finalizes, corrections of its own
// entries), and the final is K2's and U1's. K2 moved to beam may still
// correct its own vault entry, and do nothing else on vault.
TEST_F(DeviceRights, RightsFollowTheDirectorsCurrentAssignment)
{
    const QUuid meetID = host->meet().id;
    const ScoreLog k1Bea = entry(u"K1"_s, bea, 9.1);
    ASSERT_TRUE(scored(u"K1"_s, k1Bea));
    const ScoreLog k2Bea = entry(u"K2"_s, bea, 8.7);
    ASSERT_TRUE(scored(u"K2"_s, k2Bea));

    host->removeJudge(*judgeRecord(*host, u"K1"_s));
    ASSERT_TRUE(assignJudge(*host, end(u"U1"_s)));
    LogCapture log;
    const ScoreLog removedScore = entry(u"K1"_s, ada, 2.0);
    send(u"K1"_s, removedScore);
    send(u"K1"_s, entry(u"K1"_s, ada, 0.5, ScoreEntryKind::neutralDeduction));
    end(u"K1"_s).manager->send(NetworkMessage{m::UpdateFinalResult{meetID, ada.id, EventType::vault, 3, false}});
    end(u"K1"_s).manager->send(NetworkMessage{m::FinalizeScore{meetID, ada.id, EventType::vault, 2}});
    ScoreLog ownFix = k1Bea;
    ownFix.isCorrected = true;
    ownFix.correctedValue = 1.0;
    end(u"K1"_s).manager->send(NetworkMessage{m::ScoreCorrected{meetID, ownFix}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.count(u"⛔️ Score refused — the director removed the device:"_s), 2);
    EXPECT_EQ(log.count(u"⛔️ updateFinalResult refused — the director removed the device:"_s), 1);
    EXPECT_EQ(log.count(u"⛔️ finalizeScore refused — the director removed the device:"_s), 1);
    EXPECT_EQ(log.count(u"⛔️ scoreCorrected ignored — the entry is not the sender's:"_s), 1);
    EXPECT_EQ(stored(removedScore.id), 0);
    EXPECT_FALSE(acked(u"K1"_s, removedScore.id));
    EXPECT_FALSE(host->scoreBook().find(k1Bea.id)->isCorrected);
    EXPECT_TRUE(host->finals().list().isEmpty());

    ASSERT_TRUE(scored(u"K2"_s, entry(u"K2"_s, ada, 9.0)));
    ScoreLog u1 = entry(u"U1"_s, ada, 9.4);
    ASSERT_TRUE(scored(u"U1"_s, u1));
    end(u"K2"_s).manager->send(NetworkMessage{m::FinalizeScore{meetID, ada.id, EventType::vault, 0}});
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
    EXPECT_DOUBLE_EQ(host->finals().list().at(0).finalScore, 9.2);

    // K2 is moved to beam.
    host->assignJudgeToEvent(*judgeRecord(*host, u"K2"_s), QString(), EventType::beam);
    ASSERT_TRUE(settle());
    log.clear();
    const ScoreLog lateVault = entry(u"K2"_s, bea, 9.9);
    send(u"K2"_s, lateVault);
    end(u"K2"_s).manager->send(NetworkMessage{m::UpdateFinalResult{meetID, ada.id, EventType::vault, 0.2, false}});
    ScoreLog k2Fix = k2Bea;
    k2Fix.isCorrected = true;
    k2Fix.correctedValue = 8.8;
    end(u"K2"_s).manager->send(NetworkMessage{m::ScoreCorrected{meetID, k2Fix}});
    ScoreLog onBeam = entry(u"K2"_s, cy, 9.5);
    onBeam.apparatus = EventType::beam;
    ASSERT_TRUE(scored(u"K2"_s, onBeam));
    EXPECT_EQ(log.count(u"⛔️ Score refused — the device is not assigned to the event:"_s), 1);
    EXPECT_EQ(log.count(u"⛔️ updateFinalResult refused — the device is not assigned to the event:"_s), 1);
    EXPECT_EQ(stored(lateVault.id), 0);
    EXPECT_EQ(host->finals().list().at(0).neutralDeduction, 0);
    EXPECT_EQ(host->scoreBook().find(k2Bea.id)->correctedValue, 8.8);
}

// A device the director removes keeps its link, so that it shows again to be
// assigned, but hears nothing of the meet meanwhile: no echo of another
// judge's score, no board, no meet mode, no banner, no full sync when it
// greets, also over a new connection. Assigned again, it is brought in step
// (its assignment, the lists and the whole state with the scores it missed)
// and hears the meet from then on.
TEST_F(DeviceRights, ARemovedDeviceHearsNothingOfTheMeetUntilAssignedAgain)
{
    host->removeJudge(*judgeRecord(*host, u"K1"_s));
    ASSERT_TRUE(settle());
    // What reached the devices before (K2's lists among them) is not counted.
    for (JudgeEnd* judge : std::as_const(ends))
        judge->received.clear();
    LogCapture log;
    QList<QUuid> missed;
    const auto meetGoesOn = [&](double value, const Athlete& next) {
        const ScoreLog s = entry(u"K2"_s, ada, value);
        ASSERT_TRUE(scored(u"K2"_s, s));
        missed.push_back(s.id);
        host->sendMeetMode(true);
        host->activateAthlete(next, EventType::vault);
        host->sendBroadcastBanner(u"Personal best"_s, AudienceEffect::stars, 3);
    };
    const auto heardNothing = [&] {
        ASSERT_TRUE(settle());
        EXPECT_TRUE(end(u"K1"_s).received.isEmpty()) << end(u"K1"_s).kinds().size() << " message(s)";
        // What it missed went to a device that was never removed.
        for (MessageType kind : {MessageType::score, MessageType::meetMode, MessageType::broadcast,
                                 MessageType::broadcastBanner})
            EXPECT_TRUE(end(u"U1"_s).first(kind).has_value()) << rawValue(kind).toStdString();
        end(u"U1"_s).received.clear();
    };

    meetGoesOn(9.1, bea);
    end(u"K1"_s).hello();
    heardNothing();
    EXPECT_EQ(log.count(u"⏸️ Judge sync withheld — the director removed the device: K1"_s), 1);

    // Over a new connection, greeting again: still nothing. The device shows
    // again among the director's devices, online and on no event.
    delete ends.take(u"K1"_s);
    ends.insert(u"K1"_s, new JudgeEnd(u"K1"_s, portOf(*host)));
    ASSERT_TRUE(end(u"K1"_s).waitJoined());
    end(u"K1"_s).hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"K1"_s) && judgeRecord(*host, u"K1"_s)->isOnline; }));
    meetGoesOn(9.2, ada);
    heardNothing();
    EXPECT_TRUE(judgeRecord(*host, u"K1"_s)->assignedEvents.isEmpty());
    EXPECT_FALSE(host->judgeSync().judgesPendingFullSync().contains(u"K1"_s));

    // Assigned again: the assignment, the lists, then the whole state.
    host->assignJudgeToEvent(*judgeRecord(*host, u"K1"_s), u"Panel 1"_s, EventType::vault);
    ASSERT_TRUE(end(u"K1"_s).roundTrip(*host));
    EXPECT_EQ(end(u"K1"_s).kinds(), (QList<MessageType>{MessageType::judgeAssignment, MessageType::allAthletesList,
                                                        MessageType::eventAthletesList, MessageType::syncState}));
    const auto assignment = end(u"K1"_s).payloads<m::JudgeAssignment>().at(0).assignment;
    EXPECT_EQ(assignment.judgeID, judgeRecord(*host, u"K1"_s)->id);
    EXPECT_EQ(assignment.apparatus, EventType::vault);
    const auto state = end(u"K1"_s).payloads<m::SyncState>().at(0);
    ASSERT_TRUE(state.assignment);
    EXPECT_EQ(state.assignment->judgeID, assignment.judgeID);
    ASSERT_TRUE(state.broadcast);
    EXPECT_EQ(state.broadcast->currentEvent, EventType::vault);
    QList<QUuid> inState;
    for (const ScoreLog& s : state.scores)
        inState.push_back(s.id);
    EXPECT_TRUE(inState.contains(missed.last())) << "K2's latest entry, which K1 missed";

    // From then on it hears the meet and may score again.
    end(u"K1"_s).received.clear();
    end(u"K1"_s).judgeID = assignment.judgeID;
    const ScoreLog k2 = entry(u"K2"_s, bea, 8.9);
    ASSERT_TRUE(scored(u"K2"_s, k2));
    ASSERT_TRUE(settle());
    const auto echoes = end(u"K1"_s).payloads<m::Score>();
    ASSERT_EQ(echoes.size(), 1);
    EXPECT_EQ(echoes.at(0).score.id, k2.id);
    EXPECT_TRUE(scored(u"K1"_s, entry(u"K1"_s, bea, 9.0)));
}

// A device removed while away and put back on its event gets a new judge id;
// a score it kept offline under its earlier one lands as its own now, and its
// new entries replace the ones it made under the earlier id: one entry per
// athlete, event and slot of the device, however many ids it was given.
TEST_F(DeviceRights, ScoresKeptOfflineLandAsNowAndADeviceHoldsOneEntryPerAthlete)
{
    const QUuid earlier = end(u"K1"_s).judgeID;
    const ScoreLog first = entry(u"K1"_s, ada, 9.0);
    ASSERT_TRUE(scored(u"K1"_s, first));

    for (int round = 0; round < 3; ++round) {
        host->removeJudge(*judgeRecord(*host, u"K1"_s));
        ASSERT_TRUE(assignJudge(*host, end(u"K1"_s)));
    }
    const QUuid now = end(u"K1"_s).judgeID;
    ASSERT_NE(now, earlier);
    ScoreLog keptOffline = entry(u"K1"_s, bea, 9.3);
    keptOffline.judgeID = earlier;
    ASSERT_TRUE(scored(u"K1"_s, keptOffline));
    EXPECT_EQ(host->scoreBook().find(keptOffline.id)->judgeID, now);
    const auto echoes = end(u"K2"_s).payloads<m::Score>();
    ASSERT_FALSE(echoes.isEmpty());
    EXPECT_EQ(echoes.last().score.judgeID, now);

    const ScoreLog again = entry(u"K1"_s, ada, 8.6);
    ASSERT_TRUE(scored(u"K1"_s, again));
    EXPECT_EQ(stored(first.id), 0);
    const auto adaEntries = host->scoreBook().entriesOf(ada.id, EventType::vault);
    ASSERT_EQ(adaEntries.size(), 1);
    EXPECT_EQ(adaEntries.at(0)->id, again.id);

    // The earlier id is K1's alone.
    ScoreLog borrowed = entry(u"K2"_s, bea, 1.0);
    borrowed.judgeID = earlier;
    LogCapture log;
    send(u"K2"_s, borrowed);
    ASSERT_TRUE(settle());
    EXPECT_EQ(stored(borrowed.id), 0);
    EXPECT_EQ(log.count(u"⛔️ Score refused — judge id not the device's:"_s), 1);
}

// Neutral deductions get the checks of scores: an id already stored is a
// duplicate, whatever athlete it names; athletes outside the roster and
// devices not given the event are refused; the assigned judge's deduction stays.
TEST_F(DeviceRights, NeutralDeductionsGetTheChecksOfScores)
{
    const ScoreLog score = entry(u"K1"_s, ada, 9.0);
    ASSERT_TRUE(scored(u"K1"_s, score));
    const ScoreLog deduction = entry(u"K1"_s, ada, 0.3, ScoreEntryKind::neutralDeduction);
    ASSERT_TRUE(scored(u"K1"_s, deduction));

    // One reusing the score's id, one id sent for three more athletes.
    ScoreLog reused = entry(u"K1"_s, bea, 0.5, ScoreEntryKind::neutralDeduction);
    reused.id = score.id;
    send(u"K1"_s, reused);
    for (const Athlete& athlete : {ada, bea, cy}) {
        ScoreLog again = entry(u"K1"_s, athlete, 0.7, ScoreEntryKind::neutralDeduction);
        again.id = deduction.id;
        send(u"K1"_s, again);
    }
    // An athlete not in the roster; a device without the event.
    LogCapture log;
    const ScoreLog stranger = entry(u"K1"_s, testAthlete(u"No"_s, u"Body"_s), 0.2, ScoreEntryKind::neutralDeduction);
    send(u"K1"_s, stranger);
    ScoreLog unassigned = entry(u"U1"_s, ada, 5.0, ScoreEntryKind::neutralDeduction);
    unassigned.judgeID = judgeRecord(*host, u"U1"_s)->id;
    send(u"U1"_s, unassigned);
    ASSERT_TRUE(settle());

    EXPECT_EQ(stored(score.id), 1);
    EXPECT_EQ(stored(deduction.id), 1);
    EXPECT_EQ(host->scoreBook().logs().size(), 2);
    EXPECT_EQ(host->scoreBook().find(score.id)->kind, ScoreEntryKind::normal);
    EXPECT_EQ(host->scoreBook().find(deduction.id)->value, 0.3);
    EXPECT_EQ(host->scoreBook().find(deduction.id)->athleteID, ada.id);
    EXPECT_EQ(log.count(u"⛔️ Deduction ignored — athlete not in the roster:"_s), 1);
    EXPECT_EQ(log.count(u"⛔️ Score refused — the device is not assigned to the event:"_s), 1);
    EXPECT_FALSE(acked(u"K1"_s, stranger.id));
    EXPECT_FALSE(acked(u"U1"_s, unassigned.id));

    // Nothing doubled reaches the disk either.
    ASSERT_NE(host->autosave(u"test"_s), HostController::SnapshotWrite::failed);
    const std::optional<MeetSnapshot> disk = durableSnapshot();
    ASSERT_TRUE(disk);
    ASSERT_EQ(disk->scoreLogs.size(), 2);
    EXPECT_NE(disk->scoreLogs.at(0).id, disk->scoreLogs.at(1).id);
}

// Only the device that made an entry corrects it, by "scoreCorrected" as by a
// score report, whatever device id the correction itself carries (another's
// is refused as a score in its name is: a lasting notice naming both codes,
// the sender's assignment in answer); the owner's correction is taken, within
// the bounds of the entry's kind.
TEST_F(DeviceRights, OnlyTheDeviceThatMadeAnEntryCorrectsIt)
{
    const ScoreLog own = entry(u"K1"_s, ada, 9.0);
    ASSERT_TRUE(scored(u"K1"_s, own));

    ScoreLog forged = own; // K2 learnt the entry from its echo
    forged.deviceID = u"K2"_s;
    forged.isCorrected = true;
    forged.correctedValue = 23.7;
    LogCapture log;
    end(u"K2"_s).manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, forged}});
    ScoreIssue issue;
    issue.id = QUuid::createUuid();
    issue.judgeID = end(u"K2"_s).judgeID;
    issue.reason = IssueReason::scoreEditRequest;
    issue.originalScoreID = own.id;
    issue.correctedValue = 1.0;
    end(u"K2"_s).manager->send(NetworkMessage{m::ScoreIssue{host->meet().id, issue}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.count(u"⛔️ scoreCorrected ignored — device id is not the sender's: K1"_s), 1);
    EXPECT_EQ(log.count(u"⛔️ scoreIssue ignored — device id is not the sender's: K1"_s), 1);
    EXPECT_FALSE(host->scoreBook().find(own.id)->isCorrected);
    EXPECT_FALSE(end(u"K1"_s).first(MessageType::scoreCorrected));
    EXPECT_EQ(end(u"K2"_s).payloads<m::JudgeAssignment>().size(), 2);
    const QList<LastingNotice> notices = host->lastingNoticesNow();
    EXPECT_TRUE(std::any_of(notices.cbegin(), notices.cend(), [](const LastingNotice& n) {
        return n.message.contains(u"K2"_s) && n.message.contains(u"K1"_s);
    }));

    // Past the bounds of a score: refused; within them: taken.
    ScoreLog tooHigh = own;
    tooHigh.isCorrected = true;
    tooHigh.kind = ScoreEntryKind::neutralDeduction; // its own kind does not widen the bounds
    tooHigh.correctedValue = 80;
    end(u"K1"_s).manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, tooHigh}});
    ScoreLog fix = own;
    fix.isCorrected = true;
    fix.correctedValue = 8.5;
    end(u"K1"_s).manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, fix}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.count(u"⛔️ scoreCorrected ignored — correctedValue 80 is outside 0 to 30"_s), 1);
    EXPECT_EQ(host->scoreBook().find(own.id)->correctedValue, 8.5);
}

// Final results and finalizes come only from a device assigned to the event,
// for athletes of the roster on it; the finalize's own figure, which the host
// never reads, refuses nothing. A flood of them for made-up athletes keeps
// nothing.
TEST_F(DeviceRights, FinalsOnlyFromADeviceAssignedToTheEventForItsAthletes)
{
    const QUuid meetID = host->meet().id;
    LogCapture log;
    const auto update = [&](const QString& code, const QUuid& athlete, EventType event, double deduction) {
        end(code).manager->send(NetworkMessage{m::UpdateFinalResult{meetID, athlete, event, deduction, false}});
    };
    update(u"U1"_s, ada.id, EventType::vault, 99);
    update(u"K1"_s, ada.id, EventType::beam, 1);
    update(u"K1"_s, cy.id, EventType::vault, 1);
    for (int i = 0; i < 2000; ++i)
        update(u"K1"_s, QUuid::createUuid(), EventType::vault, 0.1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(host->finals().list().isEmpty());
    EXPECT_EQ(log.count(u"⛔️ updateFinalResult refused — the device is not assigned to the event:"_s), 2);
    EXPECT_EQ(log.count(u"⛔️ updateFinalResult refused — athlete not on the event:"_s), 1);
    EXPECT_EQ(log.count(u"⛔️ updateFinalResult refused — athlete not in the roster:"_s), 2000);

    // The assigned judges: two scores, a finalize carrying a figure of its own
    // outside any score's range, and a deduction on the final.
    ASSERT_TRUE(scored(u"K1"_s, entry(u"K1"_s, ada, 9.0)));
    ASSERT_TRUE(scored(u"K2"_s, entry(u"K2"_s, ada, 9.4)));
    end(u"U1"_s).manager->send(NetworkMessage{m::FinalizeScore{meetID, ada.id, EventType::vault, 9.2}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.count(u"⛔️ finalizeScore refused — the device is not assigned to the event:"_s), 1);
    EXPECT_FALSE(host->finals().hasFinal(ada.id, EventType::vault));
    end(u"K1"_s).manager->send(NetworkMessage{m::FinalizeScore{meetID, ada.id, EventType::vault, -0.25}});
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
    EXPECT_DOUBLE_EQ(host->finals().list().at(0).finalScore, 9.2);
    update(u"K2"_s, ada.id, EventType::vault, 0.1);
    ASSERT_TRUE(waitUntil([&] { return host->finals().list().at(0).neutralDeduction == 0.1; }));
    EXPECT_EQ(host->finals().list().size(), 1);
}

// A storm of corrections shares the scores' group commit: a correction is not
// journaled on its own as it arrives, but with what arrives with it, and is
// in the journal once the turn of the event loop is over.
TEST_F(DeviceRights, CorrectionsShareTheScoresGroupCommit)
{
    // No debounced snapshot empties the journal meanwhile.
    HostDurations durations = host->durations();
    durations.autosaveDebounceMs = 600000;
    durations.journalCeilingMs = 600000;
    host->setDurations(durations);
    const ScoreLog own = entry(u"K1"_s, ada, 9.0);
    ASSERT_TRUE(scored(u"K1"_s, own)); // the snapshot now exists: later changes go to the journal
    const ScoreLog second = entry(u"K1"_s, bea, 9.1);
    ASSERT_TRUE(scored(u"K1"_s, second));
    ASSERT_TRUE(MeetJournal().read().records.size() >= 1);
    const qsizetype before = MeetJournal().read().records.size();

    // At the instant the host has handled each correction, the journal does not hold it yet.
    int handled = 0;
    int journaledOnArrival = 0;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        const auto r = n.object.value<ReceivedNetworkMessage>();
        if (r.message.type() != MessageType::scoreCorrected || !host->mcManager().connectedPeers().contains(r.peer))
            return;
        ++handled;
        if (MeetJournal().read().records.size() > before + (handled - 1))
            ++journaledOnArrival;
    });
    constexpr int kCorrections = 50;
    for (int i = 0; i < kCorrections; ++i) {
        ScoreLog fix = i % 2 ? own : second;
        fix.isCorrected = true;
        fix.correctedValue = 8 + i * 0.01;
        end(u"K1"_s).manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, fix}});
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(handled, kCorrections);
    EXPECT_EQ(journaledOnArrival, 0);
    ASSERT_TRUE(waitUntil([&] { return MeetJournal().read().records.size() == before + kCorrections; }));
    // The last correction of each entry is what a restore finds.
    const std::optional<MeetSnapshot> disk = durableSnapshot();
    ASSERT_TRUE(disk);
    for (const ScoreLog& s : disk->scoreLogs)
        EXPECT_EQ(s.correctedValue, host->scoreBook().find(s.id)->correctedValue);
}
