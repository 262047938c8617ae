// A whole rotation through the real loopback link: judges greet the host and
// are synced, a group is released to vault, two judges score every member,
// finals reach the board, and the finished group rotates to bars, whose
// judge then receives the group.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

TEST(HostRotationEndToEnd, GroupRunsVaultAndMovesToBars)
{
    resetHostEnvironment();
    auto host = makeHost(testMeet(MeetPhase::live), EventType::vault);
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {});
    const Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {});
    host->setAthletes({ada, bea});
    RememberedAssignments::write(
        {{QStringLiteral("V1"), EventType::vault}, {QStringLiteral("V2"), EventType::vault}, {QStringLiteral("B1"), EventType::bars}});

    // Hello and full sync of every judge device.
    std::map<QString, std::unique_ptr<JudgeEnd>> judges;
    for (const QString& code : {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("B1")}) {
        judges[code] = std::make_unique<JudgeEnd>(code, portOf(*host));
        ASSERT_TRUE(judges[code]->waitJoined());
        judges[code]->hello();
        ASSERT_TRUE(judges[code]->waitFor(MessageType::syncState));
        EXPECT_EQ(judges[code]->payloads<m::JudgeAssignment>().at(0).assignment.apparatus,
                  code.startsWith(u'V') ? EventType::vault : EventType::bars);
    }
    JudgeEnd& v1 = *judges[u"V1"_s];
    JudgeEnd& v2 = *judges[u"V2"_s];
    JudgeEnd& b1 = *judges[u"B1"_s];
    EXPECT_TRUE(host->judgeSync().judgesPendingFullSync().isEmpty());

    // The director builds a group and puts it on vault: released to the vault judges.
    host->addGroup();
    const QUuid groupID = host->sessionPlan().groups().at(0).id;
    host->moveAthleteToGroup(ada.id, groupID);
    host->moveAthleteToGroup(bea.id, groupID);
    host->setGroupEvent(groupID, EventType::vault);
    // (The sync gave the vault judges the event's list, empty then.)
    ASSERT_TRUE(waitUntil([&] {
        const auto lists = v1.payloads<m::EventAthletesList>();
        return !lists.isEmpty() && lists.last().athletes.size() == 2;
    }));
    EXPECT_EQ(v1.payloads<m::EventAthletesList>().first().athletes.size(), 0);

    const auto scoreFrom = [&](JudgeEnd& judge, const Athlete& athlete, double value) {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = judge.payloads<m::JudgeAssignment>().at(0).assignment.judgeID; // the id its assignment gave
        s.apparatus = EventType::vault;
        s.value = value;
        s.deviceID = judge.manager->deviceID();
        judge.manager->send(NetworkMessage{m::Score{host->meet().id, s}});
        return s.id;
    };
    const auto acked = [](const JudgeEnd& judge, const QUuid& id) {
        const auto acks = judge.payloads<m::ScoreAck>();
        return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
    };

    // Ada: two judges, then a final whose claimed value is ignored.
    const QUuid a1 = scoreFrom(v1, ada, 9.1);
    const QUuid a2 = scoreFrom(v2, ada, 9.3);
    ASSERT_TRUE(waitUntil([&] { return acked(v1, a1) && acked(v2, a2); }));
    v1.manager->send(NetworkMessage{m::FinalizeScore{host->meet().id, ada.id, EventType::vault, 0}});
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
    EXPECT_DOUBLE_EQ(*host->broadcastState()->liveScore->finalScore, 9.2);
    ASSERT_TRUE(waitUntil([&] {
        const auto boards = b1.payloads<m::Broadcast>();
        return !boards.isEmpty() && boards.last().state.liveScore && boards.last().state.currentAthleteID == ada.id;
    }));
    EXPECT_EQ(host->sessionPlan().groups().at(0).currentEvent, EventType::vault);

    // Bea's second score completes the group: it rotates to bars and is released there.
    LogCapture log;
    const QUuid b1id = scoreFrom(v1, bea, 8.8);
    const QUuid b2id = scoreFrom(v2, bea, 9.0);
    ASSERT_TRUE(waitUntil([&] { return acked(v1, b1id) && acked(v2, b2id); }));
    EXPECT_EQ(host->sessionPlan().groups().at(0).currentEvent, EventType::bars);
    EXPECT_TRUE(log.contains(u"🔄 Group rotated to: bars"_s));
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::bars), (QSet<QUuid>{ada.id, bea.id}));
    ASSERT_TRUE(waitUntil([&] {
        const auto lists = b1.payloads<m::EventAthletesList>();
        return !lists.isEmpty() && lists.last().event == EventType::bars && lists.last().athletes.size() == 2;
    }));
    for (const Athlete& a : host->roster().athletes())
        EXPECT_TRUE(a.events.contains(EventType::bars));

    v2.manager->send(NetworkMessage{m::FinalizeScore{host->meet().id, bea.id, EventType::vault, 0}});
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(bea.id, EventType::vault); }));
    EXPECT_DOUBLE_EQ(*host->broadcastState()->liveScore->finalScore, 8.9);
    // The rotation checks of the final (run with it) find the group on bars and leave it there.
    EXPECT_EQ(host->sessionPlan().groups().at(0).currentEvent, EventType::bars);

    // Everything acknowledged is on disk, and the rotation's snapshot holds the group on bars.
    ASSERT_TRUE(host->finishSnapshotWrites());
    const std::optional<MeetSnapshot> saved = durableSnapshot();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->scoreLogs.size(), 4);
    EXPECT_EQ(saved->persistentGroups.at(0).currentEvent, EventType::bars);
    resetHostEnvironment();
}
