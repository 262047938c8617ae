#pragma once
// The athlete editor's finance tab: the fee and paid fields over the form
// record, the balance still owed, and the athlete's payment history, whose
// rows can be loaded back into the form or deleted. Typing updates the form
// record at every change; the fields are written from the record only when
// another record is put in place, so nothing is reformatted under the cursor.

#include <QWidget>

#include "model/PaymentRecord.h"

class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace corvexa {

class AthleteEditorPanel;

class AthleteFinanceTab : public QWidget {
    Q_OBJECT
public:
    explicit AthleteFinanceTab(AthleteEditorPanel& panel, QWidget* parent = nullptr);

    QString balanceText() const;
    // True while the balance shows nothing owed (green).
    bool isBalanceSettled() const;
    // The ids of the listed history rows, top to bottom.
    QList<QUuid> listedIDs() const;
    // A history row's context menu (the caller owns it).
    QMenu* makeRowMenu(const PaymentRecord& record);

private:
    void writeFields();
    void scheduleRefresh();
    void refresh();

    AthleteEditorPanel& panel_;
    QLineEdit* fee_;
    QLineEdit* paid_;
    QLabel* balance_;
    QLabel* empty_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    bool refreshQueued_ = false;
    bool settled_ = true;
};

} // namespace corvexa
