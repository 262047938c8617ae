/*
 * Maps the standard deduction sizes to their amounts and back, by searching the full list.
 */
#include "model/Deduction.h"

namespace corvexa {

double rawValue(Deduction deduction)
{
    switch (deduction) {
    case Deduction::small: return 0.05;
    case Deduction::medium: return 0.1;
    case Deduction::large: return 0.3;
    case Deduction::fall: return 0.5;
    }
    return 0;
}

std::optional<Deduction> deductionFromRaw(double amount)
{
    for (Deduction d : allDeductions())
        if (rawValue(d) == amount)
            return d;
    return std::nullopt;
}

QList<Deduction> allDeductions()
{
    return {Deduction::small, Deduction::medium, Deduction::large, Deduction::fall};
}

} // namespace corvexa
