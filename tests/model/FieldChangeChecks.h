#pragma once
// Checks shared by the record tests: JSON edits of a sample text and the
// equality/hash contract of records that define them.

#include <gtest/gtest.h>

#include <QHashFunctions>

#include <functional>
#include <vector>

#include "model/Json.h"

namespace corvexa::testing {

// The sample text parsed, then changed.
inline Json edited(const char* text, const std::function<void(Json&)>& change)
{
    Json j = Json::parse(text);
    change(j);
    return j;
}

// A copy of `base` changed in one field.
template <class T>
struct FieldChange {
    const char* field;
    std::function<void(T&)> change;
};

// Equal copies hash alike; changing any one field makes the record unequal
// and (with these sample values) changes its hash, so no field is left out
// of either.
template <class T>
void expectEveryFieldCounts(const T& base, const std::vector<FieldChange<T>>& changes)
{
    const T copy = base;
    EXPECT_TRUE(copy == base);
    EXPECT_EQ(qHash(copy, 7), qHash(base, 7));
    for (const auto& c : changes) {
        T other = base;
        c.change(other);
        EXPECT_FALSE(other == base) << c.field;
        EXPECT_NE(qHash(other, 7), qHash(base, 7)) << c.field;
    }
}

} // namespace corvexa::testing
