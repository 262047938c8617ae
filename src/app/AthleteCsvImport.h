#pragma once
// Reading a roster from a comma-separated file with a header row.
//
// The text is UTF-8 (one leading byte-order mark removed) or, when the bytes
// are not UTF-8, Windows-1252. Cells follow the common quoting rule: a cell
// that starts with a double quote runs to its closing quote, "" inside it is
// one quote, and commas and line breaks inside it are text; a file without
// quotes splits at every comma, CR and LF (other line-break characters are
// text). Blank lines are dropped. Header names are trimmed and lower-cased; an
// empty header cell names no column but keeps its place, so later names stay
// over their own cells. A cell the export made formula-safe (see
// model/CsvText.h) is read back without its apostrophe, then trimmed, so an
// exported text comes back as it was, without surrounding white space.
//
// Every row with a first or last name becomes a new athlete (new id, no
// events, no session, the meet's federation). Each is checked: a missing
// federation id lists it under "⚠️ Missing Federation ID:", another problem
// under the missing-fields heading; either way it is imported, so the
// director completes it in the editor. Both lists show five names and then
// "• +N more...". Required columns that the header lacks are named first.
//
// A row whose bib an earlier row of the file holds is named in
// `sharedBibs`; it is imported only when the reader is told to keep such
// rows (the director is asked first), else left out.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/MeetEnums.h"

namespace corvexa {

struct AthleteCsvImport {
    // The imported athletes, in file order (empty when `error` is set).
    QList<Athlete> athletes;
    // "CSV has no data" or "No valid athletes found" (localized); the roster
    // must stay as it is.
    std::optional<QString> error;
    // The notice for the director; none for a clean import.
    std::optional<QString> summary;
    // The header names as read (lower-cased, empty ones kept in place).
    QStringList headers;
    // The rows whose bib an earlier row holds, in file order: the row's
    // athlete and the name of the athlete of the earlier row.
    struct SharedBib {
        QString name;
        int bib = 0;
        QString heldBy;
    };
    QList<SharedBib> sharedBibs;
};

using AthleteCheck = std::function<std::optional<QString>(const Athlete&)>;

enum class SharedBibRows { keep, leaveOut };

AthleteCsvImport readAthletesCsv(const QByteArray& bytes, std::optional<FederationType> federation,
                                 const AthleteCheck& check, SharedBibRows shared = SharedBibRows::keep);

// The file's text: UTF-8 without a leading byte-order mark, else Windows-1252.
QString decodeCsvText(const QByteArray& bytes);
// The non-blank records of the text, each split into its cells (untrimmed).
QList<QStringList> splitCsvRecords(const QString& text);
// A whole number within int: an optional sign and decimal digits only.
std::optional<int> readCsvWholeNumber(const QString& cell);

} // namespace corvexa
