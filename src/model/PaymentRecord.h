#pragma once
// One fee entry of an athlete's account: the fee charged and the sum paid
// against it, plain amounts with no currency.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/Json.h"

namespace corvexa {

struct PaymentRecord {
    QUuid id;
    QUuid athleteID;
    double amount = 0;
    double paid = 0;
    Date date = 0;
    std::optional<QString> note;

    bool operator==(const PaymentRecord&) const = default;
};

size_t qHash(const PaymentRecord& record, size_t seed = 0) noexcept;

template <>
struct JsonCodec<PaymentRecord> {
    static Json encode(const PaymentRecord& v);
    static PaymentRecord decode(const Json& j, const std::string& path);
};

} // namespace corvexa
