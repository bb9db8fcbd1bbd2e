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

constexpr auto kCurrencySigns =
    std::to_array<std::string_view>({"$", "\u20AC", "\u00A3", "\u00A5"});
// Blanks a spreadsheet puts between thousands or before a sign: the space,
// the no-break space and the narrow no-break space.
constexpr auto kBlanks = std::to_array<std::string_view>({" ", "\u00A0", "\u202F"});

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

std::string_view drop_sign(std::string_view& text) {
    if (text.empty() || (text.front() != '-' && text.front() != '+')) return {};
    const std::string_view sign = text.substr(0, 1);
    text.remove_prefix(1);
    return sign;
}

// The length of the blank `text` starts with, 0 for none.
std::size_t blank_at(std::string_view text) {
    for (std::string_view blank : kBlanks)
        if (text.starts_with(blank)) return blank.size();
    return 0;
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
    std::array<char, kRoom + 8> text_{};  // room for the sign, and the mark or exponent a % adds
    std::size_t size_ = 0;
};

// A figure cell taken apart: its sign, its number with the blanks between
// thousands taken out, and what a % after it says.
struct CellNumber {
    std::string_view sign;
    FigureText number;
    bool percent = false;    // a rate's, which divides by 100
    bool type_mark = false;  // an amount's, a typed figure's mark of a whole number
    bool blank_grouped = false;
    bool blanks_fit = true;  // every blank inside stands between groups of three
};

// `rest` added to `number` without the blanks between its groups: after a
// first group of one to three digits that does not start with 0, each
// group is three digits, the last followed by the rest of the figure.
void take_group_blanks(std::string_view rest, CellNumber& cell) {
    std::size_t run = 0;  // digits since the last blank
    bool digits_only = true;
    for (std::size_t i = 0; i < rest.size();) {
        if (const std::size_t blank = blank_at(rest.substr(i))) {
            const bool first_fits = run >= 1 && run <= 3 && rest[0] != '0';
            if (!digits_only || (cell.blank_grouped ? run != 3 : !first_fits))
                cell.blanks_fit = false;
            cell.blank_grouped = true;
            run = 0;
            i += blank;
            continue;
        }
        const char c = rest[i++];
        if (is_digit(c) && digits_only) {
            ++run;
        } else if (digits_only) {
            digits_only = false;
            if (cell.blank_grouped && run != 3) cell.blanks_fit = false;
        }
        cell.number.add(c);
    }
    if (digits_only && cell.blank_grouped && run != 3) cell.blanks_fit = false;
}

CellNumber cell_number(std::string_view shown, FigureRole role) {
    CellNumber cell;
    std::string_view rest = shown;
    drop_blanks(rest);
    if (drop_suffix(rest, "%")) {
        cell.percent = role == FigureRole::kRate;
        cell.type_mark = !cell.percent;
    }
    drop_blanks(rest);
    // A sign may stand before or after a currency sign at the front.
    cell.sign = drop_sign(rest);
    if (drop_currency(rest, false)) {
        if (cell.sign.empty()) cell.sign = drop_sign(rest);
    } else {
        drop_currency(rest, true);
    }
    drop_blanks(rest);
    take_group_blanks(rest, cell);
    return cell;
}

// `number` read with `decimal` as its decimal mark and `group` grouping
// thousands (0 for none), added to `out` with a decimal point: digits, in
// threes after a first group of one to three digits that does not start
// with 0 where they are grouped, then a fraction of digits and an exponent
// (e or E) as a typed figure has them. False for any other text.
bool ungroup(std::string_view number, char decimal, char group, FigureText& out) {
    std::size_t i = 0;
    std::size_t run = 0;
    std::size_t digits = 0;
    bool grouped = false;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (is_digit(c)) {
            out.add(c);
            ++run;
            ++digits;
        } else if (c == group && group != 0) {
            const bool first_fits = run >= 1 && run <= 3 && number[0] != '0';
            if (grouped ? run != 3 : !first_fits) return false;
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    if (grouped && run != 3) return false;
    if (i < number.size() && number[i] == decimal) {
        out.add('.');
        for (++i; i < number.size() && is_digit(number[i]); ++i, ++digits) out.add(number[i]);
    }
    if (digits == 0) return false;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        out.add(number[i++]);
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) out.add(number[i++]);
        const std::size_t exponent = i;
        for (; i < number.size() && is_digit(number[i]); ++i) out.add(number[i]);
        if (i == exponent) return false;
    }
    return i == number.size();
}

// Which readings a number fits: with a decimal point, with a decimal
// comma, and whether it has a mark, without which both read the same.
struct Readings {
    bool point = false;
    bool comma = false;
    bool marked = false;
};

// Both readings of a table separated by ";" or a tab. A rate is not
// grouped: at most 1, any mark it has is its decimal one.
Readings readings_of(std::string_view number, FigureRole role) {
    const bool grouped = role != FigureRole::kRate;
    Readings readings;
    FigureText unused;
    readings.point = ungroup(number, '.', grouped ? ',' : 0, unused);
    unused = FigureText();
    readings.comma = ungroup(number, ',', grouped ? '.' : 0, unused);
    readings.marked = number.find_first_of(".,") != std::string_view::npos;
    return readings;
}

std::string_view mark_name(char decimal) {
    return decimal == ',' ? "a decimal comma" : "a decimal point";
}

[[noreturn]] void refuse(std::string_view name, std::string_view shown, int line,
                         std::string_view why) {
    throw InputError(line,
                     std::string(name) + ": \"" + std::string(shown) + "\" " + std::string(why));
}

[[noreturn]] void refuse_marks(std::string_view name, std::string_view shown, char separator,
                               int line) {
    const std::string_view rule =
        separator == ','
            ? "a decimal point, and \",\" may group thousands in threes (\"1,234,567.50\")"
            : "a decimal comma with \".\" grouping thousands in threes (\"1.234.567,50\"), or "
              "a decimal point with \",\" grouping them (\"1,234,567.50\")";
    refuse(name, shown, line,
           "is not a figure; with " + std::string(separator_name(separator)) +
               " as the separator a figure has " + std::string(rule));
}

[[noreturn]] void refuse_ambiguous(std::string_view name, std::string_view shown,
                                   const TableDialect& dialect, int line) {
    const std::string_view before = dialect.ambiguous_before == 0 ? "in the table" : "before it";
    refuse(name, shown, line,
           "reads with a decimal point or a decimal comma, and no figure " + std::string(before) +
               " shows which the table has; give it with --decimal . or --decimal ,");
}

[[noreturn]] void refuse_other_mark(std::string_view name, std::string_view shown, char mark,
                                    const TableDialect& dialect, int line) {
    std::string why = "has " + std::string(mark_name(mark)) + ", but ";
    if (dialect.shown_line == 0) {
        why += "--decimal " + std::string(1, dialect.decimal) + " gives the table " +
               std::string(mark_name(dialect.decimal));
    } else {
        why += "\"" + dialect.shown_text + "\" on line " + std::to_string(dialect.shown_line) +
               ", column " + std::to_string(dialect.shown_column) + " has " +
               std::string(mark_name(dialect.decimal)) +
               "; a table has one decimal mark (--decimal . or , gives it)";
    }
    refuse(name, shown, line, why);
}

// A cell longer than any grouped figure: a plain decimal with the table's
// decimal point, if any, as a typed figure reads it.
float long_figure(std::string_view name, FigureRole role, std::string_view shown,
                  const TableDialect& dialect, int line) {
    const bool plain = std::all_of(shown.begin(), shown.end(), [&](char c) {
        return is_digit(c) || c == 'e' || c == 'E' || c == '-' || c == '+' ||
               (c == '.' && dialect.decimal == '.');
    });
    if (!plain) refuse(name, shown, line, "is not a figure");
    return input_figure_shown_as(name, role, shown, shown, line);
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

DecimalReadings decimal_readings(std::string_view cell, FigureRole role) {
    const std::string_view shown = trim_blanks(cell);
    if (shown.size() > FigureText::kRoom) return DecimalReadings::kNone;
    const CellNumber number = cell_number(shown, role);
    if (!number.blanks_fit) return DecimalReadings::kNone;
    const Readings readings = readings_of(number.number.view(), role);
    if (!readings.marked || (!readings.point && !readings.comma)) return DecimalReadings::kNone;
    if (readings.point && readings.comma) return DecimalReadings::kEither;
    return readings.point ? DecimalReadings::kPoint : DecimalReadings::kComma;
}

std::optional<float> quick_marked_figure(std::string_view cell, char point) {
    return quick_figure(cell, point);
}

float read_table_figure(std::string_view name, FigureRole role, std::string_view shown,
                        const TableDialect& dialect, int line) {
    if (shown.size() > FigureText::kRoom) return long_figure(name, role, shown, dialect, line);
    const CellNumber cell = cell_number(shown, role);
    const std::string_view number = cell.number.view();
    if (number.empty()) return input_figure(name, role, shown, "", line);
    const bool marked = cell.blank_grouped || number.find_first_of(".,") != std::string_view::npos;
    if (!cell.blanks_fit) refuse_marks(name, shown, dialect.separator, line);

    // With a comma separator a figure has a decimal point. With the others
    // it has the table's decimal mark, and one that fits only the other
    // mark is refused, as is one that fits both before the table's is known.
    char decimal = '.';
    if (dialect.separator != ',') {
        const Readings readings = readings_of(number, role);
        if (!readings.point && !readings.comma) {
            if (!marked) refuse(name, shown, line, "is not a figure");
            refuse_marks(name, shown, dialect.separator, line);
        }
        if (readings.point && readings.comma && readings.marked) {
            if (dialect.decimal == 0 || line < dialect.ambiguous_before)
                refuse_ambiguous(name, shown, dialect, line);
            decimal = dialect.decimal;
        } else {
            decimal = readings.point ? '.' : ',';
            if (readings.marked && dialect.decimal != 0 && decimal != dialect.decimal)
                refuse_other_mark(name, shown, decimal, dialect, line);
        }
    }
    FigureText text;
    text.add(cell.sign);
    if (!ungroup(number, decimal, decimal == '.' ? ',' : '.', text)) {
        if (!marked) refuse(name, shown, line, "is not a figure");
        refuse_marks(name, shown, dialect.separator, line);
    }
    if (cell.percent) {
        // Two places to the left, as the text says: 34.5% reads as 0.345.
        if (text.view().find_first_of("Ee") != std::string_view::npos)
            return input_figure(name, role, shown, "", line);
        text.add("E-2");
    }
    if (cell.type_mark) text.add('%');
    return input_figure_shown_as(name, role, text.view(), shown, line);
}

}  // namespace merivs
