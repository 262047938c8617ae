// How the host knows a judge device, over the real loopback link: its code
// is bound to the key the host gave it at its first pairing. Another device
// that uses the code is refused, and the real one keeps its link, its rights
// and its entries; the binding outlives a restart of the host and a Resume;
// Remove Judge frees the code for a replaced tablet.

#include <gtest/gtest.h>

#include <algorithm>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// A judge end that plays another device with the code: it holds no key, or
// the keys of its own keyring.
std::unique_ptr<JudgeEnd> otherDevice(const HostController& host, const QString& code,
                                      std::shared_ptr<DeviceKeyring> keyring = std::make_shared<MemoryDeviceKeyring>())
{
    JudgeLinkOptions o = loopbackJudgeOptions(code);
    o.displayName = u"JUDGE-"_s + code + u"-x"_s;
    o.keyring = std::move(keyring);
    return std::make_unique<JudgeEnd>(o, portOf(host));
}

bool refused(const JudgeEnd& judge)
{
    return waitUntil([&] { return !judge.manager->refusal().isEmpty(); });
}

ScoreLog scoreOf(const JudgeEnd& judge, const Athlete& athlete, double value)
{
    ScoreLog s;
    s.id = QUuid::createUuid();
    s.athleteID = athlete.id;
    s.judgeID = judge.judgeID;
    s.apparatus = EventType::vault;
    s.value = value;
    s.submittedAt = 786543210;
    s.deviceID = judge.manager->deviceID();
    return s;
}

bool acked(const JudgeEnd& judge, const QUuid& id)
{
    return waitUntil([&] {
        const auto acks = judge.payloads<m::ScoreAck>();
        return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
    });
}

class DeviceIdentity : public ::testing::Test {
protected:
    void SetUp() override { resetHostEnvironment(); }
    void TearDown() override { resetHostEnvironment(); }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
};

} // namespace

// A paired device learns the real device's code from an echo and pairs
// again under it: refused with the reason, while the real device stays
// paired, keeps scoring, and its entry is what it sent. The director sees
// on the device's card that another device tried its code.
TEST_F(DeviceIdentity, AnotherDeviceCannotTakeADevicesCode)
{
    auto host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
    host->setAthletes({ada, bea});
    JudgeEnd real(u"7F3A"_s, portOf(*host));
    ASSERT_TRUE(real.waitJoined());
    ASSERT_TRUE(assignJudge(*host, real));
    JudgeEnd eavesdropper(u"EEEE"_s, portOf(*host));
    ASSERT_TRUE(eavesdropper.waitJoined());
    eavesdropper.hello();
    const ScoreLog nine = scoreOf(real, ada, 9.0);
    real.manager->send(NetworkMessage{m::Score{host->meet().id, nine}});
    ASSERT_TRUE(acked(real, nine.id));
    const Peer realPeer = *judgeRecord(*host, u"7F3A"_s)->peerID;

    LogCapture log;
    const auto impostor = otherDevice(*host, u"7F3A"_s);
    ASSERT_TRUE(refused(*impostor));
    EXPECT_TRUE(impostor->manager->refusal().contains(u"paired with another device"_s));
    EXPECT_TRUE(impostor->received.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return host->deviceCodeClaims().contains(u"7F3A"_s); }));
    EXPECT_EQ(host->deviceCodeClaims().value(u"7F3A"_s).attempts, 1);
    EXPECT_EQ(host->deviceCodeClaims().value(u"7F3A"_s).address, u"127.0.0.1"_s);
    EXPECT_EQ(log.count(u"⛔️ Judge link refused JUDGE-7F3A-x at 127.0.0.1"_s), 1);
    EXPECT_FALSE(log.contains(u"connected again"_s));

    // The real device: the same link, its rights, its entry as sent.
    ASSERT_TRUE(real.roundTrip(*host));
    const ConnectedJudge* record = judgeRecord(*host, u"7F3A"_s);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isOnline);
    EXPECT_EQ(record->peerID, realPeer);
    EXPECT_EQ(record->id, real.judgeID);
    EXPECT_EQ(host->scoreBook().find(nine.id)->value, 9.0);
    EXPECT_FALSE(host->scoreBook().find(nine.id)->isCorrected);
    const ScoreLog next = scoreOf(real, bea, 9.3);
    real.manager->send(NetworkMessage{m::Score{host->meet().id, next}});
    EXPECT_TRUE(acked(real, next.id));
    EXPECT_EQ(host->scoreLogs().size(), 2);
}

// The binding lives on disk: after a restart of the host, and after the
// director resumes the meet, another device is still refused the code and
// the real device pairs with its key and scores under its judge id.
TEST_F(DeviceIdentity, ABoundCodesKeySurvivesARestartAndAResume)
{
    QUuid judgeID;
    QUuid meetID;
    {
        auto host = makeHost(testMeet(), EventType::vault, shortDurations());
        meetID = host->meet().id;
        host->setAthletes({ada, bea});
        host->createSession(u"Morning"_s, std::nullopt);
        host->activateSession(host->sessions().at(0).id);
        host->startMeet();
        ASSERT_EQ(host->meet().phase, MeetPhase::live);
        JudgeEnd real(u"K1"_s, portOf(*host));
        ASSERT_TRUE(real.waitJoined());
        ASSERT_TRUE(assignJudge(*host, real));
        judgeID = real.judgeID;
        const ScoreLog first = scoreOf(real, ada, 9.1);
        real.manager->send(NetworkMessage{m::Score{meetID, first}});
        ASSERT_TRUE(acked(real, first.id));
        // The device's record, with its id and its event, is in the snapshot
        // on disk (a snapshot written before the assignment holds the id alone).
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<MeetSnapshot> onDisk = durableSnapshot();
            return onDisk && std::any_of(onDisk->judges.cbegin(), onDisk->judges.cend(), [&](const ConnectedJudgeSnapshot& j) {
                       return j.id == judgeID && j.assignedEvents.contains(EventType::vault);
                   });
        }));
    }

    Meet fresh;
    fresh.id = QUuid::createUuid();
    fresh.name = u"New Meet"_s;
    auto host = makeHost(fresh, EventType::beam, shortDurations());
    ASSERT_TRUE(host->isRestorePending());
    EXPECT_TRUE(host->isBoundJudgeDevice(u"K1"_s));
    ASSERT_TRUE(refused(*otherDevice(*host, u"K1"_s)));

    host->resumeFromSnapshot();
    ASSERT_EQ(host->meet().id, meetID);
    ASSERT_TRUE(refused(*otherDevice(*host, u"K1"_s)));
    EXPECT_EQ(host->deviceCodeClaims().value(u"K1"_s).attempts, 2);

    JudgeEnd real(u"K1"_s, portOf(*host));
    ASSERT_TRUE(real.waitJoined());
    real.hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"K1"_s) && judgeRecord(*host, u"K1"_s)->isOnline; }));
    ASSERT_EQ(judgeRecord(*host, u"K1"_s)->id, judgeID);
    real.judgeID = judgeID;
    const ScoreLog second = scoreOf(real, bea, 9.4);
    real.manager->send(NetworkMessage{m::Score{meetID, second}});
    EXPECT_TRUE(acked(real, second.id));
}

// Remove Judge forgets the binding: a replacement tablet pairs with the code
// and gets a key of its own, and may change nothing until the director
// assigns it; the old tablet's key no longer pairs.
TEST_F(DeviceIdentity, RemoveJudgeFreesTheCodeForAReplacedTablet)
{
    auto host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
    host->setAthletes({ada, bea});
    auto old = std::make_unique<JudgeEnd>(u"K1"_s, portOf(*host));
    ASSERT_TRUE(old->waitJoined());
    ASSERT_TRUE(assignJudge(*host, *old));
    old.reset();
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(*host, u"K1"_s)->isOnline; }));
    ASSERT_TRUE(host->isBoundJudgeDevice(u"K1"_s));

    host->removeJudge(*judgeRecord(*host, u"K1"_s));
    EXPECT_FALSE(host->isBoundJudgeDevice(u"K1"_s));
    const auto tabletKeys = std::make_shared<MemoryDeviceKeyring>();
    const auto tablet = otherDevice(*host, u"K1"_s, tabletKeys);
    ASSERT_TRUE(tablet->waitJoined());
    EXPECT_FALSE(tabletKeys->keyFor(host->mcManager().certificateFingerprint()).isEmpty());
    tablet->hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"K1"_s) && judgeRecord(*host, u"K1"_s)->isOnline; }));
    tablet->judgeID = judgeRecord(*host, u"K1"_s)->id;
    EXPECT_TRUE(judgeRecord(*host, u"K1"_s)->assignedEvents.isEmpty());

    LogCapture log;
    const ScoreLog early = scoreOf(*tablet, ada, 9.0);
    tablet->manager->send(NetworkMessage{m::Score{host->meet().id, early}});
    ASSERT_TRUE(tablet->roundTrip(*host));
    EXPECT_EQ(log.count(u"⛔️ Score refused — the director removed the device:"_s), 1);
    ASSERT_TRUE(assignJudge(*host, *tablet));
    const ScoreLog assigned = scoreOf(*tablet, ada, 9.2);
    tablet->manager->send(NetworkMessage{m::Score{host->meet().id, assigned}});
    EXPECT_TRUE(acked(*tablet, assigned.id));

    // The old tablet comes back with the key it was given before.
    JudgeEnd back(u"K1"_s, portOf(*host));
    EXPECT_TRUE(refused(back));
    EXPECT_TRUE(tablet->manager->connectedPeers().size() == 1);
}
