#pragma once
// How the roster forms read what the director types: the birth-date typing
// mask, dates as "MM/dd/yyyy", whole numbers, amounts of money, and the
// whole years between two days. Pure functions, no widgets.

#include <QDate>
#include <QString>

#include <optional>

#include "model/Clock.h"

class QLineEdit;

namespace corvexa {

// Keeps the first eight characters that count as numeric in Unicode (digits
// of any script, fractions, superscripts...) and puts "/" before the third
// and the fifth of them: eight digits read as MM/DD/YYYY. Everything else is
// dropped. Its own output comes back unchanged.
QString formatBirthDateInput(const QString& text);

// A date typed as "MM/dd/yyyy": two digits, "/", two digits, "/", four
// digits, nothing else, naming a real day. Nothing for anything else.
std::optional<QDate> readBirthDate(const QString& text);
// The start of that day in the local time zone, as a record date.
Date startOfDay(const QDate& day);
// A record date as the local day, written "MM/dd/yyyy".
QString birthDateText(Date date);

// Whole years from `born` to `today` as a calendar counts them: a birthday
// not yet reached does not count. A day in the future gives 0 when it is
// less than a year ahead and a negative number beyond.
int wholeYearsBetween(const QDate& born, const QDate& today);

// The whole text as a decimal whole number: an optional "+" or "-", then one
// or more ASCII digits, nothing else (no spaces). Nothing for any other text
// and for a number outside the signed 64-bit range.
std::optional<qint64> readWholeNumber(const QString& text);
// The same, limited to what an athlete record holds (a 32-bit number).
std::optional<int> readRecordNumber(const QString& text);

// The whole text as a decimal number in the C locale: an optional sign,
// digits with an optional point (or a point and digits), an optional
// exponent; no spaces. Any other text, and a number too large to hold,
// reads as 0.
double readAmount(const QString& text);
// An amount as "%.2f" with a point.
QString amountText(double amount);

// Replaces the field's text by `formatBirthDateInput` of it, keeping the
// cursor after the same number of kept characters. Call it on textEdited.
void applyBirthDateMask(QLineEdit* field);

} // namespace corvexa
