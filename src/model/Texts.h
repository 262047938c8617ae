#pragma once
// User-facing texts.
//
// Every text the system shows is a localization key looked up in one table
// of texts. The table starts from the built-in default texts; loading a
// language lays its translations over them. A key without an entry shows the
// key itself, so English keys need no entry of their own.
//
// The table may be read from any thread.

#include <QHash>
#include <QString>

namespace corvexa {

// The text to show for `key` at this moment.
QString localizedText(const QString& key);

// A count with its noun: the text of `one` ("%1 athlete") when the count is
// 1, else of `many` ("%1 athletes"), with "%1" the count in decimal.
QString countedText(qint64 count, const QString& one, const QString& many);

// Lays `translations` (key -> text) over the default texts, replacing any
// translations laid before.
void setTranslations(const QHash<QString, QString>& translations);

// Back to the default texts alone.
void clearTranslations();

} // namespace corvexa
