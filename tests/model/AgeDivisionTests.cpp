/*
 * Checks how an age division is read from JSON, written back, compared and asked for an age, and
 * how the division templates and the text table behind their names work. Most division tests start
 * from the two JSON texts below, either decoded as they stand or altered through withChange before
 * decoding. The template test walks one table of expected divisions in step with the templates.
 * Translations are state shared by the whole test program, so a test that sets them holds a
 * ScopedTranslations; without it, a later test comparing English names would fail.
 */
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "model/AgeDivision.h"
#include "model/AgeDivisionTemplate.h"
#include "model/Texts.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using corvexa::testing::withChange;
using corvexa::testing::expectEveryFieldCounts;
using corvexa::testing::FieldChange;

namespace {

// The round trip compares bytes, so the key order, the missing spaces and the upper-case UUID must
// stay exactly as the encoder writes them.
const char* kFull = R"({"id":"D1000000-0000-4000-8000-00000000000A","name":"Bronze Youth","level":"XCEL Bronze","minAge":6,"maxAge":8,"isActive":false})";
// Has no maxAge key at all, so the encoder must leave the key out rather than write null for the
// bytes to match.
const char* kOpenEnded = R"({"id":"D1000000-0000-4000-8000-00000000000B","name":"Level 10","level":"Level 10","minAge":12,"isActive":true})";

// Marks a table row without an upper age; it is turned into an empty optional before it is
// compared.
constexpr int kOpen = -1;

// Lays translations over the text table for one test.
struct ScopedTranslations {
    explicit ScopedTranslations(const QHash<QString, QString>& translations) { setTranslations(translations); }
    // Empties the table instead of putting back what was there before, so two of these must not be
    // nested. It also runs when an ASSERT leaves the test early.
    ~ScopedTranslations() { clearTranslations(); }
};

} // namespace

TEST(AgeDivisionJson, FullAndOpenEndedRoundTripInDeclaredOrder)
{
    for (const char* text : {kFull, kOpenEnded}) {
        const AgeDivision division = decodeText<AgeDivision>(text);
        // Comparing the text, not the values, also catches a change in key order or spacing, and
        // an optional written as null.
        EXPECT_EQ(encodeText(division), QByteArray(text));
        EXPECT_EQ(decodeText<AgeDivision>(encodeText(division)), division);
    }
    const AgeDivision full = decodeText<AgeDivision>(kFull);
    EXPECT_EQ(full.minAge, 6);
    EXPECT_EQ(full.maxAge, 8);
    EXPECT_FALSE(full.isActive);
    EXPECT_FALSE(decodeText<AgeDivision>(kOpenEnded).maxAge.has_value());
}

TEST(AgeDivisionJson, BadInputsFailTheDivision)
{
    // Each change works on a fresh copy of the full division, so a throw comes from that one
    // defect. A fraction such as 6.5 must not be cut to 6, 0 must not pass for false, and the V in
    // the bad UUID is no hex digit.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    } cases[] = {
        {"missing isActive", [](Json& j) { j.erase("isActive"); }},
        {"missing level", [](Json& j) { j.erase("level"); }},
        {"null minAge", [](Json& j) { j["minAge"] = nullptr; }},
        {"minAge with a fraction", [](Json& j) { j["minAge"] = 6.5; }},
        {"maxAge as text", [](Json& j) { j["maxAge"] = "8"; }},
        {"name as number", [](Json& j) { j["name"] = 4; }},
        {"isActive as number", [](Json& j) { j["isActive"] = 0; }},
        {"bad UUID", [](Json& j) { j["id"] = "D1V00000-0000-4000-8000-00000000000A"; }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<AgeDivision>(withChange(kFull, c.change)), DecodeError) << c.what;

    // These variations are accepted: a UUID in lower case gives the same id, and null for the
    // optional maxAge reads like a missing key, whereas null for the required minAge fails above.
    const AgeDivision lenient = fromJson<AgeDivision>(withChange(kFull, [](Json& j) {
        j["id"] = "d1000000-0000-4000-8000-00000000000a";
        j["maxAge"] = nullptr;
    }));
    EXPECT_EQ(lenient.id, decodeText<AgeDivision>(kFull).id);
    EXPECT_FALSE(lenient.maxAge.has_value());
}

TEST(AgeDivision, EqualityAndHashCoverEveryField)
{
    // Each change must differ from what kFull holds, or it would prove nothing; isActive, for one,
    // starts as false. The level changes only in case, so the comparison has to be case-sensitive.
    // A field added to the division needs its own entry here.
    expectEveryFieldCounts<AgeDivision>(decodeText<AgeDivision>(kFull),
                                        {
                                            {"id", [](AgeDivision& v) { v.id = QUuid::createUuid(); }},
                                            {"name", [](AgeDivision& v) { v.name = u"Bronze Junior"_s; }},
                                            {"level", [](AgeDivision& v) { v.level = u"xcel bronze"_s; }},
                                            {"minAge", [](AgeDivision& v) { v.minAge = 7; }},
                                            {"maxAge", [](AgeDivision& v) { v.maxAge.reset(); }},
                                            {"isActive", [](AgeDivision& v) { v.isActive = true; }},
                                        });
}

TEST(AgeDivision, AgeRangeIsInclusiveAndMayBeOpenEnded)
{
    const AgeDivision youth = decodeText<AgeDivision>(kFull); // 6 to 8
    const AgeDivision open = decodeText<AgeDivision>(kOpenEnded); // 12 and over
    // The ages sit on both sides of each bound: 5 and 6, 8 and 9, 11 and 12. Ages 9 and 11 lie in
    // the gap between the two divisions and belong to neither.
    struct Case {
        int age;
        bool inYouth;
        bool inOpen;
    } cases[] = {{5, false, false}, {6, true, false}, {8, true, false}, {9, false, false},
                 {11, false, false}, {12, false, true}, {40, false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(youth.holdsAge(c.age), c.inYouth) << c.age;
        EXPECT_EQ(open.holdsAge(c.age), c.inOpen) << c.age;
    }
}

TEST(AgeDivisionTemplate, EveryTemplateGivesItsTabledDivisions)
{
    struct Row {
        const char* title;
        const char* name;
        int minAge;
        int maxAge;
    };
    // Rows must keep the order of the templates and, within a template, of its divisions from
    // youngest to oldest, because the loop below reads them strictly in sequence.
    const Row table[] = {
        {"XCEL Bronze", "Bronze Youth", 6, 8},      {"XCEL Bronze", "Bronze Junior", 9, 11},
        {"XCEL Bronze", "Bronze Senior", 12, kOpen}, {"XCEL Silver", "Silver Youth", 7, 9},
        {"XCEL Silver", "Silver Junior", 10, 12},    {"XCEL Silver", "Silver Senior", 13, kOpen},
        {"XCEL Gold", "Gold Junior", 9, 11},         {"XCEL Gold", "Gold Senior", 12, kOpen},
        {"XCEL Platinum", "Platinum Junior", 10, 12}, {"XCEL Platinum", "Platinum Senior", 13, kOpen},
        {"XCEL Diamond", "Diamond Junior", 11, 13},  {"XCEL Diamond", "Diamond Senior", 14, kOpen},
        {"Level 1", "Level 1", 6, kOpen},            {"Level 2", "Level 2", 6, kOpen},
        {"Level 3", "Level 3", 6, kOpen},            {"Level 4", "L4 Youth", 6, 8},
        {"Level 4", "L4 Junior", 9, 11},             {"Level 4", "L4 Senior", 12, kOpen},
        {"Level 5", "Level 5", 7, kOpen},            {"Level 6", "Level 6", 8, kOpen},
        {"Level 7", "L7 Junior", 9, 11},             {"Level 7", "L7 Senior", 12, kOpen},
        {"Level 8", "Level 8", 10, kOpen},           {"Level 9", "Level 9", 11, kOpen},
        {"Level 10", "Level 10", 12, kOpen},
    };

    // The templates in declared order are the table's titles in order of first appearance.
    QStringList titles;
    // Only the previous title is compared, so the rows of one title must be neighbours: the three
    // XCEL Bronze rows add one title, but a stray fourth further down would add it again.
    for (const Row& row : table)
        if (titles.isEmpty() || titles.last() != QLatin1String(row.title))
            titles.push_back(QString::fromUtf8(row.title));
    const QList<AgeDivisionTemplate> all = allAgeDivisionTemplates();
    // Both sizes are asserted because the loop indexes titles with positions taken from the
    // template list.
    ASSERT_EQ(all.size(), 15);
    ASSERT_EQ(titles.size(), 15);

    // Counts rows across all templates and is not reset between them, so each division is matched
    // with exactly one row.
    qsizetype next = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const AgeDivisionTemplate t = all[i];
        EXPECT_EQ(rawValue(t), titles[i]);
        EXPECT_EQ(identifier(t), titles[i]);
        EXPECT_EQ(fromRaw<AgeDivisionTemplate>(titles[i]), t);
        const QList<DivisionDef> defs = divisions(t);
        ASSERT_FALSE(defs.isEmpty()) << titles[i].toStdString();
        for (qsizetype k = 0; k < defs.size(); ++k, ++next) {
            // Stops before reading past the table when the templates give more divisions than it
            // has rows; the check after the loops catches too few.
            ASSERT_LT(next, qsizetype(std::size(table)));
            const Row& row = table[next];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(QLatin1String(row.title), titles[i]);
            EXPECT_EQ(defs[k].name, QLatin1String(row.name));
            EXPECT_EQ(defs[k].minAge, row.minAge);
            EXPECT_EQ(defs[k].maxAge, row.maxAge == kOpen ? std::nullopt : std::optional<int>(row.maxAge));
            // Ranges follow each other without gap or overlap; the last one is open-ended.
            if (k > 0) {
                // Bronze Junior starts at 9 because Bronze Youth ends at 8. If the earlier
                // division had no upper age, the fallback would give -99, which matches no minimum
                // age, so an open-ended division before the last one fails here.
                EXPECT_EQ(defs[k].minAge, defs[k - 1].maxAge.value_or(-100) + 1);
            }
            // With three divisions the first two need an upper age and the third must have none; a
            // template with a single division must therefore be open-ended.
            EXPECT_EQ(defs[k].maxAge.has_value(), k + 1 < defs.size());
        }
    }
    EXPECT_EQ(next, qsizetype(std::size(table)));
}

TEST(AgeDivisionTemplate, OnlyTheExactTitlesConstructATemplate)
{
    EXPECT_EQ(fromRaw<AgeDivisionTemplate>(QStringLiteral("XCEL Bronze")), AgeDivisionTemplate::xcelBronze);
    EXPECT_EQ(fromRaw<AgeDivisionTemplate>(QStringLiteral("Level 10")), AgeDivisionTemplate::level10);
    // Near misses must give no template: other casing, a trailing space, the enumerator's own
    // name, a level outside 1 to 10 and the empty text.
    for (const char* text : {"Level 11", "Level 0", "xcel bronze", "XCEL bronze", "Bronze", "xcelBronze", "level1",
                             "Level 1 ", ""})
        EXPECT_FALSE(fromRaw<AgeDivisionTemplate>(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_NE(qHash(AgeDivisionTemplate::level1), qHash(AgeDivisionTemplate::level2));
}

TEST(AgeDivisionTemplate, DivisionsPickUpTheLanguageActiveWhenBuilt)
{
    const QList<DivisionDef> before = divisions(AgeDivisionTemplate::xcelBronze);
    {
        // The entry for the title is there to show that rawValue does not go through the table.
        // The inner block ends the translation before the checks that follow it.
        ScopedTranslations spanish({{QStringLiteral("Bronze Youth"), QStringLiteral("Bronce Infantil")},
                                    {QStringLiteral("XCEL Bronze"), QStringLiteral("XCEL Bronce")}});
        const QList<DivisionDef> translated = divisions(AgeDivisionTemplate::xcelBronze);
        EXPECT_EQ(translated[0].name, u"Bronce Infantil"_s);
        EXPECT_EQ(translated[1].name, u"Bronze Junior"_s); // no translation: the key itself
        EXPECT_EQ(rawValue(AgeDivisionTemplate::xcelBronze), u"XCEL Bronze"_s); // titles are fixed texts
    }
    // Lists already built keep their names; new ones follow the table again.
    EXPECT_EQ(before[0].name, u"Bronze Youth"_s);
    EXPECT_EQ(divisions(AgeDivisionTemplate::xcelBronze)[0].name, u"Bronze Youth"_s);
}

TEST(Texts, KeyWithoutEntryShowsTheKeyItself)
{
    EXPECT_EQ(localizedText(QStringLiteral("Some Key Without Entry")), u"Some Key Without Entry"_s);
    // Qt treats a null and an empty string as equal, so this accepts either as the result.
    EXPECT_EQ(localizedText(QString()), QString());
    ScopedTranslations table({{QStringLiteral("New Meet"), QStringLiteral("Nueva competencia")}});
    EXPECT_EQ(localizedText(QStringLiteral("New Meet")), u"Nueva competencia"_s);
    // The lookup is case-sensitive: the lower-case key finds no entry and comes back unchanged.
    EXPECT_EQ(localizedText(QStringLiteral("new meet")), u"new meet"_s);
    // Called directly while the scoped table is alive, whose destructor then clears these entries
    // as well.
    setTranslations({{QStringLiteral("Group"), QStringLiteral("Grupo")}});
    EXPECT_EQ(localizedText(QStringLiteral("New Meet")), u"New Meet"_s); // a new language replaces the old one
    EXPECT_EQ(localizedText(QStringLiteral("Group")), u"Grupo"_s);
}
