/*
 * Pins down the wire format of NetworkMessage: how each kind is written as JSON, which keys it
 * uses and in what order, and what the reader accepts, defaults or rejects. The sample builders
 * feed everyKind(), whose messages go through encode(), decode() and encode() again, with the two
 * texts compared in place of the fields. The other tests compare keys against a table, or hand
 * written-out JSON to decode() and expect given values or a DecodeError. Sample ids are made
 * afresh on each call, so a message has to be built once and kept to be compared with itself.
 */
#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <functional>

#include "link/NetworkMessage.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
namespace m = corvexa::message;

namespace {

// The same id is spelled out in the JSON texts below, so a decoded message can be compared with
// this constant; change one and the other must follow.
const QUuid meetID = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

// 9.35 has no exact binary form, so the round trip also shows that reading the written number and
// writing it again gives the same digits.
ScoreLog sampleScore()
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = QUuid::createUuid();
    log.judgeID = QUuid::createUuid();
    log.apparatus = EventType::beam;
    log.value = 9.35;
    log.submittedAt = 786543210.5;
    log.judgeSlot = JudgeSlot::B;
    log.deviceID = QStringLiteral("7F3A");
    log.sessionID = QUuid::createUuid();
    return log;
}

Athlete sampleAthlete()
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = QStringLiteral("Ana");
    a.lastName = QStringLiteral("Lopez");
    a.level = QStringLiteral("4");
    a.events = {EventType::beam, EventType::vault};
    return a;
}

BroadcastState sampleBroadcast()
{
    BroadcastState s;
    s.meetName = QStringLiteral("Spring Invitational");
    s.currentEvent = EventType::floor;
    s.phase = MeetPhase::live;
    return s;
}

JudgeAssignment sampleAssignment()
{
    return JudgeAssignment{QUuid::createUuid(), QStringLiteral("Judge"), EventType::bars, QStringLiteral("Spring")};
}

// One message of every kind, in the order of the kinds; the two kinds with
// optional fields appear with and without them.
QList<NetworkMessage> everyKind()
{
    // The plain names are payload types. The message types of the same name live in m:: and wrap a
    // payload together with the meet id, which is why m::ScoreIssue takes this issue as its second
    // value.
    ScoreIssue issue;
    issue.id = QUuid::createUuid();
    issue.judgeID = QUuid::createUuid();
    issue.apparatus = EventType::vault;
    issue.reason = IssueReason::wrongScore;
    issue.correctedValue = 8.9;
    BroadcastBanner banner;
    banner.id = QUuid::createUuid();
    banner.message = QStringLiteral("Well done!");
    banner.duration = 4;
    // A new kind has to be added to this list by hand, and the number of kinds checked by the
    // round-trip test raised with it.
    return {
        {m::JudgeHello{QStringLiteral("7F3A")}},
        {m::JudgeProfile{meetID, LocalJudgeProfile{QUuid::createUuid(), QStringLiteral("Ana"), JudgeSlot::B}}},
        {m::Score{meetID, sampleScore()}},
        {m::ScoreIssue{meetID, issue}},
        {m::ScoreCorrected{meetID, sampleScore()}},
        {m::UpdateFinalResult{meetID, QUuid::createUuid(), EventType::floor, 0.3, true}},
        {m::FinalizeScore{meetID, QUuid::createUuid(), EventType::beam, 9.35}},
        {m::JudgeAssignment{meetID, sampleAssignment()}},
        {m::Broadcast{meetID, sampleBroadcast()}},
        {m::BroadcastBanner{meetID, banner}},
        {m::AthletesList{meetID, {sampleAthlete(), sampleAthlete()}}},
        {m::AllAthletesList{meetID, {}}},
        {m::EventAthletesList{meetID, EventType::vault, {sampleAthlete()}}},
        {m::MeetMode{meetID, MeetMode{true}}},
        {m::JudgeBattery{meetID, QStringLiteral("7F3A"), 80, BatteryState::charging}},
        {m::JudgeState{meetID, QStringLiteral("7F3A"), QUuid::createUuid(), JudgeSlot::A}},
        {m::JudgeState{meetID, QStringLiteral("7F3A"), std::nullopt, std::nullopt}},
        {m::SyncState{meetID, sampleAssignment(), sampleBroadcast(), {sampleAthlete()}, {sampleScore()}}},
        {m::SyncState{meetID, std::nullopt, std::nullopt, {}, {}}},
        {m::NewMeetStarted{meetID}},
        {m::MeetCompleted{meetID}},
        {m::MeetInvalidated{meetID}},
        {m::JudgeResetToLobby{meetID}},
        {m::ScoreAck{QUuid::createUuid()}},
        {m::Unknown{QStringLiteral("somethingNew"), meetID}},
    };
}

// Keeps the order in which the object holds its keys, and Json holds them as written: a container
// sorted by name would put deviceID ahead of type, while the tables below expect type first.
QStringList keyList(const Json& j)
{
    QStringList keys;
    for (const auto& item : j.items())
        keys.push_back(QString::fromStdString(item.key()));
    return keys;
}

QStringList keysOf(const QByteArray& text)
{
    return keyList(Json::parse(text.toStdString()));
}

} // namespace

TEST(NetworkMessage, EveryKindWritesAndReadsBackTheSameMessage)
{
    QSet<MessageType> seen;
    for (const NetworkMessage& message : everyKind()) {
        const QByteArray text = message.encode();
        const NetworkMessage back = NetworkMessage::decode(text);
        EXPECT_EQ(back.type(), message.type()) << text.toStdString();
        // Comparing the texts covers the written fields without needing an equality operator for
        // the message types. An id lost in reading would show up, since the ids are random and a
        // default cannot match them.
        EXPECT_EQ(back.encode(), text);
        EXPECT_EQ(Json::parse(text.toStdString())["type"], rawValue(message.type()).toStdString());
        // An optional without a value has to be left out and not written as null. The search
        // covers the whole text, so no sample string may contain that word.
        EXPECT_FALSE(text.contains("null")) << text.toStdString();
        seen.insert(message.type());
    }
    // The list holds 25 messages; judgeState and syncState each come twice, which leaves 25 - 2 =
    // 23 kinds.
    EXPECT_EQ(seen.size(), 23);
}

TEST(NetworkMessage, KeysFollowTheWireTable)
{
    // Keys can differ from field names: scoreAck puts its id under "score", updateFinalResult its
    // deduction under "score" and isEdited under "rawType", and syncState its broadcast under
    // "state". An optional without a value drops its key, as athleteID does in the judgeState row,
    // while empty lists are still written. The order of the keys counts too.
    const struct {
        NetworkMessage message;
        QStringList keys;
    } cases[] = {
        {{m::JudgeHello{QStringLiteral("7F3A")}}, {u"type"_s, u"deviceID"_s}},
        {{m::ScoreAck{QUuid::createUuid()}}, {u"type"_s, u"score"_s}},
        {{m::Unknown{QStringLiteral("x"), meetID}}, {u"type"_s, u"rawType"_s, u"meetID"_s}},
        {{m::FinalizeScore{meetID, QUuid::createUuid(), EventType::beam, 9.35}}, {u"type"_s, u"meetID"_s, u"athleteID"_s, u"event"_s, u"score"_s}},
        {{m::UpdateFinalResult{meetID, QUuid::createUuid(), EventType::beam, 0.1, false}},
         {u"type"_s, u"meetID"_s, u"athleteID"_s, u"event"_s, u"score"_s, u"rawType"_s}},
        {{m::EventAthletesList{meetID, EventType::vault, {}}}, {u"type"_s, u"meetID"_s, u"event"_s, u"athletes"_s}},
        {{m::JudgeBattery{meetID, QStringLiteral("D"), 5, BatteryState::full}}, {u"type"_s, u"meetID"_s, u"deviceID"_s, u"level"_s, u"batteryState"_s}},
        {{m::JudgeState{meetID, QStringLiteral("D"), std::nullopt, JudgeSlot::B}}, {u"type"_s, u"meetID"_s, u"deviceID"_s, u"judgeSlot"_s}},
        {{m::SyncState{meetID, std::nullopt, sampleBroadcast(), {}, {}}}, {u"type"_s, u"meetID"_s, u"state"_s, u"athletes"_s, u"scores"_s}},
        {{m::MeetCompleted{meetID}}, {u"type"_s, u"meetID"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysOf(c.message.encode()), c.keys) << rawValue(c.message.type()).toStdString();

    // A worked example: the number of finalizeScore travels under "score", the event under "event".
    const auto finalize = NetworkMessage::decode(
        R"({"type":"finalizeScore","meetID":"11111111-2222-3333-4444-555555555555","athleteID":"aaaaaaaa-2222-3333-4444-555555555555","event":"beam","score":9.35})");
    ASSERT_TRUE(finalize.get<m::FinalizeScore>());
    EXPECT_EQ(finalize.get<m::FinalizeScore>()->finalScore, 9.35);
    EXPECT_EQ(finalize.get<m::FinalizeScore>()->apparatus, EventType::beam);
    EXPECT_EQ(finalize.meetID(), meetID);
    // judgeHello carries no meet, so the common accessor answers with an empty optional and not
    // with a null id.
    EXPECT_EQ(NetworkMessage{m::JudgeHello{}}.meetID(), std::nullopt);
}

TEST(NetworkMessage, ANumberThatIsNotFiniteCannotBeWritten)
{
    for (const double bad : {std::nan(""), double(INFINITY)}) {
        // JSON has no notation for NaN or infinity, so encode throws. The round brackets around
        // the message are needed: without them the commas between the braces would split the
        // arguments of the macro.
        EXPECT_THROW(NetworkMessage({m::FinalizeScore{meetID, QUuid::createUuid(), EventType::beam, bad}}).encode(),
                     EncodeError);
        ScoreLog log = sampleScore();
        log.value = bad;
        // The same holds for a number nested in a payload, here value inside the ScoreLog.
        EXPECT_THROW(NetworkMessage({m::Score{meetID, log}}).encode(), EncodeError);
    }
}

TEST(NetworkMessage, ReaderRejectsWhatIsNotOneValidMessage)
{
    const std::string meet = R"("meetID":"11111111-2222-3333-4444-555555555555")";
    const std::string athlete = R"("athleteID":"aaaaaaaa-2222-3333-4444-555555555555")";
    // In the rows without a note, finalizeScore must use "score" and not "finalScore", event and
    // battery names are matched with letter case, numbers are not read from text, and a level must
    // be whole. An optional field may be absent, but a bad value in it, such as judgeSlot "C" or
    // state 5, still rejects the message. syncState needs both its lists, even if empty.
    const std::string cases[] = {
        "not json",
        "[1,2]",
        "\"judgeHello\"",
        R"({"deviceID":"7F3A"})",                          // no type
        R"({"type":null,"deviceID":"7F3A"})",              // null type
        R"({"type":3,"deviceID":"7F3A"})",                 // type not text
        R"({"type":"JudgeHello","deviceID":"7F3A"})",      // letter case
        R"({"type":"judgehello","deviceID":"7F3A"})",      // letter case
        R"({"type":"heartbeat",)" + meet + "}",            // no such kind, not "unknown"
        R"({"type":"judgeHello"})",                        // missing required
        R"({"type":"judgeHello","deviceID":null})",        // null required
        R"({"type":"judgeHello","deviceID":7})",           // wrong type
        R"({"type":"newMeetStarted"})",                    // missing meetID
        R"({"type":"newMeetStarted","meetID":"not-a-uuid"})",
        R"({"type":"scoreAck",)" + meet + "}",             // meetID is not the acknowledged id
        R"({"type":"finalizeScore",)" + meet + "," + athlete + R"(,"event":"beam","finalScore":9.1})",
        R"({"type":"finalizeScore",)" + meet + "," + athlete + R"(,"event":"Beam","score":9.1})",
        R"({"type":"finalizeScore",)" + meet + "," + athlete + R"(,"event":"beam","score":"9.1"})",
        R"({"type":"updateFinalResult",)" + meet + "," + athlete + R"(,"event":"beam"})",
        R"({"type":"judgeBattery",)" + meet + R"(,"deviceID":"D","level":80.5,"batteryState":"full"})",
        R"({"type":"judgeBattery",)" + meet + R"(,"deviceID":"D","level":"80","batteryState":"full"})",
        R"({"type":"judgeBattery",)" + meet + R"(,"deviceID":"D","level":80,"batteryState":"Full"})",
        R"({"type":"judgeState",)" + meet + R"(,"deviceID":"D","athleteID":"nope"})",
        R"({"type":"judgeState",)" + meet + R"(,"deviceID":"D","judgeSlot":"C"})",
        R"({"type":"syncState",)" + meet + R"(,"athletes":[]})",
        R"({"type":"syncState",)" + meet + R"(,"athletes":[],"scores":[],"state":5})",
        R"({"type":"allAthletesList",)" + meet + R"(,"athletes":[{"id":"x"}]})",
        R"({"type":"broadcast",)" + meet + "}",
    };
    for (const auto& text : cases)
        EXPECT_THROW(NetworkMessage::decode(QByteArray::fromStdString(text)), DecodeError) << text;
}

TEST(NetworkMessage, ReaderDefaultsAndIgnoredKeys)
{
    const std::string meet = R"("meetID":"11111111-2222-3333-4444-555555555555")";
    const std::string athlete = R"("athleteID":"aaaaaaaa-2222-3333-4444-555555555555")";
    // isEdited reads as false unless "rawType" is true.
    const struct {
        // A piece of JSON with its own leading comma, spliced in before the closing brace; the
        // empty string leaves the key out.
        std::string rawType;
        bool edited;
    } edits[] = {{"", false}, {R"(,"rawType":null)", false}, {R"(,"rawType":"true")", false},
                 {R"(,"rawType":1)", false}, {R"(,"rawType":true)", true}, {R"(,"rawType":false)", false}};
    for (const auto& e : edits) {
        const auto msg = NetworkMessage::decode(QByteArray::fromStdString(
            R"({"type":"updateFinalResult",)" + meet + "," + athlete + R"(,"event":"beam","score":0.5)" + e.rawType + "}"));
        ASSERT_TRUE(msg.get<m::UpdateFinalResult>()) << e.rawType;
        EXPECT_EQ(msg.get<m::UpdateFinalResult>()->isEdited, e.edited) << e.rawType;
        EXPECT_EQ(msg.get<m::UpdateFinalResult>()->deduction, 0.5);
    }

    // "unknown": missing or unreadable keys fall back, a fresh meet id each time.
    const auto first = NetworkMessage::decode(R"({"type":"unknown"})");
    // Here the keys are present but of the wrong type or form. Other kinds reject a bad meetID,
    // while this one takes "unknown" as the name and makes up an id.
    const auto second = NetworkMessage::decode(R"({"type":"unknown","rawType":5,"meetID":"bad"})");
    ASSERT_TRUE(first.get<m::Unknown>() && second.get<m::Unknown>());
    EXPECT_EQ(first.get<m::Unknown>()->type, u"unknown"_s);
    EXPECT_EQ(second.get<m::Unknown>()->type, u"unknown"_s);
    EXPECT_FALSE(first.get<m::Unknown>()->meetID.isNull());
    EXPECT_NE(first.get<m::Unknown>()->meetID, second.get<m::Unknown>()->meetID);
    const auto named = NetworkMessage::decode(QByteArray::fromStdString(R"({"type":"unknown","rawType":"x",)" + meet + "}"));
    EXPECT_EQ(named.get<m::Unknown>()->type, u"x"_s);
    EXPECT_EQ(named.get<m::Unknown>()->meetID, meetID);

    // Keys of other kinds are ignored; keys may come in any order.
    const auto hello = NetworkMessage::decode(QByteArray::fromStdString(R"({"deviceID":"7F3A",)" + meet + R"(,"type":"judgeHello","extra":[1]})"));
    ASSERT_TRUE(hello.get<m::JudgeHello>());
    EXPECT_EQ(hello.get<m::JudgeHello>()->deviceID, u"7F3A"_s);
    EXPECT_EQ(keyList(toJson(hello)), (QStringList{u"type"_s, u"deviceID"_s}));

    // One optional is null and the other absent, and both read as empty. Required fields differ: a
    // null deviceID is rejected above.
    const auto state = NetworkMessage::decode(QByteArray::fromStdString(R"({"type":"judgeState",)" + meet + R"(,"deviceID":"D","athleteID":null})"));
    ASSERT_TRUE(state.get<m::JudgeState>());
    EXPECT_FALSE(state.get<m::JudgeState>()->athleteID);
    EXPECT_FALSE(state.get<m::JudgeState>()->judgeSlot);

    const auto sync = NetworkMessage::decode(QByteArray::fromStdString(R"({"type":"syncState",)" + meet + R"(,"athletes":[],"scores":[],"assignment":null})"));
    ASSERT_TRUE(sync.get<m::SyncState>());
    EXPECT_FALSE(sync.get<m::SyncState>()->assignment);
    EXPECT_FALSE(sync.get<m::SyncState>()->broadcast);
    EXPECT_TRUE(sync.get<m::SyncState>()->scores.isEmpty());
}
