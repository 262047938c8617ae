#pragma once
// Dates and "now".
//
// Records keep a date as a double: seconds since 2001-01-01T00:00:00Z, the
// form every JSON file and message stores, so files round-trip exactly.
// Convert to QDateTime only to show or format a date.

#include <QDateTime>

#include <functional>

namespace corvexa {

using Date = double;

// Seconds from the Unix epoch to 2001-01-01T00:00:00Z.
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

Date dateFromDateTime(const QDateTime& dateTime);
QDateTime dateTimeFromDate(Date date);

namespace Clock {
// The current instant; tests may replace it.
QDateTime now();
Date nowDate();
void setNowForTesting(std::function<QDateTime()> now); // empty function restores the real clock
} // namespace Clock

// The current local date and time as "yyyy-MM-dd_HH-mm", for file names.
QString fileTimestamp();

} // namespace corvexa
