/*
 * Converts between a Date and fixed-form ISO 8601 text by way of Unix seconds. Writing adds
 * kReferenceDateUnixSeconds and formats the calendar parts; reading checks length and separators,
 * then digits, then the real calendar, and takes the constant off again. The codec wraps both:
 * text that does not parse becomes a DecodeError with its path, and a date that cannot be written
 * an EncodeError.
 */
#include "model/IsoDate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace corvexa {

namespace {

// Seconds from the Unix epoch of 0001-01-01T00:00:00Z and of 10000-01-01T00:00:00Z.
constexpr qint64 kFirstWritableSecond = -62135596800LL;
// Exclusive bound: the second before it, 253402300799, is 9999-12-31T23:59:59Z and can still be
// written.
constexpr qint64 kPastLastWritableSecond = 253402300800LL;

// The number made of `count` ASCII digits at `from`, or -1.
int digits(const QString& text, qsizetype from, qsizetype count)
{
    // The range is not checked here, so callers must have checked the text's length first. They
    // ask for four digits at most, which cannot overflow an int.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString isoDateText(Date date)
{
    if (!std::isfinite(date))
        throw EncodeError("a date that is not finite cannot be written");
    // floor goes down for dates before the reference too: -0.5 becomes -1, where a cast would give
    // 0.
    const double unixSeconds = std::floor(date) + kReferenceDateUnixSeconds;
    // Compared as doubles before the cast to qint64, because casting a double outside that type's
    // range is undefined.
    if (unixSeconds < double(kFirstWritableSecond) || unixSeconds >= double(kPastLastWritableSecond))
        throw EncodeError("a date outside the years 1 to 9999 cannot be written as ISO 8601 text");
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(unixSeconds), Qt::UTC);
    const QDate d = t.date();
    const QTime tm = t.time();
    return padded(d.year(), 4) + u'-' + padded(d.month(), 2) + u'-' + padded(d.day(), 2) + u'T'
        + padded(tm.hour(), 2) + u':' + padded(tm.minute(), 2) + u':' + padded(tm.second(), 2) + u'Z';
}

std::optional<Date> parseIsoDate(const QString& text)
{
    // 0123456789012345678
    // YYYY-MM-DDTHH:MM:SS then Z (20 characters) or +HH:MM (25 characters)
    if (text.size() != 20 && text.size() != 25)
        return std::nullopt;
    const auto at = [&](qsizetype i, char16_t c) { return text.at(i) == QChar(c); };
    if (!at(4, u'-') || !at(7, u'-') || !at(10, u'T') || !at(13, u':') || !at(16, u':'))
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    // Catches the -1 of digits() for every part, and the year 0000 as well.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate d(year, month, day);
    // isValid() refuses month or day 00 and days such as 30 February; a leap second, written as
    // 60, is refused too.
    if (!d.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    qint64 offsetSeconds = 0;
    if (text.size() == 20) {
        if (!at(19, u'Z'))
            return std::nullopt;
    } else {
        const bool plus = at(19, u'+');
        if ((!plus && !at(19, u'-')) || !at(22, u':'))
            return std::nullopt;
        const int offsetHours = digits(text, 20, 2), offsetMinutes = digits(text, 23, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        // The offset is how far the written time runs ahead of UTC, so it is subtracted below:
        // +02:30 gives 9000, and 14:05:00+02:30 becomes 11:35:00Z.
        offsetSeconds = (plus ? 1 : -1) * (qint64(offsetHours) * 3600 + offsetMinutes * 60);
    }
    // The written time is read as if it were UTC, which keeps the machine's own time zone and its
    // clock changes out of the result.
    const QDateTime local(d, QTime(hour, minute, second), Qt::UTC);
    return Date(double(local.toSecsSinceEpoch() - offsetSeconds) - kReferenceDateUnixSeconds);
}

Json JsonCodec<IsoDate>::encode(const IsoDate& v)
{
    return Json(isoDateText(v.date).toStdString());
}

IsoDate JsonCodec<IsoDate>::decode(const Json& j, const std::string& path)
{
    if (!j.is_string())
        throw DecodeError(path, "expected an ISO 8601 date string, found " + jsonTypeName(j));
    const std::string& raw = j.get_ref<const std::string&>();
    if (auto date = parseIsoDate(QString::fromStdString(raw)))
        return IsoDate{*date};
    throw DecodeError(path, "not an ISO 8601 date: \"" + raw + "\"");
}

} // namespace corvexa
