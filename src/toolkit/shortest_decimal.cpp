#include "toolkit/shortest_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "toolkit/float_chars.h"
// Dragonbox (fmt's) gives the shortest digits of the floats the Schubfach
// code below leaves, and its table of powers of ten serves both.
#include "toolkit/fmt_internals.h"

namespace merivs {

namespace {

// The powers of ten that are doubles exactly.
constexpr auto kExactPowers =
    std::to_array({1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22});
constexpr int kMaxExactPower = static_cast<int>(kExactPowers.size()) - 1;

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

// Every float's text is its shortest digits (every float was tried) but for
// three, which the program's reader, rounding to double precision first,
// reads otherwise: 7.038531e-26, whose digits round onto the double halfway
// to the next float and read as that one; that next float, which those
// digits with one fewer read as; and the largest float, whose digits are
// beyond it.
constexpr std::uint32_t kHalfwayThroughDouble = 0x15AE'43FDu;
constexpr std::uint32_t kLargestFloat = 0x7F7F'FFFFu;
constexpr std::uint32_t kSignBit = 0x8000'0000u;
constexpr int kSignificandBits = 23;
constexpr std::uint32_t kSignificandMask = (1u << kSignificandBits) - 1;
constexpr int kExponentBias = 127 + kSignificandBits;

// The shortest digits as the layout takes them: at most eight, some of them
// zeros at the end, and a ninth where the float needs one. `power` is that
// of the eighth.
struct ShortestDigits {
    std::uint32_t leading;  // below 10^8
    std::uint32_t last;     // the ninth digit, or 0 where there is none
    int power;
};

// The shortest digits of a normal float whose significand bits are not all
// zero, so that the floats either side are equally far, by one product, as
// Zverovich's zmij finds a float's (a Schubfach method, Giulietti's): for
// the float c x 2^q, 10^k is the largest power of ten at most 2^q, the gap
// between the floats, and the float over 10^(k+1) is a whole part of six to
// eight digits and a fraction. Within the float's rounding interval lies at
// most one multiple of 10^(k+1), the whole part or the next, which is then
// the answer; else the multiple of 10^k nearest to the float, the whole part
// and one digit more, is within it. Both come from the one product, with the
// half gap in the same units, and one is chosen by masks: a figure's digits
// decide which, and no predictor could foresee a jump on it. Every such
// float gives Dragonbox's digits; all of them were tried.
ShortestDigits shortest_of_evenly_spaced(std::uint32_t magnitude_bits) {
    const int binary_power = static_cast<int>(magnitude_bits >> kSignificandBits) - kExponentBias;
    const std::uint32_t significand =
        (magnitude_bits & kSignificandMask) | (1u << kSignificandBits);
    // floor(q x log10 2) and floor(-(k+1) x log2 10), exact in a float's range.
    const int power = (binary_power * 315653) >> 20;
    const int scale = binary_power + (((-power - 1) * 1741647) >> 19) + 35;
    const std::uint64_t ten_to_minus_power = fmt_internals::power_of_ten(-power - 1);
    constexpr int kFractionBits = 34;
    constexpr std::uint64_t kOne = std::uint64_t{1} << kFractionBits;
    const std::uint64_t product =
        fmt_internals::upper_product(ten_to_minus_power, std::uint64_t{significand} << scale);
    const std::uint64_t whole = product >> kFractionBits;
    const std::uint64_t fraction = product & (kOne - 1);
    // An even significand takes the interval's ends in.
    const std::uint64_t half_gap = (ten_to_minus_power >> (65 - scale)) + (~significand & 1);
    const std::uint64_t next_in = (fraction + half_gap) >> kFractionBits;
    const std::uint64_t whole_in = half_gap > fraction ? 1 : 0;
    // The digit after the whole part, nearest, a half (only 0.25 x 10 can
    // be one exactly) going to the even 2.
    const std::uint64_t digit =
        ((fraction * 10 + kOne / 2) >> kFractionBits) - (fraction == kOne / 4 ? 1 : 0);
    const std::uint64_t take_tens = next_in | whole_in;
    return {static_cast<std::uint32_t>(whole + next_in),
            static_cast<std::uint32_t>(digit & (take_tens - 1)), power + 1};
}

// Subnormals, powers of two, whose float below is nearer than the one
// above, and floats from 2^126, which need a power beyond the table, are
// left to Dragonbox.
constexpr std::uint32_t kPastTable = (127u + 126) << kSignificandBits;
ShortestDigits shortest_digits(std::uint32_t magnitude_bits) {
    if ((magnitude_bits & kSignificandMask) != 0 && magnitude_bits >> kSignificandBits != 0 &&
        magnitude_bits < kPastTable)
        return shortest_of_evenly_spaced(magnitude_bits);
    const fmt_internals::Decimal shortest =
        fmt_internals::shortest_decimal(float_chars::float_of(magnitude_bits));
    // None of these floats needs a ninth digit (every one was tried).
    return {shortest.significand, 0, shortest.exponent};
}

// The number of digits of a number below 10^15: from the bit length, a
// guess that is at most one short (1233 / 4096 is a little over log10(2)),
// then one comparison with 10^guess, where the first bound, 0, makes the
// count 1 below 8; the lowest bit set spares the bit length a test for zero.
constexpr auto kDigitCountBounds = [] {
    std::array<std::uint64_t, 16> bounds{};
    std::uint64_t power = 10;
    for (std::size_t i = 1; i < bounds.size(); ++i, power *= 10) bounds[i] = power;
    return bounds;
}();

int digit_count(std::uint64_t number) {
    const auto guess = static_cast<std::size_t>((std::bit_width(number | 1) * 1233) >> 12);
    return static_cast<int>(guess) + (number >= kDigitCountBounds[guess] ? 1 : 0);
}

// The digits of a number below 10^8 as eight bytes of one 64-bit word, the
// first digit in the lowest byte, all worked at once (the way fast integer
// formatters do): the two halves of four digits, each half's pairs, each
// pair's digits. Each step divides by a multiplication with a reciprocal
// that is exact in its range, and then puts the remainder above the
// quotient with one multiplication: x 2^n - q (d 2^n - 1) is r 2^n + q.
inline std::uint64_t eight_digits(std::uint32_t number) {
    const std::uint64_t high_half = (std::uint64_t{number} * 109'951'163) >> 40;
    const std::uint64_t halves = (std::uint64_t{number} << 32) - high_half * ((10000ull << 32) - 1);
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000'007F'0000'007Fu;
    const std::uint64_t pairs = (halves << 16) - hundreds * ((100u << 16) - 1);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F'000F'000F'000Fu;
    return (pairs << 8) - tens * ((10u << 8) - 1);
}

constexpr std::uint64_t kZeroCharacters = 0x3030'3030'3030'3030u;

// How many zeros eight digits from eight_digits end with: the zero bytes
// above the highest digit that is not zero, counted from the top bit, where
// no digit reaches (a bit set at the bottom makes eight of none).
inline int zeros_at_end(std::uint64_t digits) {
    return (std::countl_zero((digits << 1) | 1) + 1) / 8;
}

// The characters of `word` from its lowest byte on, in one move.
inline void put_word(char* at, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t reversed = 0;
        for (int i = 0; i < 8; ++i, word >>= 8) reversed = (reversed << 8) | (word & 0xFF);
        word = reversed;
    }
    std::memcpy(at, &word, sizeof word);
}

// Room for sixteen digits ending at kStagedEnd, and for sixteen characters
// read from the first of them.
using StagedDigits = std::array<char, 40>;
constexpr int kStagedEnd = 24;

// The eight digits of a number below 10^8, leading zeros and all, ending at
// `end` in `staged`, zeros after them; returns how many zeros the number
// ends with.
inline int stage_eight(StagedDigits& staged, int end, std::uint32_t number) {
    const std::uint64_t digits = eight_digits(number);
    put_word(staged.data() + end - 8, digits + kZeroCharacters);
    put_word(staged.data() + end, 0);
    put_word(staged.data() + end + 8, 0);
    return zeros_at_end(digits);
}

// The digits of a whole number below 10^16, ending at kStagedEnd.
inline void stage_whole(StagedDigits& staged, std::uint64_t number) {
    constexpr std::uint64_t kEightDigits = 100'000'000;
    if (number >= kEightDigits)
        put_word(staged.data() + kStagedEnd - 16,
                 eight_digits(static_cast<std::uint32_t>(number / kEightDigits)) + kZeroCharacters);
    stage_eight(staged, kStagedEnd, static_cast<std::uint32_t>(number % kEightDigits));
}

// Fixed-size copies are single moves; the digits that matter are fewer, and
// the output has room for the rest, which later characters overwrite.
void copy_eight(char* to, const char* from) {
    std::memcpy(to, from, 8);
}
void copy_sixteen(char* to, const char* from) {
    std::memcpy(to, from, 16);
}

// A float that is a whole number below 10^14, where the signed conversion
// (one instruction) is exact.
std::uint64_t whole_of(float magnitude) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude));
}

// The `count` digits of a whole number below 10^16 that has that many.
char* write_whole(char* out, std::uint64_t whole, int count) {
    StagedDigits staged;
    stage_whole(staged, whole);
    copy_sixteen(out, staged.data() + kStagedEnd - count);
    return out + count;
}

// The shortest decimal of `magnitude` in fixed or scientific notation,
// whichever is shorter, fixed where they are as long; a whole number in
// fixed notation is written with every digit of its exact value. The zeros
// at the end of the leading digits are counted from their staged characters,
// not divided off one by one.
char* write_plain(char* out, ShortestDigits shortest, float magnitude) {
    const int leading = digit_count(shortest.leading);
    const int lead = shortest.power + leading - 1;  // the power of ten of the first digit
    StagedDigits staged;
    const int zeros = stage_eight(staged, kStagedEnd - 1, shortest.leading);
    staged[kStagedEnd - 1] = static_cast<char>('0' + shortest.last);
    const int count = shortest.last != 0 ? leading + 1 : leading - zeros;
    const char* const first = staged.data() + kStagedEnd - 1 - leading;
    // A float's exponent has two digits: "e+NN" or "e-NN".
    const int scientific_length = count + (count > 1 ? 1 : 0) + 4;
    if (lead + 1 >= count && lead + 1 <= scientific_length)
        return write_whole(out, whole_of(magnitude), lead + 1);
    if (lead + 1 < count && lead >= 0) {
        // The whole digits, the point, then the fraction's digits (eight at most).
        copy_sixteen(out, first);
        out[lead + 1] = '.';
        copy_eight(out + lead + 2, first + lead + 1);
        return out + count + 1;
    }
    if (lead < 0 && count + 1 - lead <= scientific_length) {
        // "0.", then up to three zeros before the digits.
        copy_eight(out, "0.000000");
        copy_sixteen(out + 1 - lead, first);
        return out + count + 1 - lead;
    }
    out[0] = first[0];
    out[1] = '.';
    copy_eight(out + 2, first + 1);
    out += count > 1 ? count + 1 : 1;
    out[0] = 'e';
    out[1] = lead < 0 ? '-' : '+';
    const int exponent = lead < 0 ? -lead : lead;
    out[2] = static_cast<char>('0' + exponent / 10);
    out[3] = static_cast<char>('0' + exponent % 10);
    return out + 4;
}

// The bits of 2^24 and of 2^46.
constexpr std::uint32_t kFirstAllWhole = (127u + 24) << kSignificandBits;
constexpr std::uint32_t kPastQuickWhole = (127u + 46) << kSignificandBits;

// From 2^24 every float is a whole number. Up to 2^46, unless a multiple of
// a million lies within half the gap to the next float, its shortest digits
// are at most five fewer than its whole ones, as a decimal with fewer is a
// multiple of a million; fixed notation is then the shorter, and it writes
// every digit of the whole number, so the shortest digits are not needed.
// Returns the end, or nothing where the float is not such a number.
char* write_whole_quickly(char* out, std::uint32_t magnitude_bits, float magnitude) {
    if (magnitude_bits - kFirstAllWhole >= kPastQuickWhole - kFirstAllWhole) return nullptr;
    constexpr std::uint64_t kMillion = 1'000'000;
    const std::uint64_t whole = whole_of(magnitude);
    const std::uint64_t half_gap = std::uint64_t{1}
                                   << ((magnitude_bits - kFirstAllWhole) >> kSignificandBits);
    const std::uint64_t past_million = whole % kMillion;
    if (std::min(past_million, kMillion - past_million) <= half_gap) return nullptr;
    return write_whole(out, whole, digit_count(whole));
}

}  // namespace

bool quick_decimal(const char* first, const char* last, double& number, char point) {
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
    if (p != last && *p == point) {
        const char* const fraction = ++p;
        take_digits();
        fraction_digits = p - fraction;
        digits += fraction_digits;
    }
    if (digits == 0 || digits > kMaxDigits) return false;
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
        if (exponent_digits == 0) return false;
        power += negative ? -exponent : exponent;
    }
    if (p != last || power < -kMaxExactPower || power > kMaxExactPower) return false;
    // Below 2^53 the whole number converts as a signed one, in one instruction.
    number = scaled(static_cast<double>(static_cast<std::int64_t>(whole)), power);
    return true;
}

char* write_shortest_quickly(char* out, float value, char* (*otherwise)(char*, float)) {
    const std::uint32_t bits = float_chars::bits_of(value);
    const std::uint32_t magnitude_bits = bits & ~kSignBit;
    // Zero (wrapped round by the subtraction), the largest float, infinities
    // and NaN; then the pair about the halfway double.
    if (magnitude_bits - 1 >= kLargestFloat - 1 || magnitude_bits - kHalfwayThroughDouble <= 1)
        return otherwise(out, value);
    *out = '-';
    out += bits >> 31;
    const float magnitude = float_chars::float_of(magnitude_bits);
    if (char* const end = write_whole_quickly(out, magnitude_bits, magnitude)) return end;
    // The shortest digits that read back as the float, and of those the nearest.
    return write_plain(out, shortest_digits(magnitude_bits), magnitude);
}

}  // namespace merivs
