// How the host knows a judge device, over the real loopback link: its code
// is bound to the key the host gave it at its first pairing. Another device
// that uses the code is refused, and the real one keeps its link, its rights
// and its entries; the binding outlives a restart of the host and a Resume;
// Remove Judge frees the code for a replaced tablet. An unreadable file of
// pairings is told to the director, and new codes never push out the
// pairings of the meet's devices.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <variant>

#include "../model/MeetTestData.h"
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
    EXPECT_EQ(host->scoreBook().logs().size(), 2);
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
        // A session whose group stands on vault.
        host->addGroup();
        host->moveAthletesToGroup({ada.id, bea.id}, host->sessionPlan().groups().at(0).id);
        host->setGroupEvent(host->sessionPlan().groups().at(0).id, EventType::vault);
        host->createSession(u"Morning"_s, std::nullopt);
        host->activateSession(host->sessionPlan().sessions().at(0).id);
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

// A tablet that scored as BEM2 is paired again under a new code, BEM9, and
// sends what it made offline under its old code. When it pairs with the key
// BEM2 was given (before or after the director removed BEM2), the host knows
// it is the same tablet: the entries are taken as the device's now (and it
// corrects its own earlier entry). A tablet without that key is refused: no
// acknowledgement, a notice that lasts naming both codes, and its assignment
// as BEM9 in answer to every such entry, a correction of its old entry or a
// request that the director edit it too (also when that is all it sends).
TEST_F(DeviceIdentity, ATabletPairedAgainUnderANewCodeSendsWhatItMadeUnderItsOldOne)
{
    struct Case {
        const char* what;
        bool ownKey;
        bool removedFirst;
        bool scoresFirst = true;
        // What it sends about its old entry: a correction, or a request
        // that the director edit it.
        bool editRequest = false;
    };
    for (const Case& c : {Case{"its key, BEM2 removed after", true, false}, Case{"its key, BEM2 removed before", true, true},
                          Case{"its key, an edit request", true, false, true, true}, Case{"no key", false, false},
                          Case{"no key, a correction alone", false, false, false},
                          Case{"no key, an edit request alone", false, false, false, true}}) {
        SCOPED_TRACE(c.what);
        resetHostEnvironment();
        auto host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
        host->setAthletes({ada, bea});
        JudgeEnd partner(u"V2"_s, portOf(*host));
        ASSERT_TRUE(partner.waitJoined());
        ASSERT_TRUE(assignJudge(*host, partner));
        auto old = std::make_unique<JudgeEnd>(u"BEM2"_s, portOf(*host));
        ASSERT_TRUE(old->waitJoined());
        ASSERT_TRUE(assignJudge(*host, *old));
        const ScoreLog live = scoreOf(*old, ada, 9.0);
        old->manager->send(NetworkMessage{m::Score{host->meet().id, live}});
        ASSERT_TRUE(acked(*old, live.id));
        // Made while its link was down, under its old code; never sent.
        const ScoreLog queued = scoreOf(*old, bea, 9.2);
        old.reset();
        ASSERT_TRUE(waitUntil([&] { return !judgeRecord(*host, u"BEM2"_s)->isOnline; }));
        if (c.removedFirst)
            host->removeJudge(*judgeRecord(*host, u"BEM2"_s));

        JudgeLinkOptions o = loopbackJudgeOptions(u"BEM9"_s);
        o.keyring = c.ownKey ? testKeyring(u"BEM2"_s) : std::make_shared<MemoryDeviceKeyring>();
        JudgeEnd tablet(o, portOf(*host));
        ASSERT_TRUE(tablet.waitJoined());
        if (!c.removedFirst)
            host->removeJudge(*judgeRecord(*host, u"BEM2"_s));
        ASSERT_TRUE(assignJudge(*host, tablet));
        // What the assignment syncs to the tablet is in before it sends.
        ASSERT_TRUE(waitUntil([&] { return !host->judgeSync().judgesPendingFullSync().contains(u"BEM9"_s); }));
        ASSERT_TRUE(tablet.roundTrip(*host));
        tablet.received.clear();
        const int resends = c.scoresFirst ? 2 : 0;
        for (int resend = 0; resend < resends; ++resend)
            tablet.manager->send(NetworkMessage{m::Score{host->meet().id, queued}});
        if (c.editRequest) {
            ScoreIssue issue;
            issue.id = QUuid::createUuid();
            issue.judgeID = live.judgeID;
            issue.apparatus = live.apparatus;
            issue.reason = IssueReason::scoreEditRequest;
            issue.originalScoreID = live.id;
            issue.correctedValue = 9.4;
            tablet.manager->send(NetworkMessage{m::ScoreIssue{host->meet().id, issue}});
        } else {
            ScoreLog corrected = live;
            corrected.isCorrected = true;
            corrected.correctedValue = 9.4;
            corrected.correctedAt = live.submittedAt + 60;
            tablet.manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
        }
        ASSERT_TRUE(tablet.roundTrip(*host));
        ASSERT_TRUE(partner.roundTrip(*host));
        ASSERT_TRUE(waitUntil([&] { return host->lastingNotices() == host->lastingNoticesNow(); }));
        QStringList notices;
        for (const LastingNotice& n : host->lastingNotices())
            notices.push_back(n.message);
        if (c.ownKey) {
            EXPECT_TRUE(acked(tablet, queued.id));
            const ScoreLog* stored = host->scoreBook().find(queued.id);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->deviceID, u"BEM9"_s);
            EXPECT_EQ(stored->judgeID, tablet.judgeID);
            EXPECT_EQ(stored->value, 9.2);
            EXPECT_TRUE(host->scoreBook().find(live.id)->isCorrected);
            EXPECT_EQ(host->scoreBook().find(live.id)->correctedValue, 9.4);
            EXPECT_FALSE(notices.join(u'\n').contains(u"BEM9"_s)) << notices.join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(tablet.acked(queued.id));
            EXPECT_FALSE(host->scoreBook().find(queued.id));
            EXPECT_FALSE(host->scoreBook().find(live.id)->isCorrected);
            const auto named = std::find_if(notices.cbegin(), notices.cend(), [](const QString& n) {
                return n.contains(u"BEM9"_s) && n.contains(u"BEM2"_s);
            });
            EXPECT_NE(named, notices.cend()) << notices.join(u'\n').toStdString();
            // Each entry and the correction or edit request are answered: who
            // the tablet is now.
            const auto answers = tablet.payloads<m::JudgeAssignment>();
            EXPECT_EQ(answers.size(), resends + 1);
            for (const m::JudgeAssignment& answer : answers)
                EXPECT_EQ(answer.assignment.judgeID, tablet.judgeID);
        }
    }
}

namespace {

// A device that pairs under a new code from an address of its own (one of
// 127.0.9.x), says one word (so that its binding stays) and goes: the
// host's answer, the join answer or the refusal.
std::variant<JoinAnswer, HelloError> pairOnce(HostController& host, const QString& code, int address)
{
    RawLinkClient device(portOf(host), QHostAddress(u"127.0.9.%1"_s.arg(2 + address)));
    if (!device.waitEncrypted())
        return HelloError{u"no TLS"_s};
    device.sendPacket(writeJoinRequest(u"JUDGE-"_s + code + u"-raw"_s, testJoinCode));
    if (!waitUntil([&] { return !device.packets().isEmpty(); }))
        return HelloError{u"no answer"_s};
    const auto answer = readJoinAnswer(device.packets().constFirst());
    if (!std::holds_alternative<JoinAnswer>(answer))
        return answer;
    device.sendPacket(NetworkMessage{m::JudgeBattery{host.meet().id, code, 50, BatteryState::unplugged}}.encode());
    EXPECT_TRUE(waitUntil([&] { return host.judgeBatteries().contains(code); })) << code.toStdString();
    device.socket.disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return judgeRecord(host, code) && !judgeRecord(host, code)->isOnline; }));
    return answer;
}

bool pairs(HostController& host, const QString& code, int address)
{
    return std::holds_alternative<JoinAnswer>(pairOnce(host, code, address));
}

// Refused for want of room, with the reason.
bool refusedForRoom(HostController& host, const QString& code, int address)
{
    const auto answer = pairOnce(host, code, address);
    const HelloError* refusal = std::get_if<HelloError>(&answer);
    return refusal && refusal->byHost && refusal->reason == u"The host holds no room for another judge device."_s;
}

// A host whose link keeps at most `bound` pairings.
std::unique_ptr<HostController> hostWithBound(qsizetype bound, const Meet& meet = testMeet(MeetPhase::live))
{
    HostLinkOptions options = loopbackHostOptions();
    options.maxDeviceBindings = bound;
    return std::make_unique<HostController>(meet, EventType::vault, options, shortDurations());
}

// The notices the director was given, in order.
struct Notices {
    explicit Notices(HostController& host)
    {
        QObject::connect(&host, &HostController::systemNoticeChanged, &context, [this, &host] {
            if (host.systemNotice())
                texts.push_back(host.systemNotice()->message);
        });
    }
    QObject context;
    QStringList texts;
};

} // namespace

// The host's pairing file cut short: the director is told, in a notice that
// stays, which file it was, where it was kept aside and that every device
// pairs again. A device without the tablet's key pairs under its code as
// for the first time, and the host tells it apart as paired anew; the real
// tablet, back with its key of before, is refused and its claim is told.
// Once the director has removed the device, the device that pairs with the
// code is the one the director wants: it is not marked.
TEST_F(DeviceIdentity, UnreadablePairingsAreToldAndEachDevicePairedAnewShows)
{
    {
        auto earlier = makeHost(testMeet(), EventType::vault, shortDurations());
        JudgeEnd tablet(u"K1"_s, portOf(*earlier));
        ASSERT_TRUE(tablet.waitJoined());
        tablet.hello();
        ASSERT_TRUE(tablet.roundTrip(*earlier));
    }
    const QString path = DeviceBindings::defaultPath();
    QByteArray bytes = testdata::fileBytes(path);
    ASSERT_TRUE(bytes.contains("K1"));
    bytes.chop(bytes.size() / 2);
    ASSERT_TRUE(testdata::writeFile(path, bytes));

    auto host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
    host->setAthletes({ada, bea});
    ASSERT_EQ(bindingsKeptAside().size(), 1);
    const QString aside = bindingsKeptAside().first();
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    ASSERT_TRUE(host->systemNotice().has_value());
    const QString notice = host->systemNotice()->message;
    EXPECT_EQ(host->systemNoticeKind(), NoticeKind::error);
    EXPECT_EQ(host->systemNotice()->duration, HostController::kNoticeStays);
    EXPECT_TRUE(notice.contains(u"judge-device-bindings.json"_s)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(aside)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(folder)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(u"every judge device pairs again"_s)) << notice.toStdString();
    EXPECT_EQ(testdata::fileBytes(QFileInfo(path).absoluteDir().filePath(aside)), bytes);

    const auto other = otherDevice(*host, u"K1"_s);
    ASSERT_TRUE(other->waitJoined());
    ASSERT_TRUE(assignJudge(*host, *other));
    EXPECT_TRUE(host->isJudgeDevicePairedAnew(u"K1"_s));

    JudgeEnd tablet(u"K1"_s, portOf(*host));
    ASSERT_TRUE(refused(tablet));
    ASSERT_TRUE(waitUntil([&] { return host->deviceCodeClaims().contains(u"K1"_s); }));
    EXPECT_TRUE(host->isJudgeDevicePairedAnew(u"K1"_s));

    other->manager.reset();
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(*host, u"K1"_s)->isOnline; }));
    host->removeJudge(*judgeRecord(*host, u"K1"_s));
    EXPECT_FALSE(host->isJudgeDevicePairedAnew(u"K1"_s));
    JudgeEnd back(u"K1"_s, portOf(*host));
    ASSERT_TRUE(back.waitJoined());
    back.hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"K1"_s) && judgeRecord(*host, u"K1"_s)->isOnline; }));
    EXPECT_FALSE(host->isJudgeDevicePairedAnew(u"K1"_s));
    // The file the host writes is a new one: the one aside stays as it was.
    host->mcManager().linkServer()->finishBindingWrites();
    EXPECT_TRUE(testdata::fileBytes(path).contains("K1"));
    EXPECT_EQ(testdata::fileBytes(QFileInfo(path).absoluteDir().filePath(aside)), bytes);
}

// Past the bound, a new code takes the place only of a code this meet has
// not seen (here one of an earlier meet). The meet's tablet keeps its
// pairing however many new codes devices bring: once every pairing belongs
// to a device of the meet, a new code is refused with the reason and the
// director told, once until room is made; a device without the tablet's
// key cannot take its code. Remove Judge makes room again.
TEST_F(DeviceIdentity, NewCodesNeverPushOutTheMeetsDevices)
{
    {
        auto earlier = hostWithBound(3, testMeet());
        ASSERT_TRUE(pairs(*earlier, u"OLD"_s, 0));
    }
    ASSERT_FALSE(QFileInfo::exists(MeetSnapshotManager().snapshotURL()));
    auto host = hostWithBound(3);
    Notices notices(*host);
    {
        JudgeEnd tablet(u"T1"_s, portOf(*host));
        ASSERT_TRUE(tablet.waitJoined());
        tablet.hello();
        ASSERT_TRUE(tablet.roundTrip(*host));
    }
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(*host, u"T1"_s)->isOnline; }));

    LogCapture log;
    ASSERT_TRUE(pairs(*host, u"N1"_s, 1));
    ASSERT_TRUE(pairs(*host, u"N2"_s, 2));
    EXPECT_EQ(log.count(u"🔑 Judge device binding dropped for room: OLD"_s), 1);
    EXPECT_FALSE(host->isBoundJudgeDevice(u"OLD"_s));
    EXPECT_TRUE(notices.texts.isEmpty());
    for (int i = 3; i < 7; ++i)
        EXPECT_TRUE(refusedForRoom(*host, u"N%1"_s.arg(i), i)) << i;
    for (const QString& code : {u"T1"_s, u"N1"_s, u"N2"_s})
        EXPECT_TRUE(host->isBoundJudgeDevice(code)) << code.toStdString();
    ASSERT_EQ(notices.texts.size(), 1);
    EXPECT_TRUE(notices.texts.first().startsWith(u"Judge device N3 could not pair"_s)) << notices.texts.first().toStdString();
    EXPECT_EQ(host->systemNoticeKind(), NoticeKind::error);
    EXPECT_EQ(log.count(u"no room to bind another device code"_s), 1);

    ASSERT_TRUE(refused(*otherDevice(*host, u"T1"_s)));
    JudgeEnd tablet(u"T1"_s, portOf(*host));
    ASSERT_TRUE(tablet.waitJoined());

    // The director removes a device no longer in use: there is room for one.
    host->removeJudge(*judgeRecord(*host, u"N1"_s));
    EXPECT_TRUE(pairs(*host, u"N7"_s, 7));
    EXPECT_TRUE(refusedForRoom(*host, u"N8"_s, 8));
    ASSERT_EQ(notices.texts.size(), 2);
    EXPECT_TRUE(notices.texts.last().startsWith(u"Judge device N8 could not pair"_s));
}

// While another run's restore snapshot may still be resumed, its devices
// are not known without reading it: no pairing makes room. Once it is
// resumed, a code its meet has not seen may go.
TEST_F(DeviceIdentity, NoPairingMakesRoomWhileTheSnapshotMayBeResumed)
{
    {
        auto earlier = hostWithBound(2, testMeet());
        ASSERT_TRUE(pairs(*earlier, u"S1"_s, 0));
        ASSERT_TRUE(pairs(*earlier, u"X1"_s, 1));
    }
    MeetSnapshot snapshot;
    snapshot.meet = testMeet(MeetPhase::live);
    ConnectedJudgeSnapshot device;
    device.id = QUuid::createUuid();
    device.deviceCode = u"S1"_s;
    device.assignedEvents = {EventType::vault};
    device.isAssigned = true;
    snapshot.judges = {device};
    ASSERT_TRUE(MeetSnapshotManager().save(snapshot));

    auto host = hostWithBound(2, testMeet());
    ASSERT_TRUE(host->isRestorePending());
    EXPECT_TRUE(refusedForRoom(*host, u"N1"_s, 2));
    EXPECT_TRUE(host->isBoundJudgeDevice(u"S1"_s));
    EXPECT_TRUE(host->isBoundJudgeDevice(u"X1"_s));

    host->resumeFromSnapshot();
    ASSERT_EQ(host->meet().id, snapshot.meet.id);
    EXPECT_TRUE(pairs(*host, u"N1"_s, 3));
    EXPECT_TRUE(host->isBoundJudgeDevice(u"S1"_s));
    EXPECT_FALSE(host->isBoundJudgeDevice(u"X1"_s));
}
