#pragma once

namespace merivs {

// The figures data entry accepts. Limits apply to the figure as held in
// single precision; the amount limit is the double 999 999 999, which no
// float equals, so the largest amount held is 999 999 936.
inline constexpr double kAmountLimit = 999'999'999.0;
inline constexpr float kCountLimit = 10.0f;
inline constexpr float kRateLimit = 1.0f;

inline bool amount_refused(float figure) {
    return static_cast<double>(figure) > kAmountLimit;
}
inline bool rate_refused(float figure) {
    return figure > kRateLimit;
}
inline bool count_refused(float figure) {
    return figure > kCountLimit;
}

}  // namespace merivs
