#pragma once
// The roster as one list of athletes, in stored order, with what each row of
// the athlete list shows: the bib ("#12", or "#?" without one), the name, the
// marks (scratched, needs attention, medical notes) and the level and club.
// It is the drag source of the list: mimeData() is plain text holding the
// rows' ids in upper-case 36-character form, joined by ",".

#include <QStringList>

#include "model/Athlete.h"
#include "ui/RecordTableModel.h"

namespace corvexa {

class AthleteListModel : public RecordTableModel<Athlete> {
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        BibTextRole,       // "#12" or "#?"
        HasBibRole,        // bool
        NeedsAttentionRole, // bool
        MarksRole,         // QStringList of symbol names, in drawing order
        SecondLineRole,    // "Level • Club"
    };

    explicit AthleteListModel(QObject* parent = nullptr);

    // With a federation every athlete needs a membership ID.
    bool meetFederationActive() const { return meetFederationActive_; }
    void setMeetFederationActive(bool active);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // A row needs the director's attention: no bib, or no membership ID
    // (blank after trimming) while the meet has a federation.
    static bool needsAttention(const Athlete& athlete, bool meetFederationActive);
    // The symbols of a row, in order: scratched, attention, medical.
    static QStringList marks(const Athlete& athlete, bool meetFederationActive);
    // Ids in upper-case 36-character form, joined by "," with nothing between.
    static QString dragText(const QList<QUuid>& ids);

private:
    QVariant rowData(const Athlete& athlete, int role) const;

    bool meetFederationActive_ = false;
};

} // namespace corvexa
