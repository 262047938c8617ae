/*
 * Holds the built-in templates as a fixed table and turns one into division definitions on
 * request. rows() picks the plain rows, and divisions() translates each name and replaces the
 * open-end marker with an empty bound.
 */
#include "model/AgeDivisionTemplate.h"

#include "model/Texts.h"

namespace corvexa {

namespace {

struct DefinitionRow {
    const char* name; // the English name, also the text key
    int minAge;
    int maxAge; // kOpen: no upper bound
};

// Stands in for a missing bound because a row holds plain ints; it must stay a value that no real
// age can take.
constexpr int kOpen = -1;

QList<DefinitionRow> rows(AgeDivisionTemplate t)
{
    switch (t) {
    case AgeDivisionTemplate::xcelBronze:
        // Bounds are inclusive, so each row starts one year after the one before ends: 6 to 8, 9
        // to 11, then 12 and up. A gap would leave an age without a division, and an overlap would
        // give it two.
        return {{"Bronze Youth", 6, 8}, {"Bronze Junior", 9, 11}, {"Bronze Senior", 12, kOpen}};
    case AgeDivisionTemplate::xcelSilver:
        return {{"Silver Youth", 7, 9}, {"Silver Junior", 10, 12}, {"Silver Senior", 13, kOpen}};
    case AgeDivisionTemplate::xcelGold: return {{"Gold Junior", 9, 11}, {"Gold Senior", 12, kOpen}};
    case AgeDivisionTemplate::xcelPlatinum: return {{"Platinum Junior", 10, 12}, {"Platinum Senior", 13, kOpen}};
    case AgeDivisionTemplate::xcelDiamond: return {{"Diamond Junior", 11, 13}, {"Diamond Senior", 14, kOpen}};
    case AgeDivisionTemplate::level1: return {{"Level 1", 6, kOpen}};
    case AgeDivisionTemplate::level2: return {{"Level 2", 6, kOpen}};
    case AgeDivisionTemplate::level3: return {{"Level 3", 6, kOpen}};
    case AgeDivisionTemplate::level4:
        return {{"L4 Youth", 6, 8}, {"L4 Junior", 9, 11}, {"L4 Senior", 12, kOpen}};
    case AgeDivisionTemplate::level5: return {{"Level 5", 7, kOpen}};
    case AgeDivisionTemplate::level6: return {{"Level 6", 8, kOpen}};
    case AgeDivisionTemplate::level7: return {{"L7 Junior", 9, 11}, {"L7 Senior", 12, kOpen}};
    case AgeDivisionTemplate::level8: return {{"Level 8", 10, kOpen}};
    case AgeDivisionTemplate::level9: return {{"Level 9", 11, kOpen}};
    case AgeDivisionTemplate::level10: return {{"Level 10", 12, kOpen}};
    }
    return {};
}

} // namespace

QList<AgeDivisionTemplate> allAgeDivisionTemplates()
{
    return allRawCases<AgeDivisionTemplate>();
}

QList<DivisionDef> divisions(AgeDivisionTemplate t)
{
    QList<DivisionDef> out;
    for (const DefinitionRow& row : rows(t)) {
        DivisionDef def;
        // Translators: age division template.
        def.name = localizedText(QString::fromUtf8(row.name));
        def.minAge = row.minAge;
        // "Gold Senior" has 12 and kOpen, so its maxAge stays empty and an age of 40 fits. Copied
        // over as -1, the bound would shut out every age from 12 up.
        if (row.maxAge != kOpen)
            def.maxAge = row.maxAge;
        out.push_back(def);
    }
    return out;
}

} // namespace corvexa
