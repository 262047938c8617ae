#include "app/AthleteCsvImport.h"

#include <QHash>
#include <QStringDecoder>
#include <QUuid>

#include "model/CsvText.h"
#include "model/Log.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

constexpr int kListedNames = 5;

// Only CR and LF end a record; the other line breaks are text.
bool endsRecord(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isBlank(const QString& text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// "• a\n• b ... \n• +N more..."
QString bulletList(const QStringList& names)
{
    QStringList shown = names.mid(0, kListedNames);
    QString out = QStringLiteral("• ") + shown.join(QStringLiteral("\n• "));
    if (names.size() > kListedNames)
        out += QStringLiteral("\n• +") + QString::number(names.size() - kListedNames) + QStringLiteral(" more...");
    return out;
}

} // namespace

QString decodeCsvText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = decodeWindows1252(bytes); // a legacy export of a Windows spreadsheet
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QList<QStringList> splitCsvRecords(const QString& text)
{
    QList<QStringList> records;
    QStringList cells;
    QString cell;
    bool quoted = false;     // inside a quoted cell
    bool anyQuoted = false;  // the record held a quoted cell
    bool cellStart = true;

    const auto endRecord = [&] {
        cells.push_back(cell);
        const bool blank = !anyQuoted && cells.size() == 1 && isBlank(cells.constFirst());
        if (!blank)
            records.push_back(cells);
        cells.clear();
        cell.clear();
        anyQuoted = false;
        cellStart = true;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"' && cellStart) {
            quoted = true;
            anyQuoted = true;
            cellStart = false;
            continue;
        }
        if (c == u',') {
            cells.push_back(cell);
            cell.clear();
            cellStart = true;
            continue;
        }
        if (endsRecord(c)) {
            endRecord();
            continue;
        }
        cell += c;
        cellStart = false;
    }
    if (!cell.isEmpty() || !cells.isEmpty() || anyQuoted)
        endRecord();
    return records;
}

std::optional<int> readCsvWholeNumber(const QString& cell)
{
    if (cell.isEmpty())
        return std::nullopt;
    qsizetype start = (cell.front() == u'+' || cell.front() == u'-') ? 1 : 0;
    if (start == cell.size())
        return std::nullopt;
    for (qsizetype i = start; i < cell.size(); ++i)
        if (cell.at(i) < u'0' || cell.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const int value = cell.toInt(&ok, 10); // out of the int range: no value, never a wrapped one
    return ok ? std::optional<int>(value) : std::nullopt;
}

AthleteCsvImport readAthletesCsv(const QByteArray& bytes, std::optional<FederationType> federation,
                                 const AthleteCheck& check, SharedBibRows shared)
{
    AthleteCsvImport result;
    const QList<QStringList> records = splitCsvRecords(decodeCsvText(bytes));
    if (records.size() < 2) {
        result.error = localizedText(QStringLiteral("CSV has no data"));
        return result;
    }
    for (const QString& name : records.constFirst())
        result.headers.push_back(name.trimmed().toLower());
    logLine(QStringLiteral("CSV HEADERS: [") + result.headers.join(QStringLiteral(", ")) + QStringLiteral("]"));

    // Required columns the header lacks, by the names the export writes (the
    // header is read lower-cased): the notice names them.
    QStringList required{QStringLiteral("firstName"), QStringLiteral("lastName"), QStringLiteral("club"),
                         QStringLiteral("level"), QStringLiteral("bibNumber")};
    if (federation)
        required.push_back(QStringLiteral("federationID"));
    QStringList missingColumns;
    for (const QString& name : std::as_const(required))
        if (!result.headers.contains(name.toLower()))
            missingColumns.push_back(name);

    QStringList missingIDs;
    QStringList incomplete;
    // The name of the first row with each bib.
    QHash<int, QString> bibHolders;
    for (qsizetype r = 1; r < records.size(); ++r) {
        QStringList cells = records.at(r);
        bool allEmpty = true;
        for (QString& cell : cells) {
            // The apostrophe the export put first goes before the trimming, so
            // white space it guarded is trimmed and an apostrophe behind
            // white space stays text.
            cell = withoutCsvFormulaGuard(cell).trimmed();
            allEmpty = allEmpty && cell.isEmpty();
        }
        if (allEmpty)
            continue;
        QHash<QString, QString> row;
        for (qsizetype i = 0; i < qMin(cells.size(), result.headers.size()); ++i)
            if (!result.headers.at(i).isEmpty())
                row.insert(result.headers.at(i), cells.at(i));
        const auto optionalText = [&row](const char* key) -> std::optional<QString> {
            const auto it = row.constFind(QLatin1String(key));
            return it == row.cend() ? std::nullopt : std::optional<QString>(*it);
        };

        Athlete athlete;
        athlete.id = QUuid::createUuid();
        athlete.firstName = row.value(QStringLiteral("firstname"));
        athlete.lastName = row.value(QStringLiteral("lastname"));
        if (athlete.firstName.isEmpty() && athlete.lastName.isEmpty())
            continue;
        athlete.club = sharedRosterText(row.value(QStringLiteral("club")));
        athlete.level = sharedRosterText(row.value(QStringLiteral("level")));
        athlete.age = readCsvWholeNumber(row.value(QStringLiteral("age")));
        athlete.bibNumber = readCsvWholeNumber(row.value(QStringLiteral("bibnumber")));
        const QString federationID = row.value(QStringLiteral("federationid")).trimmed();
        if (!federationID.isEmpty())
            athlete.federationID = federationID;
        athlete.group = optionalText("group");
        athlete.heat = optionalText("heat");
        athlete.ageCategory = optionalText("agecategory");
        athlete.notes = optionalText("notes");
        athlete.federationType = federation;

        const QString displayName = athlete.firstName + QStringLiteral(" ") + athlete.lastName;
        if (athlete.bibNumber) {
            const auto holder = bibHolders.constFind(*athlete.bibNumber);
            if (holder != bibHolders.cend()) {
                result.sharedBibs.push_back({displayName, *athlete.bibNumber, *holder});
                logItems(QStringLiteral("⚠️ CSV row with a bib an earlier row holds:"), displayName,
                         QString::number(*athlete.bibNumber), *holder);
                if (shared == SharedBibRows::leaveOut)
                    continue;
            } else {
                bibHolders.insert(*athlete.bibNumber, displayName);
            }
        }
        if (const auto problem = check ? check(athlete) : std::nullopt) {
            if (problem->contains(QStringLiteral("Membership ID"))) {
                missingIDs.push_back(displayName);
            } else {
                incomplete.push_back(displayName);
                logLine(QStringLiteral("⚠️ Athlete imported with warnings: ") + *problem);
            }
        }
        result.athletes.push_back(athlete);
    }

    if (result.athletes.isEmpty()) {
        result.error = localizedText(QStringLiteral("No valid athletes found"));
        return result;
    }
    if (missingIDs.isEmpty() && incomplete.isEmpty() && missingColumns.isEmpty())
        return result;
    QString summary = QStringLiteral("Imported ") + QString::number(result.athletes.size()) + QStringLiteral(" athletes.");
    if (!missingColumns.isEmpty()) {
        summary += QStringLiteral("\n") + localizedText(QStringLiteral("csv_missing_columns")) + u' '
            + missingColumns.join(QStringLiteral(", "));
        logItems(QStringLiteral("⚠️ CSV without required columns:"), missingColumns.join(QStringLiteral(", ")));
    }
    if (!missingIDs.isEmpty())
        summary += QStringLiteral("\n⚠️ Missing Federation ID:\n") + bulletList(missingIDs);
    if (!incomplete.isEmpty())
        summary += QStringLiteral("\n") + localizedText(QStringLiteral("csv_imported_missing_fields")) +
                   QStringLiteral("\n") + bulletList(incomplete);
    result.summary = summary;
    return result;
}

} // namespace corvexa
