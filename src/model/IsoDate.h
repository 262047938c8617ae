#pragma once
// Dates as ISO 8601 text, the form of the public results document:
// "2024-03-09T14:05:00Z", UTC, whole seconds.
//
// Records keep the date as a Date; a field is written in this form by
// wrapping it in IsoDate inside its record's codec.

#include <QString>

#include <optional>

#include "model/Clock.h"
#include "model/Json.h"

namespace corvexa {

// The date cut down to the whole second at or before it. An EncodeError
// when the date is not finite or its year lies outside 1 to 9999.
QString isoDateText(Date date);

// "YYYY-MM-DDTHH:MM:SS" then "Z" or an offset "+HH:MM"/"-HH:MM"; no
// fractions, no other forms. No value when the text is anything else or
// names no real day or time.
std::optional<Date> parseIsoDate(const QString& text);

struct IsoDate {
    Date date = 0;
};

inline std::optional<IsoDate> isoDate(const std::optional<Date>& date)
{
    return date ? std::optional<IsoDate>(IsoDate{*date}) : std::nullopt;
}

inline std::optional<Date> plainDate(const std::optional<IsoDate>& date)
{
    return date ? std::optional<Date>(date->date) : std::nullopt;
}

template <>
struct JsonCodec<IsoDate> {
    static Json encode(const IsoDate& v);
    static IsoDate decode(const Json& j, const std::string& path);
};

} // namespace corvexa
