/*
 * Checks how a Meet is written to and read from JSON, and that its equality and hash take in every
 * field. Two fixed texts carry the tests: kFull with every key set and kBare with only the
 * required ones. The other inputs are mostly one of these with a small change made by
 * withChange(). Round trips are compared as text, so the order of keys and the form of numbers
 * count as part of the format.
 */
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "model/Meet.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using corvexa::testing::withChange;
using corvexa::testing::expectEveryFieldCounts;
using corvexa::testing::FieldChange;

namespace {

// The events are deliberately not the program's own list, so a default wrongly put in their place
// would show. Ids are in upper case and whole times end in .0, because the encoder has to give
// this text back byte for byte.
const char* kFull = R"({"id":"0D4C3B2A-1234-4ABC-8DEF-0123456789AB","name":"Spring Invitational","lifecycle":"published","phase":"live","location":"Civic Arena","hostGym":"Tumble Town","startDate":700000000.5,"endDate":700086400.0,"program":"mag","events":["rings","floor","allAround"],"federation":"NGA","judges":[{"id":"6A1F0C2E-1111-4B2C-9D3E-00000000000A","name":"Dana Whitfield","certification":"Brevet","apparatus":"rings","slot":"B","isHeadJudge":true,"isActive":true}],"coaches":[{"id":"7B2E1D3F-2222-4C3D-8E4F-00000000000C","firstName":"Rosa","lastName":"Ibarra","role":"Head Coach"}]})";

// The five keys without a default.
const char* kBare = R"({"id":"0D4C3B2A-1234-4ABC-8DEF-0123456789AB","name":"","lifecycle":"draft","phase":"setup","startDate":0})";

// kBare as written back: the defaults spelled out, no optional keys.
const char* kBareWritten = R"({"id":"0D4C3B2A-1234-4ABC-8DEF-0123456789AB","name":"","lifecycle":"draft","phase":"setup","startDate":0.0,"program":"wag","events":["vault","bars","beam","floor"],"judges":[],"coaches":[]})";

// What a missing, null or empty events key turns into for each program. The order matters, as
// QList compares position by position.
const QList<EventType> kWag{EventType::vault, EventType::bars, EventType::beam, EventType::floor};
const QList<EventType> kMag{EventType::floor,        EventType::pommelHorse, EventType::rings,
                            EventType::vault,        EventType::parallelBars, EventType::highBar};

} // namespace

// A full record comes back as the same text; a bare one comes back longer, with its defaults
// filled in.
TEST(MeetJson, FullAndMinimalRoundTripInDeclaredOrder)
{
    const Meet full = decodeText<Meet>(kFull);
    EXPECT_EQ(encodeText(full), QByteArray(kFull));
    EXPECT_EQ(decodeText<Meet>(encodeText(full)), full);
    EXPECT_EQ(full.lifecycle, MeetLifecycle::published);
    EXPECT_EQ(full.phase, MeetPhase::live);
    EXPECT_EQ(full.endDate, 700086400.0);
    EXPECT_EQ(full.program, GymnasticsProgram::mag);
    EXPECT_EQ(full.federation, FederationType::nga);
    ASSERT_EQ(full.judges.size(), 1);
    EXPECT_EQ(full.judges[0].apparatus, EventType::rings);
    ASSERT_EQ(full.coaches.size(), 1);
    EXPECT_EQ(full.coaches[0].role, CoachRole::headCoach);

    const Meet bare = decodeText<Meet>(kBare);
    // Not equal to kBare: startDate 0 becomes 0.0, and program, events, judges and coaches are now
    // spelled out. The unset optionals still add no key.
    EXPECT_EQ(encodeText(bare), QByteArray(kBareWritten));
    // Reading the longer text gives the same record, so writing defaults out does not change a
    // meet.
    EXPECT_EQ(decodeText<Meet>(kBareWritten), bare);
    EXPECT_FALSE(bare.location || bare.hostGym || bare.endDate || bare.federation);
    EXPECT_EQ(bare.program, GymnasticsProgram::wag);
    EXPECT_EQ(bare.events, kWag);
    EXPECT_TRUE(bare.judges.isEmpty());
    EXPECT_TRUE(bare.coaches.isEmpty());
}

// The events default depends on the program, so the program has to be settled first: "mag" without
// events gives six events, not the four of the default program.
TEST(MeetJson, ProgramAndEventsDefaultsOnRead)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        GymnasticsProgram program;
        QList<EventType> events;
    } cases[] = {
        {"mag without events", [](Json& j) { j["program"] = "mag"; }, GymnasticsProgram::mag, kMag},
        {"mag with empty events",
         [](Json& j) {
             j["program"] = "mag";
             j["events"] = Json::array();
         },
         GymnasticsProgram::mag, kMag},
        {"mag with null events",
         [](Json& j) {
             j["program"] = "mag";
             j["events"] = nullptr;
         },
         GymnasticsProgram::mag, kMag},
        {"null program", [](Json& j) { j["program"] = nullptr; }, GymnasticsProgram::wag, kWag},
        {"stored list kept as is", [](Json& j) { j["events"] = {"beam", "vault"}; }, GymnasticsProgram::wag,
         {EventType::beam, EventType::vault}},
        {"allAround kept in its place",
         [](Json& j) {
             // Stored events are not checked against the program. "bars" is not in the mag list,
             // yet it stays, and so do the order and the allAround entry.
             j["program"] = "mag";
             j["events"] = {"vault", "allAround", "bars"};
         },
         GymnasticsProgram::mag, {EventType::vault, EventType::allAround, EventType::bars}},
        {"null lists", [](Json& j) {
             j["judges"] = nullptr;
             j["coaches"] = nullptr;
             j["location"] = nullptr;
         },
         GymnasticsProgram::wag, kWag},
    };
    for (const auto& c : cases) {
        const Meet meet = fromJson<Meet>(withChange(kBare, c.change));
        EXPECT_EQ(meet.program, c.program) << c.what;
        EXPECT_EQ(meet.events, c.events) << c.what;
        // Holds for every case because kBare has neither judges, coaches nor a location; for the
        // case with nulls it shows that null reads like a missing key.
        EXPECT_TRUE(meet.judges.isEmpty() && meet.coaches.isEmpty() && !meet.location) << c.what;
    }
}

// An empty events list does not survive a round trip: it is written as [] but read as the
// program's list, here the six mag events. The final check records that the two meets differ, so
// code must not rely on an empty list being kept.
TEST(MeetJson, EmptyEventsAreWrittenEmptyAndReadAsTheProgramList)
{
    Meet meet = decodeText<Meet>(kFull);
    meet.events.clear();
    const Json written = toJson(meet);
    EXPECT_EQ(written["events"], Json::array());
    const Meet back = fromJson<Meet>(written);
    EXPECT_EQ(back.events, kMag);
    EXPECT_FALSE(back == meet);
}

// Defaults stand in for absent or null values only. A value that is present but unknown, wrongly
// cased or of the wrong type fails the whole meet, also when it sits inside a judge or a coach.
TEST(MeetJson, BadInputsFailTheMeet)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"missing lifecycle", [](Json& j) { j.erase("lifecycle"); }},
        {"missing startDate", [](Json& j) { j.erase("startDate"); }},
        {"null name", [](Json& j) { j["name"] = nullptr; }},
        {"unknown phase", [](Json& j) { j["phase"] = "paused"; }},
        {"capitalised phase", [](Json& j) { j["phase"] = "Live"; }},
        {"unknown program is not defaulted", [](Json& j) { j["program"] = "rg"; }},
        {"upper-case program", [](Json& j) { j["program"] = "MAG"; }},
        {"unknown event", [](Json& j) { j["events"] = {"vault", "trampoline"}; }},
        {"events as text", [](Json& j) { j["events"] = "vault"; }},
        {"federation in lower case", [](Json& j) { j["federation"] = "usag"; }},
        {"startDate as text", [](Json& j) { j["startDate"] = "2024-03-01"; }},
        {"endDate as boolean", [](Json& j) { j["endDate"] = true; }},
        {"location as number", [](Json& j) { j["location"] = 5; }},
        {"bad UUID", [](Json& j) { j["id"] = "0D4C3B2A-1234-4ABC-8DEF-0123456789AZ"; }},
        {"judge without isActive", [](Json& j) { j["judges"][0].erase("isActive"); }},
        {"coach with unknown role", [](Json& j) { j["coaches"][0]["role"] = "Assistant"; }},
        {"judges as object", [](Json& j) { j["judges"] = Json::object(); }},
    };
    // Starts from kFull because some changes reach into judges[0] and coaches[0], which kBare does
    // not have.
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<Meet>(withChange(kFull, c.change)), DecodeError) << c.what;

    // Ids are compared as values, not as text: the lower-case spelling is accepted and gives the
    // same meet.
    const Meet lowerCaseId =
        fromJson<Meet>(withChange(kFull, [](Json& j) { j["id"] = "0d4c3b2a-1234-4abc-8def-0123456789ab"; }));
    EXPECT_EQ(lowerCaseId, decodeText<Meet>(kFull));
}

// Each row changes one field of the full meet, and the thirteen rows match the thirteen keys of
// kFull. A new field in Meet needs its own row, or leaving it out of the comparison or hash would
// go unnoticed here.
TEST(Meet, EqualityAndHashCoverEveryField)
{
    // Some changes are small on purpose: a quarter second on startDate, two events swapped with
    // the same set kept, and one flag inside a judge. A comparison that rounds, ignores order or
    // looks only at list sizes would miss them.
    expectEveryFieldCounts<Meet>(
        decodeText<Meet>(kFull),
        {
            {"id", [](Meet& v) { v.id = QUuid::createUuid(); }},
            {"name", [](Meet& v) { v.name = u"Fall Classic"_s; }},
            {"lifecycle", [](Meet& v) { v.lifecycle = MeetLifecycle::archived; }},
            {"phase", [](Meet& v) { v.phase = MeetPhase::completed; }},
            {"location", [](Meet& v) { v.location.reset(); }},
            {"hostGym", [](Meet& v) { v.hostGym = QString(); }},
            {"startDate", [](Meet& v) { v.startDate += 0.25; }},
            {"endDate", [](Meet& v) { v.endDate.reset(); }},
            {"program", [](Meet& v) { v.program = GymnasticsProgram::wag; }},
            {"events order", [](Meet& v) { std::swap(v.events[0], v.events[1]); }},
            {"federation", [](Meet& v) { v.federation = FederationType::fig; }},
            {"judges", [](Meet& v) { v.judges[0].isActive = false; }},
            {"coaches", [](Meet& v) { v.coaches.clear(); }},
        });
}
