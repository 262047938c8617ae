#pragma once
// The rows of the "Judges" window: "Judge A • Name", the judge's event, and
// "CJ" for a head judge.

#include <QStyledItemDelegate>

#include "model/Judge.h"
#include "ui/RecordTableModel.h"

namespace corvexa {

class JudgeListModel : public RecordTableModel<Judge> {
public:
    enum Role {
        EventRole = Qt::UserRole + 1, // the event's display name
        HeadJudgeRole,                // bool
    };
    explicit JudgeListModel(QObject* parent = nullptr);
};

class JudgeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace corvexa
