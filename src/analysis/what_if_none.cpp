/*
 * Puts into words why a what-if figure is missing or impossible, for the outputs to print. The
 * texts for a missing figure are views of string literals and stay valid for the whole run. The
 * text for an impossible figure can name its input, so it is built as a string, and it borrows the
 * data-entry limits' wording from the first function.
 */
#include "analysis/what_if_none.h"

namespace merivs {

std::string_view what_if_none_text(WhatIfNone reason) {
    switch (reason) {
        case WhatIfNone::kIndependent:
            return "the growth rate does not depend on it";
        case WhatIfNone::kUnreachable:
            return "no finite figure gives it: the solution divides by zero";
        case WhatIfNone::kZeroDivisor:
            return "it would be 0, which the calculation replaces as a divisor";
        case WhatIfNone::kBeyondRange:
            return "beyond the single-precision range";
        case WhatIfNone::kAboveRateLimit:
            return "above 1, the largest rate data entry accepts";
        case WhatIfNone::kAboveAmountLimit:
            return "above 999999936, the largest amount data entry accepts";
        case WhatIfNone::kOverflow:
            return "the calculation overflows with it";
        case WhatIfNone::kZeroGrowth:
            return "the growth rate is 0";
    }
    // Reached only with a value that is no enumerator. A new reason needs its own case above, or
    // it comes out as empty text.
    return {};
}

std::optional<std::string_view> what_if_none_text(std::optional<WhatIfNone> reason) {
    if (!reason) return std::nullopt;
    return what_if_none_text(*reason);
}

std::optional<std::string> what_if_infeasible_text(std::optional<WhatIfInfeasible> reason,
                                                   std::string_view input) {
    if (!reason) return std::nullopt;
    switch (*reason) {
        case WhatIfInfeasible::kBelowZero:
            return "not feasible: " + std::string(input) + " below 0";
        case WhatIfInfeasible::kHighAboveRateLimit:
            // Gives "x 1.1 refused: above 1, the largest rate data entry accepts".
            return "x 1.1 refused: " + std::string(what_if_none_text(WhatIfNone::kAboveRateLimit));
        case WhatIfInfeasible::kHighAboveAmountLimit:
            return "x 1.1 refused: " +
                   std::string(what_if_none_text(WhatIfNone::kAboveAmountLimit));
    }
    return std::nullopt;
}

}  // namespace merivs
