/*
 * Hashes payment records and turns them into JSON objects and back, with the same six fields in
 * each direction.
 */
#include "model/PaymentRecord.h"

#include "model/RecordHash.h"

namespace corvexa {

size_t qHash(const PaymentRecord& v, size_t seed) noexcept
{
    // Covers the same fields as the defaulted equality. A field added to the record has to be
    // added here and in both codec functions by hand.
    return RecordHash(seed).add(v.id).add(v.athleteID).add(v.amount).add(v.paid).add(v.date).add(v.note).value();
}

Json JsonCodec<PaymentRecord>::encode(const PaymentRecord& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("athleteID", v.athleteID)
        .add("amount", v.amount)
        .add("paid", v.paid)
        .add("date", v.date)
        .add("note", v.note)
        .take();
}

PaymentRecord JsonCodec<PaymentRecord>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    PaymentRecord v;
    v.id = r.required<QUuid>("id");
    v.athleteID = r.required<QUuid>("athleteID");
    v.amount = r.required<double>("amount");
    v.paid = r.required<double>("paid");
    v.date = r.required<Date>("date");
    // The one field that may be missing: the note then has no value, while the five above must be
    // there.
    v.note = r.optional<QString>("note");
    return v;
}

} // namespace corvexa
