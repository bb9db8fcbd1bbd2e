/*
 * Turns the text of a batch input file into an analysis record and its titles, stopping with an
 * exception at the first fault. The text is cut into numbered lines, and a reader object takes
 * them one by one, looks each name up in a table and converts the value by the kind found there.
 * Single figures and titles go straight into the result, while the two category lists wait in the
 * reader. Once the last line is read, a finishing step checks that no figure is missing and copies
 * the lists into the record.
 */
#include "batch/analysis_file.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/figure_limits.h"
#include "batch/utf8.h"
#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/figure_reply.h"

namespace merivs {

namespace {

// Data entry takes at most this many debt categories.
constexpr std::size_t kMaxCategories = 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Decides how read_line treats a value: which range rule holds, whether commas separate figures,
// and whether it may be empty.
enum class Kind { kAmount, kRate, kAmountList, kRateList, kTitle };

// A lone figure or a title has the one pointer that says where it is stored. The lists have
// neither, as Reader keeps them until the category count is known.
struct Field {
    std::string_view name;
    Kind kind;
    float AnalysisData::*figure = nullptr;
    std::string ReportTitles::*title = nullptr;
};

// In the order a missing one is reported.
constexpr std::array kFields{
    Field{"equity", Kind::kAmount, &AnalysisData::equity},
    Field{"tax_rate", Kind::kRate, &AnalysisData::tax_rate},
    Field{"dividends", Kind::kAmount, &AnalysisData::dividends},
    Field{"earnings_after_dividends", Kind::kAmount, &AnalysisData::earnings_after_dividends},
    Field{"beginning_assets", Kind::kAmount, &AnalysisData::beginning_assets},
    Field{"ebit", Kind::kAmount, &AnalysisData::ebit},
    Field{"debt", Kind::kAmountList},
    Field{"interest_rate", Kind::kRateList},
    Field{"company_name", Kind::kTitle, nullptr, &ReportTitles::company_name},
    Field{"subtitle", Kind::kTitle, nullptr, &ReportTitles::subtitle},
    Field{"footnote1", Kind::kTitle, nullptr, &ReportTitles::footnote1},
    Field{"footnote2", Kind::kTitle, nullptr, &ReportTitles::footnote2},
};

[[noreturn]] void fail(int line, const std::string& message) {
    throw AnalysisFileError(line, message);
}

// Strips spaces and tabs only; text made up of nothing else gives an empty view.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_utf8(std::string_view text) {
    // next_code_point moves pos forward itself, hence the loop without an increment.
    for (std::size_t pos = 0; pos < text.size();)
        if (!utf8::next_code_point(text, pos)) return false;
    return true;
}

std::string plural(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// The typed text, and the whole figure it is held as where that reads
// otherwise: 999999968 looks within the limit but is held as 1000000000.
std::string amount_refusal(std::string_view typed, float held) {
    // Blanks are dropped so that a figure typed with spaces still compares equal to the digits it
    // is held as.
    std::string bare;
    for (char c : typed)
        if (c != ' ') bare += c;
    std::array<char, 16> held_text{};
    // A figure of 1E10 or more leaves the buffer empty, which selects the shorter message below.
    if (std::fabs(held) < 1e10f) std::snprintf(held_text.data(), held_text.size(), "%.0f", held);
    const std::string shown(typed);
    if (held_text[0] == '\0' || bare == held_text.data()) return shown + " is above 999999999";
    return shown + " is held as " + held_text.data() + " in single precision, above 999999999";
}

// `where` names the category of a list's figure and is empty for a lone one.
float figure(std::string_view name, bool rate, std::string_view typed, std::string_view where,
             int line) {
    const std::string label = std::string(name) + ": ";
    // Catches the gap in a list such as 5,,7 and names its category, here B.
    if (typed.empty()) fail(line, label + "no figure" + std::string(where));
    const FigureReply reply = parse_figure_reply(typed);
    if (reply.outcome == FigureReply::Outcome::kOverflow)
        fail(line, label + std::string(typed) + " is out of the single-precision range" +
                       std::string(where));
    if (reply.outcome != FigureReply::Outcome::kFigure)
        fail(line, label + "\"" + std::string(typed) + "\" is not a figure" + std::string(where));
    if (rate && rate_refused(reply.value))
        fail(line, label + std::string(typed) + " is above 1" + std::string(where) +
                       "; a rate is a decimal fraction (0.35 for 35 per cent)");
    if (!rate && amount_refused(reply.value))
        fail(line, label + amount_refusal(typed, reply.value) + ", the largest amount" +
                       std::string(where));
    return reply.value;
}

std::vector<float> figure_list(std::string_view name, bool rate, std::string_view value, int line) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const auto comma = value.find(',', start);
        // At the last item comma is npos, and substr cuts the oversized length to what is left. A
        // trailing comma therefore adds an empty item, which figure refuses.
        items.push_back(trim(value.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Checked before the items are read, so a list that is too long is reported as such and not by
    // a fault in one of its figures.
    if (items.size() > kMaxCategories)
        fail(line, std::string(name) + " has " + plural(items.size(), "figure") +
                       "; at most 10 debt categories");
    std::vector<float> figures;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int category = static_cast<int>(i) + 1;
        const std::string where = std::string(" (category ") + category_letter(category) + ")";
        figures.push_back(figure(name, rate, items[i], where, line));
    }
    return figures;
}

std::string code_point_name(char32_t code_point) {
    std::array<char, 16> text{};
    // At least four hexadecimal digits: a tab, code point 9, gives U+0009.
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code_point));
    return text.data();
}

// The title in the report's 8-bit character set; the line is known to be UTF-8.
std::string title(std::string_view name, std::string_view value, int line) {
    const std::string label = std::string(name) + ": ";
    std::string bytes;
    for (std::size_t pos = 0; pos < value.size();) {
        // The value() call relies on read_line having checked the whole line as UTF-8; trimming at
        // blanks and = does not split a character.
        const char32_t code_point = utf8::next_code_point(value, pos).value();
        if (code_point < 32 || code_point == 127)
            fail(line, label + code_point_name(code_point) +
                           " is a control character, not allowed in a title");
        std::string shown = "\"";
        utf8::append(shown, code_point);
        shown += "\" (" + code_point_name(code_point) + ")";
        const auto byte = cp437::from_unicode(code_point);
        if (!byte)
            fail(line, label + shown + " is not in code page 437, the report's character set");
        // A printable code point can still stand for a control code here: in code page 437 the
        // smiling face U+263A is byte 1.
        if (*byte < 32 || *byte == 127)
            fail(line, label + shown +
                           " is a control code in the report's character set, not allowed in a "
                           "title");
        bytes.push_back(static_cast<char>(*byte));
    }
    // Counted after conversion, when each character is one byte; an é that took two bytes in the
    // file counts once.
    if (bytes.size() > static_cast<std::size_t>(Console::kMaxFieldLength))
        fail(line, std::string(name) + " has " + plural(bytes.size(), "character") +
                       "; a title takes at most 255");
    return bytes;
}

// Gathers one file's fields. read_line is called for each line in file order, then finish once; an
// exception from either ends the reading, so a half-read result is not handed out.
class Reader {
  public:
    Reader() { init_analysis_data(file_.data); }

    void read_line(std::string_view text, int line);
    AnalysisFile finish();

  private:
    void read_list(const Field& field, std::string_view value, int line);

    AnalysisFile file_;
    // The line each field was given on, 0 while it is not.
    std::array<int, kFields.size()> given_on_{};
    // Optional, so that the list read second can tell whether the other has been given, whichever
    // comes first.
    std::optional<std::vector<float>> debts_;
    std::optional<std::vector<float>> rates_;
};

void Reader::read_line(std::string_view text, int line) {
    if (!is_utf8(text)) fail(line, "not UTF-8 text");
    const std::string_view content = trim(text);
    // A # starts a comment only as the first character after blanks; later in a line it belongs to
    // the value.
    if (content.empty() || content.front() == '#') return;
    // Splits at the first =, so a title may itself contain one.
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) fail(line, "expected name = value");
    const std::string_view name = trim(content.substr(0, equals));
    const std::string_view value = trim(content.substr(equals + 1));
    if (name.empty()) fail(line, "expected a name before \"=\"");

    // The position found in kFields also selects the field's slot in given_on_.
    std::size_t index = 0;
    while (index < kFields.size() && kFields[index].name != name) ++index;
    if (index == kFields.size()) fail(line, "unknown name \"" + std::string(name) + "\"");
    // Works because lines count from 1, which leaves 0 free to mean not given.
    if (given_on_[index] != 0)
        fail(line, std::string(name) + " is given twice (first on line " +
                       std::to_string(given_on_[index]) + ")");
    given_on_[index] = line;

    const Field& field = kFields[index];
    // Handled before the test for an empty value, since a title may be left empty.
    if (field.kind == Kind::kTitle) {
        file_.titles.*field.title = title(name, value, line);
        return;
    }
    if (value.empty()) fail(line, std::string(name) + ": no figure");
    if (field.kind == Kind::kAmountList || field.kind == Kind::kRateList) {
        read_list(field, value, line);
        return;
    }
    // Tested ahead of figure so that 1,000 gets a message about the comma and not just that it is
    // no figure.
    if (value.find(',') != std::string_view::npos)
        fail(line, std::string(name) + ": \"" + std::string(value) + "\" has a comma; " +
                       std::string(name) + " takes one figure, with no thousands separator");
    file_.data.*field.figure = figure(name, field.kind == Kind::kRate, value, "", line);
}

void Reader::read_list(const Field& field, std::string_view value, int line) {
    const bool rate = field.kind == Kind::kRateList;
    // Both are references: figures is the list being filled, other the one to compare it with.
    auto& figures = rate ? rates_ : debts_;
    const auto& other = rate ? debts_ : rates_;
    figures = figure_list(field.name, rate, value, line);
    // Compared as soon as both lists are there, so the fault carries the line of the second one.
    // This also lets finish use one count for both.
    if (other && other->size() != figures->size())
        fail(line, std::string(field.name) + " has " + plural(figures->size(), "figure") + " but " +
                       (rate ? "debt" : "interest_rate") + " has " + std::to_string(other->size()) +
                       "; give one per debt category");
}

AnalysisFile Reader::finish() {
    // Must come first: once it passes, both lists are known to hold values and can be dereferenced
    // below. Titles may be missing.
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != Kind::kTitle && given_on_[i] == 0)
            fail(0, std::string(kFields[i].name) + " is missing");
    const std::size_t count = debts_->size();
    // Set before the loop, which takes its categories from the record and writes to tables sized
    // by this count.
    file_.data.set_category_count(static_cast<float>(count));
    for (const Category c : file_.data.categories()) {
        // The record's tables are indexed from 1 and the lists from 0, so the first figure read
        // goes to element 1.
        file_.data.debt[c.index()] = (*debts_)[c.index() - 1];
        file_.data.interest_rate[c.index()] = (*rates_)[c.index() - 1];
    }
    return file_;
}

}  // namespace

AnalysisFile parse_analysis_file(std::string_view text) {
    // Removed only at the very start, where it would otherwise become part of the first name and
    // make it unknown.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    Reader reader;
    int line = 0;
    // A newline at the end of the text adds no further line, and a last line without one is still
    // read. Empty text skips the loop, and finish then reports equity as missing.
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view content = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Lets files with CR LF line ends read the same as those with LF alone.
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        reader.read_line(content, ++line);
    }
    return reader.finish();
}

}  // namespace merivs
