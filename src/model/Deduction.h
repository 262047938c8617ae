#pragma once
// The standard sizes of a neutral deduction. A deduction itself is stored as
// a score entry of kind neutralDeduction whose value is the amount.

#include <QList>

#include <optional>

namespace corvexa {

enum class Deduction { small, medium, large, fall };

// 0.05, 0.1, 0.3, 0.5.
double rawValue(Deduction deduction);
// Exactly one of the four amounts, compared as doubles; anything else is none.
std::optional<Deduction> deductionFromRaw(double amount);
// small, medium, large, fall.
QList<Deduction> allDeductions();

} // namespace corvexa
