/*
 * Turns athletes into the single column of the roster list, with the texts, marks and warning
 * colour a row needs, and turns dragged rows into a text of ids. rowData answers for each role,
 * using needsAttention and marks, which depend on the athlete and on whether the meet has a
 * federation. That flag lives outside the rows, so it has its own setter and its own repaint,
 * while changes to athletes are found by the comparison given to setSameRow.
 */
#include "roster/AthleteListModel.h"

#include <QColor>
#include <QMimeData>

#include "model/Json.h"
#include "model/Texts.h"
#include "ui/TextContrast.h"

namespace corvexa {

namespace {
const QColor kOrange(255, 149, 0);
} // namespace

// The lambda captures this while the base is still being built, so the base must not ask for row
// data in its constructor: meetFederationActive_ isn't initialised yet.
AthleteListModel::AthleteListModel(QObject* parent)
    : RecordTableModel<Athlete>({Column{QStringLiteral("Athlete"),
                                        [this](const Athlete& athlete, int role) { return rowData(athlete, role); }}},
                                parent)
{
    // What a row shows and what the search reads, compared field by field:
    // a roster change (a rotation, a scratch) then costs a comparison per
    // athlete, not the texts of every row made twice.
    setSameRow([](const Athlete& a, const Athlete& b) {
        const auto federation = [](const Athlete& x) { return x.federationID.value_or(QString()).trimmed(); };
        // A field newly shown by rowData must be added here too, or its changes won't count as a
        // change of the row. Medical notes are compared as present or absent, since their text
        // isn't shown.
        return a.id == b.id && a.firstName == b.firstName && a.lastName == b.lastName && a.bibNumber == b.bibNumber
               && a.isScratched == b.isScratched && a.level == b.level && a.club == b.club
               && a.federationID.has_value() == b.federationID.has_value() && federation(a) == federation(b)
               && a.hasMedicalNotes() == b.hasMedicalNotes();
    });
}

void AthleteListModel::setMeetFederationActive(bool active)
{
    if (active == meetFederationActive_)
        return;
    meetFederationActive_ = active;
    // The flag can change the colour and marks of any row, so the whole range is reported. With no
    // rows, the last index would be invalid, hence the check.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// A missing bib is enough by itself. With bib 12 and an ID of two spaces, the result is true if
// the meet has a federation and false if not.
bool AthleteListModel::needsAttention(const Athlete& athlete, bool meetFederationActive)
{
    if (!athlete.bibNumber)
        return true;
    return meetFederationActive && (!athlete.federationID || athlete.federationID->trimmed().isEmpty());
}

// The order is fixed: scratched, warning, medical. An athlete can have all three.
QStringList AthleteListModel::marks(const Athlete& athlete, bool meetFederationActive)
{
    QStringList symbols;
    if (athlete.isScratched)
        symbols.push_back(QStringLiteral("person.fill.xmark"));
    if (needsAttention(athlete, meetFederationActive))
        symbols.push_back(QStringLiteral("exclamationmark.triangle.fill"));
    if (athlete.hasMedicalNotes())
        symbols.push_back(QStringLiteral("cross.case.fill"));
    return symbols;
}

QString AthleteListModel::dragText(const QList<QUuid>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const QUuid& id : ids)
        texts.push_back(uuidText(id));
    return texts.join(u',');
}

QVariant AthleteListModel::rowData(const Athlete& athlete, int role) const
{
    const bool attention = needsAttention(athlete, meetFederationActive_);
    switch (role) {
    case Qt::DisplayRole:
        return QString(athlete.firstName + u' ' + athlete.lastName);
    case Qt::ForegroundRole:
        return attention ? QVariant(readableOnPanels(kOrange)) : QVariant();
    case Qt::ToolTipRole:
        return athlete.hasMedicalNotes() ? QVariant(localizedText(QStringLiteral("Medical alert"))) : QVariant();
    // Calls rowData again for the other roles, none of which leads back here. Bib 12 without marks
    // gives "#12", the name, an empty line and the level with the club.
    case Qt::UserRole:
        // Everything the row shows, so a change of any of it repaints the row.
        return QStringList{rowData(athlete, BibTextRole).toString(), rowData(athlete, Qt::DisplayRole).toString(),
                           marks(athlete, meetFederationActive_).join(u' '), rowData(athlete, SecondLineRole).toString()}
            .join(u'\n');
    case IdRole:
        return athlete.id;
    case BibTextRole:
        return athlete.bibNumber ? QString(u'#' + QString::number(*athlete.bibNumber)) : QStringLiteral("#?");
    case HasBibRole:
        return athlete.bibNumber.has_value();
    case NeedsAttentionRole:
        return attention;
    case MarksRole:
        return marks(athlete, meetFederationActive_);
    case SecondLineRole:
        return QString(athlete.level + QStringLiteral(" • ") + athlete.club);
    default:
        return {};
    }
}

Qt::ItemFlags AthleteListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = RecordTableModel<Athlete>::flags(index);
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

QStringList AthleteListModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

// Indexes must belong to this model; those of a proxy are skipped unless mapped first. An athlete
// met twice is listed once, at the first place. The caller takes over the returned object, whose
// text is empty if no index counted.
QMimeData* AthleteListModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUuid> ids;
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.model() != this)
            continue;
        const QUuid id = rowID(index.row());
        if (!ids.contains(id))
            ids.push_back(id);
    }
    auto* data = new QMimeData;
    data->setText(dragText(ids));
    return data;
}

} // namespace corvexa
