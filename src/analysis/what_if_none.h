#pragma once

#include <optional>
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

// In words, for the outputs: "the growth rate does not depend on it".
std::string_view what_if_none_text(WhatIfNone reason);
// The same for a figure that may have one: nothing where it has none.
std::optional<std::string_view> what_if_none_text(std::optional<WhatIfNone> reason);

}  // namespace merivs
