/*
 * Parses and formats what is typed into the roster's fields. The readers check the characters
 * strictly before converting: the date and whole-number readers return an empty optional for text
 * they refuse, while the amount reader returns 0. The birth-date mask is looser, since it keeps
 * characters that Unicode calls numeric, so masked text can still be refused by readBirthDate().
 * The mask and the cursor placement share one code point walk, which keeps their counts in step.
 */
#include "roster/RosterInput.h"

#include <QLineEdit>
#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace corvexa {

namespace {

constexpr int kBirthDateDigits = 8;

// Calls `visit(piece, isNumeric)` for each code point of the text, the
// piece being its one or two UTF-16 units.
template <class Visit>
void forEachCodePoint(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is visited as one piece so that it is never split. A lone surrogate
        // fails this test and goes through the other branch as a single unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            visit(text.mid(i, 2), QChar::isNumber(code));
            ++i;
        } else {
            visit(QString(c), c.isNumber());
        }
    }
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString formatBirthDateInput(const QString& text)
{
    QString out;
    int kept = 0;
    forEachCodePoint(text, [&](const QString& piece, bool numeric) {
        if (!numeric || kept == kBirthDateDigits)
            return;
        // The slash is written only once a further character follows, so "12" stays "12" and "123"
        // becomes "12/3". A trailing slash would come straight back each time it was deleted.
        if (kept == 2 || kept == 4)
            out.append(u'/');
        out.append(piece);
        ++kept;
    });
    return out;
}

std::optional<QDate> readBirthDate(const QString& text)
{
    // The length is checked first, which keeps every fixed position read below in range.
    if (text.size() != 10 || text.at(2) != u'/' || text.at(5) != u'/')
        return std::nullopt;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!isAsciiDigit(text.at(i)))
            return std::nullopt;
    const int month = text.mid(0, 2).toInt();
    const int day = text.mid(3, 2).toInt();
    const int year = text.mid(6, 4).toInt();
    const QDate date(year, month, day);
    // Catches well-formed text that names no real day, such as "02/30/2024".
    if (!date.isValid())
        return std::nullopt;
    return date;
}

Date startOfDay(const QDate& day)
{
    // Asks for the day's first moment instead of assuming 00:00, because a clock change can skip
    // midnight in some zones.
    return dateFromDateTime(day.startOfDay(QTimeZone::systemTimeZone()));
}

QString birthDateText(Date date)
{
    return dateTimeFromDate(date).toLocalTime().date().toString(QStringLiteral("MM/dd/yyyy"));
}

int wholeYearsBetween(const QDate& born, const QDate& today)
{
    auto yearsUpTo = [](const QDate& from, const QDate& to) {
        int years = to.year() - from.year();
        if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
            --years;
        return years;
    };
    // Swaps the two days and negates when the birth date lies ahead, so the helper always counts
    // forward. Born 2000-06-15 and today 2024-06-14 gives 24 - 1 = 23; born 2026-03-01 and today
    // 2024-06-01 gives -(2 - 1) = -1.
    return born <= today ? yearsUpTo(born, today) : -yearsUpTo(today, born);
}

std::optional<qint64> readWholeNumber(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    const bool negative = text.at(0) == u'-';
    if (negative || text.at(0) == u'+')
        start = 1;
    // A sign alone is not a number.
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i)
        if (!isAsciiDigit(text.at(i)))
            return std::nullopt;
    // Only ASCII is left: read it (with its minus sign) in one go.
    const QByteArray digits = (negative ? QStringLiteral("-") : QString()).toLatin1() + text.mid(start).toLatin1();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // Overflow is reported here. The minus sign is parsed together with the digits so that
    // -9223372036854775808 fits, while the same digits without it are refused.
    if (error != std::errc() || end != digits.constData() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<int> readRecordNumber(const QString& text)
{
    const std::optional<qint64> value = readWholeNumber(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

double readAmount(const QString& text)
{
    // sign? (digits (. digits?)? | . digits) ([eE] sign? digits)?
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype mantissa = i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text.at(i)))
        ++i, ++digits;
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text.at(i)))
            ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
    // not.
    if (digits == 0 || i == mantissa)
        return 0;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isAsciiDigit(text.at(i)))
            ++i, ++exponentDigits;
        // An exponent mark must be followed by digits, so "1e" and "1e+" read as 0.
        if (exponentDigits == 0)
            return 0;
    }
    if (i != n)
        return 0;
    QByteArray ascii = text.toLatin1();
    // std::from_chars accepts a leading minus but not a plus, so the plus is dropped first.
    if (ascii.startsWith('+'))
        ascii.remove(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (error != std::errc() || end != ascii.constData() + ascii.size() || !std::isfinite(value))
        return 0;
    return value;
}

QString amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

void applyBirthDateMask(QLineEdit* field)
{
    const QString text = field->text();
    const QString masked = formatBirthDateInput(text);
    // Leaves the field alone when the mask changes nothing, since setText() would move the cursor
    // to the end.
    if (masked == text)
        return;
    int keptBeforeCursor = 0;
    // Counted before setText(), which discards the cursor position. Slashes are left out because
    // the mask may add or move them.
    forEachCodePoint(text.left(field->cursorPosition()), [&](const QString&, bool numeric) {
        if (numeric)
            ++keptBeforeCursor;
    });
    keptBeforeCursor = std::min(keptBeforeCursor, kBirthDateDigits);
    field->setText(masked);
    // Walk the masked text to just after that many kept characters.
    int seen = 0;
    int cursor = 0;
    // Typing 3 after "12" in "12/5" gives "123/5" with three kept characters before the cursor.
    // The mask makes it "12/35", and the walk passes 1, 2, the slash and 3, stopping at position
    // 4, just after the 3.
    forEachCodePoint(masked, [&](const QString& piece, bool numeric) {
        if (seen == keptBeforeCursor)
            return;
        cursor += int(piece.size());
        if (numeric)
            ++seen;
    });
    field->setCursorPosition(cursor);
}

} // namespace corvexa
