#include "app/AthleteCsvImport.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUuid>

#include <vector>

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

// `count` random ids of version 4, as QUuid::createUuid makes them but
// from the application's generator (seeded once from the system's random
// source): createUuid asks the system source for every id, and on a
// virtual machine its processor instruction is slow enough that a roster
// of thousands waits on it.
QList<QUuid> newIDs(qsizetype count)
{
    std::vector<quint32> words(static_cast<std::size_t>(count) * 4);
    QRandomGenerator::global()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    QList<QUuid> ids;
    ids.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const quint32* w = words.data() + i * 4;
        QUuid id(w[0], static_cast<ushort>(w[1]), static_cast<ushort>(w[1] >> 16), static_cast<uchar>(w[2]),
                 static_cast<uchar>(w[2] >> 8), static_cast<uchar>(w[2] >> 16), static_cast<uchar>(w[2] >> 24),
                 static_cast<uchar>(w[3]), static_cast<uchar>(w[3] >> 8), static_cast<uchar>(w[3] >> 16),
                 static_cast<uchar>(w[3] >> 24));
        id.data4[0] = static_cast<uchar>((id.data4[0] & 0x3F) | 0x80); // the DCE variant
        id.data3 = static_cast<ushort>((id.data3 & 0x0FFF) | 0x4000); // version 4, random
        ids.push_back(id);
    }
    return ids;
}

// The cells of a row by header name. A name the header gives twice reads
// from its last column the row reaches; a name the row does not reach (or
// the header lacks) is absent.
class RowColumns {
public:
    explicit RowColumns(const QStringList& headers)
    {
        for (qsizetype i = 0; i < headers.size(); ++i)
            if (!headers.at(i).isEmpty())
                columns_[headers.at(i)].push_front(i);
    }
    void setRow(const QStringList& cells) { cells_ = &cells; }
    std::optional<QString> optional(const QString& name) const
    {
        const auto it = columns_.constFind(name);
        if (it == columns_.cend())
            return std::nullopt;
        for (qsizetype column : *it)
            if (column < cells_->size())
                return cells_->at(column);
        return std::nullopt;
    }
    QString value(const QString& name) const { return optional(name).value_or(QString()); }

private:
    // Each name's columns, last first.
    QHash<QString, QList<qsizetype>> columns_;
    const QStringList* cells_ = nullptr;
};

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

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < size && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // The text up to the next quote goes in at once.
                qsizetype end = i + 1;
                while (end < size && text.at(end) != u'"')
                    ++end;
                cell += QStringView(text).sliced(i, end - i);
                i = end - 1;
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
        // The text up to the next comma or line end goes in at once (a
        // quote inside it is text).
        qsizetype end = i + 1;
        while (end < size && text.at(end) != u',' && !endsRecord(text.at(end)))
            ++end;
        cell += QStringView(text).sliced(i, end - i);
        i = end - 1;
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
    RowColumns row(result.headers);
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
        row.setRow(cells);
        Athlete athlete;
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
        athlete.group = row.optional(QStringLiteral("group"));
        athlete.heat = row.optional(QStringLiteral("heat"));
        athlete.ageCategory = row.optional(QStringLiteral("agecategory"));
        athlete.notes = row.optional(QStringLiteral("notes"));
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
    const QList<QUuid> ids = newIDs(result.athletes.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        result.athletes[i].id = ids.at(i);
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
