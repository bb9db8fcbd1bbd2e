#include "toolkit/shortest_decimal.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

// The shortest digits of a float come from fmt's Dragonbox.
#include <fmt/format.h>

namespace merivs {

namespace {

// Every power of ten up to here is a double exactly.
constexpr int kMaxExactPower = 22;
constexpr std::array<double, kMaxExactPower + 1> kExactPowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

struct DigitRun {
    int count = 0;  // 0 to 8
    std::uint32_t value = 0;
};

// The digits the eight characters at `text` start with, worked on all
// eight at once as one 64-bit word (the way fast number parsers do): a
// digit less '0' is 0..9 and, plus 0x46, stays below 0x80 in its byte, so
// the first byte with its high bit set is the first that is not a digit (a
// borrow or carry reaches only the bytes after it). The digits are moved
// to the top, zeros before them, and combined by multiplication in pairs,
// fours and eights.
DigitRun digit_run(const char* text) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    const std::uint64_t less_zero = word - 0x3030303030303030u;
    const std::uint64_t not_digits =
        ((word + 0x4646464646464646u) | less_zero) & 0x8080808080808080u;
    const int count = std::countr_zero(not_digits) / 8;
    if (count == 0) return {};
    std::uint64_t digits = less_zero << (64 - 8 * count);
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
              (((digits >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
             32;
    return {count, static_cast<std::uint32_t>(digits)};
}

// `number` times 10^power, rounded once; exact where `number` is.
double scaled(double number, int power) {
    return power < 0 ? number / kExactPowers[static_cast<std::size_t>(-power)]
                     : number * kExactPowers[static_cast<std::size_t>(power)];
}

struct Decimal {
    std::uint64_t digits = 0;
    int power = 0;  // the value is digits x 10^power
};

// Whether the decimal reads as `magnitude` through double precision, as the
// program's reader reads it: up to nine digits times an exact power of ten
// is one rounding to the nearest double, as any correct reader gives.
// Beyond those powers nothing is said.
bool reads_back_through_double(const Decimal& decimal, float magnitude) {
    if (decimal.power < -kMaxExactPower || decimal.power > kMaxExactPower) return false;
    return static_cast<float>(scaled(static_cast<double>(decimal.digits), decimal.power)) ==
           magnitude;
}

int digit_count(std::uint64_t number) {
    // From the bit length, a guess that is at most one short (1233 / 4096
    // is a little over log10(2)), then one comparison with 10^guess; below
    // 8 the guess is 0 and the count 1, even for 0.
    static constexpr std::uint64_t kPowers[] = {0,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000,
                                                1000000000000000000,
                                                10000000000000000000u};
    const auto guess = static_cast<int>((std::bit_width(number) * 1233) >> 12);
    return guess + (number >= kPowers[guess] ? 1 : 0);
}

// The `count` digits of `number` ending at `end`, two at a time, in 32-bit
// arithmetic while the number fits.
void write_digits(char* end, std::uint64_t number, int count) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const auto put_pair = [&end](std::size_t pair) {
        *--end = kPairs[2 * pair + 1];
        *--end = kPairs[2 * pair];
    };
    for (; count >= 2 && number > 0xFFFF'FFFFu; count -= 2, number /= 100)
        put_pair(static_cast<std::size_t>(number % 100));
    auto small = static_cast<std::uint32_t>(number);
    for (; count >= 2; count -= 2, small /= 100) put_pair(small % 100);
    if (count == 1) *--end = static_cast<char>('0' + small);
}

// The digits of `decimal` in fixed or scientific notation, whichever is
// shorter, fixed where they are as long; a whole number in fixed notation
// is written with every digit of `whole`, its exact value.
char* write_plain(char* out, const Decimal& decimal, std::uint64_t whole) {
    const int count = digit_count(decimal.digits);
    const int lead = decimal.power + count - 1;
    // A float's exponent has two digits: "e+NN" or "e-NN".
    const int scientific_length = count + (count > 1 ? 1 : 0) + 4;
    int fixed_length = 0;
    if (decimal.power >= 0) {
        fixed_length = lead + 1;
    } else if (lead >= 0) {
        fixed_length = count + 1;
    } else {
        fixed_length = count + 1 - lead;
    }
    if (fixed_length <= scientific_length) {
        if (decimal.power >= 0) {
            write_digits(out + fixed_length, whole, fixed_length);
            return out + fixed_length;
        }
        if (lead >= 0) {
            // The whole digits, the point, then the fraction's -power digits.
            constexpr std::array<std::uint32_t, 9> kScales = {
                1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
            const std::uint32_t scale = kScales[static_cast<std::size_t>(-decimal.power)];
            const auto digits = static_cast<std::uint32_t>(decimal.digits);  // nine at most
            write_digits(out + lead + 1, digits / scale, lead + 1);
            out[lead + 1] = '.';
            write_digits(out + count + 1, digits % scale, -decimal.power);
            return out + count + 1;
        }
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -lead - 1, '0');
        write_digits(out + count, decimal.digits, count);
        return out + count;
    }
    write_digits(out + count + 1, decimal.digits, count);
    out[0] = out[1];
    out[1] = '.';
    out += count > 1 ? count + 1 : 1;
    *out++ = 'e';
    *out++ = lead < 0 ? '-' : '+';
    const int magnitude = lead < 0 ? -lead : lead;
    write_digits(out + 2, static_cast<std::uint64_t>(magnitude), 2);
    return out + 2;
}

}  // namespace

std::optional<double> quick_decimal(const char* first, const char* last) {
    constexpr int kMaxDigits = 15;  // a whole number below 2^53
    constexpr int kMaxExponentDigits = 3;
    std::uint64_t whole = 0;  // past kMaxDigits it may wrap, and is not used
    const char* p = first;
    // The digits counted by where they end, not one by one.
    const auto take_digits = [&] {
        for (; p != last; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) return;
            whole = whole * 10 + digit;
        }
    };
    // An amount's first digits at once where there are eight characters
    // to look at, the rest one by one.
    if (last - p >= 8) {
        const DigitRun run = digit_run(p);
        whole = run.value;
        p += run.count;
    }
    take_digits();
    std::ptrdiff_t digits = p - first;
    std::ptrdiff_t fraction_digits = 0;
    if (p != last && *p == '.') {
        const char* const fraction = ++p;
        take_digits();
        fraction_digits = p - fraction;
        digits += fraction_digits;
    }
    if (digits == 0 || digits > kMaxDigits) return std::nullopt;
    int power = -static_cast<int>(fraction_digits);
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        int exponent = 0;
        int exponent_digits = 0;
        for (; p != last && is_digit(*p) && exponent_digits < kMaxExponentDigits;
             ++p, ++exponent_digits)
            exponent = exponent * 10 + (*p - '0');
        if (exponent_digits == 0) return std::nullopt;
        power += negative ? -exponent : exponent;
    }
    if (p != last || power < -kMaxExactPower || power > kMaxExactPower) return std::nullopt;
    // Below 2^53 the whole number converts as a signed one, in one instruction.
    return scaled(static_cast<double>(static_cast<std::int64_t>(whole)), power);
}

char* write_shortest_quickly(char* out, float value) {
    const float magnitude = std::fabs(value);
    if (!(magnitude > 0.0f) || !std::isfinite(magnitude)) return nullptr;
    // The shortest digits that read back as the float, and of those the
    // nearest, without trailing zeros.
    const auto shortest = fmt::detail::dragonbox::to_decimal(magnitude);
    const Decimal decimal{shortest.significand, shortest.exponent};
    if (!reads_back_through_double(decimal, magnitude)) return nullptr;
    if (std::signbit(value)) *out++ = '-';
    // The whole number's digits are needed only where it is below 10^15;
    // beyond, nine digits in scientific notation are the shorter.
    const std::uint64_t whole =
        decimal.power >= 0 && magnitude < 1e15f ? static_cast<std::uint64_t>(magnitude) : 0;
    return write_plain(out, decimal, whole);
}

}  // namespace merivs
