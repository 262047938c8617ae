/*
 * Checks the published form of a meet's results: dates as ISO text, the whole payload as JSON, and
 * the short name made from a meet's name and id. Dates are doubles counting seconds from the start
 * of 2001 in UTC and become text when the JSON is written. The payload tests start from a full and
 * a bare sample text, which the shared helpers read, write back or spoil one field at a time.
 * EncodeError marks a value that can't be written, DecodeError one that can't be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordTestSupport.h"
#include "model/IsoDate.h"
#include "model/MeetPublicPayload.h"
#include "model/PublicSlug.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// The round trip compares text exactly, so this must stay as the writer puts it: keys in its
// order, no spaces, UUIDs in upper case, whole seconds with Z. The second athlete has no optional
// fields and that row no score, which shows that a missing value is left out and not written as
// null.
const char* kFull = R"({"meet":{"id":"A1B2C3D4-1111-1111-1111-111111111111","name":"Spring Classic","location":"Springfield","startDate":"2025-03-08T09:00:00Z","hostGym":"Corvexa Host"},"program":"wag","events":[{"event":"allAround","session":"AA","results":[{"position":1,"athlete":{"id":"22222222-AAAA-2222-2222-222222222222","firstName":"Ana","lastName":"Lima","club":"Flyers","level":"Level 4","federationID":"US123","birthDate":"2014-06-01T00:00:00Z","ageCategory":"Junior A","group":"G1","heat":"H2"},"score":37.25,"wasEdited":false}]},{"event":"beam","session":"Session 1","sessionDate":"2025-03-08T09:30:00Z","results":[{"position":1,"athlete":{"id":"33333333-BBBB-3333-3333-333333333333","firstName":"Bea","lastName":"Cruz","club":"","level":"Level 4"},"wasEdited":true}]}],"sessions":[{"id":"44444444-CCCC-4444-4444-444444444444","name":"Session 1","events":[{"event":"vault","session":"Session 1","results":[]}]}],"generatedAt":"2025-03-08T12:34:56Z"})";

// The empty name and the empty lists are still written, while the absent location and hostGym
// leave no key.
const char* kMinimal = R"({"meet":{"id":"A1B2C3D4-1111-1111-1111-111111111111","name":"","startDate":"2001-01-01T00:00:00Z"},"program":"mag","events":[],"sessions":[],"generatedAt":"2001-01-01T00:00:00Z"})";

} // namespace

// Time is cut to the earlier second, also before 2001: -0.5 falls in the last second of 2000,
// where cutting towards zero would give 2001. The last two cases are the ends of the range, years
// 0001 to 9999.
TEST(IsoDate, WrittenInUtcWholeSeconds)
{
    struct Case {
        Date date;
        const char* text;
    } cases[] = {
        {0, "2001-01-01T00:00:00Z"},
        {0.999, "2001-01-01T00:00:00Z"}, // cut, not rounded
        {-0.5, "2000-12-31T23:59:59Z"},
        {763130096, "2025-03-08T12:34:56Z"},
        {-978307200, "1970-01-01T00:00:00Z"},
        {-63113904000, "0001-01-01T00:00:00Z"},
        {252423993599.9, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isoDateText(c.date), QString::fromLatin1(c.text)) << c.date;
    // The last two values lie just past those ends: the first second of year 10000 and the second
    // before year 1.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                       252423993600.0, -63113904001.0})
        EXPECT_THROW(isoDateText(bad), EncodeError) << bad;
}

// An offset is taken off to reach UTC, so 01:30:00+01:30 gives 0. Fields are checked against the
// calendar: 29 February reads in 2024 and not in 2023. Text in another form gives an empty
// optional and no exception; the last case begins with full-width digits, which don't count as
// digits.
TEST(IsoDate, ReadsOnlyTheInternetForm)
{
    struct Case {
        const char* text;
        std::optional<Date> expected;
    } cases[] = {
        {"2001-01-01T00:00:00Z", 0.0},
        {"2025-03-08T12:34:56Z", 763130096.0},
        {"2001-01-01T01:30:00+01:30", 0.0},
        {"2000-12-31T23:00:00-01:00", 0.0},
        {"2024-02-29T00:00:00Z", 730857600.0},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2001-01-01T24:00:00Z", std::nullopt},
        {"2001-01-01T00:60:00Z", std::nullopt},
        {"2001-01-01T00:00:60Z", std::nullopt},
        {"2001-13-01T00:00:00Z", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
        {"2001-01-01T00:00:00", std::nullopt},
        {"2001-01-01 00:00:00Z", std::nullopt},
        {"2001-01-01t00:00:00z", std::nullopt},
        {"2001-01-01T00:00:00.5Z", std::nullopt},
        {"2001-01-01T00:00:00+0100", std::nullopt},
        {"2001-01-01T00:00:00+24:00", std::nullopt},
        {"2001-1-01T00:00:00Z", std::nullopt},
        {"2001-01-01", std::nullopt},
        {"", std::nullopt},
        {"２００1-01-01T00:00:00Z", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIsoDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_THROW(fromJson<IsoDate>(Json(0.0)), DecodeError) << "a plain number is not an ISO date";
}

TEST(MeetPublicPayloadJson, FullAndMinimalRoundTrip)
{
    expectRoundTrip<MeetPublicPayload>(kFull);
    expectRoundTrip<MeetPublicPayload>(kMinimal);

    // A field read wrongly and written back the same way would pass the round trip, so the values
    // are checked too. The 09:30 session is 1800 seconds after the 09:00 start: 763119000 -
    // 763117200.
    const MeetPublicPayload p = decodeText<MeetPublicPayload>(kFull);
    EXPECT_EQ(p.meet.startDate, 763117200.0);
    EXPECT_EQ(p.generatedAt, 763130096.0);
    EXPECT_EQ(p.program, GymnasticsProgram::wag);
    ASSERT_EQ(p.events.size(), 2);
    EXPECT_EQ(p.events[0].event, EventType::allAround);
    EXPECT_FALSE(p.events[0].sessionDate.has_value());
    EXPECT_EQ(p.events[1].sessionDate, 763119000.0);
    const PublicAthlete& full = p.events[0].results[0].athlete;
    EXPECT_EQ(full.birthDate, 423273600.0);
    EXPECT_EQ(full.heat, QStringLiteral("H2"));
    const PublicResultRow& bare = p.events[1].results[0];
    EXPECT_FALSE(bare.score.has_value());
    EXPECT_TRUE(bare.wasEdited);
    EXPECT_FALSE(bare.athlete.federationID || bare.athlete.birthDate || bare.athlete.ageCategory || bare.athlete.group
                 || bare.athlete.heat);

    const MeetPublicPayload minimal = decodeText<MeetPublicPayload>(kMinimal);
    EXPECT_FALSE(minimal.meet.location || minimal.meet.hostGym);
}

TEST(MeetPublicPayloadJson, DatesAreWrittenAsTextNeverAsNumbers)
{
    MeetPublicPayload p = decodeText<MeetPublicPayload>(kMinimal);
    p.generatedAt = 763130096.75;
    p.meet.startDate = -0.25;
    const Json j = toJson(p);
    EXPECT_EQ(j["generatedAt"], "2025-03-08T12:34:56Z");
    EXPECT_EQ(j["meet"]["startDate"], "2000-12-31T23:59:59Z");
    // One date that can't be written stops the whole text.
    p.generatedAt = std::numeric_limits<double>::infinity();
    EXPECT_THROW(encodeText(p), EncodeError);
}

TEST(MeetPublicPayloadJson, BadInputsFail)
{
    // Each change is made to a fresh copy of kFull, which is first shown to read, so a failure
    // comes from that change alone. sessionDate, birthDate, score and heat may be absent, but a
    // wrong type or form in them fails and doesn't count as absent.
    expectEachFails<MeetPublicPayload>(kFull, {
        {"missing generatedAt", [](Json& j) { j.erase("generatedAt"); }},
        {"generatedAt as seconds", [](Json& j) { j["generatedAt"] = 763130096.0; }},
        {"generatedAt not ISO", [](Json& j) { j["generatedAt"] = "08/03/2025"; }},
        {"missing sessions", [](Json& j) { j.erase("sessions"); }},
        {"capitalised program", [](Json& j) { j["program"] = "WAG"; }},
        {"meet without startDate", [](Json& j) { j["meet"].erase("startDate"); }},
        {"meet with null name", [](Json& j) { j["meet"]["name"] = nullptr; }},
        {"meet id not a UUID", [](Json& j) { j["meet"]["id"] = "A1B2"; }},
        {"block without results", [](Json& j) { j["events"][1].erase("results"); }},
        {"block with unknown event", [](Json& j) { j["events"][1]["event"] = "Beam"; }},
        {"block with bad sessionDate", [](Json& j) { j["events"][1]["sessionDate"] = "2025-03-08"; }},
        {"row without wasEdited", [](Json& j) { j["events"][0]["results"][0].erase("wasEdited"); }},
        {"row with fractional position", [](Json& j) { j["events"][0]["results"][0]["position"] = 1.5; }},
        {"row with text score", [](Json& j) { j["events"][0]["results"][0]["score"] = "37.25"; }},
        {"athlete without level", [](Json& j) { j["events"][0]["results"][0]["athlete"].erase("level"); }},
        {"athlete with number heat", [](Json& j) { j["events"][0]["results"][0]["athlete"]["heat"] = 2; }},
        {"athlete with numeric birthDate", [](Json& j) { j["events"][0]["results"][0]["athlete"]["birthDate"] = 0; }},
        {"session without events", [](Json& j) { j["sessions"][0].erase("events"); }},
        {"session id not a UUID", [](Json& j) { j["sessions"][0]["id"] = 4; }},
    });
    // expectLowerCaseUuidRead changes a key at the top level only, so the nested athlete id is
    // done by hand.
    Json lower = Json::parse(kFull);
    lower["events"][0]["results"][0]["athlete"]["id"] = "22222222-aaaa-2222-2222-222222222222";
    EXPECT_EQ(toJson(fromJson<MeetPublicPayload>(lower))["events"][0]["results"][0]["athlete"]["id"],
              "22222222-AAAA-2222-2222-222222222222");
}

// The name is put in lower case, a space becomes a hyphen, and a to z, digits and hyphens stay;
// the other characters here are dropped. Then come a hyphen and the first four characters of the
// id. Hyphens are neither joined nor trimmed, so "Trailing " gives two. Lower-casing must come
// before the dropping, or the Kelvin sign would be lost.
TEST(PublicSlug, NameAndIdRule)
{
    const QUuid id = QUuid::fromString(QStringLiteral("a1b2c3d4-1111-1111-1111-111111111111"));
    struct Case {
        const char* name;
        const char* slug;
    } cases[] = {
        {"Spring Classic", "spring-classic-a1b2"},
        {"Île-de-France Cup!", "le-de-france-cup-a1b2"},
        {"Open  Meet", "open--meet-a1b2"},
        {" Leading Space", "-leading-space-a1b2"},
        {"Open\tMeet", "openmeet-a1b2"},
        {"!!!", "-a1b2"},
        {"", "-a1b2"},
        {"State_Finals 2025", "statefinals-2025-a1b2"},
        {"ÉCOLE Cup", "cole-cup-a1b2"},
        {"Trailing ", "trailing--a1b2"},
        {"Open\u00A0Meet", "openmeet-a1b2"}, // a no-break space is not a space here
        {"\u212Aids Cup", "kids-cup-a1b2"}, // the Kelvin sign lower-cases to k
    };
    for (const auto& c : cases)
        EXPECT_EQ(publicSlug(QString::fromUtf8(c.name), id), QString::fromLatin1(c.slug)) << c.name;
    // The id part is in lower case and keeps its leading zeros.
    EXPECT_EQ(publicSlug(QStringLiteral("Meet"), QUuid::fromString(QStringLiteral("00FF0000-0000-0000-0000-000000000000"))),
              u"meet-00ff"_s);
}
