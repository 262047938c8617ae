#pragma once
// An athlete's account as the athlete editor's finance tab keeps it: the
// payment history, the balance still owed and what Save writes. Pure
// functions over the host's payment list; the tab and the editor call them.
//
// The form record is the editor's working record: the fee being edited and
// the amount about to be paid. It is either fresh (made when the editor
// opened or after an added payment) or a copy of a history record loaded
// for correction.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/PaymentRecord.h"

namespace corvexa {

namespace PaymentLedger {

// The athlete's records, newest date first; equal dates keep their order in
// the list.
QList<PaymentRecord> history(const QList<PaymentRecord>& payments, const QUuid& athleteID);
// The history records that carry a payment (paid above 0).
QList<PaymentRecord> listed(const QList<PaymentRecord>& history);

struct Balance {
    double fee = 0;
    double historyPaid = 0;
    double formPaid = 0;
    // fee − history paid − form paid, never below 0 (0 when not a number).
    double shown = 0;
    // Green when nothing is owed, orange otherwise.
    bool settled = true;
};
// The balance of the form record against the history. A history record
// loaded into the form counts once, as the form's paid.
Balance balance(const QList<PaymentRecord>& history, const std::optional<PaymentRecord>& form);

// The form record the editor starts with: a new id, the fee of the newest
// history record (0 without one), nothing paid, now, and an empty note.
PaymentRecord freshForm(const QList<PaymentRecord>& payments, const QUuid& athleteID, double now);

// What the add-payment action appends: a payment of the form's paid against
// the form's fee, dated now with the form's note.
PaymentRecord paymentFromForm(const PaymentRecord& form, const QUuid& athleteID, double now);

// The payment list once Save has written the form:
// - a fresh form of an athlete without records and a fee above 0 adds the
//   opening balance (paid 0, note `openingNote`);
// - a fresh form with a paid amount above 0 adds that payment, as the
//   add-payment action would; else a fresh form whose fee differs from the
//   fee in force (the newest record's) adds a record of the new fee;
// - a loaded form replaces the record with its id, when it is still there.
QList<PaymentRecord> afterSave(const QList<PaymentRecord>& payments, const std::optional<PaymentRecord>& form,
                               bool formIsLoaded, const QUuid& athleteID, double now, const QString& openingNote);

} // namespace PaymentLedger

} // namespace corvexa
