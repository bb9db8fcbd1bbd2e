#include "batch/table_figure.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/input_rules.h"

namespace merivs {

namespace {

constexpr std::array<std::string_view, 4> kCurrencySigns{"$", "\u20AC", "\u00A3", "\u00A5"};
// Blanks a spreadsheet puts between thousands or before a sign: the space,
// the no-break space and the narrow no-break space.
constexpr std::array<std::string_view, 3> kBlanks{" ", "\u00A0", "\u202F"};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool drop_prefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool drop_suffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
}

void drop_blanks(std::string_view& text) {
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (std::string_view blank : kBlanks)
            dropped = drop_prefix(text, blank) || drop_suffix(text, blank) || dropped;
    }
}

bool drop_currency(std::string_view& text, bool at_end) {
    for (std::string_view sign : kCurrencySigns)
        if (at_end ? drop_suffix(text, sign) : drop_prefix(text, sign)) {
            drop_blanks(text);
            return true;
        }
    return false;
}

// What each byte may say of a cell: a mark that may group thousands, a
// sign or a byte beyond ASCII, or a point, which groups them only where the
// separator is not a comma. A table, since every figure cell is looked at.
constexpr unsigned char kSpreadsheetMark = 1;
constexpr unsigned char kPoint = 2;
constexpr std::array<unsigned char, 256> kCellMarks = [] {
    std::array<unsigned char, 256> marks{};
    for (const unsigned char c : {',', '%', '$'}) marks[c] = kSpreadsheetMark;
    for (std::size_t c = 0x80; c < marks.size(); ++c) marks[c] = kSpreadsheetMark;
    marks['.'] = kPoint;
    return marks;
}();

// Whether `cell` may need more than the typed figure's rules. Most cells of
// a comma table are plain and go straight on.
bool needs_spreadsheet_rules(std::string_view cell, char separator) {
    unsigned marks = 0;
    for (const char c : cell) marks |= kCellMarks[static_cast<unsigned char>(c)];
    return (marks & kSpreadsheetMark) != 0 || (separator != ',' && (marks & kPoint) != 0);
}

// A figure's text rewritten, in place: cells this long are never grouped figures.
class FigureText {
  public:
    static constexpr std::size_t kRoom = 64;
    void add(char c) { text_[size_++] = c; }
    void add(std::string_view more) {
        std::copy(more.begin(), more.end(), text_.begin() + size_);
        size_ += more.size();
    }
    std::string_view view() const { return {text_.data(), size_}; }

  private:
    std::array<char, kRoom + 8> text_{};  // room for the exponent a % adds
    std::size_t size_ = 0;
};

// `number` with its groups taken out and its decimal mark made a point,
// added to `out`; false when the groups are not threes after a first group
// of one to three digits that does not start with 0. A `decimal` of 0 is none.
bool ungroup(std::string_view number, char decimal, char group, FigureText& out) {
    const std::size_t decimal_at = decimal == 0 ? std::string_view::npos : number.find(decimal);
    const std::string_view whole = number.substr(0, decimal_at);
    std::size_t group_length = 0;
    bool grouped = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == group) {
            const bool first_fits = group_length >= 1 && group_length <= 3 && whole[0] != '0';
            if (grouped ? group_length != 3 : !first_fits) return false;
            grouped = true;
            group_length = 0;
        } else if (is_digit(c)) {
            out.add(c);
            ++group_length;
        } else if (grouped) {
            return false;
        } else {
            // Not a grouped number (an exponent, a type mark): read as it is.
            out.add(whole.substr(i));
            break;
        }
    }
    if (grouped && group_length != 3) return false;
    if (decimal_at != std::string_view::npos) {
        const std::string_view fraction = number.substr(decimal_at + 1);
        if (fraction.find(group) != std::string_view::npos) return false;
        out.add('.');
        out.add(fraction);
    }
    return true;
}

}  // namespace

std::string_view separator_name(char separator) {
    switch (separator) {
        case ';':
            return "\";\"";
        case '\t':
            return "tab";
        default:
            return "\",\"";
    }
}

namespace {

// A cell with a spreadsheet's marks, `shown` trimmed of blanks; apart from
// the plain cells' path, which it would slow with its room.
[[gnu::noinline]] float spreadsheet_figure(std::string_view name, FigureRole role,
                                           std::string_view shown, char separator, int line) {
    std::string_view rest = shown;
    drop_blanks(rest);
    const bool percent = role == FigureRole::kRate && drop_suffix(rest, "%");
    drop_blanks(rest);
    // A sign may stand before or after a currency sign at the front.
    std::string_view sign;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        sign = rest.substr(0, 1);
        rest.remove_prefix(1);
    }
    if (drop_currency(rest, false)) {
        if (sign.empty() && !rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
            sign = rest.substr(0, 1);
            rest.remove_prefix(1);
        }
    } else {
        drop_currency(rest, true);
    }
    drop_blanks(rest);

    // Blanks between the groups go; the figure reader ignores the space
    // anyway, and the no-break spaces are a spreadsheet's.
    FigureText number;
    for (std::size_t i = 0; i < rest.size();) {
        const auto blank = std::find_if(kBlanks.begin(), kBlanks.end(), [&](std::string_view b) {
            return rest.substr(i).starts_with(b);
        });
        if (blank != kBlanks.end()) {
            i += blank->size();
        } else {
            number.add(rest[i++]);
        }
    }
    const std::string_view digits = number.view();
    if (digits.empty()) return input_figure(name, role, shown, "", line);

    // With a comma separator a figure has a decimal point. With the others
    // it may have a decimal comma too, which is the reading taken where
    // both fit: a semicolon or tab table is most often a decimal-comma
    // one, where "40.000" is forty thousand.
    FigureText text;
    text.add(sign);
    bool fits = false;
    if (separator != ',') fits = ungroup(digits, ',', '.', text);
    if (!fits) {
        text = FigureText();
        text.add(sign);
        fits = ungroup(digits, '.', ',', text);
    }
    if (!fits) {
        const std::string_view rule =
            separator == ','
                ? "a decimal point, and \",\" may group thousands in threes (\"1,234,567.50\")"
                : "a decimal comma with \".\" grouping thousands in threes (\"1.234.567,50\"), or "
                  "a decimal point with \",\" grouping them (\"1,234,567.50\")";
        throw InputError(line, std::string(name) + ": \"" + std::string(shown) +
                                   "\" is not a figure; with " +
                                   std::string(separator_name(separator)) +
                                   " as the separator a figure has " + std::string(rule));
    }
    if (percent) {
        // Two places to the left, as the text says: 34.5% reads as 0.345.
        if (text.view().find_first_of("EeDd") != std::string_view::npos)
            return input_figure(name, role, shown, "", line);
        text.add("E-2");
    }
    return input_figure_shown_as(name, role, text.view(), shown, line);
}

}  // namespace

std::optional<float> quick_comma_figure(std::string_view cell) {
    return quick_figure(cell, ',');
}

float read_table_figure(std::string_view name, FigureRole role, std::string_view shown,
                        char separator, int line) {
    if (!needs_spreadsheet_rules(shown, separator) || shown.size() > FigureText::kRoom)
        return input_figure_shown_as(name, role, shown, shown, line);
    return spreadsheet_figure(name, role, shown, separator, line);
}

}  // namespace merivs
