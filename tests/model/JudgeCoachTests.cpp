/*
 * Checks that judge and coach records pass through JSON unchanged, that malformed input raises
 * DecodeError, and that a difference in a single field counts. The constant texts are valid
 * records: a test either decodes one with decodeText, or alters a JSON copy through withChange and
 * hands the result to fromJson. Round trips compare the encoded bytes with the original text, so
 * key order and spacing in the constants are part of the expectation. The tests share nothing but
 * these constants and can run in any order.
 */
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "model/Coach.h"
#include "model/Judge.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using corvexa::testing::withChange;
using corvexa::testing::expectEveryFieldCounts;
using corvexa::testing::FieldChange;

namespace {

// Keys must stand in the order the encoder writes them, without spaces. The equality test also
// depends on these values: it sets slot A, isHeadJudge false and isActive true, which are changes
// only because this text holds the opposite.
const char* kFullJudge = R"({"id":"6A1F0C2E-1111-4B2C-9D3E-00000000000A","name":"Dana Whitfield","federationID":"J-4471","certification":"Brevet","apparatus":"beam","slot":"B","isHeadJudge":true,"isActive":false})";
// federationID and certification are left out, not null, so the round trip also proves that an
// absent optional is written as no key at all.
const char* kMinimalJudge = R"({"id":"6A1F0C2E-1111-4B2C-9D3E-00000000000B","name":"","apparatus":"vault","slot":"A","isHeadJudge":false,"isActive":true})";

const char* kFullCoach = R"({"id":"7B2E1D3F-2222-4C3D-8E4F-00000000000C","firstName":"Rosa","lastName":"Ibarra","club":"Tumble Town","federationID":"C-99","role":"Head Coach"})";
// The empty-club test adds a club to this text, so it must stay without one.
const char* kMinimalCoach = R"({"id":"7B2E1D3F-2222-4C3D-8E4F-00000000000D","firstName":"Lee","lastName":"Park","role":"Coach"})";

} // namespace

TEST(JudgeJson, FullAndMinimalRoundTripInDeclaredOrder)
{
    for (const char* text : {kFullJudge, kMinimalJudge}) {
        const Judge judge = decodeText<Judge>(text);
        // A byte comparison, which also catches reordered keys; comparing decoded values alone
        // would not.
        EXPECT_EQ(encodeText(judge), QByteArray(text));
        EXPECT_EQ(decodeText<Judge>(encodeText(judge)), judge);
    }
    const Judge full = decodeText<Judge>(kFullJudge);
    EXPECT_EQ(full.name, u"Dana Whitfield"_s);
    EXPECT_EQ(full.federationID, QStringLiteral("J-4471"));
    EXPECT_EQ(full.certification, QStringLiteral("Brevet"));
    EXPECT_EQ(full.apparatus, EventType::beam);
    EXPECT_EQ(full.slot, JudgeSlot::B);
    EXPECT_TRUE(full.isHeadJudge);
    EXPECT_FALSE(full.isActive);
    const Judge minimal = decodeText<Judge>(kMinimalJudge);
    // Tests whether the optionals hold a value, so an empty string stored in either would fail
    // here too.
    EXPECT_FALSE(minimal.federationID || minimal.certification);
}

// Each case makes one change to a text that is known to decode, so the error can only come from
// that change. The last case wraps the whole record in an array, which tests the outer shape and
// not a field.
TEST(JudgeJson, BadInputsFailTheJudge)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"missing isActive", [](Json& j) { j.erase("isActive"); }},
        {"missing name", [](Json& j) { j.erase("name"); }},
        {"null slot", [](Json& j) { j["slot"] = nullptr; }},
        {"slot C", [](Json& j) { j["slot"] = "C"; }},
        {"lower-case slot", [](Json& j) { j["slot"] = "b"; }},
        {"display name as apparatus", [](Json& j) { j["apparatus"] = "Beam"; }},
        {"isHeadJudge as number", [](Json& j) { j["isHeadJudge"] = 1; }},
        {"certification as number", [](Json& j) { j["certification"] = 3; }},
        {"bad UUID", [](Json& j) { j["id"] = "6A1F0C2E-1111-4B2C-9D3E"; }},
        {"array instead of object", [](Json& j) { j = Json::array({j}); }},
    };
    // EXPECT_THROW lets the loop go on after a failure, and the case's text tells which input was
    // accepted.
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<Judge>(withChange(kFullJudge, c.change)), DecodeError) << c.what;

    // Two departures that must still decode: lower-case hex digits in the id, and an explicit null
    // for an optional field, which reads the same as a missing key. A null slot, by contrast, is
    // refused above.
    const Judge lowerCaseId = fromJson<Judge>(withChange(kFullJudge, [](Json& j) {
        j["id"] = "6a1f0c2e-1111-4b2c-9d3e-00000000000a";
        j["federationID"] = nullptr;
    }));
    // QUuid compares the value and not its spelling, so both cases of the digits give equal ids.
    EXPECT_EQ(lowerCaseId.id, decodeText<Judge>(kFullJudge).id);
    EXPECT_FALSE(lowerCaseId.federationID.has_value());
}

TEST(Judge, EqualityAndHashCoverEveryField)
{
    // Every entry must really alter the decoded value, or the check would fail for the wrong
    // reason. A field added to Judge needs its own entry here to be covered.
    expectEveryFieldCounts<Judge>(decodeText<Judge>(kFullJudge),
                                  {
                                      {"id", [](Judge& v) { v.id = QUuid::createUuid(); }},
                                      {"name", [](Judge& v) { v.name += u"x"_s; }},
                                      {"federationID", [](Judge& v) { v.federationID.reset(); }},
                                      {"certification", [](Judge& v) { v.certification = QString(); }},
                                      {"apparatus", [](Judge& v) { v.apparatus = EventType::floor; }},
                                      {"slot", [](Judge& v) { v.slot = JudgeSlot::A; }},
                                      {"isHeadJudge", [](Judge& v) { v.isHeadJudge = false; }},
                                      {"isActive", [](Judge& v) { v.isActive = true; }},
                                  });
}

TEST(CoachJson, FullAndMinimalRoundTripInDeclaredOrder)
{
    for (const char* text : {kFullCoach, kMinimalCoach}) {
        const Coach coach = decodeText<Coach>(text);
        EXPECT_EQ(encodeText(coach), QByteArray(text));
        EXPECT_EQ(decodeText<Coach>(encodeText(coach)), coach);
    }
    // The JSON text is "Head Coach", with a space; the enumerator's spelling, headCoach, is
    // refused in the bad-input test.
    EXPECT_EQ(decodeText<Coach>(kFullCoach).role, CoachRole::headCoach);
    const Coach minimal = decodeText<Coach>(kMinimalCoach);
    EXPECT_EQ(minimal.role, CoachRole::coach);
    EXPECT_FALSE(minimal.club || minimal.federationID);
}

// Role texts match exactly: "Coach" decodes, "coach" does not. An optional field is lenient only
// about absence, so a club of the wrong type still fails the record.
TEST(CoachJson, BadInputsFailTheCoach)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"role spelled as the case name", [](Json& j) { j["role"] = "headCoach"; }},
        {"role in lower case", [](Json& j) { j["role"] = "coach"; }},
        {"missing role", [](Json& j) { j.erase("role"); }},
        {"missing lastName", [](Json& j) { j.erase("lastName"); }},
        {"null firstName", [](Json& j) { j["firstName"] = nullptr; }},
        {"club as array", [](Json& j) { j["club"] = Json::array(); }},
        {"bad UUID", [](Json& j) { j["id"] = "not-a-uuid"; }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<Coach>(withChange(kFullCoach, c.change)), DecodeError) << c.what;
}

TEST(Coach, EmptyClubIsNotNoClub)
{
    const Coach emptyClub = fromJson<Coach>(withChange(kMinimalCoach, [](Json& j) { j["club"] = ""; }));
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(emptyClub.club.has_value());
    EXPECT_TRUE(emptyClub.club->isEmpty());
    // The encoder must go by whether a club is present, not by whether its text is empty;
    // otherwise saving and loading would turn an empty club into none.
    EXPECT_TRUE(toJson(emptyClub).contains("club"));
    EXPECT_FALSE(emptyClub == decodeText<Coach>(kMinimalCoach));
}

TEST(Coach, EqualityAndHashCoverEveryField)
{
    expectEveryFieldCounts<Coach>(decodeText<Coach>(kFullCoach),
                                  {
                                      {"id", [](Coach& v) { v.id = QUuid::createUuid(); }},
                                      {"firstName", [](Coach& v) { v.firstName = u"Rosalind"_s; }},
                                      {"lastName", [](Coach& v) { v.lastName = u"Ibarra-Diaz"_s; }},
                                      {"club", [](Coach& v) { v.club.reset(); }},
                                      {"federationID", [](Coach& v) { v.federationID = u"C-98"_s; }},
                                      {"role", [](Coach& v) { v.role = CoachRole::coach; }},
                                  });
}

TEST(CoachRole, RawValuesAreTheShownTexts)
{
    // QList equality is ordered, so this fixes the sequence of the roles as well as their number.
    EXPECT_EQ(allCoachRoles(), (QList<CoachRole>{CoachRole::coach, CoachRole::headCoach}));
    EXPECT_EQ(identifier(CoachRole::headCoach), u"Head Coach"_s);
    EXPECT_EQ(fromRaw<CoachRole>(QStringLiteral("Coach")), CoachRole::coach);
    // One letter differs from "Head Coach", and the lookup answers with an empty optional instead
    // of a near match.
    EXPECT_FALSE(fromRaw<CoachRole>(QStringLiteral("Head coach")).has_value());
}
