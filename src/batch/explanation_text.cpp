/*
 * Lays out a growth breakdown as indented plain text for the end of the listing. explanation_text
 * writes a heading and two formulas into a Block, which put_terms and put_textbook then extend
 * with their own sections. A Table gathers its rows first and writes them to the Block only in
 * put, since the column widths depend on all of them. The terms and shares arrive ready in the
 * GrowthBreakdown; the code here adds them up and chooses a wording wherever an optional figure is
 * absent.
 */
#include "batch/explanation_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/growth_breakdown.h"
#include "toolkit/figure_text.h"

namespace merivs {

namespace {

// The listing's text starts at print column 12.
constexpr std::string_view kIndent = "           ";
constexpr std::size_t kColumnGap = 3;
constexpr std::string_view kOutOfRange = "out of float range";
// Follows a category's letter in the table; the star refers to the note put_terms writes below it.
constexpr std::string_view kAboveMark = " *";

class Block {
  public:
    // Adds one indented line; with no text it is a bare line feed, without the indent.
    void line(std::string_view text = {}) {
        std::string l = text.empty() ? std::string() : std::string(kIndent) + std::string(text);
        // Cuts trailing blanks. For an empty line find_last_not_of gives npos, and npos + 1 wraps
        // to 0, so the erase starts at 0 and is harmless.
        l.erase(l.find_last_not_of(' ') + 1);
        text_ += l;
        text_ += '\n';
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// A table whose first column is left aligned, the second left aligned after
// the widest label, and the third right aligned after the widest second.
class Table {
  public:
    void row(std::string label, std::string value, std::string share = {}) {
        rows_.push_back({std::move(label), std::move(value), std::move(share)});
    }
    // Two passes: the first finds the widest cell of each column, the second pads to those widths.
    // The resizes therefore only ever add blanks and cut nothing.
    void put(Block& block) const {
        std::size_t label_width = 0, value_width = 0, share_width = 0;
        for (const Row& r : rows_) {
            label_width = std::max(label_width, r.label.size());
            value_width = std::max(value_width, r.value.size());
            share_width = std::max(share_width, r.share.size());
        }
        for (const Row& r : rows_) {
            std::string l = r.label;
            l.resize(label_width + kColumnGap, ' ');
            l += r.value;
            // With no share in any row the third column and its gap are left out altogether.
            if (share_width > 0) {
                // Pads so that the share ends at the right edge. With widths 12, 8 and 6, a share
                // of "25.0%" starts after 12 + 3 + 8 + 3 + 6 - 5 = 27 characters and ends at 32.
                // An empty share pads to the full 32, and Block::line trims those blanks again.
                l.resize(label_width + kColumnGap + value_width + kColumnGap + share_width -
                             r.share.size(),
                         ' ');
                l += r.share;
            }
            block.line(l);
        }
    }

  private:
    struct Row {
        std::string label, value, share;
    };
    std::vector<Row> rows_;
};

// An absent figure is worded as out of range, so callers must not use this where absence has
// another meaning.
std::string term_text(std::optional<float> value) {
    return value ? figure_text(*value) : std::string(kOutOfRange);
}

// A share as per cent with one decimal; the rare share of a growth rate that
// its terms nearly cancel to is too wide for that and goes in exponent form.
std::string share_text(float share) {
    // Adding 0 turns a negative zero into a plain one.
    const double per_cent = static_cast<double>(share) * 100.0 + 0.0;
    // Ample room: the fixed form is used only below a million, and the exponent form stays short
    // even for the largest float times 100, which a double holds.
    std::array<char, 40> buffer{};
    // A share of 0.2534 gives "25.3%"; one of 20000 is 2000000 per cent and gives "2.0e+06%".
    std::snprintf(buffer.data(), buffer.size(), std::fabs(per_cent) < 1e6 ? "%.1f%%" : "%.1e%%",
                  per_cent);
    return buffer.data();
}

// A share column cell: empty where there is no share at all.
std::string share_cell(std::optional<float> term, std::optional<float> share, bool any_shares) {
    // A missing share is called out of range only beside a term that has a value, and only when
    // shares are defined. Beside a missing term the cell stays empty, as the term's own cell
    // already says what is wrong.
    if (share) return share_text(*share);
    return term && any_shares ? std::string(kOutOfRange) : std::string();
}

// Writes the table of terms, with the base first, then the categories in the breakdown's order,
// then the totals, and adds notes below it where they apply.
void put_terms(Block& block, const AnalysisData& data, const GrowthBreakdown& breakdown) {
    // Shares are parts of the growth rate, so a rate of exactly 0 has none; this decides the
    // column's heading, its cells and the note under the table.
    const bool any_shares = data.growth_rate != 0.0f;
    Table table;
    table.row("", "Term", any_shares ? "Share" : "");
    table.row("Base", term_text(breakdown.base_term),
              share_cell(breakdown.base_term, breakdown.base_share, any_shares));

    bool all_terms = breakdown.base_term.has_value();
    bool all_shares = breakdown.base_share.has_value();
    // The sums run in long double so that adding does not overflow on the way: 3e38 + 3e38 - 5e38
    // is 1e38, which fits a float, though the partial sum of 6e38 does not. A missing figure
    // counts as 0 here, which never shows, because all_terms or all_shares is then false.
    long double term_sum = breakdown.base_term.value_or(0.0f);
    long double share_sum = breakdown.base_share.value_or(0.0f);
    bool any_above = false;
    for (const GrowthBreakdown::Category& c : breakdown.categories) {
        std::string label = std::string("Category ") + category_letter(c.category);
        if (c.rate_above_eoa) label += kAboveMark;
        any_above = any_above || c.rate_above_eoa;
        table.row(std::move(label), term_text(c.term), share_cell(c.term, c.share, any_shares));
        all_terms = all_terms && c.term.has_value();
        all_shares = all_shares && c.share.has_value();
        term_sum += c.term.value_or(0.0f);
        share_sum += c.share.value_or(0.0f);
    }

    const auto sum = static_cast<float>(term_sum);
    // A missing term makes the sum "undefined", whatever the others add up to; "out of float
    // range" is kept for a sum of known terms that is itself too large.
    const std::string sum_text = !all_terms           ? "undefined"
                                 : std::isfinite(sum) ? figure_text(sum)
                                                      : std::string(kOutOfRange);
    const auto shares = static_cast<float>(share_sum);
    // One missing share leaves this cell empty, since a total of the remaining shares would
    // mislead.
    const std::string shares_text = !all_shares             ? std::string()
                                    : std::isfinite(shares) ? share_text(shares)
                                                            : std::string(kOutOfRange);
    table.row("Sum of terms", sum_text, shares_text);
    table.row("Growth rate", figure_text(data.growth_rate));
    table.put(block);
    if (!any_shares) block.line("Shares are undefined: the growth rate is 0.");

    // The note is written only if at least one row carries the star it explains.
    if (any_above) {
        block.line();
        block.line("* The rate is above the break-even rate EOA, " +
                   figure_text(breakdown.break_even_rate) + ",");
        block.line("  so this debt lowers growth.");
    }
}

// Compares the report's retention ratio and growth rate with the textbook ones, or gives the
// reason why there is no b and stops there.
void put_textbook(Block& block, const AnalysisData& data, const GrowthBreakdown& breakdown) {
    block.line("TEXTBOOK RETENTION RATIO");
    block.line("b = earnings after dividends / (earnings after dividends + dividends)");
    block.line();
    if (!breakdown.textbook_retention) {
        // The breakdown only says that b is absent, so the divisor is worked out again here to
        // tell a division by zero from a result out of range.
        const bool zero_sum = data.earnings_after_dividends + data.dividends == 0.0f;
        block.line(
            std::string("b is undefined: ") +
            (zero_sum ? "earnings after dividends + dividends is 0" : "it is out of float range"));
        return;
    }
    // The program's own figures stand beside the textbook ones.
    Table table;
    table.row("Retention ratio of the report", figure_text(data.retention_ratio));
    table.row("b", figure_text(*breakdown.textbook_retention));
    table.row("Growth rate of the report", figure_text(data.growth_rate));
    table.row("Growth rate with b", term_text(breakdown.textbook_growth_rate));
    std::string ratio;
    // The order of the tests matters: the third reads textbook_growth_rate, which the second has
    // shown to be there. What is left, a rate other than 0 but no ratio, is worded as out of
    // range.
    if (breakdown.growth_ratio) {
        ratio = figure_text(*breakdown.growth_ratio);
    } else if (!breakdown.textbook_growth_rate) {
        ratio = "undefined";
    } else if (*breakdown.textbook_growth_rate == 0.0f) {
        ratio = "undefined: growth rate with b is 0";
    } else {
        ratio = kOutOfRange;
    }
    table.row("Growth rate / growth rate with b", ratio);
    table.put(block);
}

}  // namespace

std::string explanation_text(const AnalysisData& data, const GrowthBreakdown& breakdown) {
    Block block;
    // This blank line parts the block from the report it is appended to. Lines end in a bare LF
    // here; listing_output settles the line ends afterwards.
    block.line();
    block.line("HOW THE GROWTH RATE IS MADE UP");
    block.line("Base:     (1 - tax rate) x retention ratio x EOA");
    block.line("Category: (1 - tax rate) x retention ratio x D/E x (EOA - rate)");
    block.line();
    put_terms(block, data, breakdown);
    block.line();
    put_textbook(block, data, breakdown);
    return block.text();
}

}  // namespace merivs
