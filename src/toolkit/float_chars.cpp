/*
 * Formats doubles through fmt into the caller's buffer and reads unsigned decimals through
 * fast_float; the three writers differ only in the format string they hand to one shared helper.
 */
#include "toolkit/float_chars.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace merivs::float_chars {

namespace {

char* print(char* first, char* last, fmt::string_view format, double value, int precision) {
    const auto size = static_cast<std::size_t>(last - first);
    const auto written = fmt::format_to_n(first, size, fmt::runtime(format), value, precision);
    // format_to_n reports the full, untruncated length, so a text that does not fit comes back as
    // the empty range at first instead of cut short.
    return written.size > size ? first : written.out;
}

}  // namespace

char* scientific(char* first, char* last, double value, int precision) {
    return print(first, last, "{:.{}e}", value, precision);
}

char* fixed(char* first, char* last, double value, int precision) {
    return print(first, last, "{:.{}f}", value, precision);
}

char* general(char* first, char* last, double value, int precision) {
    return print(first, last, "{:.{}g}", value, precision);
}

bool read_decimal(const char* first, const char* last, double& value) {
    double read = 0.0;
    const auto [end, error] =
        fast_float::from_chars(first, last, read, fast_float::chars_format::general);
    if (end != last || error != std::errc() || std::isinf(read)) return false;
    // fast_float gives zero where the digits are too small for any double.
    const char* const mantissa_end =
        std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
    // Only digits before the exponent count: 0e5 is a true zero and passes, while 1e-400 has a
    // nonzero digit and is refused, leaving the caller's value untouched.
    if (read == 0.0 &&
        std::any_of(first, mantissa_end, [](char c) { return c >= '1' && c <= '9'; }))
        return false;
    value = read;
    return true;
}

}  // namespace merivs::float_chars
