/*
 * Tests the records that describe judges' devices: live peers, saved snapshots, assignments,
 * profiles, the meet mode and remembered devices. For the JSON records, a constant text goes
 * through expectRoundTrip, then expectEachFails applies one change at a time to a valid text, and
 * records with a UUID are also read with lower-case digits. The remaining tests cover identity and
 * conversion: what makes two peers or two remembered devices equal, and what a snapshot takes over
 * from a ConnectedJudge.
 */
#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

#include "RecordTestSupport.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "model/JudgeAssignment.h"
#include "model/LocalJudgeProfile.h"
#include "model/MeetMode.h"
#include "model/Peer.h"
#include "model/RememberedDeviceAssignment.h"
#include "model/RememberedJudgeDevice.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// The time has a fraction of .25, which a double holds exactly, so the round trip cannot fail
// through rounding.
const char* kSnapshot = R"({"id":"AAAAAAAA-1111-1111-1111-111111111111","deviceCode":"7F3K","judgeLabel":"Beam A","assignedEvents":["beam"],"isAssigned":true,"lastSeenAt":786543210.25})";
// All six keys are still present: empty is a value here, and a missing key is an error.
const char* kSnapshotEmpty = R"({"id":"AAAAAAAA-1111-1111-1111-111111111111","deviceCode":"","judgeLabel":"","assignedEvents":[],"isAssigned":false,"lastSeenAt":0.0})";

const char* kAssignment = R"({"judgeID":"BBBBBBBB-1111-1111-1111-111111111111","judgeName":"Judge","apparatus":"vault","meetName":"Spring Classic"})";
// Without meetName, the one key this record may lack.
const char* kAssignmentMinimal = R"({"judgeID":"BBBBBBBB-1111-1111-1111-111111111111","judgeName":"Vault 1","apparatus":"highBar"})";

const char* kProfile = R"({"id":"CCCCCCCC-1111-1111-1111-111111111111","name":"Ana Lima","slot":"B"})";
const char* kMeetMode = R"({"judgeSelectsGymnast":true})";
const char* kRemembered = R"({"deviceCode":"7F3K","apparatus":"pommelHorse"})";
const char* kRememberedAssignment = R"({"deviceCode":"7F3K","event":"floor","judgeSlot":"A","label":"Floor A"})";
const char* kRememberedAssignmentMinimal = R"({"deviceCode":"7F3K","event":"floor","judgeSlot":"B"})";

} // namespace

TEST(Peer, EqualityAndHashFollowTheNumberOnly)
{
    const Peer a = Peer::make(QStringLiteral("JUDGE-7F3K-iPad"));
    const Peer b = Peer::make(QStringLiteral("JUDGE-7F3K-iPad"));
    // Zero must never be given out as a peer's number.
    EXPECT_NE(a.number, 0u);
    EXPECT_FALSE(a == b) << "the same display name is not the same peer";
    // The copy keeps a's number, so changing its name must leave both equality and hash alone.
    Peer renamed = a;
    renamed.displayName = QStringLiteral("other");
    EXPECT_TRUE(a == renamed);
    EXPECT_EQ(qHash(a), qHash(renamed));
    // Three peers go in, but a and renamed share a number and collapse into one, leaving two. This
    // works only while equal peers also hash alike.
    QSet<Peer> peers{a, b, renamed};
    EXPECT_EQ(peers.size(), 2);
}

TEST(Peer, NumbersAreUniqueAcrossThreads)
{
    constexpr int kThreads = 4, kEach = 500;
    // The outer vector gets its full size before the threads start and is not resized later. Each
    // thread appends only to its own inner vector, so the test needs no lock and the numbering in
    // Peer::make is the only thing contended.
    std::vector<std::vector<quint64>> made(kThreads);
    std::vector<std::thread> threads;
    // The lambda takes t by value, since the loop goes on changing it while the threads run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i)
                made[t].push_back(Peer::make(QString()).number);
        });
    // Joining must come before the lists are read, and a std::thread destroyed while still
    // joinable would end the program.
    for (auto& th : threads)
        th.join();
    QSet<quint64> all;
    for (const auto& list : made)
        for (quint64 n : list)
            all.insert(n);
    // A repeated number disappears in the set, so 4 threads times 500 must leave exactly 2000; a
    // single duplicate gives 1999.
    EXPECT_EQ(all.size(), kThreads * kEach);
}

TEST(ConnectedJudgeSnapshotJson, FullAndEmptyRoundTrip)
{
    expectRoundTrip<ConnectedJudgeSnapshot>(kSnapshot);
    expectRoundTrip<ConnectedJudgeSnapshot>(kSnapshotEmpty);
    // The unknown event is appended after a valid "beam": one bad entry must fail the whole
    // record, not be dropped from the list.
    expectEachFails<ConnectedJudgeSnapshot>(kSnapshot, {
        {"missing lastSeenAt", [](Json& j) { j.erase("lastSeenAt"); }},
        {"missing isAssigned", [](Json& j) { j.erase("isAssigned"); }},
        {"missing deviceCode", [](Json& j) { j.erase("deviceCode"); }},
        {"null judgeLabel", [](Json& j) { j["judgeLabel"] = nullptr; }},
        {"events not an array", [](Json& j) { j["assignedEvents"] = "beam"; }},
        {"unknown event in list", [](Json& j) { j["assignedEvents"].push_back("Beam"); }},
        {"bad id", [](Json& j) { j["id"] = "AAAAAAAA"; }},
    });
    expectLowerCaseUuidRead<ConnectedJudgeSnapshot>(kSnapshot, "id");
}

TEST(ConnectedJudgeSnapshot, KeepsOnlyTheSavedFields)
{
    // Fields the snapshot has no place for, such as the peer, the meet and the battery state, are
    // filled in on purpose, so that one leaking into the JSON would show in the key count.
    ConnectedJudge judge;
    judge.id = QUuid::createUuid();
    judge.peerID = Peer::make(QStringLiteral("JUDGE-7F3K-iPad"));
    judge.deviceName = QStringLiteral("JUDGE-7F3K-iPad");
    judge.meetID = QUuid::createUuid();
    judge.isOnline = true;
    judge.currentAthleteID = QUuid::createUuid();
    judge.batteryState = BatteryState::charging;

    // No code, no label, no events: empty texts, empty list, not assigned.
    const Json bare = toJson(ConnectedJudgeSnapshot::of(judge, 12.5));
    EXPECT_EQ(bare["deviceCode"], "");
    EXPECT_EQ(bare["judgeLabel"], "");
    EXPECT_EQ(bare["assignedEvents"], Json::array());
    EXPECT_EQ(bare["isAssigned"], false);
    EXPECT_EQ(bare["lastSeenAt"], 12.5);
    // The five keys checked above plus id.
    EXPECT_EQ(bare.size(), 6u);

    judge.deviceCode = QStringLiteral("7F3K");
    judge.judgeLabel = QStringLiteral("Beam A");
    judge.assignedEvents = {EventType::beam, EventType::floor};
    const ConnectedJudgeSnapshot s = ConnectedJudgeSnapshot::of(judge, 20);
    EXPECT_EQ(s.id, judge.id);
    EXPECT_EQ(s.deviceCode, u"7F3K"_s);
    EXPECT_EQ(s.judgeLabel, u"Beam A"_s);
    // The test sets no such flag on the judge. It was false before the code, label and events were
    // filled in, so it has to be derived from them.
    EXPECT_TRUE(s.isAssigned);
    // The judge holds its events in a set, which has no fixed order, so the comparison is made
    // between sets. That would hide a repeated event, hence the size check that follows.
    EXPECT_EQ(QSet<EventType>(s.assignedEvents.cbegin(), s.assignedEvents.cend()), judge.assignedEvents);
    EXPECT_EQ(s.assignedEvents.size(), 2);
}

TEST(JudgeAssignmentJson, MeetNameIsOptional)
{
    expectRoundTrip<JudgeAssignment>(kAssignment);
    expectRoundTrip<JudgeAssignment>(kAssignmentMinimal);
    // judgeID, judgeName and apparatus: an absent meetName must not be written as null.
    EXPECT_EQ(toJson(decodeText<JudgeAssignment>(kAssignmentMinimal)).size(), 3u);
    // QUuid's own parser takes the braced form, so a decoder relying on it alone would let that
    // case through. The apparatus case ends in a space, which must not be trimmed away.
    expectEachFails<JudgeAssignment>(kAssignment, {
        {"missing judgeName", [](Json& j) { j.erase("judgeName"); }},
        {"null judgeID", [](Json& j) { j["judgeID"] = nullptr; }},
        {"number meetName", [](Json& j) { j["meetName"] = 1; }},
        {"unknown apparatus", [](Json& j) { j["apparatus"] = "unassigned "; }},
        {"braced judgeID", [](Json& j) { j["judgeID"] = "{BBBBBBBB-1111-1111-1111-111111111111}"; }},
    });
    expectLowerCaseUuidRead<JudgeAssignment>(kAssignment, "judgeID");
}

TEST(LocalJudgeProfileJson, RoundTripAndBadInputs)
{
    expectRoundTrip<LocalJudgeProfile>(kProfile);
    // Slot letters are case-sensitive: the text's "B" decodes, "b" does not.
    expectEachFails<LocalJudgeProfile>(kProfile, {
        {"missing slot", [](Json& j) { j.erase("slot"); }},
        {"lower-case slot", [](Json& j) { j["slot"] = "b"; }},
        {"null name", [](Json& j) { j["name"] = nullptr; }},
        {"bad id", [](Json& j) { j["id"] = ""; }},
    });
    expectLowerCaseUuidRead<LocalJudgeProfile>(kProfile, "id");
}

TEST(MeetModeJson, OneRequiredKey)
{
    expectRoundTrip<MeetMode>(kMeetMode);
    // The other value is tried too, since a decoder that gave true for everything would pass with
    // the constant alone.
    expectRoundTrip<MeetMode>(R"({"judgeSelectsGymnast":false})");
    // Neither 0 nor "true" is converted to a bool, and a missing key is an error instead of false.
    expectEachFails<MeetMode>(kMeetMode, {
        {"missing key: no default of false", [](Json& j) { j.erase("judgeSelectsGymnast"); }},
        {"null", [](Json& j) { j["judgeSelectsGymnast"] = nullptr; }},
        {"number", [](Json& j) { j["judgeSelectsGymnast"] = 0; }},
        {"text", [](Json& j) { j["judgeSelectsGymnast"] = "true"; }},
    });
}

TEST(RememberedJudgeDeviceJson, RoundTripAndBadInputs)
{
    expectRoundTrip<RememberedJudgeDevice>(kRemembered);
    // "pommel" is only the beginning of the valid "pommelHorse", so matching by prefix would be
    // caught.
    expectEachFails<RememberedJudgeDevice>(kRemembered, {
        {"missing apparatus", [](Json& j) { j.erase("apparatus"); }},
        {"missing deviceCode", [](Json& j) { j.erase("deviceCode"); }},
        {"number deviceCode", [](Json& j) { j["deviceCode"] = 7; }},
        {"unknown apparatus", [](Json& j) { j["apparatus"] = "pommel"; }},
    });
}

TEST(RememberedJudgeDevice, EqualityAndSetMembershipUseBothFields)
{
    // The second value differs from the first only in its event and the third only in its code, so
    // each field is shown to count on its own.
    const RememberedJudgeDevice beam{QStringLiteral("7F3K"), EventType::beam};
    const RememberedJudgeDevice floor{QStringLiteral("7F3K"), EventType::floor};
    const RememberedJudgeDevice otherCode{QStringLiteral("7F3L"), EventType::beam};
    EXPECT_FALSE(beam == floor);
    EXPECT_FALSE(beam == otherCode);
    EXPECT_TRUE(beam == (RememberedJudgeDevice{QStringLiteral("7F3K"), EventType::beam}));
    // Both calls pass the same seed, 3; hashes made with different seeds cannot be compared.
    EXPECT_EQ(qHash(beam, 3), qHash(RememberedJudgeDevice{QStringLiteral("7F3K"), EventType::beam}, 3));
    // Four entries with beam given twice, so three remain.
    const QSet<RememberedJudgeDevice> set{beam, floor, otherCode, beam};
    EXPECT_EQ(set.size(), 3);
}

TEST(RememberedDeviceAssignmentJson, LabelIsOptionalSlotIsNot)
{
    expectRoundTrip<RememberedDeviceAssignment>(kRememberedAssignment);
    expectRoundTrip<RememberedDeviceAssignment>(kRememberedAssignmentMinimal);
    // The label may be missing, but a number in its place is refused, not turned into text.
    expectEachFails<RememberedDeviceAssignment>(kRememberedAssignment, {
        {"missing judgeSlot", [](Json& j) { j.erase("judgeSlot"); }},
        {"missing event", [](Json& j) { j.erase("event"); }},
        {"slot C", [](Json& j) { j["judgeSlot"] = "C"; }},
        {"number label", [](Json& j) { j["label"] = 2; }},
        {"null deviceCode", [](Json& j) { j["deviceCode"] = nullptr; }},
    });
}
