/*
 * Shows an athlete's fee, paid sum, balance and past payments, and passes edits on to the editor
 * panel, which holds the form record; the tab keeps no copy of it. Typing goes out through
 * updatePayment. In return, paymentReplaced brings a rewrite of the fields and a refresh,
 * paymentEdited just the refresh, and the host's paymentsChanged a refresh put off to the event
 * loop. A refresh takes the balance from the history and the form record together and rebuilds the
 * rows, whose menus lead back to the panel.
 */
#include "roster/AthleteFinanceTab.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "roster/AthleteEditorPanel.h"
#include "roster/PaymentLedger.h"
#include "roster/RosterInput.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {


// The layout, the label and the value have no parent until the caller adds the row to a widget's
// layout, so the result must not be dropped. The stretch pushes the value to the right edge.
QHBoxLayout* labelledRow(const QString& key, QWidget* value)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(localizedText(key)));
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

// One history row; its context menu comes from the tab.
class PaymentRow : public QFrame {
public:
    // Keeps its own copy of the record, so the row and its menu don't depend on the list it was
    // built from. The paymentID property is what listedIDs reads back.
    PaymentRow(const PaymentRecord& record, std::function<QMenu*(const PaymentRecord&)> menu)
        : record_(record)
        , menu_(std::move(menu))
    {
        setObjectName(QStringLiteral("payment-row"));
        setProperty("paymentID", record.id);
        setAttribute(Qt::WA_StyledBackground, true);
        // The object name in the selector keeps the background and the rounded corners off the
        // labels inside the row.
        setStyleSheet(QStringLiteral("#payment-row { background: rgba(255, 255, 255, 170); border-radius: 10px; }"));
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* date = new QLabel(birthDateText(record.date));
        date->setObjectName(QStringLiteral("payment-date"));
        QFont medium = date->font();
        medium.setWeight(QFont::Medium);
        date->setFont(medium);
        text->addWidget(date);
        // A missing note and an empty one are treated alike: no label, so no blank line under the
        // date.
        if (record.note && !record.note->isEmpty()) {
            auto* note = new QLabel(*record.note);
            note->setObjectName(QStringLiteral("payment-note"));
            QFont caption = note->font();
            caption.setPointSizeF(caption.pointSizeF() * 0.85);
            note->setFont(caption);
            note->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
            text->addWidget(note);
        }
        auto* amount = new QLabel(u'$' + amountText(record.paid));
        amount->setObjectName(QStringLiteral("payment-amount"));
        QFont bold = amount->font();
        bold.setBold(true);
        amount->setFont(bold);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->addLayout(text);
        row->addStretch(1);
        row->addWidget(amount);
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // popup returns at once, so the menu must live on the heap. Without WA_DeleteOnClose, each
        // menu opened would stay behind as a child of the tab.
        QMenu* menu = menu_(record_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

private:
    PaymentRecord record_;
    std::function<QMenu*(const PaymentRecord&)> menu_;
};

} // namespace

AthleteFinanceTab::AthleteFinanceTab(AthleteEditorPanel& panel, QWidget* parent)
    : QWidget(parent)
    , panel_(panel)
    , fee_(new QLineEdit)
    , paid_(new QLineEdit)
    , balance_(new QLabel)
    , empty_(new QLabel(localizedText(QStringLiteral("no_payment_records"))))
    , rows_(new QWidget)
    , rowsLayout_(new QVBoxLayout(rows_))
{
    setObjectName(QStringLiteral("editor-finance-tab"));
    fee_->setObjectName(QStringLiteral("finance-fee"));
    paid_->setObjectName(QStringLiteral("finance-paid"));
    for (QLineEdit* field : {fee_, paid_}) {
        field->setPlaceholderText(QStringLiteral("0"));
        field->setFixedWidth(120);
    }
    // textEdited fires for the user's edits but not for setText, so writeFields can't send a
    // record back to the panel. A field sends its own number and takes the other from the record,
    // or 0 when there is none: with a fee of 200 and 50 paid, typing 250 as the fee sends 250 and
    // 50.
    connect(fee_, &QLineEdit::textEdited, this, [this](const QString& text) {
        panel_.updatePayment(readAmount(text), panel_.payment() ? panel_.payment()->paid : 0);
    });
    connect(paid_, &QLineEdit::textEdited, this, [this](const QString& text) {
        panel_.updatePayment(panel_.payment() ? panel_.payment()->amount : 0, readAmount(text));
    });
    balance_->setObjectName(QStringLiteral("finance-balance"));
    QFont bold = balance_->font();
    bold.setBold(true);
    balance_->setFont(bold);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* historyTitle = new QLabel(localizedText(QStringLiteral("payment_history")));
    QFont headline = historyTitle->font();
    headline.setBold(true);
    historyTitle->setFont(headline);
    auto* add = new QPushButton(symbolIcon(QStringLiteral("plus.circle.fill"), Qt::white),
                                localizedText(QStringLiteral("add_payment")));
    add->setObjectName(QStringLiteral("finance-add-payment"));
    add->setDefault(false);
    // In a dialog, Enter pressed in one of the fields would click an auto-default button and so
    // add a payment.
    add->setAutoDefault(false);
    add->setStyleSheet(filledButtonCss(Tint::action, QStringLiteral("border-radius: 6px; padding: 4px 10px;")));
    connect(add, &QPushButton::clicked, &panel_, &AthleteEditorPanel::addPayment);
    auto* historyHeader = new QHBoxLayout;
    historyHeader->addWidget(historyTitle);
    historyHeader->addStretch(1);
    historyHeader->addWidget(add);

    empty_->setObjectName(QStringLiteral("finance-no-records"));
    empty_->setStyleSheet(QStringLiteral("color: %1; padding-top: 6px;").arg(tintText(Tint::secondary).name()));
    rows_->setObjectName(QStringLiteral("finance-history"));
    rowsLayout_->setContentsMargins(0, 4, 0, 0);
    rowsLayout_->setSpacing(8);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(14);
    column->addLayout(labelledRow(QStringLiteral("total_fee"), fee_));
    column->addLayout(labelledRow(QStringLiteral("paid"), paid_));
    column->addLayout(labelledRow(QStringLiteral("balance"), balance_));
    column->addSpacing(4);
    column->addWidget(divider);
    column->addSpacing(4);
    column->addLayout(historyHeader);
    column->addWidget(empty_);
    column->addWidget(rows_);
    column->addStretch(1);

    connect(&panel_, &AthleteEditorPanel::paymentReplaced, this, [this] {
        writeFields();
        refresh();
    });
    connect(&panel_, &AthleteEditorPanel::paymentEdited, this, &AthleteFinanceTab::refresh);
    connect(&panel_.host(), &HostController::paymentsChanged, this, &AthleteFinanceTab::scheduleRefresh);
    // The signals tell of later changes, so the first state has to be pulled here.
    writeFields();
    refresh();
}

// Without a record both fields are left empty and the placeholder shows; a record with a zero fee
// gets the text of that amount instead.
void AthleteFinanceTab::writeFields()
{
    const std::optional<PaymentRecord>& form = panel_.payment();
    fee_->setText(form ? amountText(form->amount) : QString());
    paid_->setText(form ? amountText(form->paid) : QString());
}

// However often paymentsChanged fires before the event loop runs, one timer is queued and one
// refresh done. The tab is the timer's context, so a tab destroyed in the meantime is not called.
void AthleteFinanceTab::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so that a change signalled during it queues another one
        // instead of being lost.
        refreshQueued_ = false;
        refresh();
    });
}

void AthleteFinanceTab::refresh()
{
    const QList<PaymentRecord> history = panel_.paymentHistory();
    // The balance gets the whole history, while the rows come from what PaymentLedger::listed
    // picks out of it; a change to one does not carry over to the other.
    const PaymentLedger::Balance balance = PaymentLedger::balance(history, panel_.payment());
    settled_ = balance.settled;
    balance_->setText(u'$' + amountText(balance.shown));
    balance_->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(settled_ ? Tint::done : Tint::attention).name()));

    // Deleting a layout item leaves the widget it holds alive, so the row is deleted first, then
    // its item. takeAt(0) gives null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<PaymentRecord> listed = PaymentLedger::listed(history);
    for (const PaymentRecord& record : listed)
        rowsLayout_->addWidget(new PaymentRow(record, [this](const PaymentRecord& r) { return makeRowMenu(r); }));
    empty_->setVisible(listed.isEmpty());
    rows_->setVisible(!listed.isEmpty());
}

QString AthleteFinanceTab::balanceText() const
{
    return balance_->text();
}

bool AthleteFinanceTab::isBalanceSettled() const
{
    return settled_;
}

// Reads the rows on screen, not the panel's history: between a host change and its queued refresh
// it still gives the former list.
QList<QUuid> AthleteFinanceTab::listedIDs() const
{
    QList<QUuid> ids;
    for (int i = 0; i < rowsLayout_->count(); ++i)
        if (QWidget* row = rowsLayout_->itemAt(i)->widget())
            ids.push_back(row->property("paymentID").toUuid());
    return ids;
}

// The actions hold a copy of the record, because a refresh may delete the row while its menu is
// open. The menu is a child of the tab, so the tab they capture outlives it.
QMenu* AthleteFinanceTab::makeRowMenu(const PaymentRecord& record)
{
    auto* menu = new QMenu(this);
    QAction* load = menu->addAction(localizedText(QStringLiteral("load_into_editor")));
    load->setObjectName(QStringLiteral("payment-load"));
    connect(load, &QAction::triggered, &panel_, [this, record] { panel_.loadPaymentIntoEditor(record); });
    QAction* remove = menu->addAction(symbolIcon(QStringLiteral("trash"), QColor(255, 59, 48)),
                                      localizedText(QStringLiteral("delete")));
    remove->setObjectName(QStringLiteral("payment-delete"));
    connect(remove, &QAction::triggered, &panel_, [this, record] { panel_.deletePayment(record); });
    return menu;
}

} // namespace corvexa
