/*
 * Writes the what-if part of an analysis's listing as text: the levers that would reach a target
 * growth rate, then how the growth rate answers to each figure being moved a tenth either way.
 * Both parts compute their results first, gather them as rows of cells in a Table, and let it line
 * up the columns once every row is known. Notes in words go last in a row, where they do not
 * affect the columns.
 */
#include "batch/what_if_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "toolkit/figure_text.h"

namespace merivs {

namespace {

// The listing's text starts at print column 12.
constexpr std::string_view kIndent = "           ";
constexpr std::size_t kColumnGap = 3;

// Rows of cells, each column as wide as its widest cell; a row's last cell
// may run on (a reason in words).
class Table {
  public:
    void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    void put(std::string& out) const {
        std::vector<std::size_t> widths;
        for (const auto& cells : rows_) {
            // The last cell is left out of the widths, so a long note does not push the other
            // rows' columns apart. As i rises by one from 0, adding a single width is enough to
            // make widths[i] exist.
            for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
                if (widths.size() <= i) widths.push_back(0);
                widths[i] = std::max(widths[i], cells[i].size());
            }
        }
        for (const auto& cells : rows_) {
            std::string line(kIndent);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                line += cells[i];
                // Pads to the column's width plus the gap: a 5-character cell in a column 8 wide
                // gets 8 - 5 + 3 = 6 blanks. The width was taken over these same cells, so the
                // subtraction cannot fall below zero.
                if (i + 1 < cells.size())
                    line.resize(line.size() + widths[i] - cells[i].size() + kColumnGap, ' ');
            }
            // Blank cells at the end of a row would leave trailing blanks. If the whole line is
            // blank, npos + 1 wraps to 0 and all of it is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            out += line;
            out += '\n';
        }
    }

  private:
    std::vector<std::vector<std::string>> rows_;
};

std::string figure_or_blank(std::optional<float> value) {
    return value ? figure_text(*value) : std::string();
}

// Why a figure is none, and why one given is not feasible, as a row's last
// cell; nothing where neither.
std::optional<std::string> what_if_note(std::optional<WhatIfNone> none,
                                        std::optional<std::string> infeasible) {
    // With no reason for a missing figure, the note is the infeasibility alone, or nothing; with
    // both, they are joined by a semicolon.
    if (!none) return infeasible;
    std::string note = "none: " + std::string(what_if_none_text(*none));
    if (infeasible) note += "; " + *infeasible;
    return note;
}

void line(std::string& out, std::string_view text = {}) {
    if (!text.empty()) {
        out += kIndent;
        out += text;
    }
    out += '\n';
}

void put_levers(std::string& out, const AnalysisData& data, float target) {
    line(out, "WHAT IF: THE LEVERS FOR A GROWTH RATE OF " + figure_text(target));
    line(out, "Each figure on its own, every other figure as it is");
    line(out);
    Table table;
    table.row({"Figure", "Held", "Needed", "Growth rate"});
    for (const Lever& lever : find_levers(data, target)) {
        std::vector<std::string> cells{lever.input.name(), figure_text(lever.input.of(data))};
        // Without a figure the row stops after "Held", so its note stands under "Needed" as the
        // last cell; with one, the note follows the growth rate, past the four headings.
        if (lever.figure) {
            cells.push_back(figure_text(*lever.figure));
            cells.push_back(figure_or_blank(lever.growth));
        }
        if (auto note = what_if_note(lever.none,
                                     what_if_infeasible_text(lever.infeasible, lever.input.name())))
            cells.push_back(*std::move(note));
        table.row(std::move(cells));
    }
    table.put(out);
}

void put_sensitivity(std::string& out, const AnalysisData& data) {
    line(out, "WHAT IF: EACH FIGURE A TENTH LOWER AND HIGHER");
    line(out, "Largest swing of the growth rate first; elasticity (dg/dx) x (x/g)");
    line(out);
    const std::vector<Sensitivity> sensitivities = find_sensitivities(data);
    Table table;
    table.row({"Figure", "x 0.9 gives", "x 1.1 gives", "Elasticity"});
    // by_swing gives places in `sensitivities`, which itself stays in the order it was found in.
    for (const std::size_t i : by_swing(sensitivities)) {
        const Sensitivity& s = sensitivities[i];
        // Missing figures become blank cells and are not left out, so the row keeps four cells and
        // a note lands in the fifth.
        std::vector<std::string> cells{s.input.name(), figure_or_blank(s.low_growth),
                                       figure_or_blank(s.high_growth),
                                       figure_or_blank(s.elasticity)};
        if (auto note = what_if_note(s.none, what_if_infeasible_text(s.infeasible, s.input.name())))
            cells.push_back(*std::move(note));
        table.row(std::move(cells));
    }
    table.put(out);
}

}  // namespace

// Each part asked for starts with a blank line of its own; with neither asked for, the text is
// empty.
std::string what_if_text(const AnalysisData& data, const WhatIfOptions& options) {
    std::string out;
    if (options.target) {
        line(out);
        put_levers(out, data, *options.target);
    }
    if (options.sensitivity) {
        line(out);
        put_sensitivity(out, data);
    }
    return out;
}

}  // namespace merivs
