#include "toolkit/float_chars.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace merivs::float_chars {

// libstdc++ and newer libc++ say they have the floating-point conversions.
#if defined(__cpp_lib_to_chars)

bool has_shortest() {
    return true;
}

char* shortest(char* first, char* last, float value) {
    return std::to_chars(first, last, value).ptr;
}

char* scientific(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::scientific, precision).ptr;
}

char* fixed(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::fixed, precision).ptr;
}

char* general(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision).ptr;
}

bool read_decimal(const char* first, const char* last, double& value) {
    double read = 0.0;
    const auto [end, error] = std::from_chars(first, last, read, std::chars_format::general);
    if (end != last || error != std::errc()) return false;
    value = read;
    return true;
}

#else

bool has_shortest() {
    return false;
}

char* shortest(char* first, char*, float) {
    return first;
}

namespace {

char* print(char* first, char* last, const char* format, double value, int precision) {
    const int length =
        std::snprintf(first, static_cast<std::size_t>(last - first), format, precision, value);
    return length < 0 || length >= last - first ? first : first + length;
}

}  // namespace

char* scientific(char* first, char* last, double value, int precision) {
    return print(first, last, "%.*e", value, precision);
}

char* fixed(char* first, char* last, double value, int precision) {
    return print(first, last, "%.*f", value, precision);
}

char* general(char* first, char* last, double value, int precision) {
    return print(first, last, "%.*g", value, precision);
}

bool read_decimal(const char* first, const char* last, double& value) {
    // strtod reads more than from_chars does (hexadecimal, "inf"): only the
    // characters of a decimal go to it, and it needs a terminated copy.
    constexpr std::size_t kMaxLength = 64;
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    if (text.empty() || text.size() >= kMaxLength ||
        text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return false;
    char copy[kMaxLength];
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(copy, &end);
    if (end != copy + text.size() || errno == ERANGE) return false;
    value = read;
    return true;
}

#endif

}  // namespace merivs::float_chars
