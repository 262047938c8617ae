/*
 * Prepares text for cells of comma-separated files, undoes the formula guard on reading, and
 * decodes Windows-1252 bytes. Guarding and unguarding share one test, which keeps them exact
 * inverses.
 */
#include "model/CsvText.h"

namespace corvexa {

namespace {

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Apostrophes, then a character that starts a formula.
bool looksGuarded(const QString& text, qsizetype apostrophesAtLeast)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u'\'')
        ++i;
    // With at least 0 apostrophes asked for, "=1" and "'=1" both match; with 1, only the second
    // does. A text of apostrophes alone, or an empty one, never matches.
    return i >= apostrophesAtLeast && i < text.size() && startsFormula(text.at(i));
}

// Bytes 0x80 to 0x9F of Windows-1252.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// CR, LF, VT, FF, NEL, LINE SEPARATOR or PARAGRAPH SEPARATOR.
bool isCsvLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QString formulaSafeCsvText(const QString& text)
{
    // "=1" becomes "'=1", and a text that already reads "'=1" becomes "''=1", so taking one away
    // restores either.
    return looksGuarded(text, 0) ? u'\'' + text : text;
}

QString withoutCsvFormulaGuard(const QString& cell)
{
    return looksGuarded(cell, 1) ? cell.mid(1) : cell;
}

QString csvQuotedWhenNeeded(const QString& value)
{
    bool needsQuotes = false;
    for (const QChar c : value)
        if (c == u',' || c == u'"' || isCsvLineBreak(c)) {
            needsQuotes = true;
            break;
        }
    if (!needsQuotes)
        return value;
    QString text = value;
    // Inner quotes are doubled before the outer pair goes on, or the outer ones would be doubled
    // too.
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.resize(bytes.size());
    QChar* out = text.data();
    for (const char byte : bytes) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the
        // range test and the table index.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

} // namespace corvexa
