/*
 * Computes an athlete's payment history and balance, and the payment list that results from saving
 * the editor's form. history filters and sorts the records, and its first entry supplies the fee
 * in force to freshForm and afterSave. Nothing is changed in place: callers pass the time in and
 * get new values back, which they must store themselves.
 */
#include "roster/PaymentLedger.h"

#include <algorithm>
#include <cmath>

namespace corvexa::PaymentLedger {

QList<PaymentRecord> history(const QList<PaymentRecord>& payments, const QUuid& athleteID)
{
    QList<PaymentRecord> records;
    for (const PaymentRecord& record : payments)
        if (record.athleteID == athleteID)
            records.push_back(record);
    std::stable_sort(records.begin(), records.end(),
                     [](const PaymentRecord& a, const PaymentRecord& b) { return a.date > b.date; });
    return records;
}

QList<PaymentRecord> listed(const QList<PaymentRecord>& history)
{
    QList<PaymentRecord> records;
    for (const PaymentRecord& record : history)
        if (record.paid > 0)
            records.push_back(record);
    return records;
}

Balance balance(const QList<PaymentRecord>& history, const std::optional<PaymentRecord>& form)
{
    Balance b;
    b.fee = form ? form->amount : 0;
    b.formPaid = form ? form->paid : 0;
    // With a fee of 100, history payments of 30 and 20 and 10 in the form, 40 is owed. If the form
    // is the loaded 20 record, that record is skipped here and 50 is owed.
    for (const PaymentRecord& record : history)
        if (!form || record.id != form->id)
            b.historyPaid += record.paid;
    const double owed = b.fee - b.historyPaid - b.formPaid;
    // An overpayment shows as 0 and so counts as settled.
    b.shown = std::isnan(owed) || owed < 0 ? 0 : owed;
    b.settled = b.shown == 0;
    return b;
}

PaymentRecord freshForm(const QList<PaymentRecord>& payments, const QUuid& athleteID, double now)
{
    const QList<PaymentRecord> records = history(payments, athleteID);
    PaymentRecord form;
    form.id = QUuid::createUuid();
    form.athleteID = athleteID;
    form.amount = records.isEmpty() ? 0 : records.first().amount;
    form.paid = 0;
    form.date = now;
    form.note = QString();
    return form;
}

PaymentRecord paymentFromForm(const PaymentRecord& form, const QUuid& athleteID, double now)
{
    PaymentRecord record;
    record.id = QUuid::createUuid();
    record.athleteID = athleteID;
    record.amount = form.amount;
    record.paid = form.paid;
    record.date = now;
    record.note = form.note;
    return record;
}

QList<PaymentRecord> afterSave(const QList<PaymentRecord>& payments, const std::optional<PaymentRecord>& form,
                               bool formIsLoaded, const QUuid& athleteID, double now, const QString& openingNote)
{
    QList<PaymentRecord> result = payments;
    if (!form)
        return result;
    if (formIsLoaded) {
        // Written back over the record it was loaded from, when that is still there.
        for (PaymentRecord& record : result) {
            if (record.id == form->id) {
                record = *form;
                break;
            }
        }
        return result;
    }
    // Taken before anything is appended, so the opening record below does not count as an existing
    // one.
    const QList<PaymentRecord> records = history(payments, athleteID);
    if (records.isEmpty() && form->amount > 0) {
        PaymentRecord opening;
        opening.id = QUuid::createUuid();
        opening.athleteID = athleteID;
        opening.amount = form->amount;
        opening.paid = 0;
        opening.date = now;
        opening.note = openingNote;
        result.push_back(opening);
    }
    // A first save with fee 100 and 40 paid adds two records: the opening one with 0 paid, then
    // the payment of 40. The payment carries the form's fee, so a changed fee needs no record of
    // its own.
    if (form->paid > 0) {
        // Without a payment, changing the fee from 100 to 120 adds one record of 120 with 0 paid.
        // The NaN test is needed because NaN differs from every fee.
        result.push_back(paymentFromForm(*form, athleteID, now));
    } else if (!records.isEmpty() && form->amount != records.first().amount && !std::isnan(form->amount)) {
        PaymentRecord fee;
        fee.id = QUuid::createUuid();
        fee.athleteID = athleteID;
        fee.amount = form->amount;
        fee.paid = 0;
        fee.date = now;
        fee.note = QString();
        result.push_back(fee);
    }
    return result;
}

} // namespace corvexa::PaymentLedger
