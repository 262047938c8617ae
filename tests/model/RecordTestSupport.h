#pragma once
// Shared checks for the JSON forms of records and for the equality and hash
// contract of records that define them.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHashFunctions>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/Json.h"

namespace corvexa::testing {

// A copy of the parsed text with one change made to it.
inline Json withChange(const char* base, const std::function<void(Json&)>& change)
{
    Json j = Json::parse(base);
    change(j);
    return j;
}

// Reading the text and writing it back gives the same text, keys in order.
template <class T>
void expectRoundTrip(const char* text)
{
    SCOPED_TRACE(text);
    const T value = decodeText<T>(text);
    EXPECT_EQ(encodeText(value).toStdString(), std::string(text));
}

struct BadInput {
    const char* what;
    std::function<void(Json&)> change;
};

// Each change alone makes the record fail to read.
template <class T>
void expectEachFails(const char* base, std::initializer_list<BadInput> cases)
{
    ASSERT_NO_THROW(fromJson<T>(Json::parse(base)));
    for (const auto& c : cases)
        EXPECT_THROW(fromJson<T>(withChange(base, c.change)), DecodeError) << c.what;
}

// A lower-case UUID under `key` reads and is written back in upper case.
template <class T>
void expectLowerCaseUuidRead(const char* base, const char* key)
{
    Json j = Json::parse(base);
    const std::string upper = j[key].template get<std::string>();
    std::string lower = upper;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(lower, upper) << "the base text needs letters in its " << key;
    j[key] = lower;
    const Json written = toJson(fromJson<T>(j));
    EXPECT_EQ(written[key], upper);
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
