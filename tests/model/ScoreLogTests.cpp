/*
 * Pins down how a ScoreLog is stored as JSON and two things computed from it: the key that
 * identifies a judge and the marker entry for a scratched athlete. The JSON tests decode sample
 * texts, compare the re-encoded bytes, and edit single keys through withChange to see what is
 * refused and what is tolerated. The remaining tests set fields directly or call scratchMarker and
 * compare the results.
 */
#include <gtest/gtest.h>

#include "model/ScoreLog.h"

#include "RecordTestSupport.h"

using corvexa::testing::withChange;

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// Carries every optional key and one nested correction. The text has to stay exactly as the
// encoder writes it, with its key order, upper-case UUIDs and number forms such as 9.0, because
// the round trip compares bytes.
const char* kFull = R"({"id":"11111111-1111-1111-1111-111111111111","athleteID":"22222222-2222-2222-2222-222222222222","judgeID":"33333333-3333-3333-3333-33333333333A","judgeName":"Ana","apparatus":"beam","value":9.25,"submittedAt":786543210.5,"kind":"normal","isCorrected":true,"correctedValue":9.0,"correctedAt":786543300.25,"corrections":[{"id":"44444444-4444-4444-4444-444444444444","correctedValue":9.0,"correctedAt":786543300.25,"reason":"typo","judgeID":"33333333-3333-3333-3333-33333333333A"}],"correctionReason":"typo","correctedByRole":"judge","correctedBy":"Ana","judgeSlot":"B","deviceID":"IPAD7","sessionID":"55555555-5555-5555-5555-555555555555"})";

// Leaves out the seven optional keys. corrections and deviceID stay although they hold nothing,
// since a record without them is refused.
const char* kMinimal = R"({"id":"11111111-1111-1111-1111-111111111111","athleteID":"22222222-2222-2222-2222-222222222222","judgeID":"33333333-3333-3333-3333-33333333333A","apparatus":"vault","value":8.5,"submittedAt":1.0,"kind":"scratch","isCorrected":false,"corrections":[],"deviceID":"","sessionID":"55555555-5555-5555-5555-555555555555"})";

} // namespace

TEST(ScoreLogJson, FullAndMinimalRoundTripInDeclaredOrder)
{
    for (const char* text : {kFull, kMinimal}) {
        const ScoreLog log = decodeText<ScoreLog>(text);
        EXPECT_EQ(encodeText(log), QByteArray(text));
    }
    const ScoreLog full = decodeText<ScoreLog>(kFull);
    EXPECT_EQ(full.apparatus, EventType::beam);
    EXPECT_EQ(full.judgeSlot, JudgeSlot::B);
    // Stops the test when the list has another size, because the next line indexes its first
    // element.
    ASSERT_EQ(full.corrections.size(), 1);
    EXPECT_EQ(full.corrections[0].reason, u"typo"_s);
    const ScoreLog minimal = decodeText<ScoreLog>(kMinimal);
    // Each optional converts to whether it holds a value, so a stored 0 or an empty text would
    // also count as present and fail this check.
    EXPECT_FALSE(minimal.judgeName || minimal.correctedValue || minimal.correctedAt || minimal.correctionReason
                 || minimal.correctedByRole || minimal.correctedBy || minimal.judgeSlot);
}

// One wrong field is enough to lose the record: decoding throws DecodeError and gives no partly
// filled ScoreLog. This reaches into nested data too, as a correction lacking its reason fails the
// log that contains it.
TEST(ScoreLogJson, BadInputsFailTheWholeRecord)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"missing corrections", [](Json& j) { j.erase("corrections"); }},
        {"missing deviceID", [](Json& j) { j.erase("deviceID"); }},
        {"missing sessionID", [](Json& j) { j.erase("sessionID"); }},
        {"null id", [](Json& j) { j["id"] = nullptr; }},
        {"bool value", [](Json& j) { j["value"] = true; }},
        {"text value", [](Json& j) { j["value"] = "9.5"; }},
        {"number judgeName", [](Json& j) { j["judgeName"] = 7; }},
        {"bad athlete UUID", [](Json& j) { j["athleteID"] = "athlete-1"; }},
        {"capitalised kind", [](Json& j) { j["kind"] = "Normal"; }},
        {"unknown apparatus", [](Json& j) { j["apparatus"] = "trampoline"; }},
        {"slot C", [](Json& j) { j["judgeSlot"] = "C"; }},
        {"lower-case slot", [](Json& j) { j["judgeSlot"] = "a"; }},
        {"correction without reason", [](Json& j) { j["corrections"][0].erase("reason"); }},
        {"isCorrected as number", [](Json& j) { j["isCorrected"] = 1; }},
        {"not an object", [](Json& j) { j = Json::array(); }},
    };
    // withChange is given the original text every time, so the edits do not add up and each case
    // tests a single fault.
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<ScoreLog>(withChange(kFull, c.change)), DecodeError) << c.what;
}

TEST(ScoreLogJson, AbsentOrNullOptionalsReadAsNoValueAndUnknownKeysAreIgnored)
{
    // Null and absent are tried on different optional keys and both read as no value. A null in a
    // required key such as id is an error instead.
    const ScoreLog log = fromJson<ScoreLog>(withChange(kFull, [](Json& j) {
        j["judgeSlot"] = nullptr;
        j.erase("judgeName");
        j["somethingNew"] = 1;
        j["id"] = "11111111-1111-1111-1111-11111111111a";
    }));
    EXPECT_FALSE(log.judgeSlot.has_value());
    EXPECT_FALSE(log.judgeName.has_value());
    const Json written = toJson(log);
    // A key that came in as null is dropped on writing, so such a record does not come back byte
    // for byte.
    EXPECT_FALSE(written.contains("judgeSlot"));
    EXPECT_FALSE(written.contains("somethingNew"));
    // The lower-case a at the end of the ID is accepted on reading and comes out as A, since UUIDs
    // are written in upper case.
    EXPECT_EQ(written["id"], "11111111-1111-1111-1111-11111111111A");
}

// The key begins with the judge's UUID in upper case and gets at most one suffix. A device ID
// takes precedence over the slot: IPAD7 with slot A gives only the device part. The slot is used
// when there is no device ID, and with neither the key is the judge part alone.
TEST(ScoreLog, JudgeIdentityKeyShapes)
{
    ScoreLog log = decodeText<ScoreLog>(kMinimal);
    log.judgeID = QUuid::fromString(QStringLiteral("abcdefab-1234-5678-9abc-def012345678"));
    const QString judge = QStringLiteral("judge:ABCDEFAB-1234-5678-9ABC-DEF012345678");
    struct Case {
        QString deviceID;
        std::optional<JudgeSlot> slot;
        QString expected;
    } cases[] = {
        {QString(), std::nullopt, judge},
        {QString(), JudgeSlot::A, judge + u"|slot:A"_s},
        {QString(), JudgeSlot::B, judge + u"|slot:B"_s},
        {QStringLiteral("IPAD7"), JudgeSlot::A, judge + u"|device:IPAD7"_s},
        {QStringLiteral(" "), std::nullopt, judge + u"|device: "_s},
    };
    for (const auto& c : cases) {
        // The same log serves all cases, so both fields are assigned on each pass, which also
        // clears a slot left by the previous one.
        log.deviceID = c.deviceID;
        log.judgeSlot = c.slot;
        EXPECT_EQ(log.judgeIdentityKey(), c.expected);
    }
}

// A scratch marker is an ordinary ScoreLog with kind scratch, value 0 and no apparatus assigned.
// It names the host as the one responsible through correctedByRole and correctedBy, yet
// isCorrected stays false and the history is empty, so code must not take those two fields as a
// sign of a correction.
TEST(ScoreLog, ScratchMarkerValues)
{
    const QUuid athlete = QUuid::createUuid();
    const QUuid session = QUuid::createUuid();
    const ScoreLog marker = ScoreLog::scratchMarker(athlete, QStringLiteral("gym-mac"), session);
    EXPECT_EQ(marker.athleteID, athlete);
    EXPECT_EQ(marker.kind, ScoreEntryKind::scratch);
    EXPECT_EQ(marker.apparatus, EventType::unassigned);
    EXPECT_EQ(marker.value, 0);
    EXPECT_FALSE(marker.isCorrected);
    EXPECT_EQ(marker.correctedByRole, ScoreEditor::host);
    EXPECT_EQ(marker.correctedBy, QStringLiteral("HOST"));
    EXPECT_EQ(marker.deviceID, u"gym-mac"_s);
    EXPECT_EQ(marker.sessionID, session);
    EXPECT_TRUE(marker.corrections.isEmpty());
    EXPECT_FALSE(marker.judgeName || marker.judgeSlot || marker.correctedValue);
    // Without a session the marker still gets a non-null session ID, which fits the JSON form,
    // where sessionID is required.
    EXPECT_FALSE(ScoreLog::scratchMarker(athlete, {}, std::nullopt).sessionID.isNull());
}
