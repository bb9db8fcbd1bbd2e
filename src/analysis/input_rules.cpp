/*
 * Turns typed text into figures and titles held to data entry's rules, or throws an InputError
 * that starts with the value's name. Both figure entries meet in one checking function, which
 * reads the text and applies the range rule, and leaves the wording of a refusal to a separate
 * function. Titles and a table's own text are scanned for control characters instead. The
 * percentage helpers work on the figure's text, moving its point or adding an exponent, so they do
 * no float arithmetic of their own.
 */
#include "analysis/input_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/figure_limits.h"
#include "analysis/report_titles.h"
#include "toolkit/figure_text.h"
#include "toolkit/utf8.h"

namespace merivs {

namespace {

[[noreturn]] void fail(int line, std::string_view name, const std::string& message) {
    throw InputError(line, std::string(name) + ": " + message);
}

// The typed text, and the whole figure it is held as where that reads
// otherwise: 999999968 looks within the limit but is held as 1000000000.
std::string amount_refusal(std::string_view typed, float held) {
    // Blanks are dropped for the comparison alone, so "1 000 000 000" matches the held 1000000000
    // and gets the plain message, still quoted as typed.
    std::string bare;
    for (char c : typed)
        if (c != ' ') bare += c;
    std::array<char, 16> held_text{};
    // Below 1e10 the whole figure has at most ten digits and fits the buffer. From there up the
    // buffer stays empty, which selects the plain message.
    if (std::fabs(held) < 1e10f) std::snprintf(held_text.data(), held_text.size(), "%.0f", held);
    const std::string shown(typed);
    if (held_text[0] == '\0' || bare == held_text.data()) return shown + " is above 999999999";
    return shown + " is held as " + held_text.data() + " in single precision, above 999999999";
}

// At least four hex digits, so DEL is shown as U+007F.
std::string code_point_name(char32_t code_point) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code_point));
    return text.data();
}

std::string plural(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// A whole number up to 100 given as a rate is a percentage ("34%" reads as
// 34): the fraction it stands for is the example to give.
std::string rate_example(float refused) {
    // Refused rates are above 1, so whole percentages start at 2 here. 34 gives an example made
    // from 34 / 100 and 34, while 34.5 or 250 gets the fixed one.
    if (refused >= 2 && refused <= 100 && refused == std::floor(refused))
        return figure_text(refused / 100) + " for " + figure_text(refused) + " per cent";
    return "0.35 for 35 per cent";
}

// Why a figure is refused; apart, so that reading one that is not stays small.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_figure(std::string_view name, FigureRole role,
                                                          std::string_view trimmed,
                                                          std::string_view shown,
                                                          std::string_view where, int line,
                                                          const FigureReply& reply) {
    // The order matters: an empty text is reported before the reader's outcome is looked at, and
    // the value is used only once the outcome is known to be a figure. A figure that gets past the
    // rate case can only be an amount, since figure_refused holds for no other role.
    if (trimmed.empty()) fail(line, name, "no figure" + std::string(where));
    if (reply.outcome == FigureReply::Outcome::kOverflow)
        fail(line, name,
             std::string(shown) + " is out of the single-precision range" + std::string(where));
    if (reply.outcome != FigureReply::Outcome::kFigure)
        fail(line, name, "\"" + std::string(shown) + "\" is not a figure" + std::string(where));
    if (role == FigureRole::kRate)
        fail(line, name,
             std::string(shown) + " is above 1" + std::string(where) +
                 "; a rate is a decimal fraction (" + rate_example(reply.value) + ")");
    fail(line, name,
         amount_refusal(shown, reply.value) + ", the largest amount" + std::string(where));
}

// `trimmed` is the text that is read and `shown` the text that messages quote; they differ when
// the caller has rewritten the figure first. Empty text is refused whatever the reader replies to
// it.
float checked_figure(std::string_view name, FigureRole role, std::string_view trimmed,
                     std::string_view shown, std::string_view where, int line) {
    const FigureReply reply = read_figure_text(trimmed);
    const bool refused = trimmed.empty() || reply.outcome != FigureReply::Outcome::kFigure ||
                         figure_refused(role, reply.value);
    if (refused) refuse_figure(name, role, trimmed, shown, where, line, reply);
    return reply.value;
}

// The shortest text `text` of a positive figure ("12", "1.5", "1e+20")
// with its point moved `places` to the right (to the left where negative),
// exactly, in the same notation.
std::string point_moved(std::string_view text, int places) {
    // from_chars takes no leading plus, so the sign is cut off here and put back on the number.
    // Moved by 2, "1e-05" has exponent -5 + 2 and becomes "1e-03".
    if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool below_one = digits.starts_with('-');
        if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
        int exponent = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        std::array<char, 8> moved{};
        std::snprintf(moved.data(), moved.size(), "e%+03d",
                      (below_one ? -exponent : exponent) + places);
        return std::string(text.substr(0, e)) + moved.data();
    }
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string digits(text.substr(0, point));
    if (point < text.size()) digits += text.substr(point + 1);
    // `whole` is how many digits stand before the point after the move, and may be negative. "1.5"
    // moved by -2 gives digits "15" and whole -1, so two zeros go in front and "0015" is cut after
    // its first digit: "0.015". "12" moved by 2 gives whole 4 and is filled up to "1200".
    auto whole = static_cast<std::ptrdiff_t>(point) + places;
    if (whole <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - whole), '0');
        whole = 1;
    } else if (static_cast<std::size_t>(whole) > digits.size()) {
        digits.append(static_cast<std::size_t>(whole) - digits.size(), '0');
    }
    std::string moved = digits.substr(0, static_cast<std::size_t>(whole));
    std::string fraction = digits.substr(static_cast<std::size_t>(whole));
    // With nothing but zeros left, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
    // whole fraction goes: "100" moved by -2 is "1", without a point.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty()) moved += "." + fraction;
    return moved;
}

// A figure's whole digits grouped in threes by blanks, as a person writes
// a large percentage ("1 200"); one in scientific notation as it is.
std::string grouped(std::string text) {
    if (text.find('e') != std::string::npos) return text;
    const std::size_t whole = std::min(text.find('.'), text.size());
    // Going from the point leftwards keeps the positions still to come valid after each insertion.
    // Stopping at 3 keeps a blank from landing in front of "120".
    for (std::size_t at = whole; at > 3; at -= 3) text.insert(at - 3, 1, ' ');
    return text;
}

// A whole number of per cent from 1 to 100 in words, as it is said; any
// other number as written.
std::string per_cent_words(std::string_view written) {
    // Indexed by the number itself. The empty entries are not reached: 0 is turned away before the
    // lookup, and numbers below 20 never get to the tens.
    constexpr auto kUnits = std::to_array<std::string_view>(
        {"",         "one",     "two",     "three",     "four",     "five",    "six",
         "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
         "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"});
    constexpr auto kTens = std::to_array<std::string_view>(
        {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"});
    static_assert(kUnits.size() == 20 && kTens.size() == 10, "a word for each number below 100");
    int number = 0;
    const auto [end, error] =
        std::from_chars(written.data(), written.data() + written.size(), number);
    // from_chars stops at the first character that is no digit, so "12.5" parses as 12 with text
    // left over; comparing `end` sends it back as written.
    if (error != std::errc() || end != written.data() + written.size() || number < 1 ||
        number > 100)
        return std::string(written);
    if (number == 100) return "one hundred";
    if (number < 20) return std::string(kUnits[static_cast<std::size_t>(number)]);
    std::string words(kTens[static_cast<std::size_t>(number / 10)]);
    // 34 becomes "thirty-four", and 40 stays "forty" with no hyphen.
    if (number % 10 != 0) words += "-" + std::string(kUnits[static_cast<std::size_t>(number % 10)]);
    return words;
}

}  // namespace

std::optional<std::string> percent_figure_text(std::string_view trimmed) {
    if (!trimmed.ends_with('%')) return std::nullopt;
    const std::string_view number = trim_blanks(trimmed.substr(0, trimmed.size() - 1));
    // A figure with an exponent of its own is read as typed, as a table's is.
    if (number.find_first_of("EeDd") != std::string_view::npos) return std::nullopt;
    // The scaling is left to the figure reader through the exponent: "34.5 %" becomes "34.5E-2".
    return std::string(number) + "E-2";
}

std::string percent_reading(std::string_view what, float value) {
    const std::string written = figure_text(value);
    return std::string(what) + " of " + written + " is " + grouped(point_moved(written, 2)) +
           " %; " + point_moved(written, -2) + " or " + written + "% is " +
           per_cent_words(written) + " per cent";
}

float input_figure(std::string_view name, FigureRole role, std::string_view typed,
                   std::string_view where, int line) {
    const std::string_view trimmed = trim_blanks(typed);
    return checked_figure(name, role, trimmed, trimmed, where, line);
}

float input_figure_shown_as(std::string_view name, FigureRole role, std::string_view text,
                            std::string_view shown, int line) {
    // Passes no `where`, so a message from here names no category.
    return checked_figure(name, role, text, shown, "", line);
}

// All checks come before `title` is touched, so a refused value leaves the old title in place.
// `value` must not view `title` itself, which is cleared before the append.
void input_title(std::string& title, std::string_view name, std::string_view value, int line) {
    std::size_t characters = 0;
    std::size_t pos = 0;
    // Most titles are printable ASCII, one character a byte: eight are
    // looked at at once while they are (each byte at least 32 and below 127).
    for (std::uint64_t word = 0; value.size() - pos >= 8; pos += 8, characters += 8) {
        std::memcpy(&word, value.data() + pos, sizeof word);
        // The top bit of a byte ends up set when the byte is below 32 (0x1F - 0x20 borrows), is
        // 127 (0x7F + 1 is 0x80) or has it set already. A borrow or carry into a neighbour starts
        // only at a byte that is itself flagged, so a word of plain ASCII is not stopped by
        // mistake. The break leaves `pos` and `characters` at the start of the word, for the loop
        // below to go through again.
        if (((word - 0x2020202020202020u) | (word + 0x0101010101010101u) | word) &
            0x8080808080808080u)
            break;
    }
    // Takes the flagged word and everything after it, or the last few bytes. Each round counts one
    // character, however many bytes it has.
    for (; pos < value.size(); ++characters) {
        const auto byte = static_cast<unsigned char>(value[pos]);
        if (byte >= 32 && byte < 127) {
            ++pos;
            continue;
        }
        const std::optional<char32_t> code_point = utf8::next_code_point(value, pos);
        if (!code_point) fail(line, name, "not UTF-8 text");
        // From 127 to 159 are DEL and the C1 controls.
        if (*code_point < 32 || (*code_point >= 127 && *code_point < 160))
            fail(line, name,
                 code_point_name(*code_point) + " is a control character, not allowed in a title");
    }
    // The limit is on characters, not bytes: 255 two-byte letters pass with 510 bytes. Checked
    // after the scan, so the message can give the full count, and a bad character is reported
    // ahead of the length.
    if (characters > kMaxTitleLength)
        throw InputError(line, std::string(name) + " has " + plural(characters, "character") +
                                   "; a title takes at most " + std::to_string(kMaxTitleLength));
    // The same as assign, without its general replace.
    title.clear();
    title.append(value);
}

void input_own_text(std::string_view name, std::string_view value, int line) {
    for (std::size_t pos = 0; pos < value.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(value[pos]);
        char32_t control = 0;
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
            control = byte;
        } else if (utf8::c1_control_at(value, pos)) {
            // UTF-8 writes a C1 control as 0xC2 and a second byte equal to its code point, so
            // U+0085 is read straight from 0x85.
            control = static_cast<unsigned char>(value[pos + 1]);
        } else {
            continue;
        }
        // Reached only with a control character in hand, so the first one found is the one named.
        fail(line, name,
             code_point_name(control) +
                 " is a control character, not allowed in a table's own column");
    }
}

}  // namespace merivs
