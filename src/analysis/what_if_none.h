#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace merivs {

// Why a what-if figure is none.
enum class WhatIfNone {
    kIndependent,       // the growth rate does not move with the input
    kUnreachable,       // only a division by zero would reach the target
    kZeroDivisor,       // the figure would be 0, which the calculation replaces
    kBeyondRange,       // beyond single precision
    kAboveRateLimit,    // a rate above 1
    kAboveAmountLimit,  // an amount above 999 999 936
    kOverflow,          // the calculation overflows with the figure
    kZeroGrowth,        // an elasticity of a growth rate of 0
};

// Why a what-if figure that is given is not one the input can have.
enum class WhatIfInfeasible {
    kBelowZero,             // a lever below 0 where no company's input is
    kHighAboveRateLimit,    // a rate x 1.1 above 1, which data entry refuses
    kHighAboveAmountLimit,  // an amount x 1.1 above data entry's largest
};

// In words, for the outputs: "the growth rate does not depend on it".
std::string_view what_if_none_text(WhatIfNone reason);
// The same for a figure that may have one: nothing where it has none.
std::optional<std::string_view> what_if_none_text(std::optional<WhatIfNone> reason);

// In words, for the outputs, of the input named `input` ("debt_B"): "not
// feasible: debt_B below 0"; nothing where the figure is feasible.
std::optional<std::string> what_if_infeasible_text(std::optional<WhatIfInfeasible> reason,
                                                   std::string_view input);

}  // namespace merivs
