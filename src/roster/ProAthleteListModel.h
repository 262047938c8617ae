#pragma once
// The rows of the "Filters" window's list (one ProAthleteRow per athlete):
// the selection mark, "First Last", and "Level · Club". Whether a row is
// selected comes from the window's selection.

#include <QSet>
#include <QStyledItemDelegate>

#include "model/Athlete.h"
#include "ui/RecordTableModel.h"

namespace corvexa {

class ProAthleteListModel : public RecordTableModel<Athlete> {
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IsSelectedRole,  // bool
        SymbolRole,      // "checkmark.circle.fill" or "circle"
        SecondLineRole,  // "Level · Club"
    };

    explicit ProAthleteListModel(const QSet<QUuid>& selection, QObject* parent = nullptr);

    // The selection changed: every row's mark is drawn again.
    void selectionChanged();

private:
    QVariant rowData(const Athlete& athlete, int role) const;

    const QSet<QUuid>& selection_;
};

// Draws one row: the mark, then the name over the level and club.
class ProAthleteRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace corvexa
