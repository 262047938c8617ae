/*
 * Checks how athletes, their family details and payment records are read from JSON, written back
 * and compared, and how an editor's changes are merged into a stored athlete. The JSON texts below
 * are decoded as they stand for the round trips and altered through withChange for the inputs that
 * must fail or be tolerated. The merge test compares athletes by their encoded text, which relies
 * on events being written in a fixed order. The last test compares buffer addresses to see which
 * texts are shared between athletes.
 */
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "model/Athlete.h"
#include "model/FamilyInfo.h"
#include "model/PaymentRecord.h"

using namespace corvexa;
using corvexa::testing::withChange;
using corvexa::testing::expectEveryFieldCounts;
using corvexa::testing::FieldChange;

namespace {

// A macro rather than a constant, because only adjacent literals can be joined into the full
// athlete's text further down. Inside the raw literal \n and \t stay JSON escapes, which the
// encoder has to write back in the same form.
#define FAMILY_JSON                                                                                              \
    R"({"parentName":"Maria Lopez","parentPhone":"555-0101","parentEmail":"maria@example.org","secondaryGuardian":"Tom Lopez","emergencyContact":"Ana Ruiz","emergencyPhone":"555-0199","address":"12 Elm St","medicalNotes":"\n  Asthma; inhaler in bag \t","allergyNotes":"Peanuts","physicianName":"Dr. Kim","insuranceNotes":"Plan 7","pickupAuthorization":"Maria or Tom only"})"

const char* kFamily = FAMILY_JSON;

// Drives both the required-key test and the equality test, so a new family field is covered only
// once its key is added here and to FAMILY_JSON. Every value there must be a text, since the
// equality test appends to it.
const char* const kFamilyKeys[] = {"parentName",       "parentPhone",    "parentEmail",  "secondaryGuardian",
                                   "emergencyContact", "emergencyPhone", "address",      "medicalNotes",
                                   "allergyNotes",     "physicianName",  "insuranceNotes", "pickupAuthorization"};

// Events appear in event order: the writer sorts them so that equal athletes give equal text.
const char* kFullAthlete = R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","firstName":"Lucia","lastName":"Lopez","club":"Tumble Town","level":"XCEL Gold","birthDate":400000000.25,"age":10,"bibNumber":112,"federationType":"USAG","federationID":"U-7781","group":"Blue","heat":"2","ageCategory":"Gold Junior","notes":"Left-handed","familyInfo":)" FAMILY_JSON R"(,"isScratched":true,"events":["vault","bars","beam","floor"],"sessionID":"5E551000-0000-4000-8000-0000000000AA"})";

// Holds just the required keys. An empty club, level or event list is still written, while an
// optional without a value leaves no key.
const char* kMinimalAthlete = R"({"id":"A1B2C3D4-0000-4000-8000-000000000002","firstName":"Sam","lastName":"Ode","club":"","level":"","isScratched":false,"events":[]})";

const char* kFullPayment = R"({"id":"9A000000-0000-4000-8000-000000000001","athleteID":"A1B2C3D4-0000-4000-8000-000000000001","amount":125.5,"paid":100.0,"date":700000123.75,"note":"Check #42"})";
// The required numbers are written even when they are zero, and as 0.0 rather than 0; only the
// note may be left out.
const char* kMinimalPayment = R"({"id":"9A000000-0000-4000-8000-000000000002","athleteID":"A1B2C3D4-0000-4000-8000-000000000001","amount":0.0,"paid":0.0,"date":0.0})";

} // namespace

TEST(AthleteJson, FullAndMinimalRoundTripInDeclaredOrder)
{
    for (const char* text : {kFullAthlete, kMinimalAthlete}) {
        const Athlete athlete = decodeText<Athlete>(text);
        EXPECT_EQ(encodeText(athlete), QByteArray(text));
    }
    const Athlete full = decodeText<Athlete>(kFullAthlete);
    // The fraction .25 has an exact binary form, so comparing the doubles with plain equality is
    // sound.
    EXPECT_EQ(full.birthDate, 400000000.25);
    EXPECT_EQ(full.age, 10);
    EXPECT_EQ(full.bibNumber, 112);
    EXPECT_EQ(full.federationType, FederationType::usag);
    EXPECT_TRUE(full.isScratched);
    EXPECT_EQ(full.events, (QSet<EventType>{EventType::vault, EventType::bars, EventType::beam, EventType::floor}));
    ASSERT_TRUE(full.familyInfo.has_value());
    EXPECT_EQ(*full.familyInfo, decodeText<FamilyInfo>(kFamily));
    // The text here is in lower case and the JSON in upper case; QUuid compares the value, not the
    // spelling.
    EXPECT_EQ(full.sessionID, QUuid::fromString(QStringLiteral("5e551000-0000-4000-8000-0000000000aa")));

    const Athlete minimal = decodeText<Athlete>(kMinimalAthlete);
    // An optional counts as true when it holds anything, even 0 or an empty text, so this one
    // expression proves that each of these fields is absent.
    EXPECT_FALSE(minimal.birthDate || minimal.age || minimal.bibNumber || minimal.federationType
                 || minimal.federationID || minimal.group || minimal.heat || minimal.ageCategory || minimal.notes
                 || minimal.familyInfo || minimal.sessionID);
    EXPECT_TRUE(minimal.events.isEmpty());
    EXPECT_TRUE(minimal.club.isEmpty() && minimal.level.isEmpty());
}

TEST(AthleteJson, EventsReadAsASetInAnyOrder)
{
    const Athlete athlete = fromJson<Athlete>(withChange(kMinimalAthlete, [](Json& j) {
        j["events"] = {"highBar", "vault", "vault", "allAround"};
    }));
    EXPECT_EQ(athlete.events, (QSet<EventType>{EventType::vault, EventType::highBar, EventType::allAround}));
    // The input began with highBar and named vault twice. The output holds each event once, in
    // event order, which is neither the order read nor the alphabet.
    EXPECT_EQ(toJson(athlete)["events"], Json({"allAround", "vault", "highBar"}));
}

TEST(AthleteJson, BadInputsFailTheAthlete)
{
    // Each case damages one thing in the full athlete. A required text may not be null, a display
    // name is no event key, and one bad family field fails the whole athlete. The id in braces
    // must fail too, although QUuid::fromString alone would accept it.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"missing events", [](Json& j) { j.erase("events"); }},
        {"missing isScratched", [](Json& j) { j.erase("isScratched"); }},
        {"missing club", [](Json& j) { j.erase("club"); }},
        {"null level", [](Json& j) { j["level"] = nullptr; }},
        {"display name in events", [](Json& j) { j["events"] = {"vault", "Vault"}; }},
        {"null inside events", [](Json& j) { j["events"] = {"vault", nullptr}; }},
        {"events as object", [](Json& j) { j["events"] = Json::object(); }},
        {"federation in lower case", [](Json& j) { j["federationType"] = "usag"; }},
        {"age with a fraction", [](Json& j) { j["age"] = 10.5; }},
        {"age as text", [](Json& j) { j["age"] = "10"; }},
        {"bib number as boolean", [](Json& j) { j["bibNumber"] = true; }},
        {"birth date as text", [](Json& j) { j["birthDate"] = "2013-04-05"; }},
        {"isScratched as text", [](Json& j) { j["isScratched"] = "false"; }},
        {"bad session UUID", [](Json& j) { j["sessionID"] = "session-1"; }},
        {"bad id", [](Json& j) { j["id"] = "{A1B2C3D4-0000-4000-8000-000000000001}"; }},
        {"family without pickupAuthorization", [](Json& j) { j["familyInfo"].erase("pickupAuthorization"); }},
        {"family with null medicalNotes", [](Json& j) { j["familyInfo"]["medicalNotes"] = nullptr; }},
        {"family as text", [](Json& j) { j["familyInfo"] = "none"; }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<Athlete>(withChange(kFullAthlete, c.change)), DecodeError) << c.what;

    // Tolerated input: null for an optional counts as absent, unknown keys are ignored, and 11.0
    // passes as an integer because it has no fraction, unlike the 10.5 refused above.
    const Athlete lenient = fromJson<Athlete>(withChange(kFullAthlete, [](Json& j) {
        j["id"] = "a1b2c3d4-0000-4000-8000-000000000001";
        j["familyInfo"] = nullptr;
        j["age"] = 11.0;
        j["unknownKey"] = {1, 2};
    }));
    EXPECT_EQ(lenient.id, decodeText<Athlete>(kFullAthlete).id);
    EXPECT_FALSE(lenient.familyInfo.has_value());
    EXPECT_EQ(lenient.age, 11);
}

TEST(Athlete, HasMedicalNotesIgnoresWhiteSpace)
{
    // The non-breaking space U+00A0 and the em space U+2003 count as white space just like blanks,
    // tabs and line ends.
    struct Case {
        std::optional<QString> medicalNotes; // none: no family details
        bool expected;
    } cases[] = {
        {std::nullopt, false},
        {QString(), false},
        {QStringLiteral(" \n\t\r\n  "), false},
        {QStringLiteral("\u00a0\u2003"), false},
        {QStringLiteral("\n  Asthma \n"), true},
        {QStringLiteral("."), true},
    };
    Athlete athlete = decodeText<Athlete>(kMinimalAthlete);
    for (const auto& c : cases) {
        // Drops the details of the previous case, since one athlete is reused for the whole table.
        athlete.familyInfo.reset();
        if (c.medicalNotes) {
            athlete.familyInfo = FamilyInfo{};
            athlete.familyInfo->medicalNotes = *c.medicalNotes;
            // Filled in so that an answer drawn from any family text, rather than from the medical
            // notes alone, would fail the blank cases.
            athlete.familyInfo->allergyNotes = QStringLiteral("not medical");
        }
        EXPECT_EQ(athlete.hasMedicalNotes(), c.expected) << (c.medicalNotes ? c.medicalNotes->toStdString() : "none");
    }
}

TEST(FamilyInfoJson, RoundTripsInDeclaredOrderAndEveryKeyIsRequired)
{
    // The medical notes begin and end with white space, so this also shows that reading does not
    // trim texts.
    EXPECT_EQ(encodeText(decodeText<FamilyInfo>(kFamily)), QByteArray(kFamily));
    const FamilyInfo empty;
    // Default fields must be written as empty texts: a missing key or a number in its place is
    // refused below, so the encoder may not skip them.
    EXPECT_EQ(decodeText<FamilyInfo>(encodeText(empty)), empty);
    for (const char* key : kFamilyKeys) {
        EXPECT_THROW(fromJson<FamilyInfo>(withChange(kFamily, [&](Json& j) { j.erase(key); })), DecodeError) << key;
        EXPECT_THROW(fromJson<FamilyInfo>(withChange(kFamily, [&](Json& j) { j[key] = 1; })), DecodeError) << key;
    }
}

TEST(FamilyInfo, EqualityAndHashCoverEveryField)
{
    std::vector<FieldChange<FamilyInfo>> changes;
    const FamilyInfo base = decodeText<FamilyInfo>(kFamily);
    for (const char* key : kFamilyKeys) {
        // Changes the field by its JSON key instead of by member: the value is encoded, one text
        // gets a "!" (Peanuts becomes Peanuts!), and the result is decoded back. The key is
        // captured by value because the function runs after the loop has ended.
        changes.push_back({key, [key](FamilyInfo& v) {
                               Json j = toJson(v);
                               j[key] = j[key].get<std::string>() + "!";
                               v = fromJson<FamilyInfo>(j);
                           }});
    }
    expectEveryFieldCounts(base, changes);
}

TEST(PaymentRecordJson, FullAndMinimalRoundTripInDeclaredOrder)
{
    for (const char* text : {kFullPayment, kMinimalPayment}) {
        const PaymentRecord record = decodeText<PaymentRecord>(text);
        EXPECT_EQ(encodeText(record), QByteArray(text));
        EXPECT_EQ(decodeText<PaymentRecord>(encodeText(record)), record);
    }
    const PaymentRecord full = decodeText<PaymentRecord>(kFullPayment);
    EXPECT_EQ(full.amount, 125.5);
    EXPECT_EQ(full.paid, 100.0);
    EXPECT_EQ(full.note, QStringLiteral("Check #42"));
    EXPECT_FALSE(decodeText<PaymentRecord>(kMinimalPayment).note.has_value());
    // A null note reads the same as a missing one.
    EXPECT_FALSE(
        fromJson<PaymentRecord>(withChange(kFullPayment, [](Json& j) { j["note"] = nullptr; })).note.has_value());
}

TEST(PaymentRecordJson, BadInputsFailTheRecord)
{
    // The note and the amount are not converted between text and number, and the athlete UUID is
    // one digit short in its last group.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"missing athleteID", [](Json& j) { j.erase("athleteID"); }},
        {"missing date", [](Json& j) { j.erase("date"); }},
        {"null paid", [](Json& j) { j["paid"] = nullptr; }},
        {"amount as text", [](Json& j) { j["amount"] = "125.50"; }},
        {"note as number", [](Json& j) { j["note"] = 42; }},
        {"bad athlete UUID", [](Json& j) { j["athleteID"] = "A1B2C3D4-0000-4000-8000-00000000000"; }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<PaymentRecord>(withChange(kFullPayment, c.change)), DecodeError) << c.what;
}

TEST(PaymentRecord, EqualityAndHashCoverEveryField)
{
    // Each change must move away from the value in kFullPayment, and a new field of the record
    // needs an entry here.
    expectEveryFieldCounts<PaymentRecord>(
        decodeText<PaymentRecord>(kFullPayment),
        {
            {"id", [](PaymentRecord& v) { v.id = QUuid::createUuid(); }},
            {"athleteID", [](PaymentRecord& v) { v.athleteID = QUuid::createUuid(); }},
            {"amount", [](PaymentRecord& v) { v.amount = 125.25; }},
            {"paid", [](PaymentRecord& v) { v.paid = 125.5; }},
            {"date", [](PaymentRecord& v) { v.date += 1; }},
            {"note", [](PaymentRecord& v) { v.note.reset(); }},
        });
    // An empty note is a note.
    PaymentRecord noNote = decodeText<PaymentRecord>(kMinimalPayment);
    PaymentRecord emptyNote = noNote;
    // The optional now holds a null string, but it does hold one, which sets it apart from an
    // optional without a value.
    emptyNote.note = QString();
    EXPECT_FALSE(noNote == emptyNote);
}

TEST(Athlete, WithEditsTakesWhatTheEditorChangedOverTheStoredAthlete)
{
    // The three copies of one athlete: as the editor opened it, as the
    // editor hands it back, as the roster holds it by the time of saving.
    const Athlete full = decodeText<Athlete>(kFullAthlete);
    // In the calls below the arguments stand in the order stored, opened, edited. A field that
    // differs between opened and edited takes the edited value; any other keeps the stored one.
    Athlete minimal = decodeText<Athlete>(kMinimalAthlete);
    // The copies stand for one athlete, so they must share an id; the expected texts contain it.
    minimal.id = full.id;

    // Every field edited: the edit whole, whatever is stored.
    EXPECT_EQ(encodeText(withEdits(minimal, minimal, full)), encodeText(full));
    EXPECT_EQ(encodeText(withEdits(minimal, full, minimal)), encodeText(minimal));
    // Nothing edited: the athlete as stored.
    EXPECT_EQ(encodeText(withEdits(full, minimal, minimal)), encodeText(full));

    // One field edited, others changed elsewhere meanwhile: both kept.
    Athlete edited = minimal;
    // Opened without a heat and edited to 9 while the roster holds 2: the editor's value wins over
    // the stored one.
    edited.heat = QStringLiteral("9");
    edited.notes.reset(); // as opened: the note saved elsewhere stays
    Athlete expected = full;
    expected.heat = QStringLiteral("9");
    EXPECT_EQ(encodeText(withEdits(full, minimal, edited)), encodeText(expected));
    // A field cleared in the editor is cleared.
    edited = full;
    edited.notes.reset();
    edited.familyInfo.reset();
    expected = full;
    expected.notes.reset();
    expected.familyInfo.reset();
    // The editor opened and returned heat 2 while the roster moved to 3, so 3 stays. Notes and
    // family details were present when opened and are gone in the edit, so they are removed from
    // the stored athlete as well.
    expected.heat = QStringLiteral("3");
    Athlete stored = full;
    stored.heat = QStringLiteral("3");
    EXPECT_EQ(encodeText(withEdits(stored, full, edited)), encodeText(expected));
}

TEST(AthleteJson, AthletesReadShareTheirClubLevelAndCategoryTexts)
{
    // Two athletes read apart hold equal clubs, levels and categories in
    // one text each; a text too long to keep stays the athlete's own.
    const Athlete first = fromJson<Athlete>(withChange(kFullAthlete, [](Json&) {}));
    const Athlete second = fromJson<Athlete>(withChange(kFullAthlete, [](Json& j) { j["firstName"] = "Ines"; }));
    // QString shares its buffer between copies, so equal addresses mean one text in memory.
    // constData is needed here, because data() on a non-const string would detach it and give it a
    // buffer of its own.
    EXPECT_EQ(first.club.constData(), second.club.constData());
    EXPECT_EQ(first.level.constData(), second.level.constData());
    ASSERT_TRUE(first.ageCategory && second.ageCategory);
    EXPECT_EQ(first.ageCategory->constData(), second.ageCategory->constData());
    EXPECT_NE(first.firstName.constData(), second.firstName.constData());
    // Sharing must not change the content, so the text itself is checked as well.
    EXPECT_EQ(second.level, QStringLiteral("XCEL Gold"));

    // At 65 characters the level is too long to be shared, while the 11 characters of "Tumble
    // Town" above are short enough. Both athletes still read the text in full, each into its own
    // buffer.
    const QString longLevel(65, u'L');
    const Athlete a = fromJson<Athlete>(withChange(kMinimalAthlete, [&](Json& j) { j["level"] = longLevel.toStdString(); }));
    const Athlete b = fromJson<Athlete>(withChange(kMinimalAthlete, [&](Json& j) { j["level"] = longLevel.toStdString(); }));
    EXPECT_EQ(a.level, longLevel);
    EXPECT_NE(a.level.constData(), b.level.constData());
}
