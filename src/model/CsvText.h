#pragma once
// Cells of the comma-separated files the host writes and reads back.
//
// Rows end at CR or LF only; every other character, the other line breaks
// included, is text. A written cell is put in double quotes (inner quotes
// doubled) when it holds a comma, a double quote or any line-break character,
// so that no reader, however it splits lines, ends a row inside it.
//
// A text cell that a spreadsheet would run as a formula (one that starts with
// =, +, -, @, TAB or CR) is written with a leading apostrophe, which makes a
// spreadsheet take it as text. So that reading back gives the very text that
// was written, text that starts with apostrophes followed by one of those
// characters gets one more apostrophe, and reading takes exactly one away
// from such a cell. Numbers are written as they are.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace corvexa {

// The text with a leading apostrophe when a spreadsheet would take it as a formula.
QString formulaSafeCsvText(const QString& text);
// A read cell without the apostrophe that `formulaSafeCsvText` put before it.
QString withoutCsvFormulaGuard(const QString& cell);

// The value as it stands, or in double quotes (inner ones doubled) when it
// holds a comma, a double quote or a line-break character.
QString csvQuotedWhenNeeded(const QString& value);

// Bytes in the Windows-1252 code page (the five bytes it leaves undefined
// stand for the control characters of the same number).
QString decodeWindows1252(const QByteArray& bytes);

} // namespace corvexa
