#pragma once
// The fifteen built-in age-division templates. Templates are never stored;
// only the divisions made from them are.

#include <QList>
#include <QString>

#include <optional>

#include "model/AgeDivision.h"
#include "model/RawEnum.h"

namespace corvexa {

// Each raw value is also the template's display title and identifier.
enum class AgeDivisionTemplate {
    xcelBronze,
    xcelSilver,
    xcelGold,
    xcelPlatinum,
    xcelDiamond,
    level1,
    level2,
    level3,
    level4,
    level5,
    level6,
    level7,
    level8,
    level9,
    level10,
};

template <>
struct RawEnumTable<AgeDivisionTemplate> {
    static constexpr std::array<std::pair<AgeDivisionTemplate, std::string_view>, 15> entries{{
        {AgeDivisionTemplate::xcelBronze, "XCEL Bronze"},
        {AgeDivisionTemplate::xcelSilver, "XCEL Silver"},
        {AgeDivisionTemplate::xcelGold, "XCEL Gold"},
        {AgeDivisionTemplate::xcelPlatinum, "XCEL Platinum"},
        {AgeDivisionTemplate::xcelDiamond, "XCEL Diamond"},
        {AgeDivisionTemplate::level1, "Level 1"},
        {AgeDivisionTemplate::level2, "Level 2"},
        {AgeDivisionTemplate::level3, "Level 3"},
        {AgeDivisionTemplate::level4, "Level 4"},
        {AgeDivisionTemplate::level5, "Level 5"},
        {AgeDivisionTemplate::level6, "Level 6"},
        {AgeDivisionTemplate::level7, "Level 7"},
        {AgeDivisionTemplate::level8, "Level 8"},
        {AgeDivisionTemplate::level9, "Level 9"},
        {AgeDivisionTemplate::level10, "Level 10"},
    }};
};

inline size_t qHash(AgeDivisionTemplate e, size_t seed = 0) noexcept { return ::qHash(int(e), seed); }

// The five XCEL templates, then the ten numbered levels.
QList<AgeDivisionTemplate> allAgeDivisionTemplates();
// Title and identifier of a template: its raw value.
inline QString identifier(AgeDivisionTemplate t) { return rawValue(t); }

// One division inside a template.
struct DivisionDef {
    QString name;
    int minAge = 0;
    std::optional<int> maxAge; // none: open-ended

    bool holdsAge(int age) const { return ageInRange(age, minAge, maxAge); }
};

// The template's divisions, youngest first, built anew on every call. The
// names are looked up as user-facing texts at that moment, so they carry the
// language active then.
QList<DivisionDef> divisions(AgeDivisionTemplate t);

} // namespace corvexa
