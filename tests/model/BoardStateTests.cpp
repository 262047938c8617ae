/*
 * Decodes sample JSON texts into records of finals, live scores and broadcast state, checks that
 * they round trip, then breaks the samples one edit at a time and expects each decode to fail. The
 * full samples feed both the round trips and the broken copies, so they must stay valid
 * themselves. The minimal ones carry just the required keys and show what may be absent. A last
 * test, without JSON, looks deductions up by the exact double of their amount.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RecordTestSupport.h"
#include "model/BroadcastState.h"
#include "model/CurrentState.h"
#include "model/Deduction.h"
#include "model/FinalResult.h"
#include "model/LiveScoreState.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// The id starts with hex letters in upper case, the case the codec writes. An id of digits alone,
// like the athleteID here, reads the same in either case and would prove nothing in the lower-case
// check.
const char* kFinalResult = R"({"id":"AAAAAAAA-1111-1111-1111-111111111111","athleteID":"22222222-2222-2222-2222-222222222222","apparatus":"beam","finalScore":9.125,"timestamp":786543210.5,"sessionID":"55555555-5555-5555-5555-555555555555","neutralDeduction":0.1,"isFinalized":true})";

const char* kLiveFull = R"({"athleteID":"BBBBBBBB-2222-2222-2222-222222222222","apparatus":"vault","executionScore":8.5,"difficultyScore":4.2,"neutralDeduction":0.3,"finalScore":12.4,"isFinal":true,"correctedBy":"33333333-3333-3333-3333-333333333333"})";
const char* kLiveMinimal = R"({"athleteID":"BBBBBBBB-2222-2222-2222-222222222222","apparatus":"floor","isFinal":false})";

// The nested live score leaves out its own optional keys, so the full state also covers a partly
// filled inner record.
const char* kBroadcastFull = R"({"meetName":"Spring Classic","currentAthleteID":"CCCCCCCC-2222-2222-2222-222222222222","currentAthleteName":"Ana Lima","currentEvent":"bars","liveScore":{"athleteID":"CCCCCCCC-2222-2222-2222-222222222222","apparatus":"bars","neutralDeduction":0.0,"finalScore":9.35,"isFinal":true},"phase":"live","timerRemaining":30.0})";
const char* kBroadcastMinimal = R"({"meetName":"Spring Classic","phase":"setup"})";

const char* kCurrentFull = R"({"currentAthleteID":"DDDDDDDD-2222-2222-2222-222222222222","currentEvent":"rings","phase":"completed","timerRemaining":0.0})";
const char* kCurrentMinimal = R"({"phase":"locked"})";

} // namespace

TEST(FinalResultJson, RoundTripsInDeclaredOrder)
{
    expectRoundTrip<FinalResult>(kFinalResult);
    const FinalResult r = decodeText<FinalResult>(kFinalResult);
    EXPECT_EQ(r.apparatus, EventType::beam);
    EXPECT_EQ(r.finalScore, 9.125);
    EXPECT_EQ(r.neutralDeduction, 0.1);
    EXPECT_TRUE(r.isFinalized);
}

TEST(FinalResultJson, BadInputsFail)
{
    // Each edit breaks one thing in an otherwise valid sample, so a failure can be put down to
    // that edit. A missing key must fail rather than fall back to a default, and raw names match
    // by exact case.
    expectEachFails<FinalResult>(kFinalResult, {
        {"missing neutralDeduction: no default of 0", [](Json& j) { j.erase("neutralDeduction"); }},
        {"missing isFinalized: no default of true", [](Json& j) { j.erase("isFinalized"); }},
        {"missing sessionID", [](Json& j) { j.erase("sessionID"); }},
        {"null timestamp", [](Json& j) { j["timestamp"] = nullptr; }},
        {"text score", [](Json& j) { j["finalScore"] = "9.1"; }},
        {"number flag", [](Json& j) { j["isFinalized"] = 1; }},
        {"bad athlete UUID", [](Json& j) { j["athleteID"] = "22222222-2222"; }},
        {"unknown apparatus", [](Json& j) { j["apparatus"] = "Beam"; }},
    });
    expectLowerCaseUuidRead<FinalResult>(kFinalResult, "id");
}

TEST(LiveScoreStateJson, FullAndMinimalRoundTrip)
{
    expectRoundTrip<LiveScoreState>(kLiveFull);
    expectRoundTrip<LiveScoreState>(kLiveMinimal);
    const LiveScoreState minimal = decodeText<LiveScoreState>(kLiveMinimal);
    // Each operand tests whether the optional holds a value, not the value itself: a field wrongly
    // read as 0.0 would count as present and fail here.
    EXPECT_FALSE(minimal.executionScore || minimal.difficultyScore || minimal.neutralDeduction || minimal.finalScore
                 || minimal.correctedBy);
    expectEachFails<LiveScoreState>(kLiveFull, {
        {"missing isFinal", [](Json& j) { j.erase("isFinal"); }},
        {"null athleteID", [](Json& j) { j["athleteID"] = nullptr; }},
        {"text executionScore", [](Json& j) { j["executionScore"] = "8.5"; }},
        {"number correctedBy", [](Json& j) { j["correctedBy"] = 3; }},
        {"unknown apparatus", [](Json& j) { j["apparatus"] = "trampoline"; }},
    });
    expectLowerCaseUuidRead<LiveScoreState>(kLiveFull, "athleteID");
}

TEST(BroadcastStateJson, FullAndMinimalRoundTrip)
{
    expectRoundTrip<BroadcastState>(kBroadcastFull);
    expectRoundTrip<BroadcastState>(kBroadcastMinimal);
    const BroadcastState full = decodeText<BroadcastState>(kBroadcastFull);
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(full.liveScore.has_value());
    EXPECT_EQ(full.liveScore->finalScore, 9.35);
    EXPECT_EQ(full.phase, MeetPhase::live);
    const BroadcastState minimal = decodeText<BroadcastState>(kBroadcastMinimal);
    EXPECT_FALSE(minimal.currentAthleteID || minimal.currentAthleteName || minimal.currentEvent || minimal.liveScore
                 || minimal.timerRemaining);
}

TEST(BroadcastStateJson, BadInputsFailTheWholeState)
{
    // Optional does not mean lenient: liveScore, timerRemaining and currentEvent may be left out,
    // but when present with a bad value they fail the whole state instead of being read as absent.
    expectEachFails<BroadcastState>(kBroadcastFull, {
        {"live score without isFinal", [](Json& j) { j["liveScore"].erase("isFinal"); }},
        {"live score not an object", [](Json& j) { j["liveScore"] = "9.35"; }},
        {"missing meetName", [](Json& j) { j.erase("meetName"); }},
        {"missing phase", [](Json& j) { j.erase("phase"); }},
        {"capitalised phase", [](Json& j) { j["phase"] = "Live"; }},
        {"bad athlete UUID", [](Json& j) { j["currentAthleteID"] = "athlete"; }},
        {"bool timer", [](Json& j) { j["timerRemaining"] = false; }},
        {"unknown event", [](Json& j) { j["currentEvent"] = "trampoline"; }},
    });
    expectLowerCaseUuidRead<BroadcastState>(kBroadcastFull, "currentAthleteID");
}

TEST(CurrentStateJson, RoundTripsAndZeroTimerIsNotAbsent)
{
    expectRoundTrip<CurrentState>(kCurrentFull);
    expectRoundTrip<CurrentState>(kCurrentMinimal);
    const CurrentState full = decodeText<CurrentState>(kCurrentFull);
    ASSERT_TRUE(full.timerRemaining.has_value());
    EXPECT_EQ(*full.timerRemaining, 0.0);
    // A timer at 0.0 is written out, while an absent one leaves no key at all. Writing the key by
    // testing the number for truth would lose the difference.
    EXPECT_TRUE(toJson(full).contains("timerRemaining"));
    EXPECT_FALSE(toJson(decodeText<CurrentState>(kCurrentMinimal)).contains("timerRemaining"));
    expectEachFails<CurrentState>(kCurrentFull, {
        {"missing phase", [](Json& j) { j.erase("phase"); }},
        {"null phase", [](Json& j) { j["phase"] = nullptr; }},
        {"text timer", [](Json& j) { j["timerRemaining"] = "0"; }},
        {"bad athlete UUID", [](Json& j) { j["currentAthleteID"] = 5; }},
        {"unknown event", [](Json& j) { j["currentEvent"] = "Rings"; }},
    });
    expectLowerCaseUuidRead<CurrentState>(kCurrentFull, "currentAthleteID");
}

TEST(Deduction, RawValuesAndExactLookup)
{
    EXPECT_EQ(allDeductions(), (QList<Deduction>{Deduction::small, Deduction::medium, Deduction::large, Deduction::fall}));
    // The lookup compares doubles exactly, with no tolerance and no rounding to the nearest
    // amount. 1.0 / 10.0 gives the same double as 0.1 and is found; 0.1 + 0.2 - 0.2 comes to about
    // 0.10000000000000003 and is not. 0.15 and 0.25 lie between two amounts, and NaN equals
    // nothing.
    struct Case {
        double amount;
        std::optional<Deduction> expected;
    } cases[] = {
        {0.05, Deduction::small},
        {0.1, Deduction::medium},
        {1.0 / 10.0, Deduction::medium},
        {0.3, Deduction::large},
        {0.5, Deduction::fall},
        {0.25, std::nullopt},
        {0.15, std::nullopt},
        {0.10000001, std::nullopt},
        {0.1 + 0.2 - 0.2, std::nullopt}, // not the double nearest one tenth
        {0.0, std::nullopt},
        {-0.5, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deductionFromRaw(c.amount), c.expected) << c.amount;
    for (Deduction d : allDeductions())
        EXPECT_EQ(deductionFromRaw(rawValue(d)), d);
}
